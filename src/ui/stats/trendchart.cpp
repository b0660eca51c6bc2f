/*
 * Builds a chart of two line series that share one date axis but have a value axis each, and
 * refills it in place later. FillTrend finds series and axes by position, so it relies on the
 * order in which TrendChart adds them: speed before accuracy, left axis before right.
 */
#include "trendchart.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTimeZone>
#include <QValueAxis>

using namespace Qt::StringLiterals;

QChartView* TrendChart(const QString& title, const QString& objectName)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* speed = new QLineSeries;
    speed->setName(TrendSpeedName);
    speed->setPointsVisible(true);
    auto* accuracy = new QLineSeries;
    accuracy->setName(TrendAccuracyName);
    accuracy->setPointsVisible(true);
    chart->addSeries(speed);
    chart->addSeries(accuracy);
    auto* x = new QDateTimeAxis;
    x->setFormat(u"MM-dd"_s);
    chart->addAxis(x, Qt::AlignBottom);
    auto* left = new QValueAxis;
    left->setTitleText(TrendSpeedName);
    left->setLabelFormat(u"%d"_s);
    chart->addAxis(left, Qt::AlignLeft);
    auto* right = new QValueAxis;
    right->setTitleText(TrendAccuracyName);
    right->setLabelFormat(u"%d"_s);
    chart->addAxis(right, Qt::AlignRight);
    // A series scales only against axes it is attached to, and both must already belong to the
    // chart.
    speed->attachAxis(x);
    speed->attachAxis(left);
    accuracy->attachAxis(x);
    accuracy->attachAxis(right);
    auto* view = new QChartView(chart);
    if (!objectName.isEmpty()) view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

qreal AtNoon(QDate day, const QTimeZone& zone)
{
    return qreal(QDateTime(day, QTime(12, 0), zone).toMSecsSinceEpoch());
}

void FillTrend(QChartView* view, const QList<StatsPeriod>& periods, QDate first, QDate last)
{
    QChart* chart = view->chart();
    auto* speed = static_cast<QLineSeries*>(chart->series()[0]);
    auto* accuracy = static_cast<QLineSeries*>(chart->series()[1]);
    QList<QPointF> speeds, accuracies;
    double top = 0;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const StatsPeriod& p : periods) {
        speeds.append(QPointF(AtNoon(p.first, zone), p.Speed()));
        accuracies.append(QPointF(AtNoon(p.first, zone), p.Accuracy()));
        top = qMax(top, p.Speed());
    }
    // Replacing the whole list drops the points of the previous range; an empty list clears the
    // line.
    speed->replace(speeds);
    accuracy->replace(accuracies);
    const QList<QAbstractAxis*> x = chart->axes(Qt::Horizontal);
    // Whole days at both ends keep the noon points inside the plot, even when first and last are
    // the same day.
    static_cast<QDateTimeAxis*>(x[0])->setRange(QDateTime(first, QTime(0, 0)),
                                                QDateTime(last, QTime(23, 59)));
    const QList<QAbstractAxis*> y = chart->axes(Qt::Vertical);
    auto* speedAxis = static_cast<QValueAxis*>(y[0]);
    // Leaves a tenth of headroom above the fastest period, and at least 10 so that the axis keeps
    // a height without data: a top of 80 gives 88, a top of 5 gives 10. applyNiceNumbers then
    // rounds the range to readable ticks.
    speedAxis->setRange(0, qMax(10.0, top * 1.1));
    speedAxis->applyNiceNumbers();
    static_cast<QValueAxis*>(y[1])->setRange(0, 100);
}
