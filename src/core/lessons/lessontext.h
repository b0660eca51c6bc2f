#pragma once

#include <QString>
#include <QStringView>

class QIODevice;

// The four encodings a lesson file comes in, as shown to the user.
inline const QString EncodingUtf8 = QStringLiteral("UTF-8");
inline const QString EncodingUtf16Le = QStringLiteral("Unicode");
inline const QString EncodingUtf16Be = QStringLiteral("Unicode-Big-Endian");
inline const QString EncodingAnsi = QStringLiteral("ANSI");

// Reads a lesson text from file, which must be open for reading and at its
// start. The encoding is told by the byte-order mark alone (EF BB BF UTF-8,
// FF FE UTF-16LE, FE FF UTF-16BE, anything else ANSI/GBK). At most budget
// bytes of the file are consumed, the mark included. trimPartialDoubleByte
// drops a GBK lead byte left alone at the end of a cut text.
//
// text and encodingName are cleared first; encodingName is set as soon as
// the mark has been looked at, so it is set also when the read fails.
// Returns false when nothing could be read after the mark, the text could
// not be decoded, or memory ran out (then *outOfMemory is set, if given).
bool ReadLessonText(QIODevice& file, quint32 budget, bool trimPartialDoubleByte, QString& text,
                    QString& encodingName, bool* outOfMemory = nullptr);

enum class TextLanguage : int
{
    Chinese = 0,
    English = 1,
    Other = 2,
};

// Chinese when any code unit is a Chinese character; otherwise English when
// any code unit is ASCII (line breaks and blanks count); otherwise Other.
TextLanguage TextLanguageOf(QStringView text);

// CJK radicals to Yi, compatibility ideographs and vertical forms.
constexpr bool IsChineseChar(char16_t c)
{
    return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F);
}
