#pragma once

#include <QString>
#include <QStringList>
#include <array>

// One of the eleven fixed lesson categories. Only viewMode, showKeyboard and
// the folder of the wrong-character category change at run time.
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

// The process-wide table, built on first use.
LessonCategoryTable& LessonCategories();

// Puts viewMode, showKeyboard and entry 10's folder back to their starting
// values (tests use it between cases).
void ResetLessonCategories();

inline bool IsTestCategory(int index)
{
    return index == CatChiTest || index == CatEngTest;
}

// The built-in lessons of a category, in course order; empty for the others.
const QStringList& BuiltInLessons(int category);

// Whether a path relative to the program folder (with '\' separators) is a
// built-in lesson: a category folder followed directly by one of its
// built-in names, compared in lower case.
bool IsBuiltInLesson(const QString& relativePath);
