#pragma once

#include "typing/charmetrics.h"

// Fixed widths: one width for every code unit below 128, another for the
// rest, whatever the font (tests and benchmarks lay out with it).
class FixedCharMetrics final : public CharMetrics
{
public:
    FixedCharMetrics(int narrowWidth = 8, int wideWidth = 16, int height = 16)
        : narrow(narrowWidth), wide(wideWidth), englishHeight(height), chineseHeight(height)
    {
    }

    void SetHeights(int english, int chinese)
    {
        englishHeight = english;
        chineseHeight = chinese;
    }
    void SetWidths(int narrowWidth, int wideWidth)
    {
        narrow = narrowWidth;
        wide = wideWidth;
    }

    int EnglishWidth(char16_t c) const override { return c < 128 ? narrow : wide; }
    int ChineseWidth(char16_t c) const override { return c < 128 ? narrow : wide; }
    int EnglishHeight() const override { return englishHeight; }
    int ChineseHeight() const override { return chineseHeight; }

private:
    int narrow;
    int wide;
    int englishHeight;
    int chineseHeight;
};
