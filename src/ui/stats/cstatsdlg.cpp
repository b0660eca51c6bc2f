/*
 * Shows practice statistics for a chosen range of days as charts, tables and keyboard maps, and
 * exports the runs as CSV. The constructor builds every widget once; reload then reads the store
 * and refills them, at the start, on a range change and after a damaged file is dealt with. Each
 * store read in reload is followed by note, which gathers the problem that showProblem displays at
 * the end. The start date in from is set by reload and shared by the fill functions and the
 * export. Practice buttons hand characters to a callback and close the dialog if it accepts.
 */
#include "cstatsdlg.h"

#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/messagebox.h"
#include "dict/ccodedict.h"
#include "stats/ckeyheatmap.h"
#include "stats/statsstore.h"
#include "stats/trendchart.h"
#include "stats/weakprogress.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QValueAxis>
#include <climits>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The table has no parent yet; the layout it is added to gives it one.
QTableWidget* charTable(const QString& objectName, const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        // The character and its code are centred, and the figures after them are aligned right.
        item->setTextAlignment(column < 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

// The Chinese characters in the first column of the tables, each once.
QString hanCharsOf(std::initializer_list<const QTableWidget*> tables)
{
    // Reads the tables as displayed, so the practice gets exactly the characters on screen, in row
    // order and table by table. Every row needs an item in column 0, which setRow supplies right
    // after each setRowCount.
    QString chars;
    for (const QTableWidget* table : tables) {
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString text = table->item(r, 0)->text();
            // Only a single UTF-16 unit of Han script passes, so punctuation, Latin letters and
            // longer texts in the column are left out.
            if (text.size() == 1 && QChar::script(text[0].unicode()) == QChar::Script_Han &&
                !chars.contains(text))
                chars += text;
        }
    }
    return chars;
}

} // namespace

CStatsDlg::CStatsDlg(StatsStore& store, const CCodeDict* dict, const Clock& clock,
                     MessageBox& boxes, QWidget* parent)
    : QDialog(parent), store(store), dict(dict), clock(clock), boxes(boxes)
{
    setWindowTitle(u"学习统计"_s);
    resize(780, 580);

    range = new QComboBox;
    // The order must match LastWeek and LastMonth, because reload switches on the index; any other
    // index means all time.
    range->addItems({u"最近 7 天"_s, u"最近 30 天"_s, u"全部"_s});
    // Chosen before the signal is connected, so it does not start a reload while widgets are still
    // to be made.
    range->setCurrentIndex(LastMonth);
    auto* rangeLabel = new QLabel(u"范围(&R):"_s);
    rangeLabel->setBuddy(range);
    summary = new QLabel;
    summary->setObjectName(u"summary"_s);
    problem = new QLabel;
    problem->setObjectName(u"problem"_s);
    problem->setWordWrap(true);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problem->setStyleSheet(u"color: #b00000"_s);
    problem->setVisible(false);
    problemRow = new QHBoxLayout;
    problemRow->addWidget(problem, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(rangeLabel);
    top->addWidget(range);
    top->addSpacing(12);
    top->addWidget(summary, 1);

    empty = new QLabel;
    empty->setObjectName(u"empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);

    daily = TrendChart(u"每天的速度与正确率"_s, u"daily"_s);
    weekly = TrendChart(u"每周的速度与正确率（按周一所在的日期）"_s, u"weekly"_s);

    auto* bars = new QChart;
    bars->setTitle(u"每天的练习时间"_s);
    bars->legend()->hide();
    auto* barSeries = new QBarSeries;
    // The chart keeps this one bar set for good. fillCharts finds the series, the set and the axes
    // by position, so adding another in front of them would break it.
    barSeries->append(new QBarSet(u"练习时间(分钟)"_s));
    bars->addSeries(barSeries);
    // Bars stand at 0, 1, 2, ...; a label category axis names a few of them,
    // as a bar category axis would cut every day's label to its narrow bar.
    auto* days = new QCategoryAxis;
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    days->setGridLineVisible(false);
    bars->addAxis(days, Qt::AlignBottom);
    auto* minutesAxis = new QValueAxis;
    minutesAxis->setTitleText(u"分钟"_s);
    bars->addAxis(minutesAxis, Qt::AlignLeft);
    barSeries->attachAxis(days);
    barSeries->attachAxis(minutesAxis);
    minutes = new QChartView(bars);
    minutes->setObjectName(u"minutes"_s);

    slowest = charTable(u"slowest"_s, {u"字"_s, u"编码"_s, u"平均用时(秒)"_s, u"次数"_s});
    missed = charTable(u"missed"_s, {u"字"_s, u"编码"_s, u"错误次数"_s, u"错误率"_s});
    auto* slowestLabel = new QLabel(u"最慢的 %1 个字(&S):"_s.arg(ListLength));
    slowestLabel->setBuddy(slowest);
    auto* missedLabel = new QLabel(u"最常错的 %1 个字(&M):"_s.arg(ListLength));
    missedLabel->setBuddy(missed);
    auto* charsPage = new QWidget;
    auto* charsGrid = new QGridLayout(charsPage);
    charsGrid->addWidget(slowestLabel, 0, 0);
    charsGrid->addWidget(missedLabel, 0, 1);
    charsGrid->addWidget(slowest, 1, 0);
    charsGrid->addWidget(missed, 1, 1);
    auto* charsNote =
        new QLabel(u"用时从上一个字输入完成算起；错误指第一次就输错。只列出至少计时 3 次的字。"_s);
    charsNote->setWordWrap(true);
    charsGrid->addWidget(charsNote, 2, 0, 1, 2);
    practiseButton = new QPushButton(u"练习这些字(&P)"_s);
    practiseButton->setAutoDefault(false);
    // Stays hidden until SetPractise supplies a callback, since a click would do nothing without
    // one.
    practiseButton->setVisible(false);
    charsGrid->addWidget(practiseButton, 3, 0, 1, 2, Qt::AlignLeft);

    noKeys = new QLabel(u"这段时间没有英文键位或数字键位练习的记录。"_s);
    noKeys->setAlignment(Qt::AlignCenter);
    keyboard = new CKeyHeatMap(0);
    keyboard->setObjectName(u"keyboard"_s);
    keypad = new CKeyHeatMap(1);
    keypad->setObjectName(u"keypad"_s);
    auto* keysPage = new QWidget;
    auto* keysLayout = new QVBoxLayout(keysPage);
    auto* maps = new QHBoxLayout;
    maps->addWidget(keyboard, 3);
    maps->addWidget(keypad, 1);
    keysLayout->addWidget(noKeys);
    keysLayout->addLayout(maps, 1);
    keysLayout->addWidget(
        new QLabel(u"键上的百分数是第一次按错的比例；越红错得越多，绿色的键没有按错过。"_s));

    tabs = new QTabWidget;
    tabs->addTab(daily, u"每日趋势(&D)"_s);
    tabs->addTab(weekly, u"每周趋势(&W)"_s);
    tabs->addTab(minutes, u"练习时间(&T)"_s);
    tabs->addTab(charsPage, u"薄弱的字(&Z)"_s);
    tabs->addTab(keysPage, u"薄弱键位(&K)"_s);

    // Keys per character day by day, and the characters typed the long way.
    auto* keysChart = new QChart;
    keysChart->setTitle(u"每天平均每个字的键数（用输入法打对的字）"_s);
    keysChart->legend()->hide();
    auto* keysSeries = new QLineSeries;
    keysSeries->setName(u"键数/字"_s);
    keysSeries->setPointsVisible(true);
    keysChart->addSeries(keysSeries);
    auto* keysX = new QDateTimeAxis;
    keysX->setFormat(u"MM-dd"_s);
    keysChart->addAxis(keysX, Qt::AlignBottom);
    auto* keysY = new QValueAxis;
    keysY->setTitleText(u"键数/字"_s);
    keysY->setLabelFormat(u"%d"_s);
    keysChart->addAxis(keysY, Qt::AlignLeft);
    keysSeries->attachAxis(keysX);
    keysSeries->attachAxis(keysY);
    keysPerChar = new QChartView(keysChart);
    keysPerChar->setObjectName(u"keysPerChar"_s);
    keysPerChar->setRenderHint(QPainter::Antialiasing);
    noCodes = new QLabel(u"这段时间没有用输入法打字的记录。"_s);
    noCodes->setAlignment(Qt::AlignCenter);
    longWay = charTable(u"longway"_s, {u"字"_s, u"简码"_s, u"长码次数"_s, u"平均键数"_s});
    auto* longWayLabel = new QLabel(u"用长码打得最多的 %1 个字(&G):"_s.arg(ListLength));
    longWayLabel->setBuddy(longWay);
    shortCodesButton = new QPushButton(u"练习简码(&L)"_s);
    shortCodesButton->setAutoDefault(false);
    shortCodesButton->setVisible(false);
    auto* codesNote =
        new QLabel(u"键数包括选字的空格或数字键；一个字的最短编码只要它的字母加一个空格。"
                   u"打一个词组时，它的键数分给其中的每个字。"_s);
    codesNote->setWordWrap(true);
    auto* codesPage = new QWidget;
    auto* codesGrid = new QGridLayout(codesPage);
    codesGrid->addWidget(keysPerChar, 0, 0, 3, 1);
    // The note shares the chart's grid cell; fillShortCodes shows one of the two and hides the
    // other.
    codesGrid->addWidget(noCodes, 0, 0, 3, 1);
    codesGrid->addWidget(longWayLabel, 0, 1);
    codesGrid->addWidget(longWay, 1, 1);
    codesGrid->addWidget(shortCodesButton, 2, 1, Qt::AlignLeft);
    codesGrid->addWidget(codesNote, 3, 0, 1, 2);
    codesGrid->setColumnStretch(0, 3);
    codesGrid->setColumnStretch(1, 2);
    tabs->addTab(codesPage, u"简码(&J)"_s);
    weakProgress = new WeakProgress;
    tabs->addTab(weakProgress, u"弱项进步(&B)"_s);

    pages = new QStackedWidget;
    pages->addWidget(empty);
    pages->addWidget(tabs);

    exportButton = new QPushButton(u"导出 CSV(&E)..."_s);
    exportButton->setAutoDefault(false);
    auto* close = new QPushButton(u"关闭(&C)"_s);
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    // The button belongs to the progress page but sits in the dialog's bottom row, so it can be
    // reached from every tab.
    buttons->addWidget(weakProgress->PractiseButton());
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(problemRow);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    connect(range, &QComboBox::currentIndexChanged, this, &CStatsDlg::reload);
    connect(exportButton, &QPushButton::clicked, this, &CStatsDlg::ExportCsv);
    connect(practiseButton, &QPushButton::clicked, this, [this] {
        // An empty callback is never called, and the dialog closes only when the callback returns
        // true; otherwise it stays open with its lists as they were.
        if (practise && practise(StatisticsPractice::Chars, ShownChars())) accept();
    });
    connect(shortCodesButton, &QPushButton::clicked, this, [this] {
        if (practise && practise(StatisticsPractice::ShortCodes, LongWayChars())) accept();
    });
    connect(weakProgress->PractiseButton(), &QPushButton::clicked, this, [this] {
        if (practise && practise(StatisticsPractice::WeakSpots, {})) accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after all widgets exist, because reload writes to nearly all of them.
    reload();
    range->setFocus();
}

void CStatsDlg::SetRange(int index)
{
    // Goes through the combo box, whose change signal runs reload; setting the index it already
    // has reads nothing again.
    range->setCurrentIndex(index);
}

int CStatsDlg::CurrentRange() const
{
    return range->currentIndex();
}

bool CStatsDlg::ShowsEmptyState() const
{
    return pages->currentWidget() == empty;
}

QString CStatsDlg::Problem() const
{
    return problemText;
}

// Keeps the first failure of the reads of one reload.
void CStatsDlg::note()
{
    if (problemText.isEmpty()) problemText = store.Error();
    // Once set, the flag holds for the rest of the reload, even if later reads report no damage.
    damaged = damaged || store.Damaged();
}

void CStatsDlg::showProblem(bool inEmptyState)
{
    // The empty page says it itself.
    problem->setText(problemText);
    problem->setVisible(!problemText.isEmpty() && !inEmptyState);
    // The button is created the first time damage is seen and put in the row beside the message.
    // Later reloads only show or hide it, so it is connected once.
    if (damaged && !setAsideButton) {
        setAsideButton = new QPushButton(u"保留损坏的文件，新建一个(&N)..."_s);
        setAsideButton->setObjectName(u"setAside"_s);
        setAsideButton->setAutoDefault(false);
        problemRow->addWidget(setAsideButton, 0, Qt::AlignTop);
        connect(setAsideButton, &QPushButton::clicked, this, &CStatsDlg::SetAsideDamagedFile);
    }
    if (setAsideButton) setAsideButton->setVisible(damaged);
}

bool CStatsDlg::SetAsideDamagedFile()
{
    const QString file = QDir::toNativeSeparators(store.Path());
    // Worked out once, so the question, the renaming and the final message all name the same file
    // even if time passes while the question is open.
    const QString aside = store.AsidePath(clock.Now());
    const QString name = QFileInfo(aside).fileName();
    if (boxes.Show(this, QMessageBox::Question,
                   u"学习统计文件“%1”已损坏。\n\n要把它改名为“%2”留在原来的文件夹里，"
                   u"再新建一个统计文件吗？损坏的文件不会被删除，读得出来的记录仍在里面。"_s.arg(
                       file, name),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // On failure the store's error is shown before reload, whose own reads could replace it.
    if (!store.SetAside(aside)) {
        boxes.Show(this, QMessageBox::Warning, store.Error(), QMessageBox::Ok, QMessageBox::Ok);
        reload();
        return false;
    }
    boxes.Show(this, QMessageBox::Information,
               u"损坏的学习统计文件已改名为“%1”，留在原来的文件夹里。\n"
               u"以后的练习记录在新的统计文件里。"_s.arg(QDir::toNativeSeparators(aside)),
               QMessageBox::Ok, QMessageBox::Ok);
    // Reads again at once, so the page, the message and the button reflect the store as it now is.
    reload();
    return true;
}

QString CStatsDlg::codeOf(char16_t ch) const
{
    // The code is left blank when there is no dictionary, when it is not loaded or when it lacks
    // the character; the row still appears.
    if (!dict || !dict->IsLoaded()) return {};
    const DT* entry = dict->Find(QStringView(&ch, 1));
    return entry ? entry->Value().toString() : QString();
}

void CStatsDlg::reload()
{
    const QDate today = clock.Now().date();
    switch (range->currentIndex()) {
    case LastWeek:
        // Today counts as one of the days: on the 10th, going back 6 gives the 4th to the 10th,
        // which is seven days. The 30-day range goes back 29 for the same reason.
        from = today.addDays(-6);
        break;
    case LastMonth:
        from = today.addDays(-29);
        break;
    default:
        // An invalid date stands for no lower limit, and the fill functions test isValid to tell
        // all time from a fixed range.
        from = QDate();
        break;
    }

    // Cleared before the first read, because note keeps an earlier text and would otherwise hold
    // on to the problem of the previous reload.
    problemText.clear();
    damaged = false;
    const bool hasRuns = store.HasRuns();
    // Has to run before the test below, which uses problemText to tell a store without runs from
    // one whose runs could not be read.
    note();
    // A file that opened but could not be read goes on to what can be read.
    if (!store.IsOpen() || (!hasRuns && problemText.isEmpty())) {
        // The same page serves both cases: an introduction for a learner without records, or the
        // problem when the store could not be opened.
        empty->setText(problemText.isEmpty()
                           ? u"还没有练习记录。\n\n开始打字练习以后，这里会按天和按周显示你的速度、"
                             u"正确率和练习时间，列出最慢、最常错的字和它们的编码，"
                             u"并在键盘上标出键位练习中常按错的键。"_s
                           : problemText);
        showProblem(true);
        pages->setCurrentWidget(empty);
        summary->clear();
        range->setEnabled(false);
        exportButton->setEnabled(false);
        return;
    }
    pages->setCurrentWidget(tabs);
    range->setEnabled(true);
    exportButton->setEnabled(true);

    const QList<StatsPeriod> days = store.Days(from);
    note();
    StatsPeriod total;
    for (const StatsPeriod& d : days) {
        // The raw counts are summed and the speed and accuracy taken from the sum, not averaged
        // from daily figures, so a day with one short run does not weigh as much as a day of long
        // practice.
        total.runs += d.runs;
        total.characters += d.characters;
        total.right += d.right;
        total.timedRight += d.timedRight;
        total.seconds += d.seconds;
    }
    // No runs together with a problem means they may exist but were not read, so the text does not
    // claim that there was no practice.
    if (total.runs == 0 && !problemText.isEmpty())
        summary->setText(u"读不出这段时间的练习记录。"_s);
    else if (total.runs == 0)
        summary->setText(u"这段时间没有练习记录。"_s);
    else
        summary->setText(
            u"练习 %1 次，共 %2 分钟，平均速度 %3 字符/分，正确率 %4 %"_s.arg(total.runs)
                .arg(qRound(total.Minutes()))
                .arg(qRound(total.Speed()))
                .arg(total.Accuracy(), 0, 'f', 1));
    fillCharts(days);
    // Read once and used twice, for the weak-character tables here and for the short-code page
    // below.
    const QList<StatsCharRow> chars = store.Chars(from);
    note();
    fillTables(chars);
    fillKeys(store.Keys(from));
    note();
    fillShortCodes(days, chars);
    // The page reads the store by itself, so its failure is picked up by the note after it.
    weakProgress->Load(store);
    note();
    // Last, so that a problem from any of the reads above is included.
    showProblem(false);
}

void CStatsDlg::fillCharts(const QList<StatsPeriod>& days)
{
    const QDate today = clock.Now().date();
    // A fixed range starts at its first day even without practice then; all time starts at the
    // first day practised, or today when there is none.
    const QDate first = from.isValid() ? from : (days.isEmpty() ? today : days.first().first);
    FillTrend(daily, days, first, today);
    const QList<StatsPeriod> weeks = StatsByWeek(days);
    // The axis ends six days after the start of the current week, so that week is shown whole.
    FillTrend(weekly, weeks, StatsWeekOf(first), StatsWeekOf(today).addDays(6));

    // Every day of a short range, so the days without practice show too;
    // all time lists the days practised.
    QList<QDate> dates;
    QList<qreal> values;
    if (from.isValid()) {
        for (QDate d = from; d <= today; d = d.addDays(1)) {
            const auto at = std::find_if(days.begin(), days.end(),
                                         [d](const StatsPeriod& p) { return p.first == d; });
            dates << d;
            // A day absent from the list gets a bar of 0, which keeps its place on the axis.
            values << (at == days.end() ? 0 : at->Minutes());
        }
    } else {
        for (const StatsPeriod& d : days) {
            dates << d.first;
            values << d.Minutes();
        }
    }
    // There is one label per bar, in the same order, and empty ones for the days left unnamed, so
    // an index into labels is also the bar's position.
    const QStringList labels = StatsDayLabels(dates, DayLabelsShown);
    practiceDays = dates;
    QChart* chart = minutes->chart();
    auto* series = static_cast<QBarSeries*>(chart->series()[0]);
    QBarSet* set = series->barSets()[0];
    // Values are exchanged inside the existing set, so the series and its axes stay attached.
    set->remove(0, set->count());
    set->append(values);
    auto* axis = static_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
    // The axis has to lose its old labels before new ones go in, or names from the previous range
    // would remain among them. The loop runs over a returned list, so removing from the axis does
    // not disturb it.
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    // Bars are centred on whole numbers, so half a unit is added at each end: seven days span -0.5
    // to 6.5. With no days the range is still one unit wide, -0.5 to 0.5.
    axis->setRange(-0.5, qMax<qsizetype>(1, labels.size()) - 0.5);
    axis->setStartValue(-0.5);
    for (int i = 0; i < labels.size(); ++i)
        if (!labels[i].isEmpty()) axis->append(labels[i], i);
    // The test for an empty list is needed because max_element would return the end iterator,
    // which must not be read.
    const qreal top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    auto* minutesAxis = static_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
    // Leaves a tenth of headroom and shows at least 5 minutes: a top of 40 gives 44, a top of 2
    // gives 5, before the limits are rounded to nice numbers.
    minutesAxis->setRange(0, qMax(5.0, top * 1.1));
    minutesAxis->applyNiceNumbers();
}

void CStatsDlg::fillTables(const QList<StatsCharRow>& chars)
{
    const QList<StatsCharRow> slow = StatsSlowest(chars, ListLength);
    slowest->setRowCount(int(slow.size()));
    for (int i = 0; i < slow.size(); ++i) {
        const StatsCharRow& r = slow[i];
        setRow(slowest, i,
               {StatsCharText(r.ch), codeOf(r.ch),
                QString::number(r.count.AverageMs() / 1000, 'f', 2),
                QString::number(r.count.typed)});
    }
    const QList<StatsCharRow> wrong = StatsMostMissed(chars, ListLength);
    missed->setRowCount(int(wrong.size()));
    for (int i = 0; i < wrong.size(); ++i) {
        const StatsCharRow& r = wrong[i];
        setRow(missed, i,
               {StatsCharText(r.ch), codeOf(r.ch), QString::number(r.count.missed),
                u"%1 %"_s.arg(qRound(r.count.MissRate() * 100))});
    }
    // Asks the tables just filled, so it must stay below both loops. Lists holding no Han
    // character disable the button.
    practiseButton->setEnabled(!ShownChars().isEmpty());
}

void CStatsDlg::fillKeys(const QList<StatsKeyRow>& keys)
{
    // Both maps receive the full list, and each picks out the rows of its own kind.
    keyboard->SetKeys(keys);
    keypad->SetKeys(keys);
    bool main = false, pad = false;
    for (const StatsKeyRow& k : keys) {
        main |= k.kind == 0;
        pad |= k.kind == 1;
    }
    // A map without rows is hidden, leaving its space to the other; the note appears only when
    // both are gone.
    keyboard->setVisible(main);
    keypad->setVisible(pad);
    noKeys->setVisible(!main && !pad);
}

QString CStatsDlg::ShownChars() const
{
    return hanCharsOf({slowest, missed});
}

QString CStatsDlg::LongWayChars() const
{
    return hanCharsOf({longWay});
}

void CStatsDlg::SetPractise(StatisticsPracticeFn practiseChars)
{
    practise = std::move(practiseChars);
    practiseButton->setVisible(bool(practise));
    // The constructor has already filled the tables when this is called, so the buttons are
    // brought into line with them here rather than at the next reload.
    practiseButton->setEnabled(!ShownChars().isEmpty());
    shortCodesButton->setVisible(bool(practise));
    shortCodesButton->setEnabled(!LongWayChars().isEmpty());
    weakProgress->PractiseButton()->setVisible(bool(practise));
}

void CStatsDlg::fillShortCodes(const QList<StatsPeriod>& days, const QList<StatsCharRow>& chars)
{
    QChart* chart = keysPerChar->chart();
    auto* series = static_cast<QLineSeries*>(chart->series()[0]);
    QList<QPointF> points;
    double top = 0;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const StatsPeriod& d : days) {
        // A day without coded characters has no average, so it is left out and the line joins its
        // neighbours instead of dropping to 0.
        if (d.coded == 0) continue;
        points.append(QPointF(AtNoon(d.first, zone), d.KeysPerChar()));
        top = qMax(top, d.KeysPerChar());
    }
    // Exchanges all points in one step, so the chart is not redrawn for each.
    series->replace(points);
    const QDate today = clock.Now().date();
    const QDate first = from.isValid() ? from : (days.isEmpty() ? today : days.first().first);
    static_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal)[0])
        ->setRange(QDateTime(first, QTime(0, 0)), QDateTime(today, QTime(23, 59)));
    // Keys are counted in whole numbers: a tick on each, up to ten.
    auto* y = static_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
    // With a top of 4.2 the limit is 4.62 rounded up to 5, giving six ticks from 0 to 5. A top of
    // 12 gives 14, which is past ten, so six ticks are set and then adjusted to nice numbers. The
    // limit is never below 4, even without points.
    const int keys = qMax(4, int(std::ceil(top * 1.1)));
    y->setRange(0, keys);
    y->setTickCount(keys <= 10 ? keys + 1 : 6);
    if (keys > 10) y->applyNiceNumbers();
    keysPerChar->setVisible(!points.isEmpty());
    noCodes->setVisible(points.isEmpty());

    const QList<StatsCharRow> rows = StatsLongWay(chars, ListLength);
    longWay->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const StatsCharRow& r = rows[i];
        setRow(longWay, i,
               {StatsCharText(r.ch), codeOf(r.ch), QString::number(r.count.longWay),
                QString::number(r.count.KeysPerChar(), 'f', 1)});
    }
    // Depends on the rows set above, since LongWayChars reads them back from the table.
    shortCodesButton->setEnabled(!LongWayChars().isEmpty());
}

bool CStatsDlg::ExportCsv()
{
    MessageBox::FileRequest request;
    request.caption = u"导出学习统计"_s;
    request.directory = QDir::home().filePath(u"学习统计.csv"_s);
    request.filter = u"CSV 文件 (*.csv)"_s;
    const QString file = boxes.SaveFile(this, request);
    // An empty name means that no file was chosen, so nothing is read and no message appears.
    if (file.isEmpty()) return false;
    // Years of runs are read a piece at a time, the window answering in
    // between; the file is written only once every run is in, so a cancel
    // leaves nothing behind (and a file of that name as it was).
    const qint64 total = store.RunCount(from);
    // The dialog counts in int while the store counts in 64 bits, so the maximum is capped at
    // INT_MAX.
    QProgressDialog progress(u"正在导出学习统计……"_s, u"取消"_s, 0,
                             int(qMin<qint64>(total, INT_MAX)), this);
    progress.setWindowTitle(u"导出 CSV"_s);
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would close itself on reaching its maximum, before the last read and
    // the writing are done.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Shown at once when it takes more than a piece, never for a moment.
    progress.setMinimumDuration(total > ExportPiece ? 0 : INT_MAX);
    QByteArray bytes = StatsRunsCsvHeader();
    // Holds a copy of the last run of the previous piece, from which the next read goes on. It
    // must be a copy, because the list it came from is gone by the next turn.
    std::optional<StatsRun> last;
    qint64 done = 0;
    for (;;) {
        const QList<StatsRun> runs = store.Runs(from, ExportPiece, last ? &*last : nullptr);
        // Never a file that leaves runs out without a word.
        if (!store.Error().isEmpty()) {
            progress.close();
            boxes.Show(this, QMessageBox::Warning, u"没有导出。\n%1"_s.arg(store.Error()),
                       QMessageBox::Ok, QMessageBox::Ok);
            return false;
        }
        // The end is recognised by an empty piece, not by comparing done with total, so the loop
        // does not depend on the earlier count being exact.
        if (runs.isEmpty()) break;
        bytes += StatsRunsCsvRows(runs);
        last = runs.last();
        done += runs.size();
        // Capped at the dialog's maximum, which done could pass if more runs arrive than were
        // counted.
        progress.setValue(int(qMin<qint64>(done, progress.maximum())));
        // Lets the window repaint and the cancel button respond between pieces; an export that
        // fits in one piece has no dialog to serve.
        if (total > ExportPiece) QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            progress.close();
            boxes.Show(this, QMessageBox::Information,
                       u"导出已取消，没有写入文件“%1”。"_s.arg(QDir::toNativeSeparators(file)),
                       QMessageBox::Ok, QMessageBox::Ok);
            return false;
        }
    }
    progress.setLabelText(u"正在写入文件……"_s);
    WriteError error;
    const bool written = CheckedFile::Write(file, bytes, &error);
    // Closed before the result is examined, so a failure message does not appear over a progress
    // window that is still open.
    progress.close();
    if (!written) {
        boxes.Show(this, QMessageBox::Warning, error.Message(), QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    return true;
}
