#include "checkedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

CheckedFile::StepHook& stepHook()
{
    static CheckedFile::StepHook hook;
    return hook;
}

int injected(const QString& path, WriteError::Step step)
{
    return stepHook() ? stepHook()(path, step) : 0;
}

bool fail(WriteError* error, const QString& path, WriteError::Step step, int code)
{
    if (error) *error = {path, step, code ? code : EIO};
    return false;
}

// A hidden name beside the target, so that no listing of lessons or users
// ever shows a half-written file.
QByteArray scratchName(const QString& folder, const QString& base)
{
    const QByteArray random =
        QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36);
    QByteArray name = QFile::encodeName(u'.' + base) + '~' + random;
    if (name.size() > 250) name = ".keywell~" + random;
    return QFile::encodeName(folder) + '/' + name;
}

int openScratch(const QString& folder, const QString& base, QByteArray& scratch)
{
    for (int tries = 0; tries < 100; ++tries) {
        scratch = scratchName(folder, base);
        const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Where the new bytes go: the file itself, or the file a link points to.
QString realTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) return info.absoluteFilePath();
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

bool putInPlace(const QByteArray& scratch, const QByteArray& target, bool replace)
{
    if (replace) return ::rename(scratch.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, scratch.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without renameat2: a hard link refuses an existing name too.
    if (::link(scratch.constData(), target.constData()) != 0) return false;
    // The new file is in place; a scratch name left behind is only clutter.
    ::unlink(scratch.constData());
    return true;
}

bool writeFile(const QString& path, QByteArrayView bytes, bool replace, WriteError* error)
{
    const QString target = realTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);

    if (const int e = injected(path, WriteError::Open))
        return fail(error, path, WriteError::Open, e);
    QByteArray scratch;
    const int fd = openScratch(folder, targetInfo.fileName(), scratch);
    if (fd < 0) return fail(error, path, WriteError::Open, errno);
    auto abandon = [&](WriteError::Step step, int code, bool open) {
        if (open) ::close(fd);
        ::unlink(scratch.constData());
        return fail(error, path, step, code);
    };
    struct stat old;
    if (replace && ::stat(targetName.constData(), &old) == 0 &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(WriteError::Open, errno, true);

    if (const int e = injected(path, WriteError::Write)) return abandon(WriteError::Write, e, true);
    if (!writeAll(fd, bytes)) return abandon(WriteError::Write, errno, true);

    if (const int e = injected(path, WriteError::Flush)) return abandon(WriteError::Flush, e, true);
    // A full disk may only show here, when the blocks are really allocated.
    if (::fdatasync(fd) != 0) return abandon(WriteError::Flush, errno, true);
    if (::close(fd) != 0) return abandon(WriteError::Flush, errno, false);

    if (const int e = injected(path, WriteError::Commit))
        return abandon(WriteError::Commit, e, false);
    if (!putInPlace(scratch, targetName, replace)) return abandon(WriteError::Commit, errno, false);

    // The rename is done and the file is whole under either name, old or
    // new; syncing the folder only makes the new name last through a power
    // cut, so its failure is no failure of the write.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

QString WriteError::Reason() const
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return u"磁盘已满"_s;
    case EACCES:
    case EROFS:
    case EPERM:
        return u"没有写入权限"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

bool CheckedFile::Write(const QString& path, QByteArrayView bytes, WriteError* error)
{
    return writeFile(path, bytes, true, error);
}

bool CheckedFile::WriteNew(const QString& path, QByteArrayView bytes, WriteError* error)
{
    return writeFile(path, bytes, false, error);
}

bool CheckedFile::Copy(const QString& source, const QString& target, WriteError* error)
{
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(error, target, WriteError::Open, errno);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(error, target, WriteError::Open, code);
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return WriteNew(target, bytes, error);
}

bool CheckedFile::ProbeFolder(const QString& folder, WriteError* error)
{
    if (const int e = injected(folder, WriteError::Open))
        return fail(error, folder, WriteError::Open, e);
    QByteArray scratch;
    const int fd = openScratch(QFileInfo(folder).absoluteFilePath(), u"probe"_s, scratch);
    if (fd < 0) return fail(error, folder, WriteError::Open, errno);
    ::close(fd);
    ::unlink(scratch.constData());
    return true;
}

void CheckedFile::SetStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}
