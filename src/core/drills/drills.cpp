/*
 * Makes practice lessons from a learner's typing statistics and writes each to a fixed path. The
 * writing functions choose characters, have DrillLesson or WeakSpots turn them into lines, encode
 * these with DrillLesson::Bytes and save them; the outcome comes back in a Written, which tells
 * "nothing to practise" apart from a failed read or write. The statistics store is the shared
 * state: lessons chosen from it open it first, and it also receives the review checkpoint and the
 * targets of a weak-spots lesson.
 */
#include "drills.h"

#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drilllesson.h"
#include "drills/reviewqueue.h"
#include "drills/weakspots.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "stats/statsstore.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Drills {

namespace {

// How often the learner has typed each character: the words shown with a
// drill's characters are made of familiar ones first.
QHash<char16_t, qint64> familiarChars(StatsStore& store)
{
    QHash<char16_t, qint64> counts;
    for (const StatsCharRow& row : store.Chars(QDate()))
        counts.insert(row.ch, row.count.typed);
    return counts;
}

// The Han ideographs of chars, each once, in their order.
QString hanOnce(const QString& chars)
{
    // The linear search for duplicates also keeps the first place of a character, so an order by
    // urgency or rank survives.
    QString unique;
    for (QChar c : chars)
        if (ReviewQueue::Reviews(c.unicode()) && !unique.contains(c)) unique += c;
    return unique;
}

// The review queue on `today`. The queue up to yesterday is kept in the
// statistics file (a write to that day or before drops it), so that only
// the days since, and the MedianDays days before them, are read again.
ReviewQueue reviewQueue(StatsStore& store, QDate today)
{
    const QString name = u"review"_s;
    const QDate yesterday = today.addDays(-1);
    ReviewQueue queue;
    QDate next; // the first day the kept queue has not seen
    if (const std::optional<StatsCheckpoint> kept = store.Checkpoint(name);
        kept && kept->through <= yesterday) {
        // A state that cannot be read back leaves next invalid, which means a replay from the
        // first day on. The same happens to a checkpoint reaching past yesterday, as after the
        // clock was set back.
        if (std::optional<ReviewQueue> state = ReviewQueue::FromState(kept->state)) {
            queue = *state;
            next = kept->through.addDays(1);
        }
    }
    const QList<StatsCharDay> days =
        store.CharDays(next.isValid() ? next.addDays(-ReviewQueue::MedianDays) : QDate());
    // Noted right after the read: a queue built from a partial read must not be kept as if it had
    // seen all the days.
    const bool whole = store.Error().isEmpty();
    std::optional<QByteArray> throughYesterday;
    // Today is still being typed, so the state to keep is taken when the replay reaches the first
    // day after yesterday. This needs Replay to call back before it counts that day.
    queue.Replay(days, next, [&](QDate day) {
        if (!throughYesterday && day > yesterday) throughYesterday = queue.State();
    });
    // No day after yesterday was replayed, so the final state is the one through yesterday.
    if (!throughYesterday) throughYesterday = queue.State();
    // Example: today is the 10th and the kept queue ends on the 7th, so next is the 8th and the
    // state through the 9th is saved. Had it ended on the 9th, next would be today and there would
    // be nothing new to save. A failed save is ignored, as the queue itself is complete.
    if (whole && (!next.isValid() || next <= yesterday))
        (void)store.SaveCheckpoint(name, StatsCheckpoint{yesterday, *throughYesterday});
    return queue;
}

Written noChars()
{
    Written w;
    w.result = Written::NoChars;
    w.message = u"这里没有可以练习的汉字。"_s;
    return w;
}

Written write(Kind kind, const QString& chars, StatsStore& store, const CCodeDict* dict,
              QDate today, const QString& userName)
{
    Written w;
    const QHash<char16_t, qint64> familiar = familiarChars(store);
    // Set before writing, so the caller can name the file when the write fails too.
    w.file = File(kind, userName);
    const QByteArray bytes = DrillLesson::Bytes(DrillLesson::Lines(chars, dict, today, familiar));
    if (!CheckedFile::Write(WritablePath(w.file), bytes, &w.error)) w.result = Written::WriteFailed;
    return w;
}

} // namespace

QString Folder(const QString& userName)
{
    // Relative path with backslashes; it goes through WritablePath before a file is written.
    return u"Users\\%1\\专项练习\\"_s.arg(userName);
}

QString File(Kind kind, const QString& userName)
{
    // The names hold no date, so each new lesson of a kind goes to the same path as the one
    // before.
    switch (kind) {
    case Kind::Review:
        return Folder(userName) + u"今日复习.txt"_s;
    case Kind::Chosen:
        return Folder(userName) + u"练习这些字.txt"_s;
    case Kind::ShortCodes:
        return Folder(userName) + u"简码练习.txt"_s;
    case Kind::WeakSpots:
        return Folder(userName) + u"弱项练习.txt"_s;
    case Kind::Differences:
        break;
    }
    // The one lesson outside the user's folder: userName has no effect on it, and none of the
    // functions here write it.
    return u"Data\\五笔打字\\五笔86→98差异.txt"_s;
}

QString Caption(Kind kind)
{
    switch (kind) {
    case Kind::Review:
        return u"今日复习"_s;
    case Kind::Chosen:
        return u"练习这些字"_s;
    case Kind::ShortCodes:
        return u"简码练习"_s;
    case Kind::WeakSpots:
        return u"弱项练习"_s;
    case Kind::Differences:
        break;
    }
    return u"五笔86→98差异"_s;
}

QString About(Kind kind)
{
    switch (kind) {
    case Kind::Review:
        return u"今日复习：打错过或打得慢的字，按间隔复习（第 1、2、4、8、16 天），"
               u"把今天到期的字和含有它们的词编成一课。\n\n"
               u"每次选择都按到今天为止的学习统计重新生成。"_s;
    case Kind::Chosen:
        return u"学习统计里列出的最慢、最常错的字，和含有它们的词。"_s;
    case Kind::ShortCodes:
        return u"简码练习：最近 30 天里用长码打的字（比它最短的编码多打了键），"
               u"每个字连打几遍，照着提示的简码打。\n\n"
               u"每次选择都按学习统计重新生成。"_s;
    case Kind::WeakSpots:
        return u"弱项练习：按最近 30 天的学习统计，找出你最常错、最慢的键（英文），"
               u"或常错、常用长码打的字背后的字根（五笔）和音节（拼音），"
               u"用含有它们的单词、字和词编成一课。\n\n"
               u"按当前练习的种类（英文、五笔或拼音）生成；每次选择都重新生成。"
               u"练过以后，学习统计里的“弱项进步”一页显示这些键和字练习前后的变化。"_s;
    case Kind::Differences:
        break;
    }
    return {};
}

int PracticeCategory(CodeType codeType)
{
    switch (codeType) {
    case CodeType::Wubi86:
        return CatWbBase86;
    case CodeType::Wubi98:
        return CatWbBase98;
    case CodeType::Pinyin:
        break;
    }
    return CatWrongWord;
}

int WeakSpotsCategory(int category, CodeType codeType)
{
    // Decided by PracticeOf, as in WriteWeakSpots, so that the category agrees with the kind of
    // lesson written.
    return WeakSpots::PracticeOf(category, codeType) == WeakSpots::Practice::English
               ? int(CatBaseKey)
               : PracticeCategory(codeType);
}

namespace {

Written missing(const QString& relative)
{
    Written w;
    w.result = Written::NoChars;
    w.message = u"找不到弱项练习要用的文件“%1”。"_s.arg(relative);
    return w;
}

// The text of a file of the program folder, empty when it cannot be read.
QString programText(const QString& relative)
{
    QFile file(NativePath(relative));
    QString text, encoding;
    // The size is capped at 1 GiB before the cast, since a quint32 would wrap from 4 GiB on.
    if (!file.open(QIODevice::ReadOnly) ||
        !ReadLessonText(file, quint32(qMin<qint64>(file.size(), 1 << 30)), false, text, encoding))
        return {};
    return text;
}

// The characters and words the basic practice of a Wubi version teaches,
// most common first.
WeakSpots::Common commonOf(CodeType codeType)
{
    // Whatever is not Wubi98 reads the 86 folder, and that includes Pinyin.
    const QString folder = codeType == CodeType::Wubi98
                               ? u"Data\\五笔打字\\五笔基础98版\\基础练习\\"_s
                               : u"Data\\五笔打字\\五笔基础86版\\基础练习\\"_s;
    WeakSpots::Common common;
    // The order of the files is the ranking: the first 1500 characters come before the next 1500.
    // A file that cannot be read just adds nothing.
    for (const QString& name : {u"09.（1500常用字）.txt"_s, u"10.（次1500常用字）.txt"_s})
        common.chars += programText(folder + name).remove(QRegularExpression(u"\\s"_s));
    for (const QString& name : {u"05.双字词组.txt"_s, u"06.三字词组.txt"_s, u"07.四字词组.txt"_s})
        common.words +=
            programText(folder + name).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    return common;
}

} // namespace

Written WriteWeakSpots(StatsStore& store, int category, CodeType codeType, const CCodeDict* dict,
                       QDate today, const QString& userName)
{
    using namespace WeakSpots;
    Written w;
    if (!store.Open()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
    const Practice practice = PracticeOf(category, codeType);
    // Today counts as one of the days: were Days 30, the range would be today and the 29 days
    // before it.
    const QDate from = today.addDays(1 - Days);
    w.minutesNeeded = MinutesNeeded(practice, store.Runs(from));
    // Must come before the test of minutesNeeded, or a failed read could pass for too little
    // practice.
    if (!store.Error().isEmpty()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
    if (w.minutesNeeded > 0) {
        w.result = Written::NothingDue;
        w.message =
            u"最近 %1 天的练习还不够，看不出弱项。再练习 %2 分钟以后就可以生成弱项练习了。"_s
                .arg(Days)
                .arg(w.minutesNeeded);
        return w;
    }
    QList<Target> targets;
    QStringList lines;
    // The counts the targets are kept with: over the days read, and today's.
    QHash<char16_t, StatsCount> before, onDay;
    // Picks out today's share of the counts; "before" covers the whole range, today included.
    const auto countToday = [&onDay, today](const QList<StatsCharDay>& days, int practice) {
        for (const StatsCharDay& d : days)
            if (d.day == today) onDay[StatsTargetKey(practice, d.ch)].Add(d.count);
    };
    if (practice == Practice::English) {
        const QString wordsFile = u"Data\\words\\english.txt"_s;
        QFile file(NativePath(wordsFile));
        const QStringList words =
            file.open(QIODevice::ReadOnly) ? ReadWords(file.readAll()) : QStringList();
        // An unreadable list and one without words end alike.
        if (words.isEmpty()) return missing(wordsFile);
        // The letters alone: a Chinese learner's day holds a thousand characters.
        const QList<StatsCharDay> days = store.CharDays(from, u'A', u'z');
        // Both hashes are read back by t.ch at the end, so the letters have to be filed under the
        // key StatsTargetKey gives. Characters sharing a key are added up.
        for (const StatsCharDay& d : days)
            before[StatsTargetKey(int(practice), d.ch)].Add(d.count);
        countToday(days, int(practice));
        targets = WeakKeys(days);
        lines = EnglishLines(targets, words, today);
    } else {
        // Only this branch needs the dictionary, which is dereferenced below; English drills work
        // with a null one.
        if (!dict || !dict->IsLoaded()) return noChars();
        const QList<StatsCharRow> sums = store.Chars(from);
        targets = WeakChars(sums);
        if (targets.isEmpty()) {
            w.result = Written::NothingDue;
            w.message =
                u"最近 %1 天没有打错过字，也没有用长码打过字，没有需要练的弱项。"_s.arg(Days);
            return w;
        }
        // Insert replaces rather than adds, so this relies on one row per character.
        for (const StatsCharRow& r : sums)
            before.insert(r.ch, r.count);
        // The sums above carry no day, so today's counts take a second read.
        countToday(store.CharDays(today), int(practice));
        const Common common = commonOf(codeType);
        // Only the characters are required; missing word files still give a lesson.
        if (common.chars.isEmpty()) return missing(u"基础练习"_s);
        if (practice == Practice::Wubi)
            lines = WubiLines(targets, RadicalKeys(targets, *dict),
                              codeType == CodeType::Wubi98 ? 98 : 86, *dict, common, today);
        else
            lines = PinyinLines(targets, WeakSyllables(targets, *dict), *dict, common, today);
    }
    // Covers the reads since the last check, and stands before the write so that an existing
    // lesson is not replaced by one made from partial counts.
    if (!store.Error().isEmpty()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
    w.file = File(Kind::WeakSpots, userName);
    if (!CheckedFile::Write(WritablePath(w.file), DrillLesson::Bytes(lines), &w.error)) {
        w.result = Written::WriteFailed;
        return w;
    }
    // The lesson stands without them; only the window's progress would lack it.
    QList<StatsTarget> kept;
    // Reached only once the file is written, so no targets are recorded for a lesson the learner
    // never got. A target not typed today gets an empty count for the day.
    for (const Target& t : targets)
        kept << StatsTarget{today, int(practice), t.ch, before.value(t.ch), onDay.value(t.ch)};
    store.WriteTargets(kept);
    return w;
}

Written WriteReview(StatsStore& store, const CCodeDict* dict, QDate today, const QString& userName)
{
    Written w;
    if (!store.Open()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
    // The characters keep the order in which Due returns them, and the lesson follows it.
    QString due;
    for (const ReviewQueue::Card& card : reviewQueue(store, today).Due(today))
        due += QChar(card.ch);
    if (due.isEmpty()) {
        w.result = Written::NothingDue;
        w.message = u"今天没有需要复习的字。"_s;
        return w;
    }
    return write(Kind::Review, due, store, dict, today, userName);
}

Written WriteChosen(const QString& chars, StatsStore& store, const CCodeDict* dict, QDate today,
                    const QString& userName)
{
    // The characters come from the caller alone; the store serves to rank the words shown with
    // them.
    const QString unique = hanOnce(chars);
    if (unique.isEmpty()) return noChars();
    return write(Kind::Chosen, unique, store, dict, today, userName);
}

Written WriteShortCodes(StatsStore& store, QDate today, const QString& userName)
{
    Written w;
    if (!store.Open()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
    QString chars;
    for (const StatsCharRow& row :
         StatsLongWay(store.Chars(today.addDays(1 - ShortCodeDays)), ShortCodeChars))
        chars += QChar(row.ch);
    // Tested here only to give a message of its own, since WriteShortCodesOf would answer with the
    // general one. It filters again, so chars is passed on as it is.
    if (hanOnce(chars).isEmpty()) {
        w.result = Written::NothingDue;
        w.message = u"最近 %1 天没有用长码打过的字。"_s.arg(ShortCodeDays);
        return w;
    }
    return WriteShortCodesOf(chars, today, userName);
}

Written WriteShortCodesOf(const QString& chars, QDate today, const QString& userName)
{
    // Needs neither store nor dictionary, because the lines repeat single characters and show no
    // words.
    const QString unique = hanOnce(chars);
    if (unique.isEmpty()) return noChars();
    Written w;
    w.file = File(Kind::ShortCodes, userName);
    const QByteArray bytes = DrillLesson::Bytes(DrillLesson::RepeatLines(unique, today));
    if (!CheckedFile::Write(WritablePath(w.file), bytes, &w.error)) w.result = Written::WriteFailed;
    return w;
}

} // namespace Drills
