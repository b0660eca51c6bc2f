#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

// The four encodings a lesson file comes in, as shown to the user.
inline const QString EncodingUtf8 = QStringLiteral("UTF-8");
inline const QString EncodingUtf16Le = QStringLiteral("Unicode");
inline const QString EncodingUtf16Be = QStringLiteral("Unicode-Big-Endian");
inline const QString EncodingAnsi = QStringLiteral("ANSI");

// How a lesson file is read. A byte-order mark tells (EF BB BF UTF-8,
// FF FE UTF-16LE, FE FF UTF-16BE). Without one, text that is strictly valid
// UTF-8 and holds at least one multi-byte character is UTF-8, as editors on
// this platform write it; anything else is ANSI/GBK.
struct LessonEncoding
{
    enum Kind
    {
        Utf8,
        Utf16Le,
        Utf16Be,
        Ansi
    };
    Kind kind = Ansi;
    qsizetype markSize = 0;

    // As shown to the user: one of the four names above.
    QString Name() const;
};

// The encoding of a file whose first bytes these are; complete tells
// whether they are all of it (else a UTF-8 character cut at their end
// counts as valid).
LessonEncoding LessonEncodingOf(QByteArrayView bytes, bool complete);
// The same, judged on the first budget bytes of file, which must be open
// for reading and at its start; the file is left after the mark. False
// when it cannot be positioned there.
bool ReadLessonEncoding(QIODevice& file, qint64 budget, LessonEncoding& encoding);

// Reads a lesson text from file, which must be open for reading and at its
// start, in the encoding ReadLessonEncoding tells. At most budget bytes of
// the file are consumed, the mark included. trimPartialDoubleByte drops a
// GBK lead byte, or the start of a UTF-8 character, left alone at the end
// of a cut text.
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
