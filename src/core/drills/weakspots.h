#pragma once

#include "common/codetype.h"
#include "stats/statsfigures.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class CCodeDict;

// "弱项练习": a lesson made from what the learner misses or types slowly in
// their kind of practice. Everything here is a pure function of the
// statistics handed in and the day: the same history and day give the same
// lesson (the day and the targets seed every choice).
namespace WeakSpots {

enum class Practice
{
    English, // the letter keys
    Wubi,    // the radical keys and the characters behind them
    Pinyin,  // the syllables
};

// The practice a lesson category and code type stand for: the English
// categories are English whatever the code type.
Practice PracticeOf(int category, CodeType codeType);
// Whether a run of that category and code type is practice of that kind.
bool Counts(Practice practice, int category, CodeType codeType);

// How far back the statistics are read.
inline constexpr int Days = 30;
// Practice of the kind needed over those days before a lesson is made: less
// tells nothing about the learner.
inline constexpr int MinMinutes = 10;
// Minutes the runs still lack, 0 when there are enough.
int MinutesNeeded(Practice practice, const QList<StatsRun>& runs);

// One key or character a lesson aims at, and how much.
struct Target
{
    char16_t ch = 0;
    double weight = 0;
    bool operator==(const Target&) const = default;
};

// --- English ---------------------------------------------------------------

// A letter met fewer times than this tells nothing of its own; missed
// fewer than MinMissed times, it is not missed more than chance explains.
inline constexpr int MinTyped = 10;
inline constexpr int MinMissed = 2;
// Letters taken at most, and how many letters must be measured for the
// learner's own medians to mean anything.
inline constexpr int MaxKeys = 4;
inline constexpr int MinMeasuredKeys = 5;
// Weak: missed at least MissFactor times the learner's median rate, by
// more than chance explains (MissSignificance standard deviations of the
// median rate over its count), or a median time at least SlowFactor times
// the learner's median.
inline constexpr double MissFactor = 1.5;
inline constexpr double MissSignificance = 2.5;
inline constexpr double SlowFactor = 1.3;
// One page of an English test, in characters, and the length of a line.
inline constexpr int PageChars = 600;
inline constexpr int LineChars = 60;
// Words aimed at the weak keys before each easy one, which keeps a rhythm.
inline constexpr int TargetRun = 3;
// The words of each key drawn from: those holding it most densely.
inline constexpr int PoolSize = 40;

// The letter keys (lower case; capitals count for their key) of the
// characters' counts day by day, weakest first. A key's weight is how far
// it lies below the learner's own medians: its miss rate over the median
// rate, in units of that rate, plus its median time (of the days' averages,
// weighed by how often each day timed it) over the median of all keys'.
QList<Target> WeakKeys(const QList<StatsCharDay>& days);

// The plain words of a word list (one to a line, "#" starts a comment).
QStringList ReadWords(const QByteArray& utf8);

// About PageChars characters of words in lines of about LineChars: words
// dense in the weak keys, each key as often as its weight asks, with an
// easy word (none of the keys, of two to four letters) after every TargetRun of them. Without keys,
// an ordinary lesson: words of everyday length mixed by the day.
QStringList EnglishLines(const QList<Target>& keys, const QStringList& words, QDate day);

// --- Chinese ---------------------------------------------------------------

// Characters taken at most.
inline constexpr int MaxChars = 12;
// Radical keys and syllables taken at most.
inline constexpr int MaxRadicalKeys = 5;
inline constexpr int MaxSyllables = 6;
// Common characters shown with each radical key or syllable.
inline constexpr int CharsPerGroup = 15;

// A character is weak when missed or typed the long way at least
// MinMisses times, and in at least MinMissRate of the times it was met.
inline constexpr int MinMisses = 2;
inline constexpr double MinMissRate = 0.1;

// The weak Han characters: those missed or typed with more keys than their
// shortest code, by how often (misses and long codes added), most first.
QList<Target> WeakChars(const QList<StatsCharRow>& rows);

// Characters and words the learner is likely to meet, most common first:
// what the basic practice lessons teach.
struct Common
{
    QString chars;
    QStringList words;
};

// The radical keys behind the characters: the letters of each one's Wubi
// code, weighed by the character's weight, heaviest first.
QList<Target> RadicalKeys(const QList<Target>& chars, const CCodeDict& dict);

// Grouped as the basic practice lessons are: each radical key's radicals
// (version 86 or 98), the weak characters with words holding them, each
// key's common characters whose code holds it, then common words of two,
// three and four characters holding those characters.
QStringList WubiLines(const QList<Target>& chars, const QList<Target>& keys, int version,
                      const CCodeDict& dict, const Common& common, QDate day);

// A syllable a lesson aims at.
struct Syllable
{
    QString text;
    double weight = 0;
    bool operator==(const Syllable&) const = default;
};

// The syllables of the characters (their readings in the pinyin
// dictionary), weighed by the characters' weights, heaviest first.
QList<Syllable> WeakSyllables(const QList<Target>& chars, const CCodeDict& dict);

// Each syllable's common characters, the weak characters with words
// holding them, then common words holding the syllables' characters.
QStringList PinyinLines(const QList<Target>& chars, const QList<Syllable>& syllables,
                        const CCodeDict& dict, const Common& common, QDate day);

} // namespace WeakSpots
