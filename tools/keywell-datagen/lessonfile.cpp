#include "lessonfile.h"

#include "common/checkedfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool WriteFile(const QString& path, const QByteArray& bytes, QString& why)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        why = u"cannot make the folder "_s + folder;
        return false;
    }
    // Unsynced: a build step that fails is run again, and syncing every
    // lesson to the disk would make the library take seconds to write.
    WriteError error;
    if (CheckedFile::WriteUnsynced(path, bytes, &error)) return true;
    why = u"cannot write %1: %2"_s.arg(path, error.Reason());
    return false;
}

QByteArray Utf16Lesson(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : lines.join(u"\r\n"_s)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
