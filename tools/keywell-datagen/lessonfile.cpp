#include "lessonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A plain write: a build step that fails is run again, and syncing every
    // lesson to the disk would make the library take seconds to write.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
