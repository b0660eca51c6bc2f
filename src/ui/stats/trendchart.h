#pragma once

#include "stats/statsfigures.h"

#include <QDate>
#include <QList>
#include <QString>

class QChartView;
class QTimeZone;

// Speed on the left axis and accuracy on the right over dates, one point
// per period: the learner's own statistics and a class's share it.
inline const QString TrendSpeedName = QStringLiteral("速度(字符/分)");
inline const QString TrendAccuracyName = QStringLiteral("正确率(%)");

QChartView* TrendChart(const QString& title, const QString& objectName = {});

// Noon of a day in the zone, as a chart's date axis counts. Through
// QTimeZone, which reads the system's zone once: local time through the C
// library looks at /etc/localtime again for each of years of days.
qreal AtNoon(QDate day, const QTimeZone& zone);

// Fills a trend chart with one point per period, from `first` to `last`.
void FillTrend(QChartView* view, const QList<StatsPeriod>& periods, QDate first, QDate last);
