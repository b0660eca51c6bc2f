#include "singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView Request = "activate\n";
constexpr QByteArrayView Reply = "ok\n";
constexpr int ConnectTimeout = 1000;
// A copy with a window answers at once; this only bounds the wait on one
// that has stopped reading.
constexpr int ReplyTimeout = 3000;

// The display the process talks to, as part of a file name ("" when none).
QString sessionSuffix()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    QString out;
    for (QChar c : display)
        if (c.isLetterOrNumber() || c == u'.' || c == u'_') out += c;
    return out.isEmpty() ? QString() : u'-' + out;
}

bool connectTo(QLocalSocket& socket, const QString& path)
{
    socket.connectToServer(path);
    return socket.waitForConnected(ConnectTimeout);
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QString base = QDir(dir).filePath(name + sessionSuffix());
    serverPath = base + u".socket"_s;
    lockPath = base + u".lock"_s;
}

SingleInstance::~SingleInstance()
{
    Release();
}

bool SingleInstance::ActivateRunningCopy()
{
    // Ask first: the copy with a window need not be the one holding the
    // lock (two copies may have started together).
    QLocalSocket socket;
    if (connectTo(socket, serverPath)) {
        socket.write(Request.data(), Request.size());
        socket.waitForBytesWritten(ReplyTimeout);
        // Only the answer counts: a copy that is ending still has its socket
        // open (the system takes the connection) but never reads from it.
        QDeadlineTimer deadline(ReplyTimeout);
        while (socket.bytesAvailable() < Reply.size() &&
               socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        const bool answered = socket.read(Reply.size()) == Reply;
        socket.abort();
        if (answered) return true;
    }
    if (!lock) {
        auto file = std::make_unique<QLockFile>(lockPath);
        // The lock is held for the whole life of the program: never stale by age.
        file->setStaleLockTime(0);
        if (file->tryLock(0)) lock = std::move(file);
    }
    return false;
}

bool SingleInstance::HoldsLock() const
{
    return lock != nullptr;
}

bool SingleInstance::Listen()
{
    if (server) return true;
    auto* s = new QLocalServer(this);
    s->setSocketOptions(QLocalServer::UserAccessOption);
    if (!s->listen(serverPath)) {
        // A socket file left by a copy that crashed blocks the name; a live
        // copy answers, and then the name stays its own. One copy at a time
        // clears the name, so none removes a socket another just made.
        QLockFile guard(serverPath + u".guard"_s);
        QLocalSocket probe;
        if (s->serverError() != QAbstractSocket::AddressInUseError || !guard.tryLock(2000) ||
            connectTo(probe, serverPath) || !QLocalServer::removeServer(serverPath) ||
            !s->listen(serverPath)) {
            delete s;
            return false;
        }
    }
    server = s;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server ? server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine().trimmed() == "activate") {
                    socket->write(Reply.data(), Reply.size());
                    Q_EMIT ActivateRequested();
                }
            }
            if (socket->bytesAvailable() > 256) socket->abort(); // not one of ours
        });
    }
}

void SingleInstance::StopListening()
{
    if (!server) return;
    server->close();
    delete server;
    server = nullptr;
}

bool SingleInstance::IsListening() const
{
    return server != nullptr;
}

void SingleInstance::Release()
{
    StopListening();
    if (lock) {
        lock->unlock();
        lock.reset();
    }
}
