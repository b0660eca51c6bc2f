/*
 * Shows the practised targets in one table and, below it, the days of the selected one. Load reads
 * the store, keeps the result in progress and fills the upper table; showDays takes the lower
 * table's rows from progress, both at the end of Load and whenever the current row changes. Small
 * helpers format the cells for both tables.
 */
#include "weakprogress.h"

#include "stats/statsstore.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QTableWidget* table(const QString& objectName, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setObjectName(objectName);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return t;
}

void setRow(QTableWidget* t, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item and deletes the one it replaces, so refilling a
        // row does not leak.
        t->setItem(row, column, item);
    }
}

// A dash where nothing was counted, so that no rate seems measured.
QString rate(const StatsCount& c)
{
    return c.typed > 0 ? u"%1 %"_s.arg(c.MissRate() * 100, 0, 'f', 1) : u"—"_s;
}

QString seconds(const StatsCount& c)
{
    // Depends on timed rather than typed, so a row can show a miss rate and still have a dash
    // here.
    return c.timed > 0 ? QString::number(c.AverageMs() / 1000, 'f', 2) : u"—"_s;
}

QString practiceName(int practice)
{
    switch (practice) {
    case 0:
        return u"英文"_s;
    case 1:
        return u"五笔"_s;
    // Any value but 0 and 1 gets this name, so a further kind of practice needs its own case.
    default:
        return u"拼音"_s;
    }
}

} // namespace

WeakProgress::WeakProgress(QWidget* parent) : QWidget(parent)
{
    empty = new QLabel(u"还没有做过弱项练习。弱项练习按最近 30 天的统计找出最常错、最慢的键或字，"
                       u"编成一课；练过以后，这里显示它们练习前后的错误率和用时。"_s);
    empty->setObjectName(u"weakEmpty"_s);
    empty->setWordWrap(true);
    targets = table(u"weakTargets"_s,
                    {u"键/字"_s, u"练习"_s, u"第一次练"_s, u"之前错误率"_s, u"之后错误率"_s,
                     u"之前用时(秒)"_s, u"之后用时(秒)"_s, u"之后次数"_s});
    days =
        table(u"weakDays"_s, {u"日期"_s, u"练习前后"_s, u"次数"_s, u"错误率"_s, u"平均用时(秒)"_s});
    auto* targetsLabel = new QLabel(u"弱项练习练过的键和字(&A):"_s);
    targetsLabel->setBuddy(targets);
    auto* daysLabel = new QLabel(u"选中的键或字每天的变化(&Y):"_s);
    daysLabel->setBuddy(days);
    auto* note = new QLabel(u"“之前”是第一次练它之前 30 天，“之后”从那一课开始算起；"
                            u"同一天里练习前打的算在“之前”。"_s);
    note->setWordWrap(true);
    practiseButton = new QPushButton(u"弱项练习(&X)"_s);
    practiseButton->setObjectName(u"weakSpots"_s);
    // Keeps Enter in the surrounding dialog from pressing this button.
    practiseButton->setAutoDefault(false);
    practiseButton->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(empty);
    layout->addWidget(targetsLabel);
    layout->addWidget(targets, 2);
    layout->addWidget(daysLabel);
    layout->addWidget(days, 3);
    layout->addWidget(note);
    connect(targets, &QTableWidget::currentCellChanged, this, [this](int row) { showDays(row); });
}

bool WeakProgress::Load(StatsStore& store)
{
    const QList<StatsTarget> kept = store.Targets();
    // Kept before the second read, so that a failure of either one makes Load return false while
    // whatever was read is still shown.
    bool ok = store.Error().isEmpty();
    QList<StatsCharDay> charDays;
    if (!kept.isEmpty()) {
        // min_element needs a non-empty list here, since its result is dereferenced at once.
        const QDate first =
            std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
                return a.day < b.day;
            })->day;
        // Reaches back 30 days counting the lesson's own day: for an earliest lesson on 30 June,
        // reading starts on 1 June.
        charDays = store.CharDays(first.addDays(-29));
        ok = ok && store.Error().isEmpty();
    }
    // Replaced before the table is resized, because dropping rows can move the current cell and so
    // call showDays, which reads progress.
    progress = StatsProgress(kept, charDays);
    empty->setVisible(progress.isEmpty());
    targets->setRowCount(int(progress.size()));
    for (int i = 0; i < progress.size(); ++i) {
        const StatsTargetProgress& p = progress[i];
        setRow(targets, i,
               {StatsCharText(p.target.ch), practiceName(p.target.practice),
                p.target.day.toString(u"yyyy-MM-dd"_s), rate(p.target.before), rate(p.after),
                seconds(p.target.before), seconds(p.after), QString::number(p.after.typed)});
    }
    if (!progress.isEmpty()) targets->setCurrentCell(0, 0);
    // Called directly because setCurrentCell signals nothing when the current cell is already the
    // first one, as on a reload, and because an empty list must clear the days.
    showDays(progress.isEmpty() ? -1 : 0);
    return ok;
}

void WeakProgress::showDays(int row)
{
    // Row numbers of the targets table are indexes into progress, so that table must stay in
    // Load's order. A row outside the list, such as -1 for no current cell, empties the days
    // table.
    const QList<StatsTargetDay> shown =
        row >= 0 && row < progress.size() ? progress[row].days : QList<StatsTargetDay>();
    days->setRowCount(int(shown.size()));
    for (int i = 0; i < shown.size(); ++i) {
        const StatsTargetDay& d = shown[i];
        setRow(days, i,
               {d.day.toString(u"yyyy-MM-dd"_s), d.after ? u"练习后"_s : u"练习前"_s,
                QString::number(d.count.typed), rate(d.count), seconds(d.count)});
    }
}
