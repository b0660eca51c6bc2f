#include "decodemultibyte.h"

#include <QStringDecoder>

qsizetype DecodeMultiByte(CodePage codePage, const char* bytes, qsizetype byteCount, QString& out)
{
    out.clear();
    if (!bytes || byteCount <= 0) return 0;
    // A mark inside the text is a character like any other: only the
    // caller looks at the file's own mark.
    const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder decoder = codePage == CodePage::Utf8
                                 ? QStringDecoder(QStringDecoder::Utf8, flags)
                                 : QStringDecoder("GBK", flags);
    if (!decoder.isValid()) return 0;
    out = decoder.decode(QByteArrayView(bytes, byteCount));
    return out.size();
}
