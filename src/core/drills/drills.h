#pragma once

#include "common/checkedfile.h"
#include "common/codetype.h"

#include <QDate>
#include <QString>

class CCodeDict;
class StatsStore;

// The lessons the program makes for a learner on request. They are
// ordinary lesson files in the learner's own folder, beside the
// wrong-character collection, written afresh each time they are asked for.
namespace Drills {

enum class Kind
{
    Review,      // "今日复习": the weak characters due today
    Differences, // "五笔86→98差异": made by the build, nothing to write
    Chosen,      // "练习这些字": the characters the statistics window shows
    ShortCodes,  // "简码练习": characters typed with more keys than their code
    WeakSpots,   // "弱项练习": the keys, radicals or syllables the learner is weak on
};

// How far back the short-code drill looks, and how many characters it takes.
inline constexpr int ShortCodeDays = 30;
inline constexpr int ShortCodeChars = 20;

// "Users\<name>\专项练习\"
QString Folder(const QString& userName);
// The drill's file relative to the program folder.
QString File(Kind kind, const QString& userName);
// What the course dialog calls it, and what it says of a drill made anew
// each time (empty for one whose file it can show).
QString Caption(Kind kind);
QString About(Kind kind);

// The category a drill is typed in for a code type: the Wubi basic
// practice of its version, whose keyboard shows each code; with pinyin,
// 错字重练.
int PracticeCategory(CodeType codeType);
// The category weak-spot practice is typed in: English in the basic key
// practice (its keyboard shows the keys), Chinese as PracticeCategory.
int WeakSpotsCategory(int category, CodeType codeType);

struct Written
{
    enum Result
    {
        Ok,
        NothingDue,  // "今天没有需要复习的字。", or nothing typed the long way
        NoChars,     // nothing to make a lesson of
        StoreFailed, // message says why
        WriteFailed, // error says why
    };
    Result result = Ok;
    QString file; // relative to the program folder
    // Minutes of practice still needed before a weak-spot lesson is made.
    int minutesNeeded = 0;
    QString message;
    WriteError error;
};

// "今日复习": the characters the review queue has due on `today`, with
// words of dict that hold them.
Written WriteReview(StatsStore& store, const CCodeDict* dict, QDate today, const QString& userName);

// "练习这些字": a lesson of the given characters (Han ideographs only, each
// once, in the given order).
Written WriteChosen(const QString& chars, StatsStore& store, const CCodeDict* dict, QDate today,
                    const QString& userName);

// "简码练习" from the statistics: the characters most often typed with more
// keys than their shortest code over the last ShortCodeDays days.
Written WriteShortCodes(StatsStore& store, QDate today, const QString& userName);

// "弱项练习" for the practice of the learner's lesson category and code
// type (WeakSpots::PracticeOf), from the statistics of the last
// WeakSpots::Days days, with dict the code type's dictionary. Too little
// practice of that kind gives NothingDue, its message saying how many more
// minutes are needed. What it aims at is kept in the statistics
// (StatsStore::WriteTargets), so the window can show how it went since.
Written WriteWeakSpots(StatsStore& store, int category, CodeType codeType, const CCodeDict* dict,
                       QDate today, const QString& userName);

// "简码练习" of the given characters (Han ideographs, each once).
Written WriteShortCodesOf(const QString& chars, QDate today, const QString& userName);

} // namespace Drills
