/*
 * Turns errno values into short Chinese phrases for the learner, and finds an errno when a failed
 * open did not report one. The code from OpenErrorCode can go straight to ErrorText with
 * FileAccess::Read: a folder gives EISDIR, which reads “它是一个文件夹”.
 */
#include "errortext.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString ErrorText(int code, FileAccess access)
{
    // Only the permission codes, EIO and unlisted codes are worded by access; the others read the
    // same both ways.
    const bool reading = access == FileAccess::Read;
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return u"磁盘已满"_s;
    case EACCES:
    case EPERM:
        return reading ? u"没有读取权限"_s : u"没有写入权限"_s;
    case EROFS:
        return u"磁盘是只读的"_s;
    case EISDIR:
        return u"它是一个文件夹"_s;
    case ENOTDIR:
        return u"路径中有一项不是文件夹"_s;
    case ENOENT:
        return u"文件或文件夹不存在"_s;
    case EEXIST:
        return u"已有同名的文件"_s;
    case EIO:
        return reading ? u"不能读取，磁盘出错"_s : u"不能写入，磁盘出错"_s;
    case ENAMETOOLONG:
        return u"文件名太长"_s;
    case ELOOP:
        return u"符号链接太多层"_s;
    case EFBIG:
        return u"文件太大"_s;
    case EMFILE:
    case ENFILE:
        return u"打开的文件太多"_s;
    case ENOMEM:
        return u"内存不足"_s;
    case EBUSY:
    case ETXTBSY:
        return u"文件正被使用"_s;
    case EXDEV:
        return u"不能在两个磁盘之间改名"_s;
    case ENXIO:
    case ENODEV:
        return u"设备不存在"_s;
    case ENOLCK:
        return u"这个磁盘不能加锁"_s;
    case ESTALE:
        return u"网络上的文件已失效"_s;
    case EINVAL:
        return u"内容无效"_s;
    default:
        // The number, for whoever looks further.
        return reading ? u"不能读取（错误代码 %1）"_s.arg(code)
                       : u"不能写入（错误代码 %1）"_s.arg(code);
    }
}

int OpenErrorCode(const QString& path)
{
    // Not blocking: a pipe would wait for a writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info;
    // Opening a folder read-only succeeds, so only fstat can tell it apart. Anything else that
    // opens this time left no errno to pass on, and gets the general EIO.
    const int code = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : EIO;
    ::close(fd);
    return code;
}
