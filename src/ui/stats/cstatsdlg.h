#pragma once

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
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class StatsStore;

// "学习统计": the learner's speed and accuracy by day and by week, the time
// practised each day, the slowest and the most missed characters with their
// codes in the current code type, and the missed keys of the keyboard
// drills, over the last 7 days, the last 30 days or all time; the runs can
// be exported as CSV.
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

    // dict gives the codes; nullptr shows none. Today comes from clock; the
    // export asks boxes (the program's MessageBox::Current()) for its file.
    CStatsDlg(StatsStore& store, const CCodeDict* dict, const Clock& clock, MessageBox& boxes,
              QWidget* parent = nullptr);

    void SetRange(int range);
    int CurrentRange() const;
    // The first day of the range shown (invalid for all time).
    QDate From() const { return from; }
    bool ShowsEmptyState() const;
    // Asks boxes for a file and writes the runs of the range there; false
    // when cancelled or failed (a failure is shown).
    bool ExportCsv();

    // The Chinese characters of the slowest and the most missed lists, in
    // their order, each once.
    QString ShownChars() const;
    // "练习这些字": hands them to the program, which makes a lesson of them
    // and opens it once the window has closed; true closes the window.
    // Without it the button is not shown.
    void SetPractise(std::function<bool(const QString&)> practise);

private:
    void reload();
    void fillCharts(const QList<StatsPeriod>& days);
    void fillTables(const QList<StatsCharRow>& chars);
    void fillKeys(const QList<StatsKeyRow>& keys);
    QString codeOf(char16_t ch) const;

    StatsStore& store;
    const CCodeDict* dict;
    const Clock& clock;
    MessageBox& boxes;
    QDate from;

    QComboBox* range;
    QLabel* summary;
    QStackedWidget* pages;
    QLabel* empty;
    QTabWidget* tabs;
    QChartView* daily;
    QChartView* weekly;
    QChartView* minutes;
    QTableWidget* slowest;
    QTableWidget* missed;
    QLabel* noKeys;
    CKeyHeatMap* keyboard;
    CKeyHeatMap* keypad;
    QPushButton* exportButton;
    QPushButton* practiseButton;
    std::function<bool(const QString&)> practise;
};
