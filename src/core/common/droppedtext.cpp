#include "droppedtext.h"

#include "decodemultibyte.h"

#include <QMimeData>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// In order of preference; an empty charset is plain "text/plain".
const QString Charsets[] = {u"utf-8"_s,    u""_s,    u"utf-16"_s,  u"utf-16le"_s,
                            u"utf-16be"_s, u"gbk"_s, u"gb18030"_s, u"gb2312"_s};

bool isAnsi(const QString& charset)
{
    return charset.startsWith(u"gb"_s);
}

// The charset a text format names, lower case; null when the format is no
// plain text.
QString charsetOf(const QString& format)
{
    const QStringList parts = format.split(u';');
    if (parts.first().trimmed().compare(u"text/plain"_s, Qt::CaseInsensitive) != 0) return {};
    QString charset = u""_s;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts[i].trimmed();
        if (!parameter.startsWith(u"charset="_s, Qt::CaseInsensitive)) continue;
        charset = parameter.mid(8).trimmed().toLower();
        if (charset.size() >= 2 && charset.startsWith(u'"') && charset.endsWith(u'"'))
            charset = charset.mid(1, charset.size() - 2);
    }
    return charset;
}

// The offered format of the most preferred charset, and that charset.
bool bestFormat(const QMimeData& data, QString& format, QString& charset)
{
    int best = int(std::size(Charsets));
    for (const QString& offered : data.formats()) {
        const QString named = charsetOf(offered);
        if (named.isNull()) continue;
        for (int i = 0; i < best; ++i)
            if (Charsets[i] == named) {
                best = i;
                format = offered;
                charset = named;
            }
    }
    return best < int(std::size(Charsets));
}

} // namespace

bool OffersDroppedText(const QMimeData& data)
{
    QString format, charset;
    return bestFormat(data, format, charset);
}

bool DroppedText(const QMimeData& data, QString& text)
{
    text.clear();
    QString format, charset;
    if (!bestFormat(data, format, charset)) return false;
    QByteArray bytes = data.data(format);
    if (isAnsi(charset)) {
        bytes.append('\0');
        if (DecodeMultiByte(CodePage::Ansi, bytes.constData(), bytes.size(), text) == 0)
            return false;
    } else {
        QStringDecoder decoder(charset.isEmpty() ? "utf-8" : qPrintable(charset),
                               QStringDecoder::Flag::Stateless);
        if (!decoder.isValid()) return false;
        text = decoder.decode(bytes);
        if (decoder.hasError()) {
            text.clear();
            return false;
        }
    }
    // Some programs end the text with a zero, and the decoding adds one.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return true;
}
