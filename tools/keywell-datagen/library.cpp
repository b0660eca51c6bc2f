#include "library.h"

#include "dict/ccodedict.h"
#include "lessonfile.h"
#include "lessons/lessoncategory.h"
#include "textsources.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "keywell-datagen: " << message << Qt::endl;
    return 1;
}

// How long a lesson should be: in Chinese the characters typed (blanks and
// line breaks not counted), in English the words. A text longer than
// `piece` is cut into parts first, so that lessons can keep to the range.
struct Measure
{
    int least;
    int most;
    int target;
    int piece;
};
constexpr Measure chineseMeasure{100, 400, 180, 300};
constexpr Measure englishMeasure{150, 400, 280, 250};

enum class Script
{
    Chinese,
    English,
};

// A text or a part of one, which goes into a lesson whole.
struct Piece
{
    QString label; // names a lesson that starts with it
    int text = 0;  // which text of the collection it comes from
    QStringList lines;
    int size = 0;
    bool continues = false; // its first line goes on with the previous piece's last line
};

struct Section
{
    QString label;
    QList<Piece> pieces;
};

struct Lesson
{
    QString label;
    bool several = false; // holds more than one text
    QStringList lines;
};

struct Collection
{
    QString folder; // relative to the program folder, '\' separated, ending in '\'
    QString prefix; // of the lesson file names
    Script script = Script::Chinese;
    QString title;
    QString source;
    QString package;
    QString upstream;
    QString licence;
    QList<Section> sections;
    int leftOut = 0;  // texts with a character a learner cannot type
    int repeated = 0; // texts holding a passage the collection has
    int texts = 0;    // texts taken, which number their pieces
};

// Cuts a run of sizes into consecutive groups as near the target as can be,
// inside [least, most] wherever a cut allows it (a group outside costs more
// than any cut inside). Returns each group's end. Integer costs, so every
// machine cuts alike.
QList<qsizetype> cut(const QList<int>& sizes, int least, int most, int target)
{
    const qsizetype n = sizes.size();
    constexpr qint64 unreached = std::numeric_limits<qint64>::max();
    std::vector<qint64> best(std::size_t(n + 1), unreached);
    std::vector<qsizetype> from(std::size_t(n + 1), 0);
    best[0] = 0;
    for (qsizetype end = 1; end <= n; ++end) {
        qint64 sum = 0;
        for (qsizetype begin = end - 1; begin >= 0; --begin) {
            sum += sizes[begin];
            if (sum > 2 * most && begin < end - 1) break;
            qint64 cost = (sum - target) * (sum - target);
            if (sum < least) cost += 1'000'000'000'000 + (least - sum) * 1'000'000'000;
            if (sum > most) cost += 1'000'000'000'000 + (sum - most) * 1'000'000'000;
            if (best[std::size_t(begin)] == unreached) continue;
            if (best[std::size_t(begin)] + cost < best[std::size_t(end)]) {
                best[std::size_t(end)] = best[std::size_t(begin)] + cost;
                from[std::size_t(end)] = begin;
            }
        }
    }
    QList<qsizetype> ends;
    for (qsizetype end = n; end > 0; end = from[std::size_t(end)])
        ends.prepend(end);
    return ends;
}

QString chineseNumber(int n)
{
    static const QString digits = u"零一二三四五六七八九"_s;
    if (n < 10) return digits[n];
    const QString tens = n >= 20 ? QString(digits[n / 10]) : QString();
    return tens + u'十' + (n % 10 ? QString(digits[n % 10]) : QString());
}

// ---- What a learner can type ----------------------------------------------

// Chinese punctuation an input method gives from the keyboard.
const QString chinesePunctuation = u"，。、；：？！“”‘’《》（）·—…"_s;

// The standard forms of characters: Unihan's standard list of 8,105
// characters (kTGH) and the simplified form of a character outside it
// (kSimplifiedVariant). The source texts mix traditional, Japanese and
// variant forms into simplified Chinese, which a simplified input method
// does not give as written.
class StandardForms
{
public:
    bool Read(const QString& variantsPath, const QString& mappingsPath)
    {
        QHash<char32_t, QList<char32_t>> variants;
        if (!eachField(mappingsPath, u"kTGH", [this](char32_t c, QStringView) { list.insert(c); }))
            return false;
        if (!eachField(variantsPath, u"kSimplifiedVariant",
                       [&variants](char32_t c, QStringView value) {
                           for (QStringView v : value.split(u' ', Qt::SkipEmptyParts))
                               variants[c] << codePoint(v);
                       }))
            return false;
        // Of several simplified forms, the first the standard list holds.
        for (auto it = variants.cbegin(); it != variants.cend(); ++it) {
            if (list.contains(it.key())) continue;
            for (char32_t v : it.value()) {
                if (v != it.key() && list.contains(v)) {
                    simplified.insert(it.key(), v);
                    break;
                }
            }
        }
        return list.size() > 8000 && !simplified.isEmpty();
    }

    bool Standard(char32_t c) const { return list.contains(c); }

    QString Simplified(const QString& text) const
    {
        QList<uint> chars = text.toUcs4();
        for (uint& c : chars)
            c = simplified.value(c, c);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                                 chars.size());
    }

private:
    static char32_t codePoint(QStringView field)
    {
        return field.startsWith(u"U+") ? field.mid(2).toUInt(nullptr, 16) : 0;
    }

    template <typename F> static bool eachField(const QString& path, QStringView name, F f)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QString text = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(text).split(u'\n')) {
            const auto fields = line.trimmed().split(u'\t');
            if (fields.size() == 3 && fields[1] == name) f(codePoint(fields[0]), fields[2]);
        }
        return true;
    }

    QSet<char32_t> list;
    QHash<char32_t, char32_t> simplified;
};

class Typable
{
public:
    Typable(const CCodeDict& wb86, const CCodeDict& wb98, const CCodeDict& pinyin,
            const StandardForms& standard)
        : dicts{&wb86, &wb98, &pinyin}, standard(standard)
    {
    }

    // A character of the GBK code page that is an ideograph of the standard
    // list every dictionary gives a code, or one of the punctuation marks.
    bool Chinese(QChar c)
    {
        const auto known = verdicts.constFind(c.unicode());
        if (known != verdicts.cend()) return *known;
        const char16_t u = c.unicode();
        bool ok = chinesePunctuation.contains(c);
        if (!ok && ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF))) {
            ok = standard.Standard(u);
            for (const CCodeDict* dict : dicts) {
                const DT* dt = dict->Find(QStringView(&c, 1));
                ok = ok && dt && !dt->Value().isEmpty();
            }
        }
        ok = ok && inGbk(c);
        verdicts.insert(c.unicode(), ok);
        return ok;
    }

    bool Chinese(const QStringList& lines)
    {
        for (const QString& line : lines)
            for (QChar c : line)
                if (!Chinese(c)) return false;
        return true;
    }

    const StandardForms& Forms() const { return standard; }

    // Printable ASCII.
    static bool English(const QStringList& lines)
    {
        for (const QString& line : lines)
            for (QChar c : line)
                if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        return true;
    }

private:
    static bool inGbk(QChar c)
    {
        QStringEncoder encode("GBK");
        QStringDecoder decode("GBK");
        const QByteArray bytes = encode.encode(QStringView(&c, 1));
        if (encode.hasError() || bytes.isEmpty()) return false;
        const QString back = decode.decode(bytes);
        return !decode.hasError() && back == QString(c);
    }

    const CCodeDict* dicts[3];
    const StandardForms& standard;
    QHash<char16_t, bool> verdicts;
};

// Marks as a Chinese keyboard gives them, without blanks: the texts write a
// few in Western or Japanese forms, indent some lines, mark the end of a
// stanza with a circle and give a few readings in pinyin ("蘧（qu2）").
QString normalChinese(QString line)
{
    static const QRegularExpression reading(u"[（(][a-z]+[0-9]?[）)]"_s);
    line.remove(reading);
    QString out;
    for (QChar c : line) {
        switch (c.unicode()) {
        case u'○':
            break;
        case u'.':
        case u'．':
            out += u'。';
            break;
        case u'〔':
            out += u'（';
            break;
        case u'〕':
            out += u'）';
            break;
        case u'・':
        case u'•':
        case u'‧':
            out += u'·';
            break;
        case u'「':
            out += u'“';
            break;
        case u'」':
            out += u'”';
            break;
        case u'『':
            out += u'‘';
            break;
        case u'』':
            out += u'’';
            break;
        case u'〈':
            out += u'《';
            break;
        case u'〉':
            out += u'》';
            break;
        case u',':
            out += u'，';
            break;
        case u':':
            out += u'：';
            break;
        case u';':
            out += u'；';
            break;
        case u'?':
            out += u'？';
            break;
        case u'!':
            out += u'！';
            break;
        case u'(':
            out += u'（';
            break;
        case u')':
            out += u'）';
            break;
        default:
            if (!c.isSpace()) out += c;
        }
    }
    return out;
}

// Plain ASCII for the typographer's marks and accented letters; italics
// marks dropped; blanks single.
QString normalEnglish(const QString& line)
{
    QString out;
    for (QChar c : line) {
        switch (c.unicode()) {
        case u'‘':
        case u'’':
        case u'‚':
        case u'‛':
        case u'′':
            out += u'\'';
            break;
        case u'“':
        case u'”':
        case u'„':
        case u'‟':
        case u'″':
            out += u'"';
            break;
        case u'‐':
        case u'‑':
        case u'‒':
        case u'–':
        case u'−':
            out += u'-';
            break;
        case u'—':
        case u'―':
            out += u"--"_s;
            break;
        case u'…':
            out += u"..."_s;
            break;
        case u'_':
            break;
        default:
            out += c;
        }
    }
    out = out.normalized(QString::NormalizationForm_D);
    out.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return out.simplified();
}

int chineseSize(const QStringList& lines)
{
    int size = 0;
    for (const QString& line : lines)
        size += int(line.size());
    return size;
}

int words(const QString& line)
{
    return int(line.split(u' ', Qt::SkipEmptyParts).size());
}

int englishSize(const QStringList& lines)
{
    int size = 0;
    for (const QString& line : lines)
        size += words(line);
    return size;
}

// ---- Texts into pieces ----------------------------------------------------

// A line, or a sentence of an overlong line.
struct Unit
{
    QString text;
    int size;
    bool continues;
};

// A line's sentences, each with the marks that close it.
QStringList sentencesOf(const QString& line, Script script)
{
    const QString ends = script == Script::Chinese ? u"。！？；"_s : u".!?"_s;
    const QString closers = script == Script::Chinese ? u"”’"_s : u"\"')"_s;
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!ends.contains(line[i])) continue;
        qsizetype end = i + 1;
        while (end < line.size() && closers.contains(line[end]))
            ++end;
        // An English sentence ends at a blank ("..." and "3.5" go on).
        if (script == Script::English && end < line.size() && line[end] != u' ') continue;
        sentences << line.mid(start, end - start).trimmed();
        start = end;
        i = end - 1;
    }
    sentences << line.mid(start).trimmed();
    sentences.removeAll(QString());
    return sentences;
}

// How deep inside quotation marks a text ends, starting from `depth`;
// -1 once a mark closes what is not open or a closing mark does not match.
// The library's Chinese texts write their quotes “” and ‘’ once made
// normal.
int quoteDepth(QStringView text, QString& open)
{
    for (QChar c : text) {
        if (c == u'“' || c == u'‘') {
            open += c;
        } else if (c == u'”' || c == u'’') {
            if (open.isEmpty() || open.back() != (c == u'”' ? u'“' : u'‘')) return -1;
            open.chop(1);
        }
    }
    return int(open.size());
}

bool quotesBalanced(const QStringList& lines)
{
    QString open;
    for (const QString& line : lines)
        if (quoteDepth(line, open) < 0) return false;
    return open.isEmpty();
}

QList<Unit> unitsOf(const QStringList& lines, Script script, int most)
{
    QList<Unit> units;
    auto sizeOf = [script](const QString& text) {
        return script == Script::Chinese ? int(text.size()) : words(text);
    };
    for (const QString& line : lines) {
        if (sizeOf(line) <= most) {
            units << Unit{line, sizeOf(line), false};
            continue;
        }
        bool first = true;
        for (const QString& sentence : sentencesOf(line, script)) {
            units << Unit{sentence, sizeOf(sentence), !first};
            first = false;
        }
    }
    return units;
}

// A text as pieces no longer than the measure's piece, cut at line ends (or
// at sentence ends within a long line), the parts as even as they come.
QList<Piece> piecesOf(const QStringList& lines, Script script, const Measure& measure,
                      const QString& label)
{
    const int size = script == Script::Chinese ? chineseSize(lines) : englishSize(lines);
    if (size <= measure.piece) return {Piece{label, 0, lines, size, false}};
    const QList<Unit> units = unitsOf(lines, script, measure.piece);
    // A text is cut only where no quotation is open: the runs of units
    // between such places are cut, not the units.
    QList<int> sizes;
    QList<qsizetype> runEnds;
    QString open;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (sizes.size() == runEnds.size()) sizes << 0;
        sizes.last() += units[i].size;
        if (script == Script::English || quoteDepth(units[i].text, open) <= 0) runEnds << i + 1;
    }
    if (sizes.size() > runEnds.size()) runEnds << units.size();
    const int parts = (size + measure.piece - 1) / measure.piece;
    const QString glue = script == Script::Chinese ? QString() : u" "_s;
    QList<Piece> pieces;
    qsizetype begin = 0;
    for (qsizetype runEnd : cut(sizes, 1, measure.piece, size / parts)) {
        const qsizetype end = runEnds[runEnd - 1];
        Piece piece;
        piece.continues = units[begin].continues;
        for (qsizetype i = begin; i < end; ++i) {
            if (units[i].continues && i > begin)
                piece.lines.last() += glue + units[i].text;
            else
                piece.lines << units[i].text;
            piece.size += units[i].size;
        }
        pieces << piece;
        begin = end;
    }
    // A Chinese text's parts are numbered; English lessons are named by section.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        pieces[i].label = pieces.size() > 1 && script == Script::Chinese
                              ? label + u'（' + chineseNumber(int(i + 1)) + u'）'
                              : label;
    return pieces;
}

// ---- Pieces into lessons --------------------------------------------------

QList<Lesson> lessonsOf(const Collection& c)
{
    const Measure& measure = c.script == Script::Chinese ? chineseMeasure : englishMeasure;
    const QString glue = c.script == Script::Chinese ? QString() : u" "_s;
    // A section too short for a lesson of its own goes with the next one
    // (the last with the one before).
    QList<Section> sections;
    Section pending;
    for (const Section& s : c.sections) {
        if (pending.pieces.isEmpty()) pending.label = s.label;
        pending.pieces << s.pieces;
        int size = 0;
        for (const Piece& p : pending.pieces)
            size += p.size;
        if (size >= measure.least) {
            sections << pending;
            pending = {};
        }
    }
    if (!pending.pieces.isEmpty()) {
        if (sections.isEmpty())
            sections << pending;
        else
            sections.last().pieces << pending.pieces;
    }

    QList<Lesson> lessons;
    for (const Section& s : sections) {
        QList<int> sizes;
        for (const Piece& p : s.pieces)
            sizes << p.size;
        const QList<qsizetype> ends = cut(sizes, measure.least, measure.most, measure.target);
        qsizetype begin = 0;
        for (qsizetype k = 0; k < ends.size(); ++k) {
            const qsizetype end = ends[k];
            Lesson lesson;
            for (qsizetype i = begin + 1; i < end; ++i)
                lesson.several = lesson.several || s.pieces[i].text != s.pieces[begin].text;
            if (c.script == Script::Chinese)
                lesson.label = s.pieces[begin].label;
            else if (ends.size() == 1)
                lesson.label = s.label;
            else
                lesson.label = u"%1 (%2)"_s.arg(s.label).arg(k + 1);
            for (qsizetype i = begin; i < end; ++i) {
                const Piece& p = s.pieces[i];
                if (p.continues && !lesson.lines.isEmpty()) {
                    lesson.lines.last() += glue + p.lines.first();
                    lesson.lines << p.lines.mid(1);
                } else {
                    lesson.lines << p.lines;
                }
            }
            lessons << lesson;
            begin = end;
        }
    }
    return lessons;
}

// A label fit for a file name on any system, short enough to read in the
// course tree. A Chinese lesson of several texts is named by the first with
// "等" after it, so the name does not pass for the whole lesson.
QString fileLabel(const Lesson& lesson, Script script)
{
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|\\x00-\\x1F]"_s);
    QString label = lesson.label;
    label.remove(unsafe);
    label = label.simplified();
    const bool several = lesson.several && script == Script::Chinese;
    const qsizetype longest = script == Script::Chinese ? (several ? 15 : 16) : 60;
    if (label.size() > longest) label = label.left(longest).trimmed();
    while (label.endsWith(u'.'))
        label.chop(1);
    return several ? label + u'等' : label;
}

// ---- The collections ------------------------------------------------------

QString clauseLabel(const QStringList& lines)
{
    static const QRegularExpression mark(u"[，。、；：？！“”‘’《》（）·—…]"_s);
    const QString text = lines.join(QString());
    for (const QString& clause : text.split(mark, Qt::SkipEmptyParts))
        if (clause.size() >= 3) return clause.left(10);
    return text.left(10);
}

QStringList chineseLines(const QStringList& lines, const StandardForms& forms)
{
    QStringList out;
    for (const QString& line : lines) {
        const QString n = forms.Simplified(normalChinese(line));
        if (!n.isEmpty()) out << n;
    }
    return out;
}

// The clauses of a collection's texts so far. The sources quote, excerpt
// and repeat one another (one entry holds three passages, another one of
// them; a poem comes whole and again as a few lines): a text holding a
// clause the collection has is left out, so that no passage comes twice.
// Clauses of a few characters ("子曰") are no passage.
class Clauses
{
public:
    // Takes the text's clauses unless one of them is held already.
    bool TakeNew(const QStringList& body)
    {
        static const QRegularExpression mark(u"[，。、；：？！“”‘’《》（）·—…]"_s);
        QStringList clauses;
        for (const QString& line : body)
            for (const QString& clause : line.split(mark, Qt::SkipEmptyParts))
                if (clause.size() >= shortest) clauses << clause;
        for (const QString& clause : clauses)
            if (held.contains(clause)) return false;
        for (const QString& clause : clauses)
            held.insert(clause);
        return true;
    }

private:
    static constexpr qsizetype shortest = 5;
    QSet<QString> held;
};

// A text as a collection takes it: typable, its quotation marks paired (a
// text cut out of a longer one may open a quote it never closes), no
// passage the collection has. A work given whole in its chapters (the Tao
// Te Ching) keeps them all: a clause it says in two chapters is its own
// refrain. Counts what it leaves out.
bool takes(Collection& c, const QStringList& lines, const QStringList& body, Typable& typable,
           Clauses* clauses)
{
    if (!typable.Chinese(lines) || !quotesBalanced(lines)) {
        ++c.leftOut;
        return false;
    }
    if (clauses && !clauses->TakeNew(body)) {
        ++c.repeated;
        return false;
    }
    return true;
}

// Poems, each under a line "《title》author". A poem met before is skipped.
Section poems(Collection& c, const QList<SourceText>& texts, Typable& typable)
{
    Section section;
    QSet<QString> seen;
    Clauses clauses;
    for (const SourceText& poem : texts) {
        const QStringList body = chineseLines(poem.lines, typable.Forms());
        if (body.isEmpty() || seen.contains(body.join(QString()))) continue;
        seen.insert(body.join(QString()));
        // "临江仙-夜登小阁" is written "临江仙·夜登小阁"; of two titles the first.
        const QString title = typable.Forms().Simplified(
            normalChinese(QString(poem.title.section(u" / "_s, 0, 0)).replace(u'-', u'·')));
        const QStringList lines =
            QStringList{u"《"_s + title + u"》"_s +
                        typable.Forms().Simplified(normalChinese(poem.author))} +
            body;
        if (!takes(c, lines, body, typable, &clauses)) continue;
        for (Piece& piece : piecesOf(lines, Script::Chinese, chineseMeasure, title)) {
            piece.text = c.texts;
            section.pieces << piece;
        }
        ++c.texts;
    }
    return section;
}

// Passages of prose, under a heading when one is given. A passage met
// before is skipped.
Section passages(Collection& c, const QList<std::pair<QString, QStringList>>& texts,
                 Typable& typable)
{
    Section section;
    QSet<QString> seen;
    Clauses clauses;
    for (const auto& [heading, raw] : texts) {
        const QStringList body = chineseLines(raw, typable.Forms());
        if (body.isEmpty() || seen.contains(body.join(QString()))) continue;
        seen.insert(body.join(QString()));
        const QStringList lines = heading.isEmpty() ? body : QStringList{heading} + body;
        if (!takes(c, lines, body, typable, heading.isEmpty() ? &clauses : nullptr)) continue;
        for (Piece& piece : piecesOf(lines, Script::Chinese, chineseMeasure,
                                     heading.isEmpty() ? clauseLabel(body) : heading)) {
            piece.text = c.texts;
            section.pieces << piece;
        }
        ++c.texts;
    }
    return section;
}

// A racial slur Tom Sawyer uses; a school would not have a learner type it.
bool unfitForLessons(const QStringList& lines)
{
    static const QRegularExpression slur(u"\\bnigger"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines)
        if (line.contains(slur)) return true;
    return false;
}

// A novel's chapters or stories, paragraph by paragraph.
void novel(Collection& c, const QList<SourceSection>& sections)
{
    for (const SourceSection& s : sections) {
        Section section{s.label, {}};
        for (const SourceText& paragraph : s.texts) {
            QStringList lines;
            for (const QString& line : paragraph.lines) {
                const QString n = normalEnglish(line);
                if (!n.isEmpty()) lines << n;
            }
            if (lines.isEmpty()) continue;
            if (!Typable::English(lines) || unfitForLessons(lines)) {
                ++c.leftOut;
                continue;
            }
            section.pieces << piecesOf(lines, Script::English, englishMeasure, s.label);
        }
        if (!section.pieces.isEmpty()) c.sections << section;
    }
}

// Poets of the Song dynasty (and of its last years) whose poems the mixed
// file holds; it also quotes later writers, some of whose works are not free.
const QSet<QString>& songPoets()
{
    static const QSet<QString> poets{
        u"辛弃疾"_s, u"苏轼"_s,   u"陆游"_s,   u"晏几道"_s, u"欧阳修"_s, u"晏殊"_s,   u"柳永"_s,
        u"吴文英"_s, u"李清照"_s, u"姜夔"_s,   u"张炎"_s,   u"秦观"_s,   u"张先"_s,   u"蒋捷"_s,
        u"王安石"_s, u"刘过"_s,   u"王沂孙"_s, u"刘克庄"_s, u"张孝祥"_s, u"杨万里"_s, u"史达祖"_s,
        u"范成大"_s, u"陈亮"_s,   u"范仲淹"_s, u"黄庭坚"_s, u"周密"_s,   u"朱淑真"_s, u"刘辰翁"_s,
        u"文天祥"_s, u"叶梦得"_s, u"吕本中"_s, u"岳飞"_s,   u"戴复古"_s, u"袁去华"_s, u"陈人杰"_s,
        u"周邦彦"_s, u"陈与义"_s, u"卢祖皋"_s, u"韩元吉"_s, u"吴潜"_s,   u"汪元量"_s, u"李之仪"_s,
        u"宋祁"_s,   u"谢逸"_s,   u"石孝友"_s, u"赵鼎"_s,   u"李弥逊"_s, u"吕渭老"_s, u"葛长庚"_s,
        u"程垓"_s,   u"杨炎正"_s, u"黄机"_s,   u"贺铸"_s,   u"朱敦儒"_s, u"林逋"_s,   u"苏舜钦"_s,
        u"寇准"_s,   u"叶绍翁"_s, u"王观"_s,   u"聂胜琼"_s, u"司马光"_s, u"王禹偁"_s, u"潘阆"_s,
        u"王安国"_s, u"张舜民"_s, u"康与之"_s, u"高观国"_s, u"严蕊"_s,   u"晁补之"_s, u"陈师道"_s,
        u"张耒"_s,   u"周紫芝"_s, u"曾几"_s,   u"赵师秀"_s, u"翁卷"_s,   u"林升"_s,   u"卢梅坡"_s,
        u"志南"_s,   u"李重元"_s, u"韩缜"_s,   u"邓剡"_s,   u"张抡"_s,   u"赵善括"_s, u"严仁"_s,
        u"王琪"_s,   u"向子湮"_s, u"张元干"_s,
    };
    return poets;
}

// The twenty books of the Analects; the file also files a few passages of
// other works under it.
const QSet<QString>& analectsBooks()
{
    static const QSet<QString> books{
        u"学而"_s,   u"为政"_s, u"八佾"_s, u"里仁"_s, u"公冶长"_s, u"雍也"_s, u"述而"_s,
        u"泰伯"_s,   u"子罕"_s, u"乡党"_s, u"先进"_s, u"颜渊"_s,   u"子路"_s, u"宪问"_s,
        u"卫灵公"_s, u"季氏"_s, u"阳货"_s, u"微子"_s, u"子张"_s,   u"尧曰"_s,
    };
    return books;
}

const QString fortunesZhUpstream =
    u"https://salsa.debian.org/chinese-team/fortunes-zh (Yu Guanghui and others)"_s;
const QString fortunesZhLicence =
    u"The texts are classical works in the public domain. fortunes-zh ships the "
    "file under GPL-3.0-or-later (/usr/share/doc/fortunes-zh/copyright); these "
    "lessons, a selection from it, are under the same licence."_s;

QString categoryFolder(int category, const QString& collection)
{
    return StandardLessonCategories()[category].folder + collection + u'\\';
}

} // namespace

int WriteLibrary(QStringList args)
{
    if (args.size() != 9)
        return fail(u"usage: library WB86 WB98 PINYIN VARIANTS MAPPINGS FORTUNES-ZH TOM-SAWYER "
                    "SHERLOCK APPDIR"_s);
    CCodeDict dicts[3];
    for (int i = 0; i < 3; ++i)
        if (!dicts[i].Load(args[i])) return fail(args[i] + u": not a readable dictionary"_s);
    StandardForms forms;
    if (!forms.Read(args[3], args[4]))
        return fail(args[3] + u", "_s + args[4] + u": no Unihan variants and standard list"_s);
    args.remove(3, 2);
    Typable typable(dicts[0], dicts[1], dicts[2], forms);
    const QString tangPath = QDir::cleanPath(args[3] + u"/tang300"_s);
    const QString songPath = QDir::cleanPath(args[3] + u"/song100"_s);
    const QString mixedPath = QDir::cleanPath(args[3] + u"/chinese"_s);
    QList<QStringList> tang, song, mixed;
    const std::pair<QString, QList<QStringList>*> fortuneFiles[] = {
        {tangPath, &tang}, {songPath, &song}, {mixedPath, &mixed}};
    for (const auto& [path, entries] : fortuneFiles)
        if (!ReadFortunes(path, *entries)) return fail(path + u": no fortunes in it"_s);
    QList<SourceSection> tomSawyer, sherlock;
    if (!ReadTomSawyer(args[4], tomSawyer)) return fail(args[4] + u": no chapters in it"_s);
    if (!ReadSherlockHolmes(args[5], sherlock)) return fail(args[5] + u": no stories in it"_s);
    const QString out = QDir(args[6]).absolutePath() + u'/';

    QList<Collection> collections;
    auto fortunesZh = [&](const QString& folder, int category, const QString& prefix,
                          const QString& title, const QString& path) {
        Collection c;
        c.folder = categoryFolder(category, folder);
        c.prefix = prefix;
        c.title = title;
        c.source = path;
        c.package = u"fortunes-zh"_s;
        c.upstream = fortunesZhUpstream;
        c.licence = fortunesZhLicence;
        return c;
    };

    {
        Collection c = fortunesZh(u"唐诗三百首"_s, CatWbText, u"唐诗"_s,
                                  u"唐诗三百首 (Three Hundred Tang Poems, compiled by 蘅塘退士 "
                                  "Sun Zhu, 1763)"_s,
                                  tangPath);
        c.sections << poems(c, TitledPoems(tang), typable);
        collections << c;
    }
    {
        Collection c = fortunesZh(
            u"宋诗选"_s, CatWbText, u"宋诗"_s,
            u"宋诗 (poems of the Song dynasty, 960-1279, a selection of about a hundred)"_s,
            songPath);
        c.sections << poems(c, TitledPoems(song), typable);
        collections << c;
    }
    const QList<Attribution> attributed = AttributedEntries(mixed);
    {
        Collection c = fortunesZh(u"宋代诗词"_s, CatWbText, u"宋代诗词"_s,
                                  u"宋词 and 宋诗 (ci and poems of the Song dynasty) from the "
                                  "collection's mixed file, by the poets of that time only"_s,
                                  mixedPath);
        QList<SourceText> texts;
        for (const Attribution& a : attributed) {
            // The file cuts 张元干's name short.
            const QString author = a.author == u"张元" ? u"张元干"_s : a.author;
            if (songPoets().contains(author)) texts << SourceText{a.work, author, {}, a.lines};
        }
        c.sections << poems(c, texts, typable);
        collections << c;
    }
    struct Prose
    {
        QString work;
        QString title;
    };
    for (const Prose& p :
         {Prose{u"论语"_s, u"论语 (the Analects of Confucius)"_s},
          Prose{u"道德经"_s, u"道德经 (Tao Te Ching, ascribed to Laozi)"_s},
          Prose{u"菜根谭"_s, u"菜根谭 (Caigentan, by 洪应明 Hong Yingming, Ming dynasty)"_s},
          Prose{u"增广贤文"_s, u"增广贤文 (Zengguang Xianwen, Ming and Qing dynasties)"_s}}) {
        Collection c = fortunesZh(p.work, CatChiTest, p.work, p.title, mixedPath);
        QList<std::pair<QString, QStringList>> texts;
        for (const Attribution& a : attributed) {
            if (a.work != p.work) continue;
            if (p.work == u"论语" && !a.part.isEmpty() &&
                !analectsBooks().contains(QString(a.part).remove(u'篇')))
                continue;
            texts.append({QString(), a.lines});
        }
        // The Tao Te Ching whole, in order: its chapters get their numbers.
        if (p.work == u"道德经" && texts.size() == 81)
            for (int i = 0; i < 81; ++i)
                texts[i].first = u"第%1章"_s.arg(chineseNumber(i + 1));
        c.sections << passages(c, texts, typable);
        collections << c;
    }
    {
        Collection c;
        c.folder = categoryFolder(CatEngText, u"The Adventures of Tom Sawyer"_s);
        c.prefix = u"Tom Sawyer "_s;
        c.script = Script::English;
        c.title = u"The Adventures of Tom Sawyer, by Mark Twain (1876), as Project Gutenberg "
                  "published it (eBook #74)"_s;
        c.source = args[4];
        c.package = u"golang-github-pierrec-lz4-dev"_s;
        c.upstream = u"https://github.com/pierrec/lz4 (test data)"_s;
        c.licence = u"Public domain. The package ships the novel as test data; Debian lists its "
                    "files under BSD-3-clause "
                    "(/usr/share/doc/golang-github-pierrec-lz4-dev/copyright)."_s;
        novel(c, tomSawyer);
        collections << c;
    }
    {
        Collection c;
        c.folder = categoryFolder(CatEngTest, u"The Adventures of Sherlock Holmes"_s);
        c.prefix = u"Sherlock Holmes "_s;
        c.script = Script::English;
        c.title = u"The Adventures of Sherlock Holmes, by Arthur Conan Doyle (1892), as Project "
                  "Gutenberg published it (eBook #1661)"_s;
        c.source = args[5];
        c.package = u"golang-github-bkaradzic-go-lz4-dev"_s;
        c.upstream = u"https://github.com/bkaradzic/go-lz4 (test data)"_s;
        c.licence = u"Public domain. The package ships the novel as test data; its copyright "
                    "file (/usr/share/doc/golang-github-bkaradzic-go-lz4-dev/copyright) says: "
                    "\"The repository embeds novel from Project Gutenberg. Those are not "
                    "copyrighted.\" Project Gutenberg's header and licence are not part of "
                    "the lessons."_s;
        novel(c, sherlock);
        collections << c;
    }

    QString sources =
        u"# The lesson collections keywell-datagen makes during the build from texts\n"
        "# that Debian packages ship (scripts/packages.txt installs them). Each block\n"
        "# names a folder of lessons, the file and package it was made from, where\n"
        "# the package comes from, and the licence. A text holding a character a\n"
        "# learner cannot type (outside GBK, outside the standard list of common\n"
        "# characters once Unihan's simplified forms replace traditional and variant\n"
        "# ones, or without a code in every dictionary; in English, outside printable\n"
        "# ASCII once the typographer's quotes and dashes are made plain) is left out\n"
        "# whole, and so is an English paragraph holding a racial slur, or a Chinese\n"
        "# text whose quotation marks do not pair up; \"Left out\" counts them. A\n"
        "# Chinese text repeating a clause of one taken before is left out too, so\n"
        "# that no passage comes twice; \"Repeats\" counts those.\n"
        "# Every other lesson under Data was written for Keywell.\n"_s;
    for (Collection& c : collections) {
        const QList<Lesson> lessons = lessonsOf(c);
        const QString folder = out + QString(c.folder).replace(u'\\', u'/');
        if (!QDir(folder).removeRecursively()) return fail(u"cannot empty "_s + folder);
        const int digits = lessons.size() > 999 ? 4 : 3;
        for (qsizetype i = 0; i < lessons.size(); ++i) {
            const QString name = c.prefix + u"%1 "_s.arg(i + 1, digits, 10, QLatin1Char('0')) +
                                 fileLabel(lessons[i], c.script) + u".txt"_s;
            if (QString why; !WriteFile(folder + name, Utf16Lesson(lessons[i].lines), why))
                return fail(why);
        }
        sources += u"\nFolder: %1\nCollection: %2\nLessons: %3\nLeft out: %4\nRepeats: %5\n"
                   "Source: %6\nPackage: %7\nUpstream: %8\nLicence: %9\n"_s.arg(c.folder, c.title)
                       .arg(lessons.size())
                       .arg(c.leftOut)
                       .arg(c.repeated)
                       .arg(c.source, c.package, c.upstream, c.licence);
    }
    if (QString why; !WriteFile(out + u"Data/SOURCES"_s, sources.toUtf8(), why)) return fail(why);
    return 0;
}
