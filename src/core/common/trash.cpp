#include "trash.h"

#include "errortext.h"

#include <QDir>
#include <QFile>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

bool isAbsoluteFolder(const QString& path)
{
    // "//.local/share" is what an empty HOME turns into; no trash goes there.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.startsWith(u"//"_s);
}

} // namespace

QString TrashFolder()
{
    // The same folder Qt's trash would use: XDG_DATA_HOME when set at all.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) {
        const QString home = qEnvironmentVariable("HOME");
        if (!isAbsoluteFolder(home)) return {};
        data = home + u"/.local/share"_s;
    }
    if (!isAbsoluteFolder(data)) return {};
    const QDir trash(QDir::cleanPath(data + u"/Trash"_s));
    const bool made = !trash.exists();
    if (!trash.mkpath(u"files"_s) || !trash.mkpath(u"info"_s)) return {};
    // A new trash is the user's own, as Qt would make it.
    if (made)
        QFile::setPermissions(trash.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return trash.path();
}

TrashOutcome MoveToTrash(const QString& path, QString* error)
{
    if (TrashFolder().isEmpty()) return TrashOutcome::NoTrash;
    QFile file(path);
    errno = 0;
    if (file.moveToTrash()) return TrashOutcome::Moved;
    // The failing call's number, read before anything else can change it.
    const int code = errno;
    if (error) *error = code ? ErrorText(code, FileAccess::Write) : u"不能移到回收站"_s;
    return TrashOutcome::Failed;
}
