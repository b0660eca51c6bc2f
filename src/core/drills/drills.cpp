#include "drills.h"

#include "common/programfolder.h"
#include "drills/drilllesson.h"
#include "drills/reviewqueue.h"
#include "lessons/lessoncategory.h"
#include "stats/statsstore.h"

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
        if (std::optional<ReviewQueue> state = ReviewQueue::FromState(kept->state)) {
            queue = *state;
            next = kept->through.addDays(1);
        }
    }
    const QList<StatsCharDay> days =
        store.CharDays(next.isValid() ? next.addDays(-ReviewQueue::MedianDays) : QDate());
    const bool whole = store.Error().isEmpty();
    std::optional<QByteArray> throughYesterday;
    queue.Replay(days, next, [&](QDate day) {
        if (!throughYesterday && day > yesterday) throughYesterday = queue.State();
    });
    if (!throughYesterday) throughYesterday = queue.State();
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
    w.file = File(kind, userName);
    const QByteArray bytes = DrillLesson::Bytes(DrillLesson::Lines(chars, dict, today, familiar));
    if (!CheckedFile::Write(WritablePath(w.file), bytes, &w.error)) w.result = Written::WriteFailed;
    return w;
}

} // namespace

QString Folder(const QString& userName)
{
    return u"Users\\%1\\专项练习\\"_s.arg(userName);
}

QString File(Kind kind, const QString& userName)
{
    switch (kind) {
    case Kind::Review:
        return Folder(userName) + u"今日复习.txt"_s;
    case Kind::Chosen:
        return Folder(userName) + u"练习这些字.txt"_s;
    case Kind::ShortCodes:
        return Folder(userName) + u"简码练习.txt"_s;
    case Kind::Differences:
        break;
    }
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

Written WriteReview(StatsStore& store, const CCodeDict* dict, QDate today, const QString& userName)
{
    Written w;
    if (!store.Open()) {
        w.result = Written::StoreFailed;
        w.message = store.Error();
        return w;
    }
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
    if (hanOnce(chars).isEmpty()) {
        w.result = Written::NothingDue;
        w.message = u"最近 %1 天没有用长码打过的字。"_s.arg(ShortCodeDays);
        return w;
    }
    return WriteShortCodesOf(chars, today, userName);
}

Written WriteShortCodesOf(const QString& chars, QDate today, const QString& userName)
{
    const QString unique = hanOnce(chars);
    if (unique.isEmpty()) return noChars();
    Written w;
    w.file = File(Kind::ShortCodes, userName);
    const QByteArray bytes = DrillLesson::Bytes(DrillLesson::RepeatLines(unique, today));
    if (!CheckedFile::Write(WritablePath(w.file), bytes, &w.error)) w.result = Written::WriteFailed;
    return w;
}

} // namespace Drills
