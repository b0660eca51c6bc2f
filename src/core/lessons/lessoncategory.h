#pragma once

#include <QString>
#include <QStringList>
#include <array>

// One of the eleven fixed lesson categories. A learner's own table (made by
// LessonCategoriesFor and kept with the view's settings) differs from the
// standard one only in viewMode, showKeyboard and the wrong-character folder.
struct LessonCategory
{
    QString caption;
    QString key;    // also the settings section of ViewMode and ShowKB
    QString group;  // tip group
    QString folder; // relative to the program folder, ending in '\'
    qint32 keyboardKind;
    qint32 viewMode;
    qint32 defaultViewMode;
    qint32 showKeyboard;
};

enum KeyboardKind : qint32
{
    KbNone = -1,
    KbEnglish = 0,
    KbNumber = 1,
    KbWubi86 = 2,
    KbWubi98 = 3,
};

enum CategoryIndex : int
{
    CatBaseKey = 0,
    CatNumKey = 1,
    CatEngText = 2,
    CatZigen86 = 3,
    CatWbBase86 = 4,
    CatZigen98 = 5,
    CatWbBase98 = 6,
    CatWbText = 7,
    CatChiTest = 8,
    CatEngTest = 9,
    CatWrongWord = 10,
    CategoryCount = 11,
};

using LessonCategoryTable = std::array<LessonCategory, CategoryCount>;

// The fixed table: captions, keys, tip groups, folders, keyboards and the
// default view modes; the wrong-character folder is empty here.
const LessonCategoryTable& StandardLessonCategories();

// A learner's table: the standard one with their wrong-character folder.
LessonCategoryTable LessonCategoriesFor(const QString& userName);

// "Users\name\错字收集\": where a learner's wrong characters are kept.
QString WrongCharFolder(const QString& userName);

inline bool IsTestCategory(int index)
{
    return index == CatChiTest || index == CatEngTest;
}

// The built-in lessons of a category, in course order; empty for the others.
// A name may lie in a subfolder of the category folder ("常用字\\..."); a
// course runs through one folder only.
const QStringList& BuiltInLessons(int category);

// Lessons of each level of the standard list of common characters, after
// the ten basic practice lessons in BuiltInLessons(CatWbBase86 or 98).
constexpr int CommonCharLessonsPerLevel = 20;

// Whether a path relative to the program folder (with '\' separators) is a
// built-in lesson: a category folder followed by one of its built-in names,
// compared in lower case.
bool IsBuiltInLesson(const QString& relativePath);
