/*
 * Walks the Wubi 86 dictionary, looks each key up in the 98 one and keeps the keys whose shape
 * codes differ, ranked by frequency. Lines then lays the texts of such a result out in groups,
 * dropping codes and weights.
 */
#include "wubidifferences.h"

#include "dict/ccodedict.h"
#include "drills/reviewqueue.h"

#include <algorithm>

namespace WubiDifferences {

QList<Entry> Find(const CCodeDict& wubi86, const CCodeDict& wubi98,
                  const QHash<QString, double>& weights, int limit, const QSet<QChar>& characters)
{
    QList<Entry> found;
    const DT* entries = wubi86.Entries();
    for (quint32 i = 0; entries && i < wubi86.EntryCount(); ++i) {
        const DT& a = entries[i];
        const QStringView text = a.Key();
        if (text.isEmpty() || a.Value().isEmpty()) continue;
        if (!std::all_of(text.begin(), text.end(), [&characters](QChar c) {
                return ReviewQueue::Reviews(c.unicode()) &&
                       (characters.isEmpty() || characters.contains(c));
            }))
            continue;
        // The walk is over the 86 entries, so a key found only in the 98 dictionary never comes
        // up; one missing from 98 gets an empty code98 and is skipped.
        const DT* b = wubi98.Find(text);
        // Spelt differently, not only offered at another place.
        const QStringView code86 = ShapeCode(a.Value());
        const QStringView code98 = b ? ShapeCode(b->Value()) : QStringView();
        if (code98.isEmpty() || code98 == code86) continue;
        const double weight = weights.value(text.toString());
        // A text without a frequency reads as 0 and drops out here.
        if (weight <= 0) continue;
        found.append({text.toString(), code86.toString(), code98.toString(), weight});
    }
    std::sort(found.begin(), found.end(), [](const Entry& x, const Entry& y) {
        if (x.weight != y.weight) return x.weight > y.weight;
        return x.text < y.text;
    });
    // Cut only after sorting, so that the least frequent entries go.
    if (found.size() > limit) found.resize(limit);
    return found;
}

QStringList Lines(const QList<Entry>& entries)
{
    QStringList lines;
    // With 45 entries the groups start at 0, 20 and 40, and qMin ends the last at 45: lines of 20,
    // 20 and 5.
    for (qsizetype i = 0; i < entries.size(); i += GroupSize) {
        QStringList group;
        for (qsizetype j = i; j < qMin(entries.size(), i + GroupSize); ++j)
            group << entries[j].text;
        lines << group.join(u' ');
    }
    return lines;
}

} // namespace WubiDifferences
