/*
 * Decodes the tips file and cuts one named section out of it as a list of trimmed lines; ReadTips
 * loads the bytes once and joins two such sections.
 */
#include "tipsfile.h"

#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

QStringList ReadTipsSection(const QByteArray& file, const QString& name)
{
    QStringList tips;
    if (file.size() < 2 || quint8(file[0]) != 0xFF || quint8(file[1]) != 0xFE) return tips;
    const qsizetype units = (file.size() - 2) / 2; // an odd last byte is no character
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(file.constData() + 2, units, text.data());
    const QString header = u'[' + name + u"]\r\n"_s;
    const qsizetype start = text.indexOf(header, 0, Qt::CaseInsensitive);
    if (start < 0) return tips;

    // One search serves the whole loop: a [ counts as a header only if a closing ] with CR LF lies
    // beyond it, so a [ after the last of these is plain text.
    const qsizetype lastClose = text.lastIndexOf(u"]\r\n"_s);
    QString line;
    const auto endLine = [&] {
        const QString tip = line.trimmed();
        if (!tip.isEmpty()) tips << tip;
        line.clear();
    };
    for (qsizetype i = start + header.size(); i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'[' && lastClose > i) return tips; // the next header: drop the line
        if (c == u'\n') {
            endLine();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            endLine();
            ++i;
        } else {
            line += c;
        }
    }
    // The last tip may have no line end.
    endLine();
    return tips;
}

bool ReadTips(const QString& path, const QString& group, QStringList* tips)
{
    // Emptied first, so a file that does not open leaves no old tips.
    tips->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    *tips << ReadTipsSection(bytes, group) << ReadTipsSection(bytes, u"共有"_s);
    return true;
}
