// libFuzzer target: the lookup tool's four fields. The input is typed into
// each hexadecimal field (as UTF-8 text) and into the character field (as
// UTF-8 text, and as raw UTF-16 code units with lone surrogates); every
// conversion keeps to its output form and the exact directions read back.
#include "chama/hexconvert.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QStringDecoder>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Upper-case groups of the allowed lengths, one blank between them.
void checkGroups(const QString& hex, bool (*lengthAllowed)(qsizetype))
{
    if (hex.isEmpty()) return;
    for (const QString& group : hex.split(u' ')) {
        Check(lengthAllowed(group.size()), "group length");
        for (QChar c : group)
            Check(isHexDigit(c), "group digit");
    }
}

void checkText(const QString& text)
{
    // One group per character (a surrogate pair is one): even a character
    // GBK lacks shows, as 3F.
    const QString ansi = TextToAnsiHex(text);
    checkGroups(ansi, [](qsizetype n) { return n == 2 || n == 4; });
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++characters)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    Check(ansi.isEmpty() ? characters == 0 : ansi.count(u' ') + 1 == characters,
          "one ansi group per character");

    const QString unicode = TextToUnicodeHex(text);
    checkGroups(unicode, [](qsizetype n) { return n == 4; });
    Check(unicode.isEmpty() ? text.isEmpty() : unicode.count(u' ') + 1 == text.size(),
          "one group per code unit");
    QString withoutNul = text;
    withoutNul.remove(QChar(0));
    Check(UnicodeHexToText(unicode) == withoutNul, "unicode round trip");

    const QString utf8 = TextToUtf8Hex(text);
    checkGroups(utf8, [](qsizetype n) { return n == 2 || n == 4 || n == 6; });
    bool surrogates = false;
    for (QChar c : text)
        surrogates = surrogates || c.isSurrogate();
    if (!surrogates) Check(Utf8HexToText(utf8) == withoutNul, "utf-8 round trip");
}

void checkParsed(const QString& text)
{
    Check(!text.contains(QChar(0)), "parsed text holds a zero");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString typed = QString::fromUtf8(bytes);
    checkParsed(AnsiHexToText(typed));
    checkParsed(UnicodeHexToText(typed));
    checkParsed(Utf8HexToText(typed));
    checkText(typed);
    checkText(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    return 0;
}
