/*
 * Hands a path to another program in one of three ways: the desktop's default application, the
 * first installed editor of a list, or a D-Bus call to the file manager. The last falls back to
 * opening the folder when the call cannot be sent.
 */
#include "outsideprograms.h"

#include "common/runprogram.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace OutsidePrograms {

namespace {

bool startFirst(const QStringList& editors, const QString& path)
{
    for (const QString& editor : editors) {
        const QString program = QStandardPaths::findExecutable(editor);
        if (program.isEmpty()) continue;
        QStringList args;
        if (editor == u"libreoffice"_s) args << u"--writer"_s;
        if (!path.isEmpty()) args << path;
        // The first editor found decides the result: if it fails to start, the later ones are not
        // tried.
        return RunProgram(program, args);
    }
    return false;
}

} // namespace

bool OpenWithTextEditor(const QString& path)
{
    // An empty path opens nothing here, while the editors below start without a file.
    if (path.isEmpty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenWithRichTextEditor(const QString& path)
{
    return startFirst({u"libreoffice"_s, u"abiword"_s}, path);
}

bool OpenWithWordProcessor(const QString& path)
{
    return startFirst({u"libreoffice"_s}, path);
}

bool ShowInFileManager(const QString& path)
{
    if (path.isEmpty()) return false;
    const QUrl url = QUrl::fromLocalFile(path);
    // Only a file manager that is there (or can be started) gets the call,
    // and nothing waits for its answer.
    const QString service = u"org.freedesktop.FileManager1"_s;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // The list of startable services is fetched only when the service is not already running.
    if (names && (names->isServiceRegistered(service).value() ||
                  names->activatableServiceNames().value().contains(service))) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, u"/org/freedesktop/FileManager1"_s, service,
                                           path.endsWith(u'/') ? u"ShowFolders"_s : u"ShowItems"_s);
        call << QStringList{url.toString()} << QString();
        // True means the message was queued on the bus, not that the file manager has shown
        // anything.
        if (bus.send(call)) return true;
    }
    const QFileInfo info(path);
    // For "/a/b.txt" this is "/a", while "/a/b/" is opened as it stands.
    const QString folder = path.endsWith(u'/') ? path : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace OutsidePrograms
