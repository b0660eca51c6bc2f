#pragma once

#include "stats/statsfigures.h"

#include <QDate>
#include <QList>

// A key or character a weak-spot lesson aimed at, as the statistics keep
// it: the day the lesson was made, the kind of practice (0 English, 1
// Wubi, 2 pinyin), and the character's counts at that moment, over the 30
// days up to it (before) and on that day alone (onDay), so that what came
// after can be told apart even on the same day.
struct StatsTarget
{
    QDate day;
    int practice = 0;
    char16_t ch = 0;
    StatsCount before;
    StatsCount onDay;

    bool operator==(const StatsTarget&) const = default;
};

// How a target has gone since: the counts before it (as kept), after it,
// and day by day from the first day before it on, the day it was aimed at
// split into the part before the lesson and the part after.
struct StatsTargetDay
{
    QDate day;
    bool after = false;
    StatsCount count;
};

struct StatsTargetProgress
{
    StatsTarget target;
    StatsCount after;
    QList<StatsTargetDay> days;
};

// The key a character counts for in a kind of practice: English folds
// capitals onto their letter key; the others keep the character.
char16_t StatsTargetKey(int practice, char16_t ch);

// Each target's progress from the characters' counts day by day (oldest
// first, read from at least 30 days before the earliest target): the
// earliest target of each key and practice only.
QList<StatsTargetProgress> StatsProgress(const QList<StatsTarget>& targets,
                                         const QList<StatsCharDay>& days);
