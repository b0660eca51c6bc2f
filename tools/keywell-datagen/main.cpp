// keywell-datagen: writes the data files the build generates.
//   keywell-datagen wubi VERSION DICT FREQ MAPPINGS READINGS OUTDIR
//       the radical practice (字根练习) and basic practice (基础练习) lessons of
//       Wubi VERSION (86 or 98) from its dictionary, a rime pinyin table whose
//       weights give the character and word frequencies, and Unihan's
//       mappings (the standard list of common characters, kTGH) and readings
//       (their counted frequencies, kHanyuPinlu)
//   keywell-datagen library WB86 WB98 PINYIN VARIANTS MAPPINGS FORTUNES-ZH TOM-SAWYER
//       SHERLOCK APPDIR
//       the lesson collections made from texts in Debian packages, with
//       APPDIR/Data/SOURCES naming their sources and licences (library.h)
//   keywell-datagen differences WB86 WB98 FREQ MAPPINGS FILE
//       the lesson of the characters and words whose codes differ between
//       the Wubi 86 and Wubi 98 dictionaries, most frequent first by the
//       rime table FREQ, of characters of the standard list (kTGH in
//       MAPPINGS) only (WubiDifferences)
//   keywell-datagen words LIST FILE TEXT...
//       the English words weak-spot practice is made of: the plain
//       lower-case words of 2 to 10 letters of a word list (wamerican's
//       /usr/share/dict/american-english) that the texts (the library's
//       novels) use at least twice in lower case, one to a line in UTF-8,
//       after comment lines ("#") naming the list and its licence
//   keywell-datagen sound FILE      a short soft beep (RIFF WAVE, 16-bit PCM)
//   keywell-datagen picture FILE    a calm, seamlessly tiling background (BMP)
#include "dict/ccodedict.h"
#include "dict/rimeweights.h"
#include "drills/wubidifferences.h"
#include "lessonfile.h"
#include "lessons/lessoncategory.h"
#include "lessons/wubiradicals.h"
#include "library.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTextStream>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "keywell-datagen: " << message << Qt::endl;
    return 1;
}

// Items separated by blanks, perLine to a line.
QStringList layOut(const QStringList& items, int perLine)
{
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); i += perLine)
        lines << items.mid(i, perLine).join(u' ');
    return lines;
}

// A repeatable shuffle (the same output on every machine).
template <typename T> void shuffle(QList<T>& list, std::mt19937& rng)
{
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, qsizetype(rng() % quint32(i + 1)));
}

constexpr char16_t zoneOrder[] = u"gfdsahjklmtrewqyuiopnbvcx";

int keyRank(QChar c)
{
    for (int i = 0; i < 25; ++i)
        if (zoneOrder[i] == c.unicode()) return i;
    return 25;
}

bool byZoneOrder(const QString& a, const QString& b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return keyRank(a[i]) < keyRank(b[i]);
    return a.size() < b.size();
}

// A character of GB2312's two levels of Chinese characters.
bool isGb2312Hanzi(QStringView s)
{
    if (s.size() != 1) return false;
    static QStringEncoder gbk("GBK");
    const QByteArray b = gbk.encode(s);
    if (b.size() != 2) return false;
    const auto lead = uchar(b[0]);
    const auto trail = uchar(b[1]);
    return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

// The standard list of common characters (Unihan kTGH "2013:n"): level one
// is n 1 to 3500, level two 3501 to 6500.
bool readStandardList(const QString& path, QHash<QString, int>& numbers)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || fields[1] != u"kTGH" || !fields[0].startsWith(u"U+")) continue;
        const char32_t ucs4 = fields[0].mid(2).toUInt(nullptr, 16);
        numbers[QString::fromUcs4(&ucs4, 1)] = fields[2].section(u':', 1, 1).toInt();
    }
    return !numbers.isEmpty();
}

// How often each character occurs in Unihan's counted corpus: its
// kHanyuPinlu counts added over its readings.
bool readCounts(const QString& path, QHash<QString, int>& counts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    static const QRegularExpression count(u"\\((\\d+)\\)"_s);
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || fields[1] != u"kHanyuPinlu" || !fields[0].startsWith(u"U+"))
            continue;
        const char32_t ucs4 = fields[0].mid(2).toUInt(nullptr, 16);
        int total = 0;
        for (const auto& m : count.globalMatch(fields[2]))
            total += m.captured(1).toInt();
        counts[QString::fromUcs4(&ucs4, 1)] = total;
    }
    return !counts.isEmpty();
}

struct Frequencies
{
    QHash<QString, double> weights; // rime: characters and words
    QHash<QString, int> counts;     // Unihan: characters of the counted corpus
    QHash<QString, int> standard;   // the standard list's numbers
};

struct Entry
{
    QString text;
    QString code;
    double weight = 0;
    bool firstNowhere = false; // its short codes give other characters first
};

bool byWeight(const Entry& a, const Entry& b)
{
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.text < b.text;
}

QStringList texts(const QList<Entry>& entries)
{
    QStringList list;
    for (const Entry& e : entries)
        list << e.text;
    return list;
}

struct Lesson
{
    QString name;
    QStringList lines;
};

QList<Lesson> radicalLessons(int version, const CCodeDict& dict, std::mt19937& rng, QString& error)
{
    // Each radical as the learner meets it: its key in radical practice is
    // the first letter of its dictionary code, which must be the key it lies
    // on. Radicals the dictionary does not know cannot be judged and are left
    // out of the drills.
    QList<QStringList> zones(5);
    for (const WubiKeyRadicals& key : WubiRadicals(version)) {
        QStringList typeable;
        for (QChar radical : key.radicals) {
            const DT* dt = dict.Find(QStringView(&radical, 1));
            if (!dt) continue;
            if (dt->Value().isEmpty() || dt->Value()[0] != QChar(key.key)) {
                error = u"radical %1 lies on %2, but its code is %3"_s.arg(radical)
                            .arg(QChar(key.key))
                            .arg(dt->Value().toString());
                return {};
            }
            typeable << QString(radical);
        }
        if (!typeable.isEmpty()) zones[WubiZone(key.key) - 1] << typeable.join(QString());
    }

    auto randomGroups = [&rng](const QString& pool, int groups, int size) {
        QStringList line;
        for (int g = 0; g < groups; ++g) {
            QString group;
            for (int i = 0; i < size; ++i)
                group += pool[qsizetype(rng() % quint32(pool.size()))];
            line << group;
        }
        return line.join(u' ');
    };

    QList<Lesson> lessons;
    QString learnt;
    for (int z = 0; z < 5; ++z) {
        Lesson lesson;
        lesson.name = u"字根练习%1.txt"_s.arg(z + 1, 2, 10, QLatin1Char('0'));
        QString zonePool;
        for (const QString& keyRadicals : zones[z]) {
            // One key at a time: its radicals three times, then shuffled.
            lesson.lines << QStringList(3, keyRadicals).join(u' ');
            lesson.lines << randomGroups(keyRadicals, 4, 4);
            zonePool += keyRadicals;
        }
        for (int i = 0; i < 6; ++i)
            lesson.lines << randomGroups(zonePool, 5, 5);
        learnt += zonePool;
        // Then everything learnt so far; the last lesson has all five zones.
        const int review = z == 4 ? 12 : 4 + z;
        for (int i = 0; i < review; ++i)
            lesson.lines << randomGroups(learnt, 5, 5);
        lessons << lesson;
    }
    return lessons;
}

// Lessons of the standard list's characters: the same number of lessons
// whatever the dictionary lacks, so the build knows their names.
constexpr int standardLessons = CommonCharLessonsPerLevel;

QString standardLessonName(int level, int n)
{
    return QString(BuiltInLessons(CatWbBase86)[10 + level * standardLessons + n])
        .replace(u'\\', u'/');
}

QList<Lesson> basicLessons(const CCodeDict& dict, const Frequencies& f, std::mt19937& rng)
{
    const QHash<QString, double>& weights = f.weights;
    QList<Entry> chars;
    QList<Entry> standard[2]; // the standard list's levels one and two
    QList<Entry> words[4];    // two, three, four, five and more characters
    const DT* entries = dict.Entries();
    for (quint32 i = 0; entries && i < dict.EntryCount(); ++i) {
        const DT& dt = entries[i];
        Entry e{dt.Key().toString(), ShapeCode(dt.Value()).toString(),
                weights.value(dt.Key().toString()), false};
        // A code that gives another character first is no short code to
        // drill: the value tells the place the character is offered at.
        e.firstNowhere = dt.Value().size() != e.code.size();
        if (e.code.isEmpty()) continue;
        // The drills teach the characters of GB2312 that the standard list
        // holds too: the code page also has a few traditional forms (後).
        if (e.text.size() == 1) {
            if (isGb2312Hanzi(e.text) && f.standard.contains(e.text)) chars << e;
            const int number = f.standard.value(e.text);
            if (number >= 1 && number <= 6500) standard[number <= 3500 ? 0 : 1] << e;
            continue;
        }
        bool common = true;
        double rarest = 0;
        for (QChar c : e.text) {
            common = common && isGb2312Hanzi(QStringView(&c, 1)) && f.standard.contains(QString(c));
            const double w = weights.value(QString(c));
            rarest = c == e.text[0] ? w : qMin(rarest, w);
        }
        if (!common) continue;
        // The frequency table stops at four characters; a longer word
        // counts as common as its rarest character.
        if (e.text.size() >= 5) e.weight = rarest;
        if (e.weight > 0) words[qMin<qsizetype>(e.text.size(), 5) - 2] << e;
    }
    std::sort(chars.begin(), chars.end(), byWeight);
    for (auto& list : words)
        std::sort(list.begin(), list.end(), byWeight);

    QList<Entry> one, two, three, four;
    for (const Entry& e : chars) {
        switch (e.firstNowhere ? 4 : e.code.size()) {
        case 1:
            one << e;
            break;
        case 2:
            two << e;
            break;
        case 3:
            three << e;
            break;
        default:
            four << e;
            break;
        }
    }
    auto byCode = [](const Entry& a, const Entry& b) { return byZoneOrder(a.code, b.code); };
    std::sort(one.begin(), one.end(), byCode);
    std::sort(two.begin(), two.end(), byCode);

    QList<Lesson> lessons;
    const QStringList& names = BuiltInLessons(CatWbBase86);

    // 01: the 25 one-letter codes zone by zone, then all of them mixed.
    {
        Lesson lesson{names[0], {}};
        const QStringList all = texts(one);
        for (qsizetype z = 0; z < all.size(); z += 5) {
            const QStringList zone = all.mid(z, 5);
            lesson.lines << (zone + zone).join(u' ');
            QStringList mixed = zone + zone;
            shuffle(mixed, rng);
            lesson.lines << mixed.join(u' ');
        }
        for (int i = 0; i < 8; ++i) {
            QStringList mixed = all;
            shuffle(mixed, rng);
            lesson.lines << layOut(mixed, 13);
        }
        lessons << lesson;
    }
    // 02: two-letter codes in key order, then the most frequent of them mixed.
    {
        Lesson lesson{names[1], {}};
        QChar first;
        QStringList row;
        for (const Entry& e : two) {
            if (e.code[0] != first && !row.isEmpty()) {
                lesson.lines << layOut(row, 13);
                row.clear();
            }
            first = e.code[0];
            row << e.text;
        }
        if (!row.isEmpty()) lesson.lines << layOut(row, 13);
        QList<Entry> frequent = two;
        std::sort(frequent.begin(), frequent.end(), byWeight);
        QStringList mixed = texts(frequent.mid(0, 150));
        shuffle(mixed, rng);
        lesson.lines << layOut(mixed, 15);
        lessons << lesson;
    }
    lessons << Lesson{names[2], layOut(texts(three.mid(0, 600)), 15)};
    lessons << Lesson{names[3], layOut(texts(four.mid(0, 600)), 15)};
    lessons << Lesson{names[4], layOut(texts(words[0].mid(0, 600)), 10)};
    lessons << Lesson{names[5], layOut(texts(words[1].mid(0, 400)), 8)};
    lessons << Lesson{names[6], layOut(texts(words[2].mid(0, 400)), 6)};
    lessons << Lesson{names[7], layOut(texts(words[3].mid(0, 200)), 4)};

    // The common characters: the standard list, most frequent first by
    // Unihan's counted corpus, then by the rime weights, then in list order.
    for (auto& level : standard) {
        std::sort(level.begin(), level.end(), [&f](const Entry& a, const Entry& b) {
            const int ca = f.counts.value(a.text, -1);
            const int cb = f.counts.value(b.text, -1);
            if (ca != cb) return ca > cb;
            if (a.weight != b.weight) return a.weight > b.weight;
            return f.standard.value(a.text) < f.standard.value(b.text);
        });
    }
    lessons << Lesson{names[8], layOut(texts(standard[0].mid(0, 1500)), 15)};
    lessons << Lesson{names[9], layOut(texts(standard[0].mid(1500, 1500)), 15)};
    // Both levels again in lessons of one sitting each.
    for (int level = 0; level < 2; ++level) {
        const qsizetype size = (standard[level].size() + standardLessons - 1) / standardLessons;
        for (int n = 0; n < standardLessons; ++n)
            lessons << Lesson{standardLessonName(level, n),
                              layOut(texts(standard[level].mid(n * size, size)), 15)};
    }
    return lessons;
}

int wubi(const QStringList& args)
{
    if (args.size() != 6) return fail(u"usage: wubi VERSION DICT FREQ MAPPINGS READINGS OUTDIR"_s);
    const int version = args[0].toInt();
    if (version != 86 && version != 98) return fail(u"VERSION is 86 or 98"_s);
    CCodeDict dict;
    if (!dict.Load(args[1])) return fail(args[1] + u": not a readable dictionary"_s);
    Frequencies frequencies;
    if (!ReadRimeWeights(args[2], frequencies.weights))
        return fail(args[2] + u": not a readable rime table"_s);
    if (!readStandardList(args[3], frequencies.standard))
        return fail(args[3] + u": no standard list (kTGH) in it"_s);
    if (!readCounts(args[4], frequencies.counts))
        return fail(args[4] + u": no counted readings (kHanyuPinlu) in it"_s);
    const QString out = QDir(args[5]).absolutePath() + u'/';

    std::mt19937 rng{quint32(version)};
    QString error;
    const QList<Lesson> radicals = radicalLessons(version, dict, rng, error);
    if (!error.isEmpty()) return fail(error);
    for (const Lesson& lesson : radicals)
        if (!WriteFile(out + u"字根练习/"_s + lesson.name, Utf16Lesson(lesson.lines), error))
            return fail(error);
    // The common-character folder is the generator's own: lessons of an
    // older naming must not linger in it.
    QDir(out + u"基础练习/常用字"_s).removeRecursively();
    for (const Lesson& lesson : basicLessons(dict, frequencies, rng))
        if (!WriteFile(out + u"基础练习/"_s + lesson.name, Utf16Lesson(lesson.lines), error))
            return fail(error);
    return 0;
}

int differences(const QStringList& args)
{
    if (args.size() != 5) return fail(u"usage: differences WB86 WB98 FREQ MAPPINGS FILE"_s);
    CCodeDict wubi86, wubi98;
    if (!wubi86.Load(args[0])) return fail(args[0] + u": not a readable dictionary"_s);
    if (!wubi98.Load(args[1])) return fail(args[1] + u": not a readable dictionary"_s);
    QHash<QString, double> weights;
    if (!ReadRimeWeights(args[2], weights)) return fail(args[2] + u": not a readable rime table"_s);
    QHash<QString, int> numbers;
    if (!readStandardList(args[3], numbers))
        return fail(args[3] + u": no standard list (kTGH) in it"_s);
    QSet<QChar> standard;
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        if (it.key().size() == 1) standard.insert(it.key().front());
    const QStringList lines = WubiDifferences::Lines(
        WubiDifferences::Find(wubi86, wubi98, weights, WubiDifferences::Limit, standard));
    QString why;
    return WriteFile(args[4], Utf16Lesson(lines), why) ? 0 : fail(why);
}

int words(const QStringList& args)
{
    if (args.size() < 3) return fail(u"usage: words LIST FILE TEXT..."_s);
    // The words the texts use, as they use them in running text: a list
    // word they never use lower-case (a name, an abbreviation, a numeral)
    // or use only once is no word to drill.
    QHash<QString, int> used;
    static const QRegularExpression token(u"[A-Za-z]+"_s);
    for (const QString& path : args.mid(2)) {
        QFile text(path);
        if (!text.open(QIODevice::ReadOnly)) return fail(path + u": cannot be read"_s);
        const QString all = QString::fromUtf8(text.readAll());
        for (const auto& m : token.globalMatch(all))
            ++used[m.captured()];
    }
    QFile list(args[0]);
    if (!list.open(QIODevice::ReadOnly)) return fail(args[0] + u": cannot be read"_s);
    // Accented words and possessives are left out: a drill of the letter
    // keys types plain words.
    static const QRegularExpression plain(u"^[a-z]{2,10}$"_s);
    QStringList kept;
    while (!list.atEnd()) {
        const QString word = QString::fromUtf8(list.readLine()).trimmed();
        if (plain.match(word).hasMatch() && used.value(word) >= 2) kept << word;
    }
    if (list.error() != QFileDevice::NoError) return fail(args[0] + u": cannot be read"_s);
    kept.removeDuplicates();
    kept.sort();
    if (kept.size() < 1000) return fail(args[0] + u": too few plain words in it"_s);
    // SCOWL's licence asks for its notice in every copy.
    const QString header =
        u"# The plain lower-case words of SCOWL's American English list (Debian's wamerican)\n"
        u"# that two public-domain novels use (see SOURCES).\n"
        u"# Copyright 2000-2011 by Kevin Atkinson and the other authors named in\n"
        u"# /usr/share/doc/wamerican/copyright. Permission to use, copy, modify,\n"
        u"# distribute and sell these word lists, the associated scripts, the output\n"
        u"# created from the scripts, and its documentation for any purpose is hereby\n"
        u"# granted without fee, provided that the above copyright notice appears in all\n"
        u"# copies and that both that copyright notice and this permission notice appear\n"
        u"# in supporting documentation. Kevin Atkinson makes no representations about\n"
        u"# the suitability of this array for any purpose. It is provided \"as is\"\n"
        u"# without express or implied warranty.\n"_s;
    QString why;
    return WriteFile(args[1], (header + kept.join(u'\n') + u'\n').toUtf8(), why) ? 0 : fail(why);
}

// 0.18 s of a 660 Hz tone with a soft start and a long fade to silence,
// mono 16-bit.
int sound(const QString& path)
{
    constexpr int rate = 22050;
    constexpr int samples = rate * 18 / 100;
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double attack = qMin(1.0, t / 0.008);
        const double decay =
            std::exp(-t * 18.0) * qMin(1.0, double(samples - 1 - i) / (rate * 0.02));
        const double tone = std::sin(2 * std::numbers::pi * 660 * t) +
                            0.25 * std::sin(2 * std::numbers::pi * 1320 * t);
        qToLittleEndian<qint16>(qint16(std::lround(tone * attack * decay * 0.3 * 32767 / 1.25)),
                                data.data() + 2 * i);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    wav.append("RIFF");
    u32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(data.size()));
    wav.append(data);
    QString why;
    return WriteFile(path, wav, why) ? 0 : fail(why);
}

// Pale celadon with slow, soft waves; every wave has a whole number of
// periods across the tile, so tiled copies meet without a seam.
int picture(const QString& path)
{
    constexpr int size = 256;
    QImage image(size, size, QImage::Format_RGB32);
    const double tau = 2 * std::numbers::pi;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size;
            const double v = double(y) / size;
            const double wave = std::sin(tau * (v * 2 + 0.35 * std::sin(tau * u)));
            const double swell = std::sin(tau * (u + v)) * std::cos(tau * (u - 2 * v));
            const double shade = 0.6 * wave + 0.4 * swell; // -1 .. 1
            image.setPixel(x, y,
                           qRgb(int(std::lround(232 + 5 * shade)),
                                int(std::lround(242 + 4 * shade)),
                                int(std::lround(236 + 6 * shade))));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP"))
        return fail(u"cannot make the picture for "_s + path);
    QString why;
    return WriteFile(path, bytes, why) ? 0 : fail(why);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(u"usage: keywell-datagen wubi|library|differences|words|sound|picture ..."_s);
    const QString command = args.takeFirst();
    if (command == u"wubi") return wubi(args);
    if (command == u"library") return WriteLibrary(args);
    if (command == u"differences") return differences(args);
    if (command == u"words") return words(args);
    if (command == u"sound" && args.size() == 1) return sound(args[0]);
    if (command == u"picture" && args.size() == 1) return picture(args[0]);
    return fail(u"usage: keywell-datagen wubi|library|differences|words|sound|picture ..."_s);
}
