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

using namespace Qt::StringLiterals;

namespace {

const QString Suffix = u".tcfg"_s;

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

QStringList Users::List()
{
    QStringList names;
    // No name filter: it would be matched by a compiled regular expression,
    // a cost at start-up for what one comparison does.
    QDirIterator it(UsersFolder(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString file = it.fileName();
        // Case matters on this file system; the Windows build lists A.TCFG too.
        if (!file.endsWith(Suffix, Qt::CaseInsensitive)) continue;
        const QString name = file.chopped(Suffix.size());
        if (name.isEmpty()) continue;
        if (const NameCheck check = CheckName(name);
            check != NameForbidden && check != NameControl && check != NameReserved)
            names << name;
    }
    return names;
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
    int failed = 0;
    const QString file = SettingsPath(name);
    if (existsOrLink(file) && !QFile::remove(file)) failed |= FileStep;
    const QString folder = UsersFolder() + name;
    if (existsOrLink(folder) && !removeTree(folder)) failed |= FolderStep;
    return failed;
}

QString Users::LastUserName()
{
    return IniFile::ReadString(ConfigPath(), u"Users", u"LastUserName", QString())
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
