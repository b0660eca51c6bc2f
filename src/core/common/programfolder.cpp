/*
 * Turns relative data paths into native ones. The override, or else the executable's folder, gives
 * the program folder and its layout; the layout picks the shared and the user root, and the path
 * functions append the cleaned relative part to these. The override is state shared by the whole
 * process and is read on each call, so a change takes effect at once.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

struct Override
{
    QString folder;
    DataLayout layout = DataLayout::Portable;
};

Override& folderOverride()
{
    static Override chosen;
    return chosen;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString executableFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

// "Data\\a\\" -> "Data/a/", never starting with a separator.
QString relativePart(const QString& relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    // The roots end in '/', so the part appended to them must not begin with one.
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return rel;
}

bool existsOrLink(const QString& path)
{
    // exists() follows links and is false for a dangling one; with the second test the learner's
    // link still hides the shared copy.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString ProgramFolder()
{
    if (!folderOverride().folder.isEmpty()) return folderOverride().folder;
    return executableFolder();
}

DataLayout DetectDataLayout(const QString& folder, bool writable)
{
    if (!QFileInfo::exists(withSlash(folder) + u"winwb86U.dat"_s)) return DataLayout::Installed;
    return writable ? DataLayout::Portable : DataLayout::PortableReadOnly;
}

void SetProgramFolder(const QString& folder, DataLayout layout)
{
    QString dir = QDir::fromNativeSeparators(folder);
    // An empty folder has to stay empty, as that means no override; withSlash would make it "/".
    if (!dir.isEmpty()) dir = withSlash(dir);
    folderOverride() = {dir, layout};
}

DataLayout CurrentDataLayout()
{
    if (!folderOverride().folder.isEmpty()) return folderOverride().layout;
    // The programs do not move while they run.
    static const DataLayout detected = [] {
        const QString folder = executableFolder();
        return DetectDataLayout(folder, QFileInfo(folder).isWritable());
    }();
    return detected;
}

QString SharedDataFolder()
{
    if (CurrentDataLayout() != DataLayout::Installed) return ProgramFolder();
    // cleanPath drops the final slash, so it is put back: "/usr/bin/" gives "/usr/share/keywell/".
    return withSlash(QDir::cleanPath(ProgramFolder() + u"../share/keywell"_s));
}

QString UserDataFolder()
{
    if (CurrentDataLayout() == DataLayout::Portable) return ProgramFolder();
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + u"/.local/share"_s;
    return withSlash(data) + u"keywell/"_s;
}

QString NativePath(const QString& relative)
{
    const QString rel = relativePart(relative);
    const QString user = UserDataFolder() + rel;
    if (CurrentDataLayout() == DataLayout::Portable || existsOrLink(user)) return user;
    const QString shared = SharedDataFolder() + rel;
    return QFileInfo::exists(shared) ? shared : user;
}

QString UserPath(const QString& relative)
{
    return UserDataFolder() + relativePart(relative);
}

QString WritablePath(const QString& relative)
{
    const QString path = UserPath(relative);
    // Cuts at the last slash: "Data/a/x.txt" creates Data/a, and so does "Data/a/".
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    return path;
}

QStringList DataFolders(const QString& relativeFolder)
{
    QString rel = relativePart(relativeFolder);
    if (!rel.isEmpty()) rel = withSlash(rel);
    QStringList folders;
    for (const QString& root : {UserDataFolder(), SharedDataFolder()}) {
        const QString folder = root + rel;
        // In the portable layout both roots are the same folder, which must be listed only once.
        if (!folders.contains(folder) && QFileInfo(folder).isDir()) folders.append(folder);
    }
    return folders;
}
