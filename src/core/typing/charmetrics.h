#pragma once

// Character widths and font heights of the view's two fonts: the English font
// for code units below 128, the Chinese font for the others. The layout asks
// through this so that it can be run with fixed widths.
class CharMetrics
{
public:
    virtual ~CharMetrics() = default;
    // Advance width in pixels of one code unit in the font.
    virtual int EnglishWidth(char16_t c) const = 0;
    virtual int ChineseWidth(char16_t c) const = 0;
    // Text-metric heights in pixels.
    virtual int EnglishHeight() const = 0;
    virtual int ChineseHeight() const = 0;
};
