#pragma once

#include "classroom/classfigures.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QTableWidget;

// A learner's figures as the teacher reads them: speed and accuracy by day
// and the characters missed most, over the range of the window.
class CLearnerView final : public QDialog
{
    Q_OBJECT

public:
    CLearnerView(QSqlDatabase db, const QString& learner, QDate from, QDate today,
                 QWidget* parent = nullptr);

    QChartView* Chart() const { return chart; }
    QTableWidget* Missed() const { return missed; }
    QString Problem() const { return problem; }

private:
    QChartView* chart;
    QTableWidget* missed;
    QString problem;
};

// "班级学习情况": the teacher's window over the class's runs on the server,
// as the teacher's role may read them: each learner's practice time, speed
// and accuracy, the class's speed and accuracy by day, and the characters
// the class misses most, over the last 7 or 30 days or all time. A double
// click on a learner opens that learner's own view.
class CClassWindow final : public QWidget
{
    Q_OBJECT

public:
    enum Range
    {
        LastWeek = 0,
        LastMonth = 1,
        AllTime = 2
    };
    static constexpr int MissedShown = 20;

    CClassWindow(QSqlDatabase db, QDate today, QWidget* parent = nullptr);

    void SetRange(int range);
    QDate From() const { return from; }
    QTableWidget* Learners() const { return learners; }
    QTableWidget* Missed() const { return missed; }
    QChartView* Chart() const { return chart; }
    // What could not be read, shown above what could; empty when all was.
    QString Problem() const { return problem; }
    // The view a double click opened last (it stays open beside the window).
    CLearnerView* LearnerView() const { return learnerView; }
    void OpenLearner(const QString& learner);

private:
    void reload();

    QSqlDatabase db;
    QDate today;
    QDate from;
    QComboBox* range;
    QLabel* problemLabel;
    QTableWidget* learners;
    QTableWidget* missed;
    QChartView* chart;
    QString problem;
    CLearnerView* learnerView = nullptr;
};
