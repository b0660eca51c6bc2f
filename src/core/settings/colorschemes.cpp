/*
 * Converts colour schemes to and from fixed-size records, reads and writes the user's scheme file,
 * and settles the names and selection of a scheme list. Reading opens the path first, then checks
 * the opened file's kind and size, and only then loads and decodes its bytes. Writing encodes just
 * the user schemes and hands them to CheckedFile in one piece. The built-in schemes come from code
 * and never reach the file.
 */
#include "colorschemes.h"

#include "common/checkedfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int NameUnits = 32;
// The name takes 32 * 2 = 64 bytes, the flag the next 4, and the colours 7 * 4 = 28 from offset
// 68, which ends the record at 96. Changing an offset makes existing files unreadable.
constexpr int UserFlagOffset = 64;
constexpr int ColoursOffset = 68;

ColorScheme BuiltIn(const QString& name, qint32 back, qint32 text, qint32 wrongText,
                    qint32 wrongBack, qint32 lineBack, qint32 frame, qint32 focus)
{
    ColorScheme s;
    s.name = name;
    s.colours[ColorScheme::Back] = back;
    s.colours[ColorScheme::Text] = text;
    s.colours[ColorScheme::WrongText] = wrongText;
    s.colours[ColorScheme::WrongBack] = wrongBack;
    s.colours[ColorScheme::CurrentLineBack] = lineBack;
    s.colours[ColorScheme::ViewFrame] = frame;
    s.colours[ColorScheme::FocusCharBack] = focus;
    return s;
}

} // namespace

QByteArray ColorScheme::ToRecord() const
{
    // The zero fill supplies the name's terminator: at most 31 units are copied, so the last two
    // bytes of the name field stay zero.
    QByteArray record(RecordSize, '\0');
    char* p = record.data();
    const qsizetype units = qMin<qsizetype>(name.size(), MaxNameLength);
    for (qsizetype i = 0; i < units; ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), p + 2 * i);
    qToLittleEndian<qint32>(user ? 1 : 0, p + UserFlagOffset);
    for (int i = 0; i < ColourCount; ++i)
        qToLittleEndian<qint32>(colours[i], p + ColoursOffset + 4 * i);
    return record;
}

ColorScheme ColorScheme::FromRecord(const char* record)
{
    ColorScheme s;
    for (int i = 0; i < NameUnits; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(record + 2 * i);
        if (unit == 0) break;
        s.name += QChar(unit);
    }
    // Any value other than zero marks a user scheme, though ToRecord writes only 0 or 1.
    s.user = qFromLittleEndian<qint32>(record + UserFlagOffset) != 0;
    for (int i = 0; i < ColourCount; ++i)
        s.colours[i] = qFromLittleEndian<qint32>(record + ColoursOffset + 4 * i);
    return s;
}

const QList<ColorScheme>& BuiltInColorSchemes()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. BuiltIn leaves user false, which is what CheckSchemeName relies on to reserve
    // these names.
    static const QList<ColorScheme> schemes = {
        BuiltIn(u"方案1 - 宝石蓝底白字"_s, 0xA56E3A, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0xC58D5A,
                0xC0C0C0, 0xFFFF80),
        BuiltIn(u"方案2 - 白底黑字"_s, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x0000FF, 0xD1EFD1, 0xC0C0C0,
                0x808040),
        BuiltIn(u"方案3 - 深绿底白字"_s, 0x808000, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0xA0A000, 0xC0C0C0,
                0xFFFF80),
        BuiltIn(u"方案4 - 深蓝底白字"_s, 0x7D3D1C, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0xB55928, 0xC0C0C0,
                0xFFFF80),
    };
    return schemes;
}

QList<ColorScheme> ReadColorSchemeFile(const QString& path, QString* error)
{
    QList<ColorScheme> schemes;
    if (error) error->clear();
    const QString shown = QDir::toNativeSeparators(path);
    // Each refusal returns an empty list, so a caller can tell it from a missing file only by the
    // text in error.
    const auto refuse = [&](const QString& why) {
        if (error) *error = u"没有读取配色方案文件“%1”：%2。"_s.arg(shown, why);
        return QList<ColorScheme>();
    };
    const auto reason = [](int code) {
        switch (code) {
        case EACCES:
        case EPERM:
            return u"没有读取权限"_s;
        case ELOOP:
            return u"符号链接太多层"_s;
        default:
            return u"不能读取（错误代码 %1）"_s.arg(code);
        }
    };
    // Not blocking: a pipe opens at once, and is then refused.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A path that does not exist is the normal state before the first save, so error stays
        // empty.
        if (errno == ENOENT || errno == ENOTDIR) return schemes;
        return refuse(reason(errno));
    }
    // From here on, every return closes the descriptor.
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat info;
    // The checks use the open descriptor, not the path, so they describe the same file that is
    // read below even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return refuse(reason(errno));
    if (S_ISDIR(info.st_mode)) return refuse(u"它是一个文件夹"_s);
    if (!S_ISREG(info.st_mode)) return refuse(u"它不是普通文件（是管道、设备或套接字）"_s);
    // Whole records and a short one after them, at most.
    constexpr qint64 MaxBytes = qint64(MaxSchemeRecords + 1) * ColorScheme::RecordSize - 1;
    const auto tooLong = [&] {
        return refuse(u"它比 %1 个配色方案还长，不是配色方案文件"_s.arg(MaxSchemeRecords));
    };
    // MaxBytes is 4097 * 96 - 1 = 393311, one byte short of an extra whole record. An oversized
    // file is turned away here before the buffer is allocated.
    if (info.st_size > MaxBytes) return tooLong();
    // A file that grows while it is read stops at the limit all the same.
    QByteArray bytes(qsizetype(MaxBytes + 1), Qt::Uninitialized);
    qsizetype got = 0;
    // One read may return fewer bytes than asked for, so the loop goes on until the end of the
    // file or a full buffer. The buffer has one byte more than MaxBytes, so filling it shows that
    // the file is too long.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(reason(errno));
        if (n == 0) break;
        got += n;
    }
    if (got > MaxBytes) return tooLong();
    // With 200 bytes, records are taken at 0 and 96; one at 192 would need 288, so the last 8
    // bytes are dropped.
    for (qsizetype at = 0; at + ColorScheme::RecordSize <= got; at += ColorScheme::RecordSize)
        schemes.append(ColorScheme::FromRecord(bytes.constData() + at));
    return schemes;
}

bool WriteColorSchemeFile(const QString& path, const QList<ColorScheme>& list, QString* error)
{
    QByteArray bytes;
    for (const ColorScheme& s : list)
        if (s.user) bytes += s.ToRecord();
    WriteError failure;
    if (CheckedFile::Write(path, bytes, &failure)) return true;
    if (error) *error = failure.Reason();
    return false;
}

QString ProposedSchemeName(const QList<ColorScheme>& list)
{
    // The loop ends because a finite list cannot hold every number: with 自定义1 and 自定义3 taken, the
    // result is 自定义2.
    for (int i = 1;; ++i) {
        const QString name = u"自定义%1"_s.arg(i);
        bool taken = false;
        for (const ColorScheme& s : list)
            taken = taken || s.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!taken) return name;
    }
}

SchemeNameCheck CheckSchemeName(const QString& entered, const QList<ColorScheme>& list)
{
    SchemeNameCheck check;
    check.name = entered.trimmed();
    // The length is checked after trimming, so outer spaces do not count towards the limit of 31
    // UTF-16 units.
    if (check.name.size() > ColorScheme::MaxNameLength) {
        check.result = SchemeNameCheck::TooLong;
        return check;
    }
    if (check.name.isEmpty()) {
        check.result = SchemeNameCheck::Empty;
        return check;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].name.compare(check.name, Qt::CaseInsensitive) != 0) continue;
        if (list[i].user) {
            check.result = SchemeNameCheck::Overwrite;
            check.overwriteIndex = i;
        } else {
            check.result = SchemeNameCheck::Reserved;
        }
        // The first scheme with a matching name decides the result, and later ones are not looked
        // at.
        return check;
    }
    return check;
}

int SelectionAfterRemoval(int removed, int count)
{
    if (count <= 0) return -1;
    // Taking item 4 out of five leaves count 4 and selects 3; taking out item 1 selects 1 again.
    return qMin(removed, count - 1);
}
