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

CurrentLesson CurrentLesson::ChineseTestFolder()
{
    return {CatChiTest, StandardLessonCategories()[CatChiTest].folder};
}

QString CurrentLesson::FullPath() const
{
    return NamesLesson() ? NativePath(file) : QString();
}
