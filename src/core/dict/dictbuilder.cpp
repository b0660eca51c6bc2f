#include "dictbuilder.h"

#include "ccodedict.h"

#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

bool isSingleCharacter(const QString& key)
{
    return key.size() == 1 || (key.size() == 2 && key.at(0).isHighSurrogate());
}

// A shape-code table as its input method offers it.
struct ShapeTable
{
    struct RuleItem
    {
        bool fromEnd;
        int character; // 1-based
        int letter;    // 1-based
    };
    struct WordRule
    {
        bool exact; // "e": words of exactly `length` characters; "a": at least
        int length;
        QList<RuleItem> items;
    };

    QStringList words;                       // source order, each once
    QHash<QString, QStringList> codesByWord; // source order, each once
    QHash<QString, QStringList> wordsByCode; // in the order they are offered
    QSet<QString> listed;                    // code TAB word
    QList<WordRule> rules;

    bool Lists(const QString& word, const QString& code) const
    {
        return listed.contains(code + u'\t' + word);
    }
    bool OffersFirst(const QString& word, const QString& code) const
    {
        return Place(word, code) == 1;
    }
    // Where the word stands among those offered under the code, from 1; 0
    // when the code does not list it.
    qsizetype Place(const QString& word, const QString& code) const
    {
        const auto it = wordsByCode.constFind(code);
        return it == wordsByCode.cend() ? 0 : it->indexOf(word) + 1;
    }
    bool Knows(const QString& word) const { return codesByWord.contains(word); }
};

// "e2=p11+p12+p21+p22": a two-character word takes letters 1 and 2 of its
// first character's code, then letters 1 and 2 of the second's; "n11" counts
// the character from the end.
bool parseRule(QStringView line, ShapeTable::WordRule& rule)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 2 || (line[0] != u'e' && line[0] != u'a')) return false;
    bool ok = false;
    rule.exact = line[0] == u'e';
    rule.length = line.mid(1, equals - 1).toInt(&ok);
    if (!ok || rule.length < 1) return false;
    for (QStringView item : line.mid(equals + 1).split(u'+')) {
        item = item.trimmed();
        if (item.size() < 3 || (item[0] != u'p' && item[0] != u'n')) return false;
        const int character = item.mid(1, 1).toInt(&ok);
        if (!ok) return false;
        const int letter = item.mid(2).toInt(&ok);
        if (!ok || character < 1 || letter < 1) return false;
        rule.items.append({item[0] == u'n', character, letter});
    }
    return !rule.items.isEmpty();
}

// A libime dump (header, [Rule], then [Data]) or bare "code word" lines.
ShapeTable readShapeTable(const QString& text)
{
    ShapeTable table;
    const bool hasHeader = text.contains(u"\n[Data]"_s) || text.startsWith(u"[Data]"_s);
    bool inData = !hasHeader;
    bool inRules = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (!inData) {
            if (line.startsWith(u'[')) inRules = line == u"[Rule]";
            inData = line == u"[Data]";
            ShapeTable::WordRule rule;
            if (inRules && parseRule(line, rule)) table.rules.append(rule);
            continue;
        }
        qsizetype gap = 0;
        while (gap < line.size() && !line[gap].isSpace())
            ++gap;
        if (gap == 0 || gap >= line.size()) continue;
        const QString code = line.left(gap).toString();
        const QString word = line.mid(gap + 1).trimmed().toString();
        if (word.isEmpty()) continue;
        if (!table.Lists(word, code)) table.wordsByCode[code].append(word);
        table.listed.insert(code + u'\t' + word);
        auto it = table.codesByWord.find(word);
        if (it == table.codesByWord.end()) {
            table.words.append(word);
            it = table.codesByWord.insert(word, {});
        }
        if (!it->contains(code)) it->append(code);
    }
    return table;
}

class ShapeCodeChooser
{
public:
    ShapeCodeChooser(const ShapeTable& source, const std::vector<ShapeTable>& references,
                     bool tellPlaces)
        : source(source), references(references), tellPlaces(tellPlaces)
    {
    }

    // The code a character is taught with. Where no code offers it first,
    // its full code and the place it is offered at: "ipmq 2" (常见 comes
    // first under ipmq, then 觉).
    QString Shown(const QString& c) const
    {
        const QStringList codes = source.codesByWord.value(c);
        QStringList first;
        for (const QString& code : codes)
            if (source.OffersFirst(c, code) && supported(c, code)) first << code;
        if (!first.isEmpty()) return best(c, ofLength(first, false));
        const QString full = Full(c);
        const qsizetype place = tellPlaces ? source.Place(c, full) : 0;
        return place > 1 ? full + u' ' + QString::number(place) : full;
    }

    // The code a character is spelt out with, which words are made from:
    // its longest code the references agree with.
    QString Full(const QString& c) const
    {
        const QStringList codes = source.codesByWord.value(c);
        QStringList agreed;
        for (const QString& code : codes)
            if (supported(c, code)) agreed << code;
        return best(c, ofLength(agreed.isEmpty() ? codes : agreed, true));
    }

    // The code the word rules make, or an empty text when they make none.
    QString ByWordRule(const QString& word) const
    {
        QList<uint> characters = word.toUcs4();
        const int n = int(characters.size());
        const ShapeTable::WordRule* rule = nullptr;
        for (const auto& r : source.rules) {
            if (r.exact ? n == r.length : n >= r.length) {
                if (!rule || (r.exact && !rule->exact) ||
                    (r.exact == rule->exact && r.length > rule->length))
                    rule = &r;
            }
        }
        if (!rule) return {};
        QString code;
        for (const auto& item : rule->items) {
            if (item.character > n) return {};
            const int at = item.fromEnd ? n - item.character : item.character - 1;
            const char32_t ucs4 = characters[at];
            const QString full = Full(QString::fromUcs4(&ucs4, 1));
            if (full.size() < item.letter) return {};
            code += full[item.letter - 1];
        }
        return code;
    }

private:
    // A code counts when a reference lists the character under it, or when
    // no reference knows the character at all.
    bool supported(const QString& c, const QString& code) const
    {
        bool known = false;
        for (const ShapeTable& ref : references) {
            if (ref.Lists(c, code)) return true;
            known = known || ref.Knows(c);
        }
        return !known;
    }

    static QStringList ofLength(const QStringList& codes, bool longest)
    {
        qsizetype length = codes.isEmpty() ? 0 : codes.front().size();
        for (const QString& code : codes)
            length = longest ? qMax(length, code.size()) : qMin(length, code.size());
        QStringList kept;
        for (const QString& code : codes)
            if (code.size() == length) kept << code;
        return kept;
    }

    // Of codes of one length: the one the references rank highest, in
    // reference order; the source's order last.
    QString best(const QString& c, const QStringList& codes) const
    {
        if (codes.isEmpty()) return {};
        auto rank = [&](const QString& code) {
            QList<int> r;
            for (const ShapeTable& ref : references)
                r << int(ref.OffersFirst(c, code)) << int(ref.Lists(c, code));
            return r;
        };
        QString chosen = codes.front();
        QList<int> chosenRank = rank(chosen);
        for (const QString& code : codes.mid(1)) {
            const QList<int> r = rank(code);
            if (chosenRank < r) {
                chosen = code;
                chosenRank = r;
            }
        }
        return chosen;
    }

    const ShapeTable& source;
    const std::vector<ShapeTable>& references;
    bool tellPlaces;
};

// A symbol has no strokes for a shape code to spell: the tables reach a
// punctuation mark, a Greek letter or a circled number through the code of
// the word that names it (， under gkkg from 逗号), which is not how a
// learner types it.
bool holdsHan(const QString& key)
{
    for (char32_t c : key.toUcs4())
        if (QChar::script(c) == QChar::Script_Han) return true;
    return false;
}

std::vector<DictEntry> parseLibime(const QString& text, const QStringList& referenceTexts,
                                   bool tellPlaces)
{
    const ShapeTable source = readShapeTable(text);
    std::vector<ShapeTable> references;
    for (const QString& reference : referenceTexts)
        references.push_back(readShapeTable(reference));
    const ShapeCodeChooser chooser(source, references, tellPlaces);

    std::vector<DictEntry> entries;
    entries.reserve(source.words.size());
    for (const QString& key : source.words) {
        if (!holdsHan(key)) continue;
        QString code;
        if (!isSingleCharacter(key)) code = chooser.ByWordRule(key);
        if (code.isEmpty()) code = chooser.Shown(key);
        entries.push_back({key, code});
    }
    return entries;
}

// What Unihan says about the readings of one character, without tones.
struct UnihanEntry
{
    QHash<QString, int> counted; // kHanyuPinlu: reading -> frequency
    QStringList customary;       // kMandarin
    QStringList standard;        // kTGHZ2013
    QStringList all;             // every reading, the customary first

    // The corpus counts texts that write 呐 for 呢 and 呵 for 啊: a reading
    // the standard dictionary does not give the character is not counted.
    int Counted(const QString& reading) const
    {
        return standard.isEmpty() || standard.contains(reading) ? counted.value(reading) : 0;
    }
};

void appendOnce(QStringList& list, const QString& s)
{
    if (!s.isEmpty() && !list.contains(s)) list.append(s);
}

QHash<QString, UnihanEntry> readUnihan(const QString& text)
{
    QHash<QString, UnihanEntry> entries;
    QHash<QString, QStringList> others; // kHanyuPinyin, kXHC1983, kTGHZ2013
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!line.startsWith(u"U+")) continue;
        const auto fields = line.trimmed().split(u'\t');
        if (fields.size() < 3) continue;
        bool ok = false;
        const char32_t ucs4 = fields[0].mid(2).toUInt(&ok, 16);
        if (!ok) continue;
        const QString c = QString::fromUcs4(&ucs4, 1);
        const QStringView field = fields[1];
        if (field == u"kHanyuPinlu") {
            // "xiān(197) qiàn(3)"
            for (QStringView item : fields[2].split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype open = item.indexOf(u'(');
                if (open <= 0 || !item.endsWith(u')')) continue;
                const int count = item.mid(open + 1, item.size() - open - 2).toInt();
                entries[c].counted[TonelessPinyin(item.left(open))] += count;
            }
        } else if (field == u"kMandarin") {
            for (QStringView item : fields[2].split(u' ', Qt::SkipEmptyParts))
                appendOnce(entries[c].customary, TonelessPinyin(item));
        } else if (field == u"kHanyuPinyin" || field == u"kXHC1983" || field == u"kTGHZ2013") {
            // "10140.030:fú,bó 10141.010:fó": places, then readings
            for (QStringView item : fields[2].split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype colon = item.indexOf(u':');
                for (QStringView reading : item.mid(colon + 1).split(u',')) {
                    appendOnce(others[c], TonelessPinyin(reading));
                    if (field == u"kTGHZ2013")
                        appendOnce(entries[c].standard, TonelessPinyin(reading));
                }
            }
        }
    }
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        entries[it.key()];
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        UnihanEntry& e = *it;
        e.all = e.customary;
        QStringList counted = e.counted.keys();
        std::sort(counted.begin(), counted.end(), [&e](const QString& a, const QString& b) {
            return e.Counted(a) != e.Counted(b) ? e.Counted(a) > e.Counted(b) : a < b;
        });
        for (const QString& r : counted)
            appendOnce(e.all, r);
        for (const QString& r : others.value(it.key()))
            appendOnce(e.all, r);
    }
    return entries;
}

// Unihan's readings of a character, the most frequent first.
QStringList unihanOrder(const UnihanEntry& u)
{
    QStringList readings = u.all;
    std::stable_sort(readings.begin(), readings.end(), [&u](const QString& a, const QString& b) {
        return u.Counted(a) > u.Counted(b);
    });
    return readings;
}

bool inGbk(QStringView c)
{
    static QStringEncoder gbk("GBK");
    if (!gbk.isValid()) return false;
    const QByteArray bytes = gbk.encode(c);
    return bytes.size() == 2;
}

// The standard list of common characters (kTGH).
QSet<QString> readStandardList(const QString& mappings)
{
    QSet<QString> list;
    for (QStringView line : QStringView(mappings).split(u'\n')) {
        const auto fields = line.trimmed().split(u'\t');
        if (fields.size() != 3 || fields[1] != u"kTGH" || !fields[0].startsWith(u"U+")) continue;
        bool ok = false;
        const char32_t ucs4 = fields[0].mid(2).toUInt(&ok, 16);
        if (ok) list.insert(QString::fromUcs4(&ucs4, 1));
    }
    return list;
}

std::vector<DictEntry> parseRime(const QString& text, const QString& unihanText,
                                 const QString& mappingsText)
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

    const QHash<QString, UnihanEntry> unihan = readUnihan(unihanText);
    const QSet<QString> standardList = readStandardList(mappingsText);
    std::vector<DictEntry> entries;
    entries.reserve(order.size());
    for (const QString& key : order) {
        auto list = readings.value(key);
        if (!isSingleCharacter(key)) {
            // Stable: of equally weighted readings of a word, the first listed.
            std::stable_sort(list.begin(), list.end(), [](const Reading& a, const Reading& b) {
                return a.weight > b.weight;
            });
            entries.push_back({key, list.front().code});
            continue;
        }
        const auto u = unihan.constFind(key);
        QStringList value;
        if (u == unihan.cend() || u->all.isEmpty()) {
            std::stable_sort(list.begin(), list.end(), [](const Reading& a, const Reading& b) {
                return a.weight > b.weight;
            });
        } else {
            // A common character keeps only the readings Unihan gives it.
            if (standardList.contains(key))
                std::erase_if(list, [&u](const Reading& r) { return !u->all.contains(r.code); });
            auto rank = [&u](const Reading& r) {
                const qsizetype customary = u->customary.indexOf(r.code);
                return std::tuple(-u->Counted(r.code),
                                  customary < 0 ? u->customary.size() : customary,
                                  !u->all.contains(r.code), -r.weight);
            };
            std::stable_sort(list.begin(), list.end(), [&rank](const Reading& a, const Reading& b) {
                return rank(a) < rank(b);
            });
            if (list.empty() || !u->all.contains(list.front().code)) value = unihanOrder(*u);
        }
        for (const Reading& r : list)
            appendOnce(value, r.code);
        entries.push_back({key, value.join(u' ')});
    }
    // Characters of the code page the source lacks.
    QStringList missing;
    for (auto it = unihan.cbegin(); it != unihan.cend(); ++it)
        if (!readings.contains(it.key()) && !it->all.isEmpty() && inGbk(it.key()))
            missing << it.key();
    missing.sort();
    for (const QString& c : missing)
        entries.push_back({c, unihanOrder(unihan.value(c)).join(u' ')});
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

QString TonelessPinyin(QStringView reading)
{
    QString out;
    const QString decomposed = reading.toString().normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isMark()) {
            // u with a diaeresis is a letter of its own, typed v; before
            // an e it is written u (lüe, nüe).
            if (c == QChar(0x0308) && !out.isEmpty() && out.back() == u'u') {
                const bool beforeE =
                    i + 1 < decomposed.size() && decomposed[i + 1].toLower() == u'e';
                if (!beforeE) out.back() = u'v';
            }
            continue;
        }
        out += c.toLower();
    }
    return out;
}

DictSourceFormat DetectDictSourceFormat(const QString& text)
{
    if (text.startsWith(u"KeyCode=")) return DictSourceFormat::Libime;
    for (QStringView line : QStringView(text).split(u'\n'))
        if (line.trimmed() == u"...") return DictSourceFormat::Rime;
    return DictSourceFormat::Tab;
}

std::vector<DictEntry> ParseDictSource(const QString& text, DictSourceFormat format,
                                       const DictReferences& references, bool tellPlaces)
{
    switch (format) {
    case DictSourceFormat::Libime:
        return parseLibime(text, references.shapeTables, tellPlaces);
    case DictSourceFormat::Rime:
        return parseRime(text, references.unihanReadings, references.unihanMappings);
    case DictSourceFormat::Tab:
        break;
    }
    return parseTab(text);
}

QByteArray WriteDictionary(const QString& name, std::vector<DictEntry> entries)
{
    // The file's strings end at a zero: a key or value holding one would be
    // cut short, and a cut key would answer for another.
    std::erase_if(entries, [](const DictEntry& e) {
        return e.key.contains(QChar(0)) || e.value.contains(QChar(0));
    });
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
