#include "lessonimport.h"

#include "common/checkedfile.h"
#include "common/programfolder.h"
#include "common/resolveshortcut.h"
#include "lessons/coursetree.h"

#include <QFileInfo>

LessonImport ImportLessonFiles(const QStringList& files, const QString& relativeFolder,
                               ImportFilter filter)
{
    LessonImport result;
    for (QString file : files) {
        if (IsShortcut(file)) {
            file = ResolveShortcut(file);
            if (file.isEmpty()) continue;
        }
        if (filter == ImportFilter::LessonsOnly && !CourseTree::IsLessonFileName(file)) {
            result.others.append(file);
            continue;
        }
        const QString name = QFileInfo(file).fileName();
        // The copy never replaces an existing file.
        if (name.isEmpty() || !CheckedFile::Copy(file, NativePath(relativeFolder + name)))
            ++result.failed;
        else
            result.added.append(name);
    }
    return result;
}
