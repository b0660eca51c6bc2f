#pragma once

#include "stats/statisticswindow.h"
#include "stats/statsfigures.h"

#include <QDate>
#include <QDialog>
#include <functional>

class CCodeDict;
class CKeyHeatMap;
class Clock;
class MessageBox;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class StatsStore;
class WeakProgress;

// "学习统计": the learner's speed and accuracy by day and by week, the time
// practised each day, the slowest and the most missed characters with their
// codes in the current code type, the keys per character typed through an
// input method and the characters typed with more keys than their shortest
// code, and the missed keys of the keyboard drills, over the last 7 days,
// the last 30 days or all time; the runs can be exported as CSV. How the
// keys and characters of weak-spot lessons went is shown whatever the range.
class CStatsDlg final : public QDialog
{
    Q_OBJECT

public:
    enum Range
    {
        LastWeek = 0,
        LastMonth = 1,
        AllTime = 2
    };
    static constexpr int ListLength = 20;
    // Day labels on the practice-time chart, at most: each has room to be read.
    static constexpr int DayLabelsShown = 8;

    // dict gives the codes; nullptr shows none. Today comes from clock; the
    // export asks boxes (the program's MessageBox::Current()) for its file.
    CStatsDlg(StatsStore& store, const CCodeDict* dict, const Clock& clock, MessageBox& boxes,
              QWidget* parent = nullptr);

    void SetRange(int range);
    int CurrentRange() const;
    // The first day of the range shown (invalid for all time).
    QDate From() const { return from; }
    bool ShowsEmptyState() const;
    // What went wrong reading the statistics, shown above what could be
    // read; empty when nothing did.
    QString Problem() const;
    // Offered when the file is damaged: asks boxes, then keeps the file
    // aside under a new name beside it and starts a new one (nothing is
    // deleted); true when it was set aside.
    bool SetAsideDamagedFile();
    // Asks boxes for a file and writes the runs of the range there; false
    // when cancelled or failed (a failure is shown). More than ExportPiece
    // runs show a progress dialog whose 取消 stops the export with no file
    // written.
    bool ExportCsv();
    static constexpr int ExportPiece = 1000;

    // The Chinese characters of the slowest and the most missed lists, in
    // their order, each once.
    QString ShownChars() const;
    // The Chinese characters of the list of those typed the long way.
    QString LongWayChars() const;
    // The day of each bar of the practice-time chart.
    const QList<QDate>& PracticeDays() const { return practiceDays; }
    // "练习这些字" and "练习简码": hand the characters to the program, which
    // makes a lesson of them and opens it once the window has closed; true
    // closes the window. Without it the buttons are not shown.
    void SetPractise(StatisticsPracticeFn practise);

private:
    void reload();
    void note();
    void showProblem(bool inEmptyState);
    void fillCharts(const QList<StatsPeriod>& days);
    void fillTables(const QList<StatsCharRow>& chars);
    void fillKeys(const QList<StatsKeyRow>& keys);
    void fillShortCodes(const QList<StatsPeriod>& days, const QList<StatsCharRow>& chars);
    QString codeOf(char16_t ch) const;

    StatsStore& store;
    const CCodeDict* dict;
    const Clock& clock;
    MessageBox& boxes;
    QDate from;

    QComboBox* range;
    QLabel* summary;
    QLabel* problem;
    QHBoxLayout* problemRow;
    // Made when a damaged file is first seen, so that a window on a sound
    // file has no such button.
    QPushButton* setAsideButton = nullptr;
    QString problemText;
    bool damaged = false;
    QStackedWidget* pages;
    QLabel* empty;
    QTabWidget* tabs;
    QChartView* daily;
    QChartView* weekly;
    QChartView* minutes;
    QList<QDate> practiceDays;
    QTableWidget* slowest;
    QTableWidget* missed;
    QLabel* noKeys;
    CKeyHeatMap* keyboard;
    CKeyHeatMap* keypad;
    QPushButton* exportButton;
    QPushButton* practiseButton;
    QChartView* keysPerChar;
    QLabel* noCodes;
    QTableWidget* longWay;
    QPushButton* shortCodesButton;
    WeakProgress* weakProgress;
    StatisticsPracticeFn practise;
};
