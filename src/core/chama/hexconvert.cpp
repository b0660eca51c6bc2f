/*
 * Converts text to hexadecimal groups and back for GBK, UTF-16 and UTF-8. The three output
 * functions turn the text into bytes or code units and write them with startGroup and appendByte,
 * which put one blank between groups. The three reverse functions pass a length rule and a
 * decoding step to parseTokens, which splits the input and checks each token, so the decoding
 * steps see only valid digits.
 */
#include "hexconvert.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

void appendByte(QString& out, quint8 b)
{
    out += QLatin1Char(Digits[b >> 4]);
    out += QLatin1Char(Digits[b & 0xF]);
}

void startGroup(QString& out)
{
    if (!out.isEmpty()) out += u' ';
}

// A lead byte announces a second byte, so the two share one group.
bool isGbkLeadByte(quint8 b)
{
    return b >= 0x81 && b <= 0xFE;
}

// A decoded NUL would end the text in a C string; it never reaches a field.
void appendWithoutNul(QString& out, const QString& decoded)
{
    for (QChar c : decoded)
        if (!c.isNull()) out += c;
}

// Splits hex at blanks and tabs and hands each token's value (or nothing,
// for an invalid token) to take; invalid tokens add '?'.
template <typename Take>
QString parseTokens(QStringView hex, bool (*lengthAllowed)(qsizetype), Take take)
{
    QString text;
    qsizetype i = 0;
    const qsizetype n = hex.size();
    while (i < n) {
        while (i < n && (hex[i] == u' ' || hex[i] == u'\t'))
            ++i;
        const qsizetype start = i;
        while (i < n && hex[i] != u' ' && hex[i] != u'\t')
            ++i;
        // Blanks at the end of the input leave an empty token, which must not count as an invalid
        // one.
        if (i == start) break;
        const QStringView token = hex.mid(start, i - start);
        bool valid = lengthAllowed(token.size());
        for (QChar c : token)
            valid = valid && ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') ||
                              (c >= u'a' && c <= u'f'));
        if (valid)
            take(text, token);
        else
            text += u'?';
    }
    return text;
}

bool oneToFourDigits(qsizetype n)
{
    return n >= 1 && n <= 4;
}

bool oneToThreeBytes(qsizetype n)
{
    return n == 2 || n == 4 || n == 6;
}

// Callers pass at most four digits, so the value stays within FFFF.
uint tokenValue(QStringView token)
{
    return token.toUInt(nullptr, 16);
}

} // namespace

QString TextToAnsiHex(QStringView text)
{
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) return {};
    // One character at a time: the encoder leaves out some characters GBK
    // lacks (U+FEFF, U+200B) instead of writing '?', and would hold back a
    // high surrogate at the end; an unpaired surrogate is a character GBK
    // lacks like any other.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded as a whole; a lone surrogate skips the encoder and becomes ?
        // below.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QByteArray one =
            pair || !text[i].isSurrogate() ? encoder.encode(text.mid(i, length)) : QByteArray();
        bytes += one.isEmpty() ? QByteArray("?") : one;
        i += length;
    }
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        startGroup(out);
        const quint8 b = quint8(bytes[i]);
        appendByte(out, b);
        // A中 is the bytes 41 D6 D0 and gives "41 D6D0": 41 is no lead byte, while D6 is one and
        // takes D0 along, which ++i keeps from starting a group of its own.
        if (isGbkLeadByte(b) && i + 1 < bytes.size()) appendByte(out, quint8(bytes[++i]));
    }
    return out;
}

QString TextToUnicodeHex(QStringView text)
{
    QString out;
    out.reserve(text.size() * 5);
    for (QChar c : text) {
        startGroup(out);
        appendByte(out, quint8(c.unicode() >> 8));
        appendByte(out, quint8(c.unicode() & 0xFF));
    }
    return out;
}

QString TextToUtf8Hex(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The lead byte gives the length: é is C3 A9, and C3 lies in C0 to DF, so both bytes form
        // the group C3A9.
        const quint8 lead = quint8(bytes[i]);
        qsizetype length;
        if (lead <= 0x7F)
            length = 1;
        else if (lead >= 0xC0 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else
            break;
        if (i + length > bytes.size()) break;
        startGroup(out);
        for (qsizetype k = 0; k < length; ++k)
            appendByte(out, quint8(bytes[i + k]));
        i += length;
    }
    return out;
}

QString AnsiHexToText(QStringView hex)
{
    return parseTokens(hex, oneToFourDigits, [](QString& text, QStringView token) {
        const uint v = tokenValue(token);
        QByteArray bytes;
        // D6D0 gives two bytes but 0041 only one, since a high byte of zero is left out.
        if ((v >> 8) & 0xFF) bytes += char(v >> 8);
        bytes += char(v & 0xFF);
        // A new decoder for each token keeps an unfinished lead byte from joining the next token's
        // bytes.
        QStringDecoder decoder("GBK");
        if (decoder.isValid()) appendWithoutNul(text, decoder.decode(bytes));
    });
}

QString UnicodeHexToText(QStringView hex)
{
    return parseTokens(hex, oneToFourDigits, [](QString& text, QStringView token) {
        const uint v = tokenValue(token);
        // The halves of a surrogate pair come as separate tokens and join again here, as nothing
        // is put between them.
        if (v != 0) text += QChar(char16_t(v));
    });
}

QString Utf8HexToText(QStringView hex)
{
    return parseTokens(hex, oneToThreeBytes, [](QString& text, QStringView token) {
        QByteArray bytes;
        // oneToThreeBytes lets only even lengths through, so no digit is left over.
        for (qsizetype k = 0; k + 1 < token.size(); k += 2)
            bytes += char(token.mid(k, 2).toUInt(nullptr, 16));
        // EF BB BF is the character U+FEFF here, not a mark to skip.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        appendWithoutNul(text, decoder.decode(bytes));
    });
}
