// libFuzzer target: the two multi-byte code pages lesson files and dropped
// text come in, decoded with and without the terminator the callers add.
#include "common/decodemultibyte.h"
#include "fuzzinput.h"

#include <QByteArray>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray terminated = bytes + '\0';
    bool ascii = true;
    for (char b : bytes)
        ascii = ascii && uchar(b) < 0x80;

    for (CodePage page : {CodePage::Utf8, CodePage::Ansi}) {
        QString out;
        const qsizetype n = DecodeMultiByte(page, bytes.constData(), bytes.size(), out);
        Check(n == out.size(), "count");
        // Without the terminator a GBK lead byte at the very end is held
        // back as the start of a character, so a lone one decodes to nothing.
        if (page == CodePage::Utf8) Check(bytes.isEmpty() == (n == 0), "nothing decoded");
        Check(n <= bytes.size(), "more units than bytes");
        if (ascii) Check(out == QString::fromLatin1(bytes), "ascii");

        QString withZero;
        const qsizetype m =
            DecodeMultiByte(page, terminated.constData(), terminated.size(), withZero);
        // With it nothing is held back, and the terminator comes out last.
        Check(m == withZero.size() && m >= 1 && withZero.back() == QChar(0), "terminator");
        Check(m >= n + 1, "terminated decoding lost a character");
    }
    return 0;
}
