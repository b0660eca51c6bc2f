/*
 * Turns practice records into figures to show or export: day totals merged into weeks, character
 * rows filtered and ranked, axis labels thinned out, and runs written as CSV text. The functions
 * work on their arguments alone; the one thing kept between calls is the key table that StatsKeyOf
 * builds on first use. For CSV the header comes first and once, and rows may then follow in one
 * piece or in several.
 */
#include "statsfigures.h"

#include "aids/keyboardmodel.h"
#include "lessons/lessoncategory.h"
#include "typing/pagelayout.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

QDate StatsWeekOf(QDate day)
{
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday moves back two days (1 - 3) and a
    // Sunday six.
    return day.addDays(1 - day.dayOfWeek());
}

QList<StatsPeriod> StatsByWeek(const QList<StatsPeriod>& days)
{
    QList<StatsPeriod> weeks;
    for (const StatsPeriod& day : days) {
        const QDate monday = StatsWeekOf(day.first);
        // Searching by Monday lets the days come in any order; a week without days gets no entry.
        auto at = std::find_if(weeks.begin(), weeks.end(),
                               [&](const StatsPeriod& w) { return w.first == monday; });
        if (at == weeks.end()) {
            StatsPeriod week;
            week.first = monday;
            weeks.append(week);
            // The append may move the list's storage, so the iterator has to be taken afresh.
            at = weeks.end() - 1;
        }
        at->runs += day.runs;
        at->characters += day.characters;
        at->right += day.right;
        at->timedRight += day.timedRight;
        at->seconds += day.seconds;
        at->coded += day.coded;
        at->codeKeys += day.codeKeys;
    }
    std::sort(weeks.begin(), weeks.end(),
              [](const StatsPeriod& a, const StatsPeriod& b) { return a.first < b.first; });
    return weeks;
}

QList<StatsCharRow> StatsSlowest(QList<StatsCharRow> rows, int count, int minTimed)
{
    // The list came by value, so dropping and sorting rows leaves the caller's own untouched.
    rows.removeIf([minTimed](const StatsCharRow& r) { return r.count.timed < minTimed; });
    std::sort(rows.begin(), rows.end(), [](const StatsCharRow& a, const StatsCharRow& b) {
        const double x = a.count.AverageMs(), y = b.count.AverageMs();
        // Equal averages fall back to the character, which keeps the order fixed although
        // std::sort is not stable.
        return x != y ? x > y : a.ch < b.ch;
    });
    if (rows.size() > count) rows.resize(count);
    return rows;
}

QList<StatsCharRow> StatsMostMissed(QList<StatsCharRow> rows, int count)
{
    rows.removeIf([](const StatsCharRow& r) { return r.count.missed == 0; });
    std::sort(rows.begin(), rows.end(), [](const StatsCharRow& a, const StatsCharRow& b) {
        // The count outranks the rate: 5 misses in 50 come before 4 misses in 5.
        if (a.count.missed != b.count.missed) return a.count.missed > b.count.missed;
        const double x = a.count.MissRate(), y = b.count.MissRate();
        return x != y ? x > y : a.ch < b.ch;
    });
    if (rows.size() > count) rows.resize(count);
    return rows;
}

QList<StatsCharRow> StatsLongWay(QList<StatsCharRow> rows, int count)
{
    rows.removeIf([](const StatsCharRow& r) { return r.count.longWay == 0; });
    std::sort(rows.begin(), rows.end(), [](const StatsCharRow& a, const StatsCharRow& b) {
        // Rows with equal counts are ordered by keys per character, highest first, then by the
        // character.
        if (a.count.longWay != b.count.longWay) return a.count.longWay > b.count.longWay;
        const double x = a.count.KeysPerChar(), y = b.count.KeysPerChar();
        return x != y ? x > y : a.ch < b.ch;
    });
    if (rows.size() > count) rows.resize(count);
    return rows;
}

QStringList StatsDayLabels(const QList<QDate>& days, int shown)
{
    // Only the two ends are compared, so the days must be in date order.
    const bool years = !days.isEmpty() && days.first().year() != days.last().year();
    const QString format = years ? u"yyyy-MM-dd"_s : u"MM-dd"_s;
    // Rounding up keeps the labels within shown: 30 days with shown 7 give step 5 and six labels.
    // The outer qMax keeps the step from being 0 for an empty list.
    const qsizetype step = qMax<qsizetype>(1, (days.size() + shown - 1) / qMax(1, shown));
    QStringList labels;
    labels.reserve(days.size());
    // Days between steps get an empty label, so labels and days share their indexes.
    for (qsizetype i = 0; i < days.size(); ++i)
        labels << (i % step == 0 ? days[i].toString(format) : QString());
    return labels;
}

QString StatsCharText(char16_t ch)
{
    switch (ch) {
    case u' ':
        return u"空格"_s;
    case u'\r':
        return u"回车"_s;
    case u'\t':
        return u"Tab"_s;
    case 0x3000:
        return u"全角空格"_s;
    default:
        return QString(QChar(ch));
    }
}

char16_t StatsKeyOf(int kind, char16_t ch)
{
    // This check also keeps both indexes of the table lookup in range; 0 means no key.
    if ((kind != 0 && kind != 1) || ch >= 256) return 0;
    // A shifted character lies on the key of its unshifted one.
    static const auto tables = [] {
        std::array<std::array<char16_t, 256>, 2> keys{};
        for (int k = 0; k < 2; ++k) {
            const KeyTable& table = KeyboardModel::Keys(k);
            for (int c = 0; c < 256; ++c) {
                const KeyRecord& r = table[size_t(c)];
                if (!r.HasKey() || r.shifted) continue;
                // Characters with the same rectangle share a key. If a is unshifted and A has its
                // rectangle, both entries become a. Where several unshifted characters share one,
                // the lowest code wins, as filled entries are kept.
                for (int d = 0; d < 256; ++d) {
                    const KeyRecord& s = table[size_t(d)];
                    if (s.HasKey() && s.x == r.x && s.y == r.y && s.w == r.w && s.h == r.h &&
                        keys[size_t(k)][size_t(d)] == 0)
                        keys[size_t(k)][size_t(d)] = char16_t(c);
                }
            }
        }
        return keys;
    }();
    return tables[size_t(kind)][ch];
}

namespace {

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones go on, so a,"b" becomes "a,""b""".
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString codeTypeName(CodeType codeType)
{
    switch (codeType) {
    case CodeType::Wubi86:
        return u"五笔86版"_s;
    case CodeType::Wubi98:
        return u"五笔98版"_s;
    case CodeType::Pinyin:
        return u"全拼"_s;
    }
    // A value outside the named code types is written as its number.
    return QString::number(int(codeType));
}

} // namespace

QByteArray StatsRunsCsv(const QList<StatsRun>& runs)
{
    return StatsRunsCsvHeader() + StatsRunsCsvRows(runs);
}

QByteArray StatsRunsCsvHeader()
{
    // The leading U+FEFF marks the text as UTF-8 for spreadsheet programs. The column order must
    // match the fields in StatsRunsCsvRows.
    return u"\uFEFF开始时间,结束时间,课程,类别,视图模式,编码类型,字符数,错误数,退格数,"
           u"用时(秒),速度(字符/分),正确率(%),暂停(秒),完成\r\n"_s.toUtf8();
}

QByteArray StatsRunsCsvRows(const QList<StatsRun>& runs)
{
    const QString timeFormat = u"yyyy-MM-dd HH:mm:ss"_s;
    QString text;
    for (const StatsRun& r : runs) {
        // The range check comes before the table is indexed; an unknown category is written as its
        // number.
        const QString category = r.category >= 0 && r.category < CategoryCount
                                     ? StandardLessonCategories()[size_t(r.category)].caption
                                     : QString::number(r.category);
        // QString::number writes a decimal point in any locale, so no number can split a column. A
        // pause of 1500 ms becomes 1.5.
        const QStringList fields = {
            r.start.toString(timeFormat),
            r.end.toString(timeFormat),
            csvField(r.lesson),
            csvField(category),
            PageLayout::ViewModeName(r.viewMode),
            codeTypeName(r.codeType),
            QString::number(r.characters),
            QString::number(r.errors),
            QString::number(r.backspaces),
            QString::number(r.seconds),
            QString::number(r.speed),
            QString::number(r.accuracy, 'f', 2),
            QString::number(double(r.pausedMs) / 1000, 'f', 1),
            r.completed ? u"是"_s : u"否"_s,
        };
        // Each row ends its own line, so separately made batches can be joined as they are.
        text += fields.join(u',') + u"\r\n"_s;
    }
    return text.toUtf8();
}
