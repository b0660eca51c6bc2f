#include "lessoncategory.h"

namespace {

// clang-format off
LessonCategoryTable initialTable()
{
    return {{
        {u"英文打字·基本键位"_qs, u"BaseKey"_qs, u"英文练习"_qs, u"Data\\英文打字\\基本键位\\"_qs, KbEnglish, 0, 0, 1},
        {u"英文打字·数字键位"_qs, u"NumKey"_qs, u"英文练习"_qs, u"Data\\英文打字\\数字键位\\"_qs, KbNumber, 0, 0, 1},
        {u"英文打字·文章练习"_qs, u"EngText"_qs, u"英文练习"_qs, u"Data\\英文打字\\文章练习\\"_qs, KbNone, 0, 1, 0},
        {u"五笔打字(86版)·字根练习"_qs, u"Zigen86"_qs, u"五笔练习"_qs, u"Data\\五笔打字\\五笔基础86版\\字根练习\\"_qs, KbWubi86, 0, 0, 1},
        {u"五笔打字(86版)·基础练习"_qs, u"WbBase86"_qs, u"五笔练习"_qs, u"Data\\五笔打字\\五笔基础86版\\基础练习\\"_qs, KbWubi86, 0, 0, 1},
        {u"五笔打字(98版)·字根练习"_qs, u"Zigen98"_qs, u"五笔练习"_qs, u"Data\\五笔打字\\五笔基础98版\\字根练习\\"_qs, KbWubi98, 0, 0, 1},
        {u"五笔打字(98版)·基础练习"_qs, u"WbBase98"_qs, u"五笔练习"_qs, u"Data\\五笔打字\\五笔基础98版\\基础练习\\"_qs, KbWubi98, 0, 0, 1},
        {u"五笔打字·文章练习"_qs, u"WbText"_qs, u"五笔练习"_qs, u"Data\\五笔打字\\文章练习\\"_qs, KbNone, 0, 1, 0},
        {u"中文测试"_qs, u"ChiTest"_qs, u"测试"_qs, u"Data\\中文测试\\"_qs, KbNone, 0, 2, 0},
        {u"英文测试"_qs, u"EngTest"_qs, u"测试"_qs, u"Data\\英文测试\\"_qs, KbNone, 0, 2, 0},
        {u"错字重练"_qs, u"WrongWordExercise"_qs, u"错字重练"_qs, QString(), KbNone, 0, 1, 0},
    }};
}
// clang-format on

} // namespace

LessonCategoryTable& LessonCategories()
{
    static LessonCategoryTable table = initialTable();
    return table;
}

void ResetLessonCategories()
{
    LessonCategories() = initialTable();
}

const QStringList& BuiltInLessons(int category)
{
    static const QStringList none;
    static const QStringList baseKey = [] {
        QStringList l;
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("B%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QStringList numKey = [] {
        QStringList l;
        for (int i = 1; i <= 6; ++i)
            l << QStringLiteral("N%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QStringList zigen = [] {
        QStringList l;
        for (int i = 1; i <= 5; ++i)
            l << QStringLiteral("字根练习%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    static const QStringList wbBase{
        u"01.一级简码.txt"_qs,         u"02.二级简码.txt"_qs, u"03.三级简码.txt"_qs,
        u"04.无简码字.txt"_qs,         u"05.双字词组.txt"_qs, u"06.三字词组.txt"_qs,
        u"07.四字词组.txt"_qs,         u"08.多字词组.txt"_qs, u"09.（1500常用字）.txt"_qs,
        u"10.（次1500常用字）.txt"_qs,
    };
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
        const QString folder = LessonCategories()[i].folder.toLower();
        if (folder.isEmpty() || !path.startsWith(folder)) continue;
        const QString name = path.mid(folder.size());
        for (const QString& builtIn : BuiltInLessons(i))
            if (name == builtIn.toLower()) return true;
    }
    return false;
}
