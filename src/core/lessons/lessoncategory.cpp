/*
 * Holds the fixed category table and the names of the built-in lessons, and answers from both
 * whether a path is a built-in lesson. The table and the name lists are built once, on first use,
 * and handed out by constant reference. A learner's table is a separate copy with its own
 * wrong-character folder. Table rows and the switch in BuiltInLessons are both tied to
 * CategoryIndex, so a change to that enum must reach both.
 */
#include "lessoncategory.h"

using namespace Qt::StringLiterals;

namespace {

// clang-format off
LessonCategoryTable initialTable()
{
    // Rows must stand in the order of CategoryIndex, whose values index the table. The last four
    // columns are keyboardKind, viewMode, defaultViewMode and showKeyboard; the keyboard is shown
    // at first in just those rows that have one.
    return {{
        {u"英文打字·基本键位"_s, u"BaseKey"_s, u"英文练习"_s, u"Data\\英文打字\\基本键位\\"_s, KbEnglish, 0, 0, 1},
        {u"英文打字·数字键位"_s, u"NumKey"_s, u"英文练习"_s, u"Data\\英文打字\\数字键位\\"_s, KbNumber, 0, 0, 1},
        {u"英文打字·文章练习"_s, u"EngText"_s, u"英文练习"_s, u"Data\\英文打字\\文章练习\\"_s, KbNone, 0, 1, 0},
        {u"五笔打字(86版)·字根练习"_s, u"Zigen86"_s, u"五笔练习"_s, u"Data\\五笔打字\\五笔基础86版\\字根练习\\"_s, KbWubi86, 0, 0, 1},
        {u"五笔打字(86版)·基础练习"_s, u"WbBase86"_s, u"五笔练习"_s, u"Data\\五笔打字\\五笔基础86版\\基础练习\\"_s, KbWubi86, 0, 0, 1},
        {u"五笔打字(98版)·字根练习"_s, u"Zigen98"_s, u"五笔练习"_s, u"Data\\五笔打字\\五笔基础98版\\字根练习\\"_s, KbWubi98, 0, 0, 1},
        {u"五笔打字(98版)·基础练习"_s, u"WbBase98"_s, u"五笔练习"_s, u"Data\\五笔打字\\五笔基础98版\\基础练习\\"_s, KbWubi98, 0, 0, 1},
        {u"五笔打字·文章练习"_s, u"WbText"_s, u"五笔练习"_s, u"Data\\五笔打字\\文章练习\\"_s, KbNone, 0, 1, 0},
        {u"中文测试"_s, u"ChiTest"_s, u"测试"_s, u"Data\\中文测试\\"_s, KbNone, 0, 2, 0},
        {u"英文测试"_s, u"EngTest"_s, u"测试"_s, u"Data\\英文测试\\"_s, KbNone, 0, 2, 0},
        {u"错字重练"_s, u"WrongWordExercise"_s, u"错字重练"_s, QString(), KbNone, 0, 1, 0},
    }};
}
// clang-format on

} // namespace

const LessonCategoryTable& StandardLessonCategories()
{
    static const LessonCategoryTable table = initialTable();
    return table;
}

LessonCategoryTable LessonCategoriesFor(const QString& userName)
{
    // A copy, so the shared standard table keeps its empty wrong-character folder.
    LessonCategoryTable table = StandardLessonCategories();
    table[CatWrongWord].folder = WrongCharFolder(userName);
    return table;
}

QString WrongCharFolder(const QString& userName)
{
    return u"Users\\%1\\错字收集\\"_s.arg(userName);
}

const QStringList& BuiltInLessons(int category)
{
    static const QStringList none;
    static const QStringList baseKey = [] {
        QStringList l;
        // Padded to two digits, B01.txt to B12.txt, so that sorting by name keeps the course
        // order.
        for (int i = 1; i <= 12; ++i)
            l << u"B%1.txt"_s.arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QStringList numKey = [] {
        QStringList l;
        for (int i = 1; i <= 6; ++i)
            l << u"N%1.txt"_s.arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QStringList zigen = [] {
        QStringList l;
        for (int i = 1; i <= 5; ++i)
            l << u"字根练习%1.txt"_s.arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    // After the ten lessons of the folder itself, the standard list's common
    // characters in their own folder: level one, then level two. Numbered so
    // that every collation keeps that order (by pinyin 二 sorts before 一).
    static const QStringList wbBase = [] {
        QStringList l{
            u"01.一级简码.txt"_s,         u"02.二级简码.txt"_s, u"03.三级简码.txt"_s,
            u"04.无简码字.txt"_s,         u"05.双字词组.txt"_s, u"06.三字词组.txt"_s,
            u"07.四字词组.txt"_s,         u"08.多字词组.txt"_s, u"09.（1500常用字）.txt"_s,
            u"10.（次1500常用字）.txt"_s,
        };
        // The leading number runs on through both levels while the last one starts again: i = 19
        // gives "20.一级常用字20.txt" and i = 20 gives "21.二级常用字01.txt".
        for (int i = 0; i < 2 * CommonCharLessonsPerLevel; ++i)
            l << u"常用字\\%1.%2级常用字%3.txt"_s.arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(i < CommonCharLessonsPerLevel ? u"一"_s : u"二"_s)
                     .arg(i % CommonCharLessonsPerLevel + 1, 2, 10, QLatin1Char('0'));
        return l;
    }();
    // The 86 and 98 categories share their lists of names; only their folders in the table differ.
    switch (category) {
    case CatBaseKey:
        return baseKey;
    case CatNumKey:
        return numKey;
    case CatZigen86:
    case CatZigen98:
        return zigen;
    case CatWbBase86:
    case CatWbBase98:
        return wbBase;
    default:
        return none;
    }
}

bool IsBuiltInLesson(const QString& relativePath)
{
    const QString path = relativePath.toLower();
    for (int i = 0; i < CategoryCount; ++i) {
        const QString folder = StandardLessonCategories()[i].folder.toLower();
        // The standard wrong-character folder is empty, and every path starts with an empty
        // string, so it has to be ruled out by itself.
        if (folder.isEmpty() || !path.startsWith(folder)) continue;
        // The rest may still contain a subfolder, as in "常用字\01.一级常用字01.txt", and is compared
        // whole with the built-in name.
        const QString name = path.mid(folder.size());
        for (const QString& builtIn : BuiltInLessons(i))
            if (name == builtIn.toLower()) return true;
    }
    return false;
}
