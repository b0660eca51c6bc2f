#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CCodeDict;

// The characters and words a learner moving between Wubi 86 and Wubi 98
// types differently: their shown codes differ between the two
// dictionaries. The build writes them as a lesson (五笔86→98差异).
namespace WubiDifferences {

// The lesson holds the most frequent ones only: past these the codes that
// changed are those of rare characters and words.
inline constexpr int Limit = 1000;
// Items to a line: one group to learn at a time.
inline constexpr int GroupSize = 20;

struct Entry
{
    QString text;
    QString code86;
    QString code98;
    double weight = 0;
};

// Every key of both dictionaries whose codes differ, made of Han
// ideographs only (of `characters` only, when given: the standard list a
// lesson teaches) and used at all by the frequencies (rime weights, see
// ReadRimeWeights), most frequent first (ties by text), at most limit.
QList<Entry> Find(const CCodeDict& wubi86, const CCodeDict& wubi98,
                  const QHash<QString, double>& weights, int limit = Limit,
                  const QSet<QChar>& characters = {});

// The lesson's lines: GroupSize texts to a line, separated by blanks.
QStringList Lines(const QList<Entry>& entries);

} // namespace WubiDifferences
