/*
 * Takes each file through the same steps: resolve a shortcut, set aside what is not a lesson,
 * refuse what is not text, then copy under the file's own name. Shortcuts come first because the
 * later steps must judge the target's name and content.
 */
#include "lessonimport.h"

#include "common/checkedfile.h"
#include "common/programfolder.h"
#include "common/resolveshortcut.h"
#include "lessons/coursetree.h"
#include "lessons/lessonfilecheck.h"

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
        // Tested before the content, so a dropped picture goes back to the caller instead of being
        // listed as not text.
        if (filter == ImportFilter::LessonsOnly && !CourseTree::IsLessonFileName(file)) {
            result.others.append(file);
            continue;
        }
        const QString name = QFileInfo(file).fileName();
        if (!IsTextFile(file)) {
            result.notText.append(name);
            continue;
        }
        // Never replaced, nor shadowed: a name the built-in folder holds is
        // taken too (and the copy never replaces the learner's file).
        if (name.isEmpty() || QFileInfo::exists(NativePath(relativeFolder + name)) ||
            !CheckedFile::Copy(file, WritablePath(relativeFolder + name)))
            ++result.failed;
        else
            result.added.append(name);
    }
    return result;
}
