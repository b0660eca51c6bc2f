/*
 * Recognises shortcuts by link status or suffix and finds what they point to; a .lnk file that is
 * no symbolic link counts as one yet resolves to an empty path.
 */
#include "resolveshortcut.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

bool IsShortcut(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.suffix().compare(u"lnk"_s, Qt::CaseInsensitive) == 0 ||
           info.suffix().compare(u"desktop"_s, Qt::CaseInsensitive) == 0;
}

QString ResolveShortcut(const QString& path)
{
    const QFileInfo info(path);
    // The target may be a folder here, while a .desktop link must lead to a file.
    if (info.isSymLink()) return info.canonicalFilePath();
    if (info.suffix().compare(u"desktop"_s, Qt::CaseInsensitive) != 0) return {};
    QFile file(path);
    // A pipe named like a link would wait for a writer.
    if (!info.isFile() || file.size() > 65536 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false, isLink = false;
    QString target;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header ends the entry, so keys of later groups are ignored.
            inEntry = line == u"[Desktop Entry]"_s;
            continue;
        }
        if (!inEntry) continue;
        if (line == u"Type=Link"_s) isLink = true;
        if (line.startsWith(u"URL="_s)) {
            const QUrl url(line.mid(4));
            if (url.isLocalFile()) target = url.toLocalFile();
        }
    }
    // Tested after the loop, since Type may follow URL.
    if (!isLink || target.isEmpty() || !QFileInfo(target).isFile()) return {};
    return target;
}
