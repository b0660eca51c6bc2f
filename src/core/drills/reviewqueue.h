#pragma once

#include "stats/statsfigures.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

// The spaced review of weak characters, in Leitner boxes. A character joins
// box 1 the day it is missed (its first attempt at a cell wrong) or slow;
// typed right and not slow on or after its due day it moves up one box, and
// out of the queue from the last box; missed or slow again, whenever, it
// goes back to box 1. Typed right before it is due changes nothing, so that
// a character met many times in one day is not waved through all the boxes.
// The queue works in whole days: one outcome per character and day.
class ReviewQueue final
{
public:
    static constexpr int BoxCount = 5;
    // Box n (1 to 5) is due this many days after the character was last seen.
    static constexpr int IntervalDays[BoxCount] = {1, 2, 4, 8, 16};

    // Slow: more time per character than SlowFactor times the learner's
    // median time per Chinese character over the MedianDays days up to and
    // including that day (each day's average for a character standing for
    // every time it was timed that day).
    static constexpr double SlowFactor = 1.5;
    static constexpr int MedianDays = 30;

    enum class Outcome
    {
        Right,
        Missed,
        Slow,
    };

    struct Card
    {
        char16_t ch = 0;
        int box = 1;
        QDate lastSeen;

        QDate Due() const { return lastSeen.addDays(IntervalDays[box - 1]); }
        bool operator==(const Card&) const = default;
    };

    // The outcomes of one character on one day; days come oldest first.
    void Observe(QDate day, char16_t ch, Outcome outcome);

    // The cards due on `today`: the longest overdue first, then the lower
    // box, then by character.
    QList<Card> Due(QDate today) const;
    std::optional<Card> CardOf(char16_t ch) const;
    qsizetype Size() const { return cards.size(); }

    // The queue the statistics make: every day's counts of the characters
    // that are Han ideographs, oldest day first.
    static ReviewQueue FromDays(const QList<StatsCharDay>& days);
    // Goes on with the days of `days` from `first` on (invalid: all), which
    // must hold the MedianDays days before it too: they give the median and
    // nothing else. beforeDay is called before each day is observed.
    void Replay(const QList<StatsCharDay>& days, QDate first,
                const std::function<void(QDate)>& beforeDay = {});

    // The cards as bytes, to go on from later; a queue from bytes that are
    // not such is empty and says so.
    QByteArray State() const;
    static std::optional<ReviewQueue> FromState(const QByteArray& state);

    // Whether a character takes part: a Han ideograph (not punctuation).
    static bool Reviews(char16_t ch);

private:
    static constexpr quint32 StateVersion = 1;
    QHash<char16_t, Card> cards;
};
