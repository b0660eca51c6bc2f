/*
 * Builds the text of a drill from chosen characters and encodes it as a lesson file. Lines and
 * RepeatLines each make a first part of their own and end with the same mixed part; Bytes then
 * turns either result into the file's bytes. Nothing is kept between calls, and the day is the
 * only source of variation, through Seed and the generator of the mixed part.
 */
#include "drilllesson.h"

#include "dict/ccodedict.h"
#include "drills/reviewqueue.h"

#include <QSet>
#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace DrillLesson {

namespace {

// The characters once more, mixed by the day, so that none is typed by its
// place; nothing for a single character.
QStringList mixedLines(const QString& chars, QDate day)
{
    QStringList mixed;
    for (QChar c : chars)
        mixed << QString(c);
    // Swaps are drawn by hand because std::mt19937 yields the same numbers with every standard
    // library, while the order std::shuffle makes from them may differ.
    std::mt19937 rng(quint32(day.toJulianDay()));
    for (qsizetype i = mixed.size() - 1; i > 0; --i)
        mixed.swapItemsAt(i, qsizetype(rng() % quint32(i + 1)));
    QStringList lines;
    if (mixed.size() > 1)
        for (qsizetype i = 0; i < mixed.size(); i += MixedPerLine)
            lines << mixed.mid(i, MixedPerLine).join(u' ');
    return lines;
}

struct Candidate
{
    // A view, not a copy: the text it points to must stay in place until the groups are built.
    QStringView word;
    qint64 familiarity = 0;
    quint32 order = 0;
};

} // namespace

QStringList Lines(const QString& chars, const CCodeDict* dict, QDate day,
                  const QHash<char16_t, qint64>& familiar)
{
    // One pass over the dictionary serves all characters: those asked for get an empty list first,
    // and a character without a list is skipped.
    QHash<char16_t, QList<Candidate>> candidates;
    for (QChar c : chars)
        candidates.insert(c.unicode(), {});
    if (const DT* entries = dict && dict->IsLoaded() ? dict->Entries() : nullptr) {
        for (quint32 i = 0; i < dict->EntryCount(); ++i) {
            const QStringView word = entries[i].Key();
            if (word.size() < 2 || word.size() > 4) continue;
            if (!std::all_of(word.begin(), word.end(),
                             [](QChar c) { return ReviewQueue::Reviews(c.unicode()); }))
                continue;
            for (qsizetype k = 0; k < word.size(); ++k) {
                const char16_t c = word[k].unicode();
                // A word holding the character twice is listed once.
                if (word.left(k).contains(word[k])) continue;
                const auto at = candidates.find(c);
                if (at == candidates.end()) continue;
                // A word is as familiar as its least typed other character: counts of 12 and 3
                // give 3. A word made of c alone leaves -1, which is stored as 0.
                qint64 least = -1;
                for (QChar other : word)
                    if (other.unicode() != c) {
                        const qint64 n = familiar.value(other.unicode(), 0);
                        least = least < 0 ? n : qMin(least, n);
                    }
                at->append({word, qMax<qint64>(least, 0), Seed(day, word)});
            }
        }
    }

    QStringList groups;
    QSet<QStringView> used;
    for (QChar c : chars) {
        QList<Candidate>& list = candidates[c.unicode()];
        std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
            if (a.familiarity != b.familiarity) return a.familiarity > b.familiarity;
            if (a.order != b.order) return a.order < b.order;
            return a.word < b.word;
        });
        QStringList group{QString(c)};
        for (const Candidate& w : list) {
            // The group already holds the character itself, so with WordsPerChar 2 it is full at
            // three items. A word two characters share goes to the earlier one; the later one
            // takes its next candidate.
            if (group.size() > WordsPerChar) break;
            if (used.contains(w.word)) continue;
            used.insert(w.word);
            group << w.word.toString();
        }
        groups << group.join(u' ');
    }

    QStringList lines;
    for (qsizetype i = 0; i < groups.size(); i += GroupsPerLine)
        lines << groups.mid(i, GroupsPerLine).join(u' ');
    return lines + mixedLines(chars, day);
}

QStringList RepeatLines(const QString& chars, QDate day)
{
    QStringList groups;
    for (QChar c : chars)
        groups << QStringList(RepeatCount, QString(c)).join(u' ');
    QStringList lines;
    for (qsizetype i = 0; i < groups.size(); i += RepeatsPerLine)
        lines << groups.mid(i, RepeatsPerLine).join(u' ');
    return lines + mixedLines(chars, day);
}

// FNV-1a over the day and the text.
quint32 Seed(QDate day, QStringView text)
{
    quint32 h = 2166136261u;
    auto add = [&h](quint32 v) {
        // Bytes are taken lowest first by shifting, so the machine's byte order has no effect.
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

QByteArray Bytes(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : lines.join(u"\r\n"_s)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace DrillLesson
