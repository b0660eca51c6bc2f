#include "lessontext.h"

#include "common/decodemultibyte.h"

#include <QIODevice>
#include <new>

namespace {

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
    char mark[3];
    const qint64 markBytes = file.read(mark, qMin<qint64>(3, n));

    if (markBytes == 3 && uchar(mark[0]) == 0xEF && uchar(mark[1]) == 0xBB &&
        uchar(mark[2]) == 0xBF) {
        encodingName = EncodingUtf8;
        const QByteArray bytes = readUpTo(file, n - 3);
        if (bytes.isEmpty()) return false;
        return decodeTerminated(CodePage::Utf8, bytes, text);
    }

    if (markBytes >= 2) {
        const auto b0 = uchar(mark[0]);
        const auto b1 = uchar(mark[1]);
        const bool little = b0 == 0xFF && b1 == 0xFE;
        const bool big = b0 == 0xFE && b1 == 0xFF;
        if (little || big) {
            encodingName = little ? EncodingUtf16Le : EncodingUtf16Be;
            if (!file.seek(2)) return false;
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

    encodingName = EncodingAnsi;
    if (!file.seek(0) || n == 0) return false;
    QByteArray bytes = readUpTo(file, n);
    if (bytes.isEmpty()) return false;
    if (trimPartialDoubleByte && bytes.size() > 1) {
        const qsizetype last = lastCharStart(bytes);
        if (last == bytes.size() - 1 && IsAnsiLeadByte(uchar(bytes[last]))) bytes.chop(1);
    }
    return decodeTerminated(CodePage::Ansi, bytes, text);
}

} // namespace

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
