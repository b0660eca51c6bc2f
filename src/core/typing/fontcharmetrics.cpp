/*
 * Each code unit is measured as a QChar on its own, so no kerning with its neighbours enters the
 * width.
 */
#include "fontcharmetrics.h"

#include <QChar>

FontCharMetrics::FontCharMetrics(const QFont& english, const QFont& chinese)
    : englishMetrics(english), chineseMetrics(chinese)
{
}

int FontCharMetrics::EnglishWidth(char16_t c) const
{
    return englishMetrics.horizontalAdvance(QChar(c));
}

int FontCharMetrics::ChineseWidth(char16_t c) const
{
    return chineseMetrics.horizontalAdvance(QChar(c));
}
