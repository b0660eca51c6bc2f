#include "users.h"

#include "common/inifile.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Suffix = u".tcfg"_s;
const QString LockName = u".keywell.lock"_s;

// Removes path and, for a real folder, everything inside it. Links are
// removed as links, so nothing outside the folder is touched.
bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) return QFile::remove(path);
    bool ok = true;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        ok = removeTree(it.filePath()) && ok;
    }
    return QDir().rmdir(path) && ok;
}

bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void listFolder(const QString& folder, QStringList& names)
{
    // No name filter: it would be matched by a compiled regular expression,
    // a cost at start-up for what one comparison does.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString file = it.fileName();
        // Case matters on this file system; the Windows build lists A.TCFG too.
        if (!file.endsWith(Suffix, Qt::CaseInsensitive)) continue;
        const QString name = file.chopped(Suffix.size());
        if (name.isEmpty() || names.contains(name)) continue;
        if (const Users::NameCheck check = Users::CheckName(name); check != Users::NameForbidden &&
                                                                   check != Users::NameControl &&
                                                                   check != Users::NameReserved)
            names << name;
    }
}

// A file copied by an earlier sign-in that was cut short counts as copied:
// copies are whole or absent.
bool copyFile(const QString& from, const QString& to, WriteError* error)
{
    WriteError failure;
    if (CheckedFile::Copy(from, to, &failure) || failure.code == EEXIST) return true;
    if (error) *error = failure;
    return false;
}

// The user's folder as it is: folders, files and links (a link stays a
// link, pointing where it pointed). Pipes and the like are not data.
bool copyTree(const QString& from, const QString& to, WriteError* error)
{
    const QByteArray target = QFile::encodeName(to);
    if (::mkdir(target.constData(), 0777) != 0 && errno != EEXIST) {
        if (error) *error = {to, WriteError::Open, errno};
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = it.fileName();
        // The copy's lock is its own, taken in the new folder.
        if (name == LockName) continue;
        const QString into = to + u'/' + name;
        if (info.isSymLink()) {
            char link[4096];
            const ssize_t n =
                ::readlink(QFile::encodeName(info.filePath()).constData(), link, sizeof link - 1);
            if (n < 0) {
                if (error) *error = {info.filePath(), WriteError::Read, errno};
                return false;
            }
            link[n] = '\0';
            if (::symlink(link, QFile::encodeName(into).constData()) != 0 && errno != EEXIST) {
                if (error) *error = {into, WriteError::Open, errno};
                return false;
            }
        } else if (info.isDir()) {
            if (!copyTree(info.filePath(), into, error)) return false;
        } else if (info.isFile()) {
            if (!copyFile(info.filePath(), into, error)) return false;
        }
    }
    return true;
}

} // namespace

QString Users::UsersFolder()
{
    return UserPath(u"Users\\"_s);
}

QString Users::SettingsPath(const QString& name)
{
    return UsersFolder() + name + Suffix;
}

QString Users::DataFolder(const QString& name)
{
    return UsersFolder() + name + u'/';
}

QString Users::WrongCharFolder(const QString& name)
{
    return UserPath(::WrongCharFolder(name));
}

QString Users::ConfigPath()
{
    return UserPath(u"Config.ini"_s);
}

QString Users::LockPath(const QString& name)
{
    return DataFolder(name) + LockName;
}

QString Users::ReadOnlyUsersFolder()
{
    if (CurrentDataLayout() != DataLayout::PortableReadOnly) return QString();
    return SharedDataFolder() + u"Users/"_s;
}

QStringList Users::List()
{
    QStringList names;
    listFolder(UsersFolder(), names);
    if (const QString readOnly = ReadOnlyUsersFolder(); !readOnly.isEmpty())
        listFolder(readOnly, names);
    return names;
}

LearnerLock::Result Users::TakeLock(const QString& name, LearnerLock& lock)
{
    LearnerLock::Result result = LearnerLock::Failed;
    // A deletion in another copy may take the folder away in between.
    for (int round = 0; round < 3; ++round) {
        WritablePath(u"Users\\"_s);
        QDir().mkpath(DataFolder(name));
        result = lock.Take(LockPath(name));
        if (result != LearnerLock::Failed || lock.Error() != ENOENT) break;
    }
    return result;
}

Users::CopyResult Users::CopyFromReadOnlyFolder(const QString& name, WriteError* error)
{
    const QString from = ReadOnlyUsersFolder();
    if (from.isEmpty() || existsOrLink(SettingsPath(name))) return NothingToCopy;
    const QString file = from + name + Suffix;
    const QString folder = from + name;
    const bool hasFile = QFileInfo(file).isFile();
    const bool hasFolder = QFileInfo(folder).isDir();
    if (!hasFile && !hasFolder) return NothingToCopy;
    WritablePath(u"Users\\"_s);
    if (hasFolder && !copyTree(folder, UsersFolder() + name, error)) return CopyFailed;
    if (hasFile && !copyFile(file, SettingsPath(name), error)) return CopyFailed;
    return Copied;
}

Users::NameCheck Users::CheckName(const QString& name)
{
    if (name.isEmpty()) return NameEmpty;
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    for (QChar c : name)
        if (forbidden.contains(c)) return NameForbidden;
    if (name == u"." || name == u"..") return NameReserved;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control) return NameControl;
    // The path as the Windows build counts it: "<folder>\Users\<name>.tcfg".
    if (SettingsPath(name).size() >= MaxPath) return NameTooLong;
    // A file name the file system cannot hold would leave the user's
    // settings unsaved.
    if ((name + Suffix).toUtf8().size() > 255) return NameTooLong;
    return NameOk;
}

int Users::Delete(const QString& name)
{
    if (const NameCheck check = CheckName(name);
        check == NameForbidden || check == NameControl || check == NameReserved || name.isEmpty())
        return FileStep | FolderStep;
    // Held while the files go, so that no copy signs the user in meanwhile.
    LearnerLock lock;
    if (QFileInfo(DataFolder(name)).isDir() && lock.Take(LockPath(name)) == LearnerLock::Held)
        return HeldStep;
    int failed = 0;
    for (const QString& users : {UsersFolder(), ReadOnlyUsersFolder()}) {
        if (users.isEmpty()) continue;
        const QString file = users + name + Suffix;
        if (existsOrLink(file) && !QFile::remove(file)) failed |= FileStep;
        const QString folder = users + name;
        if (existsOrLink(folder) && !removeTree(folder)) failed |= FolderStep;
    }
    return failed;
}

QString Users::LastUserName()
{
    // The read-only program folder's, until this learners' folder has its own.
    return IniFile::ReadString(NativePath(u"Config.ini"_s), u"Users", u"LastUserName", QString())
        .left(MaxLastUserName)
        .trimmed();
}

bool Users::SetLastUserName(const QString& name, WriteError* error)
{
    return IniFile::WriteString(WritablePath(u"Config.ini"_s), u"Users", u"LastUserName", name,
                                error);
}

bool Users::CreateFolders(const QString& name, WriteError* error)
{
    // The learners' folder itself may be new (an installed copy's first start).
    WritablePath(u"Users\\"_s);
    for (const QString& folder : {UsersFolder(), DataFolder(name), WrongCharFolder(name)}) {
        if (QFileInfo(folder).isDir()) continue;
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0) continue;
        if (error) *error = {folder, WriteError::Open, errno};
        return false;
    }
    return true;
}

QList<WriteError> Users::UnwritableFolders(const QString& name)
{
    QList<WriteError> failed;
    for (const QString& folder : {UsersFolder(), DataFolder(name), WrongCharFolder(name)}) {
        WriteError error;
        if (!CheckedFile::ProbeFolder(folder, &error)) failed << error;
    }
    return failed;
}
