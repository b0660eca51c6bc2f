/*
 * Shows practice figures from the class database, for the whole class and for one learner.
 * Choosing a range runs SetRange, which works out the first day and calls reload to query
 * ClassFigures and refill the tables and the chart. A double click on a learner opens a
 * CLearnerView, which reads that learner's figures for the same range. An invalid first day stands
 * for no lower limit, and failed reads leave their message in problem.
 */
#include "cclasswindow.h"

#include "stats/trendchart.h"

#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QChartView* dayChart(const QString& title)
{
    QChartView* view = TrendChart(title);
    view->setMinimumSize(480, 280);
    return view;
}

// Without a lower limit the axis starts at the first listed day, or at today when there are no
// days at all, so FillTrend gets a start date in either case.
void fillDays(QChartView* view, const QList<StatsPeriod>& days, QDate from, QDate today)
{
    const QDate first = from.isValid() ? from : (days.isEmpty() ? today : days.first().first);
    FillTrend(view, days, first, today);
}

// The table comes back without a parent: the caller has to set one or put it in a layout.
QTableWidget* table(const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

// The table owns the item once setItem has taken it, and deletes it when the cell is replaced or
// its row removed.
QTableWidgetItem* cell(const QString& text, bool number = true)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidget* missedTable()
{
    return table({u"字"_s, u"出现"_s, u"打错"_s, u"错误率(%)"_s});
}

void fillMissed(QTableWidget* t, const QList<StatsCharRow>& chars)
{
    const QList<StatsCharRow> most = StatsMostMissed(chars, CClassWindow::MissedShown);
    // The rows must exist first, as setItem does nothing useful for a row outside the table. A
    // shorter list also drops the rows left from the previous fill.
    t->setRowCount(int(most.size()));
    for (int i = 0; i < int(most.size()); ++i) {
        const StatsCount& c = most[i].count;
        t->setItem(i, 0, cell(StatsCharText(most[i].ch), false));
        t->setItem(i, 1, cell(QString::number(c.typed)));
        t->setItem(i, 2, cell(QString::number(c.missed)));
        // MissRate is a fraction: 0.075 is shown as 7.5.
        t->setItem(i, 3, cell(QString::number(c.MissRate() * 100, 'f', 1)));
    }
}

} // namespace

// The figures are read once, here, so an open view keeps its range when the class window changes
// to another. A failed read does not stop the other one from being shown.
CLearnerView::CLearnerView(QSqlDatabase db, const QString& learner, QDate from, QDate today,
                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(u"学员：%1"_s.arg(learner));
    setObjectName(learner);
    chart = dayChart(u"%1 每天的速度和正确率"_s.arg(learner));
    missed = missedTable();
    QString error;
    fillDays(chart, ClassFigures::Days(db, learner, from, &error), from, today);
    if (!error.isEmpty()) problem = error;
    fillMissed(missed, ClassFigures::Chars(db, learner, from, &error));
    if (!error.isEmpty()) problem = error;
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(chart, 2);
    layout->addWidget(missed, 1);
    // Room for the chart and the whole table beside it.
    resize(900, 380);
}

CClassWindow::CClassWindow(QSqlDatabase db, QDate today, QWidget* parent)
    : QWidget(parent), db(db), today(today)
{
    setWindowTitle(u"班级学习情况"_s);
    range = new QComboBox(this);
    // The order has to match LastWeek and LastMonth, which SetRange compares with the index; the
    // remaining entry means everything.
    range->addItems({u"最近 7 天"_s, u"最近 30 天"_s, u"全部"_s});
    auto* rangeLabel = new QLabel(u"时间范围(&R)："_s, this);
    rangeLabel->setBuddy(range);
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    problemLabel->setVisible(false);
    learners = table({u"学员"_s, u"练习时间(分)"_s, TrendSpeedName, TrendAccuracyName,
                      u"练习次数"_s, u"最后练习"_s});
    learners->setParent(this);
    learners->setToolTip(u"双击学员，看他自己的情况"_s);
    missed = missedTable();
    missed->setParent(this);
    chart = dayChart(u"全班每天的速度和正确率"_s);
    chart->setParent(this);

    auto* top = new QHBoxLayout;
    top->addWidget(rangeLabel);
    top->addWidget(range);
    top->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(chart, 3);
    right->addWidget(new QLabel(u"全班错得最多的字"_s, this));
    right->addWidget(missed, 2);
    auto* body = new QHBoxLayout;
    body->addWidget(learners, 1);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(problemLabel);
    layout->addLayout(body);

    connect(range, &QComboBox::currentIndexChanged, this, &CClassWindow::SetRange);
    connect(learners, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Column 0 holds the name that the queries take as their key.
        if (QTableWidgetItem* item = learners->item(row, 0)) OpenLearner(item->text());
    });
    // This has to come last: reload fills the widgets made above, and the signal must already be
    // connected. addItems had selected the first entry before that, so moving to LastMonth is a
    // change and emits.
    range->setCurrentIndex(LastMonth); // reads the figures through the signal
}

// Serves both the combo box and direct calls. A direct call with another index first moves the
// box, whose signal calls again with the indices equal, so the figures are read once and the box
// agrees with them.
void CClassWindow::SetRange(int index)
{
    if (range->currentIndex() != index) {
        range->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    // Today counts as one of the days, hence 6 and 29: on the 30th of a month, seven days begin on
    // the 24th and thirty on the 1st.
    from = index == LastWeek    ? today.addDays(-6)
           : index == LastMonth ? today.addDays(-29)
                                : QDate();
    reload();
}

void CClassWindow::reload()
{
    problem.clear();
    QString error;
    // Each of the three reads goes ahead even if an earlier one failed, so the window shows what
    // could be had.
    const QList<ClassLearnerRow> rows = ClassFigures::Learners(db, from, &error);
    if (!error.isEmpty()) problem = error;
    learners->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const StatsPeriod& t = rows[i].total;
        learners->setItem(i, 0, cell(rows[i].learner, false));
        learners->setItem(i, 1, cell(QString::number(t.Minutes(), 'f', 1)));
        learners->setItem(i, 2, cell(QString::number(t.Speed(), 'f', 1)));
        learners->setItem(i, 3, cell(QString::number(t.Accuracy(), 'f', 1)));
        learners->setItem(i, 4, cell(QString::number(t.runs)));
        learners->setItem(i, 5, cell(t.first.toString(Qt::ISODate), false));
    }
    // Cleared before the next read, so that an old message is not taken for a new failure. When
    // several reads fail, problem keeps the last message.
    error.clear();
    // The empty learner name asks for the figures of the whole class.
    fillDays(chart, ClassFigures::Days(db, {}, from, &error), from, today);
    if (!error.isEmpty()) problem = error;
    error.clear();
    fillMissed(missed, ClassFigures::Chars(db, {}, from, &error));
    if (!error.isEmpty()) problem = error;
    problemLabel->setText(problem.isEmpty() ? QString()
                                            : u"有些数据没能从班级服务器读出：\n"_s + problem);
    problemLabel->setVisible(!problem.isEmpty());
}

void CClassWindow::OpenLearner(const QString& learner)
{
    // One learner's view is open at a time; the previous one goes, whether still visible or
    // already closed.
    delete learnerView;
    learnerView = new CLearnerView(db, learner, from, today, this);
    // Closing must only hide the view: if it deleted itself, the delete above could meet an object
    // that is already gone.
    learnerView->setAttribute(Qt::WA_DeleteOnClose, false);
    learnerView->show();
}
