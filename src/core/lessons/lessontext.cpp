#include "lessontext.h"

#include "common/decodemultibyte.h"

#include <QIODevice>
#include <new>

namespace {

// Strict UTF-8, fed piece by piece: no overlong forms, no surrogates, nothing
// past U+10FFFF.
class Utf8Check
{
public:
    // False once a byte is out of place.
    bool Feed(QByteArrayView bytes)
    {
        if (!valid) return false;
        for (const char ch : bytes) {
            const auto b = uchar(ch);
            if (need > 0) {
                if (b < low || b > high) return valid = false;
                low = 0x80;
                high = 0xBF;
                --need;
            } else if (b >= 0x80) {
                multiByte = true;
                if (b >= 0xC2 && b <= 0xDF) {
                    need = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    need = 2;
                    if (b == 0xE0) low = 0xA0;
                    if (b == 0xED) high = 0x9F;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    need = 3;
                    if (b == 0xF0) low = 0x90;
                    if (b == 0xF4) high = 0x8F;
                } else {
                    return valid = false;
                }
            }
        }
        return true;
    }

    // A character left unfinished is a fault only at the end of the text.
    bool IsUtf8(bool complete) const { return valid && multiByte && (need == 0 || !complete); }

private:
    bool valid = true;
    bool multiByte = false;
    int need = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
};

LessonEncoding markOf(QByteArrayView bytes)
{
    const auto b = [&bytes](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return {LessonEncoding::Utf8, 3};
    if (b(0) == 0xFF && b(1) == 0xFE) return {LessonEncoding::Utf16Le, 2};
    if (b(0) == 0xFE && b(1) == 0xFF) return {LessonEncoding::Utf16Be, 2};
    return {};
}

// How many bytes at the end begin a UTF-8 character that they do not finish.
qsizetype utf8CutTail(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i) {
        const auto b = uchar(bytes[i]);
        if (b < 0x80) return 0;
        if (b < 0xC0) continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        return n - i < length ? n - i : 0;
    }
    return 0;
}

// Reads up to maxBytes into a buffer with room for one more byte (the
// terminator the decoders are given). Throws std::bad_alloc when the
// buffer cannot be had.
QByteArray readUpTo(QIODevice& file, qint64 maxBytes)
{
    // No room is taken for bytes a file cannot give any more.
    if (!file.isSequential()) maxBytes = qMin(maxBytes, qMax<qint64>(0, file.bytesAvailable()));
    QByteArray buffer(maxBytes + 1, Qt::Uninitialized);
    const qint64 got = maxBytes > 0 ? file.read(buffer.data(), maxBytes) : 0;
    buffer.resize(got > 0 ? got : 0);
    return buffer;
}

// The start of the last character of a GBK byte string, walking from its
// start the way the ANSI previous-character rule does: a lead byte takes the
// byte after it unless that is the end or a zero byte.
qsizetype lastCharStart(const QByteArray& bytes)
{
    qsizetype last = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        last = i;
        const auto b = uchar(bytes[i]);
        if (IsAnsiLeadByte(b) && i + 1 < bytes.size() && bytes[i + 1] != '\0')
            i += 2;
        else
            i += 1;
    }
    return last;
}

bool decodeTerminated(CodePage codePage, QByteArray bytes, QString& text)
{
    bytes.append('\0');
    const qsizetype units = DecodeMultiByte(codePage, bytes.constData(), bytes.size(), text);
    if (units == 0) return false;
    text.chop(1); // the terminator
    return true;
}

bool readLessonText(QIODevice& file, quint32 budget, bool trimPartialDoubleByte, QString& text,
                    QString& encodingName)
{
    const qint64 n = budget;
    LessonEncoding encoding;
    const bool positioned = ReadLessonEncoding(file, n, encoding);
    encodingName = encoding.Name();
    if (!positioned) return false;

    if (encoding.kind == LessonEncoding::Utf8) {
        QByteArray bytes = readUpTo(file, n - encoding.markSize);
        if (trimPartialDoubleByte) bytes.chop(utf8CutTail(bytes));
        if (bytes.isEmpty()) return false;
        return decodeTerminated(CodePage::Utf8, bytes, text);
    }

    {
        const bool little = encoding.kind == LessonEncoding::Utf16Le;
        const bool big = encoding.kind == LessonEncoding::Utf16Be;
        if (little || big) {
            QByteArray bytes = readUpTo(file, n - 2);
            if (bytes.isEmpty()) return false;
            // A trailing odd byte becomes a code unit whose other byte is zero.
            if (bytes.size() % 2) bytes.append('\0');
            const qsizetype units = bytes.size() / 2;
            text.resize(units);
            char16_t* out = reinterpret_cast<char16_t*>(text.data());
            const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
            for (qsizetype i = 0; i < units; ++i) {
                const char16_t first = in[2 * i];
                const char16_t second = in[2 * i + 1];
                out[i] = little ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
            }
            return true;
        }
    }

    if (n == 0) return false;
    QByteArray bytes = readUpTo(file, n);
    if (bytes.isEmpty()) return false;
    if (trimPartialDoubleByte && bytes.size() > 1) {
        const qsizetype last = lastCharStart(bytes);
        if (last == bytes.size() - 1 && IsAnsiLeadByte(uchar(bytes[last]))) bytes.chop(1);
    }
    return decodeTerminated(CodePage::Ansi, bytes, text);
}

} // namespace

QString LessonEncoding::Name() const
{
    switch (kind) {
    case Utf8:
        return EncodingUtf8;
    case Utf16Le:
        return EncodingUtf16Le;
    case Utf16Be:
        return EncodingUtf16Be;
    case Ansi:
        break;
    }
    return EncodingAnsi;
}

LessonEncoding LessonEncodingOf(QByteArrayView bytes, bool complete)
{
    const LessonEncoding mark = markOf(bytes);
    if (mark.markSize > 0) return mark;
    Utf8Check check;
    check.Feed(bytes);
    return {check.IsUtf8(complete) ? LessonEncoding::Utf8 : LessonEncoding::Ansi, 0};
}

bool ReadLessonEncoding(QIODevice& file, qint64 budget, LessonEncoding& encoding)
{
    char mark[3];
    const qint64 markBytes = file.read(mark, qMin<qint64>(3, budget));
    encoding = markOf(QByteArrayView(mark, qMax<qint64>(markBytes, 0)));
    if (encoding.markSize > 0)
        return markBytes == encoding.markSize || file.seek(encoding.markSize);
    if (!file.seek(0)) return false;
    // GBK text fails within its first few Chinese characters; only a file
    // that is UTF-8 is read to the end of the budget here.
    Utf8Check check;
    QByteArray piece(qMin<qint64>(budget, 1 << 20), Qt::Uninitialized);
    qint64 left = budget;
    while (left > 0) {
        const qint64 got = file.read(piece.data(), qMin<qint64>(left, piece.size()));
        if (got <= 0) break;
        left -= got;
        if (!check.Feed(QByteArrayView(piece.constData(), got))) break;
    }
    const bool complete = left > 0 || file.atEnd();
    if (check.IsUtf8(complete)) encoding.kind = LessonEncoding::Utf8;
    return file.seek(0);
}

bool ReadLessonText(QIODevice& file, quint32 budget, bool trimPartialDoubleByte, QString& text,
                    QString& encodingName, bool* outOfMemory)
{
    text.clear();
    encodingName.clear();
    if (outOfMemory) *outOfMemory = false;
    try {
        return readLessonText(file, budget, trimPartialDoubleByte, text, encodingName);
    } catch (const std::bad_alloc&) {
        text.clear();
        if (outOfMemory) *outOfMemory = true;
        return false;
    }
}

TextLanguage TextLanguageOf(QStringView text)
{
    bool ascii = false;
    for (QChar c : text) {
        if (IsChineseChar(c.unicode())) return TextLanguage::Chinese;
        if (c.unicode() <= 0x7F) ascii = true;
    }
    return ascii ? TextLanguage::English : TextLanguage::Other;
}
