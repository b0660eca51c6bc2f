#include "dictbuilder.h"

#include "ccodedict.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace {

bool isSingleCharacter(const QString& key)
{
    return key.size() == 1 || (key.size() == 2 && key.at(0).isHighSurrogate());
}

std::vector<DictEntry> parseLibime(const QString& text)
{
    struct Choice
    {
        QString firstShortest; // shortest code where the key is offered first
        QString longest;
        qsizetype order;
    };
    QHash<QString, Choice> choices;
    QString previousCode;
    bool inData = false;
    qsizetype order = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (!inData) {
            inData = line == u"[Data]";
            continue;
        }
        const qsizetype space = line.indexOf(u' ');
        if (space <= 0) continue;
        const QString code = line.left(space).toString();
        const QString key = line.mid(space + 1).trimmed().toString();
        if (key.isEmpty()) continue;
        const bool offeredFirst = code != previousCode;
        previousCode = code;
        auto it = choices.find(key);
        if (it == choices.end()) it = choices.insert(key, Choice{{}, code, order++});
        if (code.size() > it->longest.size()) it->longest = code;
        if (offeredFirst && (it->firstShortest.isEmpty() || code.size() < it->firstShortest.size()))
            it->firstShortest = code;
    }
    std::vector<DictEntry> entries;
    entries.reserve(choices.size());
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        entries.push_back(
            {it.key(), it->firstShortest.isEmpty() ? it->longest : it->firstShortest});
    return entries;
}

std::vector<DictEntry> parseRime(const QString& text)
{
    struct Reading
    {
        QString code;
        double weight;
    };
    QHash<QString, std::vector<Reading>> readings;
    QStringList order;
    bool inBody = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!inBody) {
            inBody = line == u"...";
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const auto fields = line.split(u'\t');
        if (fields.size() < 2 || fields[0].isEmpty() || fields[1].isEmpty()) continue;
        const QString key = fields[0].toString();
        QString code = fields[1].toString();
        double weight = 0;
        if (fields.size() >= 3) {
            QStringView w = fields[2].trimmed();
            if (w.endsWith(u'%')) w.chop(1);
            weight = w.toDouble();
        }
        if (!isSingleCharacter(key)) code.remove(u' ');
        auto& list = readings[key];
        if (list.empty()) order.append(key);
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const Reading& r) { return r.code == code; });
        if (same == list.end())
            list.push_back({code, weight});
        else
            same->weight = std::max(same->weight, weight);
    }
    std::vector<DictEntry> entries;
    entries.reserve(order.size());
    for (const QString& key : order) {
        auto list = readings.value(key);
        std::stable_sort(list.begin(), list.end(),
                         [](const Reading& a, const Reading& b) { return a.weight > b.weight; });
        QString value = list.front().code;
        if (isSingleCharacter(key))
            for (std::size_t i = 1; i < list.size(); ++i)
                value += u' ' + list[i].code;
        entries.push_back({key, value});
    }
    return entries;
}

std::vector<DictEntry> parseTab(const QString& text)
{
    std::vector<DictEntry> entries;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0 || tab + 1 >= line.size()) continue;
        entries.push_back({line.left(tab).toString(), line.mid(tab + 1).toString()});
    }
    return entries;
}

void appendUtf16(QByteArray& out, QStringView s)
{
    for (QChar c : s) {
        char bytes[2];
        qToLittleEndian<quint16>(c.unicode(), bytes);
        out.append(bytes, 2);
    }
    out.append(2, '\0');
}

void putU32(QByteArray& out, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, out.data() + at);
}

} // namespace

DictSourceFormat DetectDictSourceFormat(const QString& text)
{
    if (text.startsWith(u"KeyCode=")) return DictSourceFormat::Libime;
    for (QStringView line : QStringView(text).split(u'\n'))
        if (line.trimmed() == u"...") return DictSourceFormat::Rime;
    return DictSourceFormat::Tab;
}

std::vector<DictEntry> ParseDictSource(const QString& text, DictSourceFormat format)
{
    switch (format) {
    case DictSourceFormat::Libime:
        return parseLibime(text);
    case DictSourceFormat::Rime:
        return parseRime(text);
    case DictSourceFormat::Tab:
        break;
    }
    return parseTab(text);
}

QByteArray WriteDictionary(const QString& name, std::vector<DictEntry> entries)
{
    // Stable, so that of two equal keys the first one stays first and wins.
    std::stable_sort(entries.begin(), entries.end(), [](const DictEntry& a, const DictEntry& b) {
        return std::lexicographical_compare(
            a.key.cbegin(), a.key.cend(), b.key.cbegin(), b.key.cend(),
            [](QChar x, QChar y) { return x.unicode() < y.unicode(); });
    });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const DictEntry& a, const DictEntry& b) { return a.key == b.key; }),
        entries.end());
    std::erase_if(entries, [](const DictEntry& e) { return e.key.isEmpty(); });

    const quint32 n = quint32(entries.size());
    QByteArray out(CCodeDict::HeaderSize + qsizetype(n) * CCodeDict::EntrySize, '\0');
    putU32(out, 0, CCodeDict::Magic);
    putU32(out, 4, n);
    const QString shownName = name.left(CCodeDict::NameBytes / 2 - 1);
    for (qsizetype i = 0; i < shownName.size(); ++i)
        qToLittleEndian<quint16>(shownName.at(i).unicode(), out.data() + 12 + 2 * i);
    for (quint32 i = 0; i < n; ++i) {
        const qsizetype record = CCodeDict::HeaderSize + qsizetype(i) * CCodeDict::EntrySize;
        putU32(out, record, quint32(out.size()));
        appendUtf16(out, entries[i].key);
        putU32(out, record + 4, quint32(out.size()));
        appendUtf16(out, entries[i].value);
    }
    putU32(out, 8, quint32(out.size()));
    return out;
}
