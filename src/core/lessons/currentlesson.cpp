/*
 * Turns stored settings into a category and lesson path, and decides from a path's text alone,
 * without looking at the disk, whether it stays within the lesson and user folders.
 */
#include "currentlesson.h"

#include "common/programfolder.h"

using namespace Qt::StringLiterals;

QString CurrentLesson::DefaultFile()
{
    return StandardLessonCategories()[CatChiTest].folder + u"如何使用.txt"_s;
}

CurrentLesson CurrentLesson::FromSettings(int entryIndex, const QString& fileName)
{
    if (entryIndex < 0 || entryIndex >= CategoryCount) return ChineseTestFolder();
    return {entryIndex, fileName};
}

bool CurrentLesson::IsConfined(const QString& file)
{
    if (file.isEmpty()) return true;
    QString path = file;
    path.replace(u'/', u'\\');
    const QStringList steps = path.split(u'\\');
    // Only a whole step of ".." is refused; a name such as "a..b.txt" passes.
    for (const QString& step : steps)
        if (step == u".."_s) return false;
    const QString& root = steps.first();
    // Absolute paths fail on their first step: "\Data\x.txt" starts with an empty one and
    // "C:\x.txt" with "C:".
    if (root.compare(u"Data"_s, Qt::CaseInsensitive) == 0) return steps.size() >= 2;
    // A user's own folder, not the settings files beside it.
    return root.compare(u"Users"_s, Qt::CaseInsensitive) == 0 && steps.size() >= 3 &&
           !steps[1].isEmpty() && steps[1] != u"."_s;
}

CurrentLesson CurrentLesson::ChineseTestFolder()
{
    return {CatChiTest, StandardLessonCategories()[CatChiTest].folder};
}

QString CurrentLesson::FullPath() const
{
    return NamesLesson() ? NativePath(file) : QString();
}
