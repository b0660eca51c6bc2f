/*
 * Turns day-by-day typing counts into review cards kept in one hash, keyed by character. Replay
 * walks the rows a day at a time, feeds a sliding median of typing times, judges each Han
 * character typed that day as missed, slow or right, and passes the verdict to Observe, which
 * decides how the card moves. Due reads the cards back in a fixed order; State and FromState carry
 * them as bytes, so a later Replay can go on from a given day. Rows must come oldest first, since
 * the window and the boxes both depend on the order of days.
 */
#include "reviewqueue.h"

#include <QChar>
#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <map>

// A character missed on day 0 and typed right on each due day is due on days 1, 3, 7, 15 and 31,
// and leaves the queue on day 31.
void ReviewQueue::Observe(QDate day, char16_t ch, Outcome outcome)
{
    const auto at = cards.find(ch);
    if (outcome != Outcome::Right) {
        // insert replaces an existing card, so a lapse in box 4 loses all progress and the one-day
        // interval starts from this day.
        cards.insert(ch, Card{ch, 1, day});
        return;
    }
    if (at == cards.end() || at->Due() > day) return;
    if (at->box == BoxCount) {
        cards.erase(at);
        return;
    }
    ++at->box;
    at->lastSeen = day;
}

QList<ReviewQueue::Card> ReviewQueue::Due(QDate today) const
{
    QList<Card> due;
    for (const Card& c : cards)
        if (c.Due() <= today) due.append(c);
    std::sort(due.begin(), due.end(), [](const Card& a, const Card& b) {
        if (a.Due() != b.Due()) return a.Due() < b.Due();
        if (a.box != b.box) return a.box < b.box;
        return a.ch < b.ch;
    });
    return due;
}

std::optional<ReviewQueue::Card> ReviewQueue::CardOf(char16_t ch) const
{
    const auto at = cards.constFind(ch);
    if (at == cards.cend()) return std::nullopt;
    return *at;
}

bool ReviewQueue::Reviews(char16_t ch)
{
    return QChar::script(ch) == QChar::Script_Han;
}

namespace {

// Average milliseconds per character, weighted by how often each was
// timed: the sliding window of the last days.
class MedianWindow
{
public:
    // A row must leave with the same ms and weight it came in with, or the two do not cancel and a
    // stale entry stays in the map.
    void Add(qint64 ms, qint64 weight, int sign)
    {
        auto& w = weights[ms];
        w += sign * weight;
        total += sign * weight;
        if (w == 0) weights.erase(ms);
    }
    // 0 when nothing is timed.
    double Median() const
    {
        if (total <= 0) return 0;
        // The lower median: the value where half the weight is reached.
        const qint64 half = (total + 1) / 2;
        qint64 seen = 0;
        for (const auto& [ms, weight] : weights) {
            seen += weight;
            if (seen >= half) return double(ms);
        }
        return 0;
    }

private:
    std::map<qint64, qint64> weights;
    qint64 total = 0;
};

} // namespace

ReviewQueue ReviewQueue::FromDays(const QList<StatsCharDay>& days)
{
    ReviewQueue queue;
    queue.Replay(days, QDate());
    return queue;
}

QByteArray ReviewQueue::State() const
{
    QList<Card> sorted = cards.values();
    // The hash has no fixed order; sorting makes equal queues give equal bytes.
    std::sort(sorted.begin(), sorted.end(),
              [](const Card& a, const Card& b) { return a.ch < b.ch; });
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(StateVersion) << quint32(sorted.size());
    for (const Card& c : sorted)
        out << quint16(c.ch) << quint8(c.box) << qint64(c.lastSeen.toJulianDay());
    return bytes;
}

std::optional<ReviewQueue> ReviewQueue::FromState(const QByteArray& state)
{
    QDataStream in(state);
    quint32 version = 0, count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != StateVersion ||
        qsizetype(count) > state.size())
        return std::nullopt;
    ReviewQueue queue;
    for (quint32 i = 0; i < count; ++i) {
        quint16 ch = 0;
        quint8 box = 0;
        qint64 day = 0;
        in >> ch >> box >> day;
        const QDate lastSeen = QDate::fromJulianDay(day);
        // Due() indexes IntervalDays with box - 1, so a box outside 1 to BoxCount must not get in.
        if (in.status() != QDataStream::Ok || box < 1 || box > BoxCount || !lastSeen.isValid())
            return std::nullopt;
        queue.cards.insert(char16_t(ch), Card{char16_t(ch), box, lastSeen});
    }
    if (!in.atEnd()) return std::nullopt;
    return queue;
}

void ReviewQueue::Replay(const QList<StatsCharDay>& days, QDate firstDay,
                         const std::function<void(QDate)>& beforeDay)
{
    ReviewQueue& queue = *this;
    MedianWindow window;
    auto timedMs = [](const StatsCount& c) { return qint64(c.AverageMs() + 0.5); };
    qsizetype oldest = 0; // the first row still inside the window
    for (qsizetype first = 0; first < days.size();) {
        const QDate day = days[first].day;
        qsizetype end = first;
        while (end < days.size() && days[end].day == day)
            ++end;
        for (qsizetype i = first; i < end; ++i)
            if (Reviews(days[i].ch) && days[i].count.timed > 0)
                window.Add(timedMs(days[i].count), days[i].count.timed, +1);
        // The window ends with the day being judged: on day 31 the rows of day 1 drop out and days
        // 2 to 31 remain.
        for (; oldest < first && days[oldest].day <= day.addDays(-MedianDays); ++oldest)
            if (Reviews(days[oldest].ch) && days[oldest].count.timed > 0)
                window.Add(timedMs(days[oldest].count), days[oldest].count.timed, -1);
        // Earlier days only fill the window. Observing them too would move cards a second time in
        // a queue restored from a state that already covers them.
        if (firstDay.isValid() && day < firstDay) {
            first = end;
            continue;
        }
        if (beforeDay) beforeDay(day);
        // A median of 400 ms sets the limit at 600: an average of 600 is still right, 601 is slow.
        // With nothing timed the limit is 0, and the check below then calls nothing slow.
        const double slowMs = window.Median() * SlowFactor;
        for (qsizetype i = first; i < end; ++i) {
            const StatsCharDay& d = days[i];
            if (!Reviews(d.ch) || d.count.typed == 0) continue;
            Outcome outcome = Outcome::Right;
            if (d.count.missed > 0)
                outcome = Outcome::Missed;
            else if (d.count.timed > 0 && slowMs > 0 && d.count.AverageMs() > slowMs)
                outcome = Outcome::Slow;
            queue.Observe(day, d.ch, outcome);
        }
        first = end;
    }
}
