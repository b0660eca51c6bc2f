#include "singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

// A local stream socket of the system's own rather than Qt Network's: the
// program then starts without loading the network library and what it pulls in.

namespace {

constexpr QByteArrayView Request = "activate";
constexpr QByteArrayView Reply = "ok\n";
constexpr int ConnectTimeout = 1000; // ms
// A copy with a window answers at once; this only bounds the wait on one
// that has stopped reading.
constexpr int ReplyTimeout = 3000;
constexpr qsizetype MaxPending = 256; // more without a line end: not one of ours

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

// The socket address of path; false when the path does not fit.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

class Fd
{
public:
    explicit Fd(int fd = -1) : fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};

int streamSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// A socket connected to path within the timeout, or -1.
int connectTo(const QString& path)
{
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    Fd fd(streamSocket());
    if (fd.get() < 0) return -1;
    // Bounds connect() on a server whose queue is full, and the writes.
    const timeval limit{ConnectTimeout / 1000, (ConnectTimeout % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int r;
    do
        r = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (r < 0 && errno == EINTR);
    return r == 0 ? fd.release() : -1;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.sliced(n);
    }
    return true;
}

// Reads until want bytes arrived, the peer closed or the deadline passed.
QByteArray readUpTo(int fd, qsizetype want, QDeadlineTimer deadline)
{
    QByteArray got;
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, n);
    }
    return got;
}

// One copy that connected to the listening one; it says "activate", or
// "activate <token>", on lines.
class Connection final : public QObject
{
public:
    Connection(int fd, QObject* parent, std::function<void(const QString&)> activate)
        : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read, this),
          activate(std::move(activate))
    {
        connect(&notifier, &QSocketNotifier::activated, this, &Connection::readSome);
    }
    ~Connection() override { ::close(fd); }

private:
    void readSome()
    {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            finish();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            const qsizetype blank = line.indexOf(' ');
            if ((blank < 0 ? line : line.first(blank)) == Request) {
                writeAll(fd, Reply);
                const QByteArray token = blank < 0 ? QByteArray() : line.mid(blank + 1);
                // Whoever is told may stop the listening, and this with it.
                const QPointer<Connection> alive(this);
                activate(SingleInstance::IsToken(token) ? QString::fromLatin1(token) : QString());
                if (!alive) return;
            }
        }
        if (pending.size() > MaxPending) finish(); // not one of ours
    }

    void finish()
    {
        notifier.setEnabled(false);
        deleteLater();
    }

    int fd;
    QSocketNotifier notifier;
    std::function<void(const QString&)> activate;
    QByteArray pending;
};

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

bool SingleInstance::IsToken(QByteArrayView token)
{
    if (token.isEmpty() || token.size() > MaxTokenLength) return false;
    for (char c : token)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool SingleInstance::ActivateRunningCopy(const QString& token)
{
    // Ask first: the copy with a window need not be the one holding the
    // lock (two copies may have started together).
    if (const Fd socket(connectTo(serverPath)); socket.get() >= 0) {
        const QDeadlineTimer deadline(ReplyTimeout);
        // Only the answer counts: a copy that is ending still has its socket
        // open (the system takes the connection) but never reads from it.
        QByteArray request = Request.toByteArray();
        // One that is no token is left out, not cut: the request stays one line.
        if (const QByteArray bytes = token.toUtf8(); bytes.size() == token.size() && IsToken(bytes))
            request += ' ' + bytes;
        request += '\n';
        if (writeAll(socket.get(), request) &&
            readUpTo(socket.get(), Reply.size(), deadline) == Reply)
            return true;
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
    // Made under a name of its own and renamed over the shared one: a socket
    // left by a copy that crashed, or by one that no longer answers, gives
    // way, and nobody ever finds the name half made.
    const QString temporary = serverPath + u".%1.new"_s.arg(QCoreApplication::applicationPid());
    sockaddr_un address, finalAddress;
    if (!addressOf(temporary, address) || !addressOf(serverPath, finalAddress)) return false;
    Fd fd(streamSocket());
    if (fd.get() < 0) return false;
    ::unlink(address.sun_path); // left by an earlier process with this number
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    struct stat made;
    // Only this user may ask this copy to come forward.
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), SOMAXCONN) != 0 ||
        ::stat(address.sun_path, &made) != 0 ||
        ::rename(address.sun_path, finalAddress.sun_path) != 0) {
        ::unlink(address.sun_path);
        return false;
    }
    serverFile = {made.st_dev, made.st_ino};
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    listenFd = fd.release();
    server = new QSocketNotifier(listenFd, QSocketNotifier::Read, this);
    connect(server, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Connections live under the notifier, so they end with the listening.
        new Connection(fd, server,
                       [this](const QString& token) { Q_EMIT ActivateRequested(token); });
    }
}

void SingleInstance::StopListening()
{
    if (!server) return;
    delete server;
    server = nullptr;
    ::close(listenFd);
    listenFd = -1;
    // Nobody is behind the name any more, unless a later copy took it over.
    const QByteArray path = QFile::encodeName(serverPath);
    struct stat now;
    if (::stat(path.constData(), &now) == 0 && now.st_dev == serverFile.first &&
        now.st_ino == serverFile.second)
        ::unlink(path.constData());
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
