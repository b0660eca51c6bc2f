#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// Text as the bytes of a lesson file: UTF-16 of either byte order, with its
// byte order mark unless told otherwise.
inline QByteArray Utf16Bytes(const QString& text, bool little, bool mark = true)
{
    QByteArray bytes = mark ? (little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) : "";
    qsizetype at = bytes.size();
    bytes.resize(at + text.size() * 2);
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes[at++] = little ? low : high;
        bytes[at++] = little ? high : low;
    }
    return bytes;
}

// Text in GBK, as a lesson file without a mark holds it.
inline QByteArray GbkBytes(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}
