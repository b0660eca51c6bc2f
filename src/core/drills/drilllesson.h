#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class CCodeDict;

// The text of a lesson made for a learner from chosen characters.
namespace DrillLesson {

// Words of the dictionary shown with each character.
inline constexpr int WordsPerChar = 2;
// Characters with their words on one line.
inline constexpr int GroupsPerLine = 4;
// Characters to a line in the mixed part.
inline constexpr int MixedPerLine = 15;

// The lesson's lines: each character followed by up to WordsPerChar real
// words of the dictionary that hold it (two to four Han characters), then
// all the characters again in an order mixed by the day. Of the words that
// hold a character, those whose other characters the learner has typed
// most often (familiar: times typed) come first, so that the words are
// ones the learner can read; among equals the day decides. The same
// characters, dictionary, counts and day give the same lines. No
// dictionary: the characters alone.
QStringList Lines(const QString& chars, const CCodeDict* dict, QDate day,
                  const QHash<char16_t, qint64>& familiar = {});

// Characters to be typed by their short codes: each RepeatCount times,
// RepeatsPerLine characters to a line, then all of them mixed by the day.
inline constexpr int RepeatCount = 3;
inline constexpr int RepeatsPerLine = 5;
QStringList RepeatLines(const QString& chars, QDate day);

// A number made from the day and the text, the same on every machine
// (unlike qHash): what a drill's choices are seeded with.
quint32 Seed(QDate day, QStringView text);

// A lesson file as the program writes its own: FF FE, then the lines in
// UTF-16LE separated by CR LF, no line break after the last.
QByteArray Bytes(const QStringList& lines);

} // namespace DrillLesson
