/*
 * Finds what a learner is weak on in the typing statistics and lays out practice lines aimed at
 * it. For English, WeakKeys picks letters and EnglishLines draws words that are dense in them. For
 * Chinese, WeakChars picks characters, which RadicalKeys or WeakSyllables reduce to keys or
 * syllables by way of their dictionary codes; WubiLines and PinyinLines then build the groups of
 * characters and words. The functions share no state and pass ranked lists along, cut to a maximum
 * length. Ties in those lists are broken by character or text, because hash order would otherwise
 * leak into the lesson.
 */
#include "weakspots.h"

#include "dict/ccodedict.h"
#include "drills/drilllesson.h"
#include "drills/reviewqueue.h"
#include "lessons/lessoncategory.h"
#include "lessons/wubiradicals.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

namespace WeakSpots {

namespace {

bool isEnglishCategory(int category)
{
    return category == CatBaseKey || category == CatNumKey || category == CatEngText ||
           category == CatEngTest;
}

// FNV-1a over the day and the targets: the same seed on every machine.
quint32 seedOf(QDate day, QStringView text)
{
    // The low byte of each value goes in first by shifting, so the byte order of the machine does
    // not matter.
    quint32 h = 2166136261u;
    auto add = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 16777619u;
        }
    };
    add(quint32(day.toJulianDay()));
    for (QChar c : text)
        add(c.unicode());
    return h;
}

// A number in [0, n) from the generator, the same on every machine (the
// standard distributions are not).
qsizetype pick(std::mt19937& rng, qsizetype n)
{
    // n must be above zero, as it is the divisor; callers check for an empty list first.
    return qsizetype(rng() % quint32(n));
}

template <typename T> void shuffle(QList<T>& list, std::mt19937& rng)
{
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, pick(rng, i + 1));
}

// The lower median of values weighed by how often each was seen.
double weightedMedian(QList<std::pair<double, qint64>> values)
{
    // Pairs sort by value first, so the walk below meets the values in rising order. With weight 3
    // at 200 and 2 at 300, half is 3 and the result is 200.
    std::sort(values.begin(), values.end());
    qint64 total = 0;
    for (const auto& v : values)
        total += v.second;
    if (total <= 0) return 0;
    const qint64 half = (total + 1) / 2;
    qint64 seen = 0;
    for (const auto& [value, weight] : values) {
        seen += weight;
        if (seen >= half) return value;
    }
    return 0;
}

double median(QList<double> values)
{
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Heaviest first. The character settles equal weights, which gives one fixed order even for lists
// gathered from a QHash.
bool byWeight(const Target& a, const Target& b)
{
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.ch < b.ch;
}

// Blank-separated items of lines, perLine to a line.
QStringList layOut(const QStringList& items, int perLine)
{
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); i += perLine)
        lines << items.mid(i, perLine).join(u' ');
    return lines;
}

// Words laid out in lines of about LineChars characters.
QStringList wrap(const QStringList& words)
{
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        // The 1 is the blank before the word. A word longer than LineChars still gets a line of
        // its own, since an empty line takes whatever comes.
        if (!line.isEmpty() && line.size() + 1 + w.size() > LineChars) {
            lines << line;
            line.clear();
        }
        if (!line.isEmpty()) line += u' ';
        line += w;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// The code is a Wubi code or a pinyin reading, depending on the dictionary passed in. A character
// without an entry gives an empty string, which matches no key and which WeakSyllables skips.
QString codeOf(const CCodeDict& dict, QChar c)
{
    const DT* entry = dict.Find(QStringView(&c, 1));
    return entry ? ShapeCode(entry->Value()).toString() : QString();
}

QString charsOf(const QList<Target>& targets)
{
    QString s;
    for (const Target& t : targets)
        s += QChar(t.ch);
    return s;
}

// The common words (two to four characters) holding any of chars, in
// their order, laid out as the basic practice lays out words of each length.
QStringList wordLines(const QStringList& words, const QSet<QChar>& chars)
{
    // Both tables are indexed by word length less two. Each length fills at most two lines: 20
    // words by 10, 16 by 8 and 12 by 6.
    static constexpr int taken[3] = {20, 16, 12};
    static constexpr int perLine[3] = {10, 8, 6};
    QStringList found[3];
    for (const QString& w : words) {
        if (w.size() < 2 || w.size() > 4) continue;
        QStringList& list = found[w.size() - 2];
        if (list.size() >= taken[w.size() - 2]) continue;
        if (std::any_of(w.begin(), w.end(), [&chars](QChar c) { return chars.contains(c); }))
            list << w;
    }
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << layOut(found[i], perLine[i]);
    return lines;
}

} // namespace

Practice PracticeOf(int category, CodeType codeType)
{
    if (isEnglishCategory(category)) return Practice::English;
    return IsWubi(codeType) ? Practice::Wubi : Practice::Pinyin;
}

bool Counts(Practice practice, int category, CodeType codeType)
{
    return PracticeOf(category, codeType) == practice;
}

int MinutesNeeded(Practice practice, const QList<StatsRun>& runs)
{
    qint64 seconds = 0;
    for (const StatsRun& r : runs)
        if (Counts(practice, r.category, r.codeType)) seconds += r.seconds;
    const qint64 missing = qint64(MinMinutes) * 60 - seconds;
    // Rounds up, so that any shortfall is reported as at least a minute: 59 missing seconds give
    // 1, and 61 give 2.
    return missing > 0 ? int((missing + 59) / 60) : 0;
}

// Adds up the days per key, drops keys with too few strokes, takes the learner's medians over the
// rest and weighs each key by how far it lies beyond them. An empty list means that too few keys
// were measured or that none stands out.
QList<Target> WeakKeys(const QList<StatsCharDay>& days)
{
    struct Key
    {
        qint64 typed = 0;
        qint64 missed = 0;
        QList<std::pair<double, qint64>> dayTimes;
    };
    QHash<char16_t, Key> keys;
    for (const StatsCharDay& d : days) {
        const char16_t ch = d.ch >= u'A' && d.ch <= u'Z' ? char16_t(d.ch - u'A' + u'a') : d.ch;
        if (ch < u'a' || ch > u'z') continue;
        Key& k = keys[ch];
        k.typed += d.count.typed;
        k.missed += d.count.missed;
        if (d.count.timed > 0) k.dayTimes.append({d.count.AverageMs(), d.count.timed});
    }
    struct Measured
    {
        char16_t ch;
        qint64 typed, missed;
        double rate, ms;
    };
    QList<Measured> measured;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it->typed >= MinTyped)
            measured.append({it.key(), it->typed, it->missed,
                             double(it->missed) / double(it->typed), weightedMedian(it->dayTimes)});
    if (measured.size() < MinMeasuredKeys) return {};

    QList<double> rates, times;
    for (const Measured& m : measured) {
        rates << m.rate;
        // A key that was not timed has ms 0 and would pull the median down, so it is left out
        // here; its miss rate still counts.
        if (m.ms > 0) times << m.ms;
    }
    const double medianRate = median(rates);
    const double medianMs = median(times);
    // A learner who never misses still misses now and then: the rate a miss
    // is measured against is never below one in a hundred.
    const double base = qMax(medianRate, 0.01);
    QList<Target> weak;
    for (const Measured& m : measured) {
        double weight = 0;
        // The standard deviation of a binomial count. With 100 strokes and a base of 0.02 it is
        // 1.4, so the misses must exceed the expected 2 by 3.5: 6 misses pass and 5 do not. Those
        // 6 add (0.06 - 0.02) / 0.02 = 2 to the weight.
        const double sd = std::sqrt(double(m.typed) * base * (1 - base));
        if (m.missed >= MinMissed && m.rate >= MissFactor * base &&
            (double(m.missed) - double(m.typed) * base) >= MissSignificance * sd)
            weight += (m.rate - medianRate) / base;
        // Slowness adds to the misses: 300 ms against a median of 200 adds 0.5, while 250 ms is
        // below the factor of 1.3 and adds nothing.
        if (medianMs > 0 && m.ms >= SlowFactor * medianMs) weight += m.ms / medianMs - 1;
        if (weight > 0) weak.append({m.ch, weight});
    }
    std::sort(weak.begin(), weak.end(), byWeight);
    return weak.mid(0, MaxKeys);
}

QStringList ReadWords(const QByteArray& utf8)
{
    QStringList words;
    for (qsizetype at = 0; at < utf8.size();) {
        qsizetype end = utf8.indexOf('\n', at);
        // The last line may lack a newline.
        if (end < 0) end = utf8.size();
        const QByteArrayView line = QByteArrayView(utf8).sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.isEmpty() || line.startsWith('#')) continue;
        // A line with a capital, a digit, an apostrophe or an inner blank is left out whole.
        // Trimming has already removed the carriage return of a CRLF file.
        if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            words << QString::fromLatin1(line);
    }
    return words;
}

QStringList EnglishLines(const QList<Target>& keys, const QStringList& words, QDate day)
{
    // The weights go into the seed in hundredths, so a change in the ranking or a clear change in
    // a weight gives another lesson on the same day.
    QString seedText;
    for (const Target& k : keys)
        seedText += QChar(k.ch) + QString::number(qRound(k.weight * 100)) + u' ';
    std::mt19937 rng(seedOf(day, seedText));

    // These views, like those in the pools, point into the strings of words, which must stay
    // unchanged until the lesson is built.
    QList<QStringView> easy, ordinary;
    QSet<QChar> weakSet;
    for (const Target& k : keys)
        weakSet.insert(QChar(k.ch));
    for (const QString& w : words) {
        if (w.size() >= 2 && w.size() <= 7) ordinary << w;
        if (w.size() >= 2 && w.size() <= 4 &&
            std::none_of(w.begin(), w.end(), [&weakSet](QChar c) { return weakSet.contains(c); }))
            easy << w;
    }

    // Each key's pool: the words holding it, densest in the weak keys
    // (weighed) first, of three to eight letters.
    QList<QList<QStringView>> pools;
    double totalWeight = 0;
    for (const Target& k : keys) {
        totalWeight += k.weight;
        struct Scored
        {
            QStringView word;
            double score;
        };
        QList<Scored> scored;
        for (const QString& w : words) {
            if (w.size() < 3 || w.size() > 8 || !w.contains(QChar(k.ch))) continue;
            double score = 0;
            // Every weak key in the word counts, not just the pool's own. With e at weight 2 and r
            // at 1, "here" scores (4 + 1) / 4 = 1.25 and "there" 5 / 5 = 1, so the shorter word
            // ranks higher.
            for (const Target& other : keys)
                score += other.weight * double(w.count(QChar(other.ch)));
            scored.append({w, score / double(w.size())});
        }
        std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
            if (a.score != b.score) return a.score > b.score;
            return a.word < b.word;
        });
        QList<QStringView> pool;
        for (qsizetype i = 0; i < scored.size() && i < PoolSize; ++i)
            pool << scored[i].word;
        // An empty pool is appended as well, because pools and keys are matched by index below.
        pools << pool;
    }

    QStringList lesson;
    qsizetype length = 0;
    QStringView last;
    // Slots 0 to 2 of every four aim at a weak key and slot 3 takes an easy word. The order of the
    // draws from rng is part of the result: an added or moved draw changes every word after it.
    for (int slot = 0; length < PageChars; ++slot) {
        const QList<QStringView>* from = &ordinary;
        if (!keys.isEmpty()) {
            from = &easy;
            if (slot % (TargetRun + 1) != TargetRun) {
                // A key as often as its weight asks.
                double at = double(rng()) / 4294967296.0 * totalWeight;
                qsizetype k = 0;
                // Walks the weights as stretches of a line: with weights 2 and 1, a draw of 2.4
                // passes the first key and lands on the second. The bound on k keeps a rounding
                // error from running past the last key.
                while (k + 1 < keys.size() && at >= keys[k].weight) {
                    at -= keys[k].weight;
                    ++k;
                }
                from = &pools[k];
            }
        }
        if (from->isEmpty()) from = &ordinary;
        // Without this exit, a list with no usable word would keep the loop running forever, since
        // length would not grow.
        if (from->isEmpty()) break;
        QStringView word = (*from)[pick(rng, from->size())];
        // The same word twice running breaks the rhythm: one more draw.
        if (word == last && from->size() > 1) word = (*from)[pick(rng, from->size())];
        last = word;
        lesson << word.toString();
        // Counts the blank after each word, so the page ends with the word that brings it to
        // PageChars or beyond.
        length += word.size() + 1;
    }
    return wrap(lesson);
}

QList<Target> WeakChars(const QList<StatsCharRow>& rows)
{
    struct Scored
    {
        Target target;
        double rate;
    };
    QList<Scored> scored;
    for (const StatsCharRow& r : rows) {
        if (!ReviewQueue::Reviews(r.ch) || r.count.typed == 0) continue;
        // Both kinds of trouble count alike. Two in 15 strokes make a character weak; two in 25 do
        // not, as they fall below a tenth.
        const qint64 misses = r.count.missed + r.count.longWay;
        // One slip in many is no weak spot.
        if (misses < MinMisses || double(misses) < MinMissRate * double(r.count.typed)) continue;
        scored.append({{r.ch, double(misses)}, double(misses) / double(r.count.typed)});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        // The number of misses ranks first and the rate only settles ties, so a common character
        // with many slips comes before a rare one that is nearly always missed.
        if (a.target.weight != b.target.weight) return a.target.weight > b.target.weight;
        if (a.rate != b.rate) return a.rate > b.rate;
        return a.target.ch < b.target.ch;
    });
    QList<Target> weak;
    for (qsizetype i = 0; i < scored.size() && i < MaxChars; ++i)
        weak << scored[i].target;
    return weak;
}

QList<Target> RadicalKeys(const QList<Target>& chars, const CCodeDict& dict)
{
    QHash<char16_t, double> weights;
    for (const Target& t : chars) {
        QString seen;
        // With made-up codes "gg" at weight 3 and "gh" at weight 2, g gets 5 and h gets 2: the
        // doubled g counts once.
        for (QChar key : codeOf(dict, QChar(t.ch))) {
            // Each key once per character; z is no radical key.
            if (key < u'a' || key > u'y' || seen.contains(key)) continue;
            seen += key;
            weights[key.unicode()] += t.weight;
        }
    }
    QList<Target> keys;
    for (auto it = weights.cbegin(); it != weights.cend(); ++it)
        keys.append({it.key(), it.value()});
    std::sort(keys.begin(), keys.end(), byWeight);
    return keys.mid(0, MaxRadicalKeys);
}

QStringList WubiLines(const QList<Target>& chars, const QList<Target>& keys, int version,
                      const CCodeDict& dict, const Common& common, QDate day)
{
    const QString weak = charsOf(chars);
    QStringList radicalLines, keyLines;
    QSet<QChar> shown;
    // The weak characters are put in first, so the closing word lines can hold them as well as the
    // characters of the key rows.
    for (QChar c : weak)
        shown.insert(c);
    for (const Target& key : keys) {
        // The key's radicals as the radical practice drills them: those the
        // dictionary types on this key.
        for (const WubiKeyRadicals& k : WubiRadicals(version)) {
            if (k.key != key.ch) continue;
            QString typeable;
            // A radical must start with the key to be listed, whereas a common character below
            // qualifies with the key anywhere in its code.
            for (QChar r : k.radicals)
                if (codeOf(dict, r).startsWith(QChar(key.ch))) typeable += r;
            if (!typeable.isEmpty()) radicalLines << QStringList(3, typeable).join(u' ');
        }
        // Then the common characters whose code holds it.
        QStringList row;
        for (QChar c : common.chars) {
            if (row.size() >= CharsPerGroup) break;
            // Weak characters are kept out of these rows because they have their own part of the
            // lesson.
            if (weak.contains(c) || !ReviewQueue::Reviews(c.unicode())) continue;
            if (codeOf(dict, c).contains(QChar(key.ch))) {
                row << QString(c);
                shown.insert(c);
            }
        }
        if (!row.isEmpty()) keyLines << row.join(u' ');
    }
    return radicalLines + DrillLesson::Lines(weak, &dict, day) + keyLines +
           wordLines(common.words, shown);
}

QList<Syllable> WeakSyllables(const QList<Target>& chars, const CCodeDict& dict)
{
    QList<Syllable> syllables;
    for (const Target& t : chars) {
        const QString code = codeOf(dict, QChar(t.ch));
        if (code.isEmpty()) continue;
        // Characters with the same reading pool their weights, so a syllable can lead the list
        // through several characters that are each only slightly weak.
        auto at = std::find_if(syllables.begin(), syllables.end(),
                               [&code](const Syllable& s) { return s.text == code; });
        if (at == syllables.end())
            syllables.append({code, t.weight});
        else
            at->weight += t.weight;
    }
    std::sort(syllables.begin(), syllables.end(), [](const Syllable& a, const Syllable& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.text < b.text;
    });
    return syllables.mid(0, MaxSyllables);
}

QStringList PinyinLines(const QList<Target>& chars, const QList<Syllable>& syllables,
                        const CCodeDict& dict, const Common& common, QDate day)
{
    const QString weak = charsOf(chars);
    QSet<QChar> shown;
    QStringList groups;
    for (const Syllable& s : syllables) {
        QStringList row;
        // Weak characters come first, so they open their syllable's row and are not crowded out by
        // common ones when it fills up. The same character may also stand in common.chars, hence
        // the check for repeats.
        for (QChar c : weak + common.chars) {
            if (row.size() >= CharsPerGroup) break;
            if (!ReviewQueue::Reviews(c.unicode()) || row.contains(QString(c))) continue;
            if (codeOf(dict, c) == s.text) {
                row << QString(c);
                shown.insert(c);
            }
        }
        if (!row.isEmpty()) groups << row.join(u' ');
    }
    // Unlike in WubiLines, shown holds only characters from the rows, so a weak character whose
    // syllable was cut from the list draws no words here.
    return groups + DrillLesson::Lines(weak, &dict, day) + wordLines(common.words, shown);
}

} // namespace WeakSpots
