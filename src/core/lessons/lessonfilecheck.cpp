/*
 * Judges whether a file is text by decoding a sample from its start and counting the code units
 * that do not belong in text. The path overload opens the file through OpenLessonFile and hands it
 * to the device overload, which reads the sample, rewinds and passes the bytes to IsTextStart. A
 * failed open counts as text, while a pipe or device does not.
 */
#include "lessonfilecheck.h"

#include "lessons/lessontext.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <sys/stat.h>

namespace {

bool isControl(char16_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Decodes as ReadLessonText would; a character cut off by the end of the
// sample is left out rather than counted as undecodable.
QString decodeSample(QByteArrayView start)
{
    const auto* b = reinterpret_cast<const uchar*>(start.data());
    const qsizetype n = start.size();
    // Judged as incomplete, because the sample may stop inside a UTF-8 character and that must not
    // turn the file into ANSI.
    const LessonEncoding encoding = LessonEncodingOf(start, false);
    if (encoding.kind == LessonEncoding::Utf8)
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
            .decode(start.sliced(encoding.markSize));
    if (encoding.kind != LessonEncoding::Ansi) {
        const bool little = encoding.kind == LessonEncoding::Utf16Le;
        // n is at least 2 here, since a UTF-16 kind comes only from a two-byte mark. An odd last
        // byte is dropped: 7 bytes give 2 units.
        QString text((n - 2) / 2, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t first = b[2 + 2 * i], second = b[3 + 2 * i];
            out[i] = little ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
        }
        // The other half of the pair may lie just past the sample, and a lone high surrogate would
        // count as bad.
        if (!text.isEmpty() && QChar::isHighSurrogate(text.back().unicode())) text.chop(1);
        return text;
    }
    QStringDecoder gbk("GBK", QStringDecoder::Flag::ConvertInitialBom);
    // Without a GBK decoder the text stays empty, which IsTextStart accepts, so no ANSI file is
    // refused for want of one.
    return gbk.isValid() ? gbk.decode(start) : QString();
}

} // namespace

bool IsTextStart(QByteArrayView start)
{
    const QString text = decodeSample(start);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype bad = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ++i;
            continue;
        }
        if (isControl(c) || c == 0xFFFD || QChar::isSurrogate(c)) ++bad;
    }
    // 2 bad units in 20 still pass, 2 in 19 do not; with no units, 0 <= 0 passes.
    return bad * 10 <= n;
}

bool IsTextFile(QIODevice& file)
{
    // A sequential device could not be rewound after sampling, so it passes unread.
    if (file.isSequential() || !file.seek(0)) return true;
    const QByteArray start = file.read(TextSampleSize);
    file.seek(0);
    return IsTextStart(start);
}

bool IsTextFile(const QString& path)
{
    QFile file;
    switch (OpenLessonFile(file, path)) {
    case LessonFileOpen::Opened:
        return IsTextFile(file);
    case LessonFileOpen::NotRegular:
        return false;
    case LessonFileOpen::Failed:
        break;
    }
    return true;
}

LessonFileOpen OpenLessonFile(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Judged before opening, which is what would block.
    if (::stat(name.constData(), &info) != 0) return LessonFileOpen::Failed;
    if (S_ISDIR(info.st_mode)) {
        // stat succeeded, so errno does not yet hold a reason for the caller.
        errno = EISDIR;
        return LessonFileOpen::Failed;
    }
    if (!S_ISREG(info.st_mode)) return LessonFileOpen::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return LessonFileOpen::Failed;
    // Replaced since by something else? Then it is not read either.
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.close();
        return LessonFileOpen::NotRegular;
    }
    return LessonFileOpen::Opened;
}
