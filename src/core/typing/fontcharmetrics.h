/*
 * Gives the layout real pixel sizes from one QFontMetrics per font, both made at construction, so
 * that a change of font needs a new object.
 */
#pragma once

#include "typing/charmetrics.h"

#include <QFont>
#include <QFontMetrics>

// The widths and heights of two real fonts.
class FontCharMetrics final : public CharMetrics
{
public:
    FontCharMetrics(const QFont& english, const QFont& chinese);

    int EnglishWidth(char16_t c) const override;
    int ChineseWidth(char16_t c) const override;
    int EnglishHeight() const override { return englishMetrics.height(); }
    int ChineseHeight() const override { return chineseMetrics.height(); }

private:
    QFontMetrics englishMetrics;
    QFontMetrics chineseMetrics;
};
