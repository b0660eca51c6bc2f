#include "learnerlock.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// More than any holder writes: a larger file is not one of ours and is read
// no further.
constexpr qsizetype MaxRecord = 4096;

QByteArray record(const LockHolder& self)
{
    return QByteArray::number(self.pid) + '\n' + self.host.toUtf8() + '\n' + self.account.toUtf8() +
           '\n';
}

LockHolder readHolder(int fd)
{
    QByteArray bytes(MaxRecord, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    LockHolder holder;
    if (n <= 0) return holder;
    bytes.truncate(n);
    const QList<QByteArray> lines = bytes.split('\n');
    // A record is three lines ended by line breaks; anything less is being
    // written or is not ours.
    if (lines.size() < 4) return holder;
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    if (!ok || pid <= 0) return holder;
    holder.pid = pid;
    holder.host = QString::fromUtf8(lines[1]);
    holder.account = QString::fromUtf8(lines[2]);
    return holder;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LearnerLock::~LearnerLock()
{
    Release();
}

LearnerLock::LearnerLock(LearnerLock&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)), holder(std::move(other.holder)),
      error(other.error)
{
}

LearnerLock& LearnerLock::operator=(LearnerLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        holder = std::move(other.holder);
        error = other.error;
    }
    return *this;
}

LockHolder LearnerLock::Self()
{
    LockHolder self;
    self.pid = qint64(::getpid());
    self.host = QSysInfo::machineHostName();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        self.account = QString::fromLocal8Bit(found->pw_name);
    return self;
}

LearnerLock::Result LearnerLock::Take(const QString& file)
{
    Release();
    path = file;
    holder = {};
    error = 0;
    const QByteArray name = QFile::encodeName(file);
    // Each round loses only to a remover or replacer of the file; a few are
    // enough for any that is not a loop.
    for (int round = 0; round < 8; ++round) {
        // Never through a link: the lock is the learner's own file.
        const int opened =
            ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (opened < 0) {
            error = errno;
            return Failed;
        }
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            if (error == EWOULDBLOCK) holder = readHolder(opened);
            ::close(opened);
            return error == EWOULDBLOCK ? Held : Failed;
        }
        // Locked a file that is no longer the one the name shows (a
        // deletion let it go just now): lock the name's file instead.
        if (!sameFile(opened, name)) {
            ::close(opened);
            continue;
        }
        fd = opened;
        // Who holds it, for a refused copy's message; a copy that cannot
        // write it still holds the lock.
        const QByteArray self = record(Self());
        if (::pwrite(fd, self.constData(), size_t(self.size()), 0) == self.size())
            (void)::ftruncate(fd, self.size());
        return Taken;
    }
    error = EAGAIN;
    return Failed;
}

void LearnerLock::Release()
{
    if (fd < 0) return;
    // An empty file names nobody: a refused copy never names a holder that
    // has gone, unless it died holding.
    (void)::ftruncate(fd, 0);
    // Closing the last descriptor lets the lock go.
    ::close(fd);
    fd = -1;
}
