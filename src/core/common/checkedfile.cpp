#include "checkedfile.h"

#include "errortext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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

// What marks a scratch file: ".<name>~keywell-" and twelve hex digits. A
// save killed before its rename leaves one behind; later writes to the
// folder know it by this exact form and touch nothing else.
constexpr char ScratchMark[] = "~keywell-";
constexpr size_t ScratchMarkLength = sizeof ScratchMark - 1;
constexpr int ScratchDigits = 12;

// A hidden name beside the target, so that no listing of lessons or users
// ever shows a half-written file.
QByteArray scratchName(const QString& folder, const QString& base)
{
    const QByteArray random =
        QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 16)
            .rightJustified(ScratchDigits, '0');
    QByteArray name = QFile::encodeName(u'.' + base);
    // Too long a name loses its base; the mark still says what the file is.
    if (name.size() + ScratchMarkLength + ScratchDigits > 250) name = ".";
    return QFile::encodeName(folder) + '/' + name + ScratchMark + random;
}

bool isScratchName(const char* name)
{
    const size_t length = std::strlen(name);
    if (name[0] != '.' || length < 1 + ScratchMarkLength + ScratchDigits) return false;
    const char* mark = name + length - ScratchDigits - ScratchMarkLength;
    if (std::memcmp(mark, ScratchMark, ScratchMarkLength) != 0) return false;
    for (const char* p = mark + ScratchMarkLength; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
    return true;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes what killed saves left in a folder: regular files of the scratch
// form, last written before this save began and locked by no writer (a
// live save holds its lock until its file is in place).
void removeLeftovers(const QString& folder, const timespec& started)
{
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        struct stat seen;
        if (!isScratchName(name) || ::fstatat(dir, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(seen.st_mode) || !earlier(seen.st_mtim, started))
            continue;
        const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_ino == seen.st_ino && opened.st_dev == seen.st_dev)
            ::unlinkat(dir, name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

int openScratch(const QString& folder, const QString& base, QByteArray& scratch)
{
    for (int tries = 0; tries < 100; ++tries) {
        scratch = scratchName(folder, base);
        const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file is in place, so that no clean-up takes a
            // file still being written.
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return fd;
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

bool writeFile(const QString& path, QByteArrayView bytes, bool replace, bool sync,
               WriteError* error)
{
    const QString target = realTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);

    if (const int e = injected(path, WriteError::Open))
        return fail(error, path, WriteError::Open, e);
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    QByteArray scratch;
    const int fd = openScratch(folder, targetInfo.fileName(), scratch);
    if (fd < 0) return fail(error, path, WriteError::Open, errno);
    auto abandon = [&](WriteError::Step step, int code) {
        ::unlink(scratch.constData());
        ::close(fd);
        return fail(error, path, step, code);
    };
    struct stat old;
    if (replace && ::stat(targetName.constData(), &old) == 0 &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(WriteError::Open, errno);

    if (const int e = injected(path, WriteError::Write)) return abandon(WriteError::Write, e);
    if (!writeAll(fd, bytes)) return abandon(WriteError::Write, errno);

    if (const int e = injected(path, WriteError::Flush)) return abandon(WriteError::Flush, e);
    // A full disk may only show here, when the blocks are really allocated.
    if (sync && ::fdatasync(fd) != 0) return abandon(WriteError::Flush, errno);

    // Still open, so still locked, while it moves into place.
    if (const int e = injected(path, WriteError::Commit)) return abandon(WriteError::Commit, e);
    if (!putInPlace(scratch, targetName, replace)) return abandon(WriteError::Commit, errno);
    // The bytes are on the disk already: closing cannot lose them.
    ::close(fd);
    removeLeftovers(folder, started);
    if (!sync) return true;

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
    return ErrorText(code, step == Read ? FileAccess::Read : FileAccess::Write);
}

QString WriteError::Message() const
{
    if (step == Read)
        return u"无法读取文件“%1”：%2。\n为了不丢失其中的内容，程序不会改写它，本次的改动无法保存。"_s
            .arg(QDir::toNativeSeparators(path), Reason());
    return u"无法保存文件“%1”：%2。\n原有的文件没有改动。"_s.arg(QDir::toNativeSeparators(path),
                                                                 Reason());
}

bool CheckedFile::Write(const QString& path, QByteArrayView bytes, WriteError* error)
{
    return writeFile(path, bytes, true, true, error);
}

bool CheckedFile::WriteUnsynced(const QString& path, QByteArrayView bytes, WriteError* error)
{
    return writeFile(path, bytes, true, false, error);
}

bool CheckedFile::WriteNew(const QString& path, QByteArrayView bytes, WriteError* error)
{
    return writeFile(path, bytes, false, true, error);
}

bool CheckedFile::Copy(const QString& source, const QString& target, WriteError* error)
{
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(error, source, WriteError::Read, errno);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(error, source, WriteError::Read, code);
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
