#pragma once

#include "typing/charmetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <memory>

// The view's two fonts and what they measure. Widths are measured once per
// code unit and font, then served from a table, so neither the layout nor a
// paint asks the font again until the font is made anew.
class RenderFonts final : public CharMetrics
{
public:
    enum Which
    {
        Chinese = 1,
        English = 2,
        Both = 3
    };

    RenderFonts();

    // Pixel height of a point size on the screen (rounded like a
    // multiply-divide by 72).
    static int PixelHeight(int points);
    static QFont MakeFont(const QString& face, int points, bool bold);

    // Makes the fonts in which from the face, size and weight; forgets their
    // measured widths.
    void MakeFonts(int which, const QString& chineseFace, const QString& englishFace, int points,
                   bool bold);

    const QFont& EnglishFont() const { return english; }
    const QFont& ChineseFont() const { return chinese; }
    const QFontMetrics& EnglishFontMetrics() const { return englishMetrics; }
    const QFontMetrics& ChineseFontMetrics() const { return chineseMetrics; }
    // The font a code unit is drawn with.
    const QFont& FontFor(char16_t c) const { return c < 128 ? english : chinese; }

    int EnglishWidth(char16_t c) const override;
    int ChineseWidth(char16_t c) const override;
    int EnglishHeight() const override { return englishMetrics.height(); }
    int ChineseHeight() const override { return chineseMetrics.height(); }
    int EnglishAscent() const { return englishMetrics.ascent(); }
    int ChineseAscent() const { return chineseMetrics.ascent(); }

    // How many widths were measured from a font since the fonts were made.
    int Measured() const { return measured; }

private:
    int cached(int* table, const QFontMetricsF& metrics, char16_t c) const;

    QFont english;
    QFont chinese;
    QFontMetrics englishMetrics;
    QFontMetrics chineseMetrics;
    // Widths come from the fonts' unhinted advances: hinting rounds the
    // advances of one monospaced face to different whole pixels (9 or 10),
    // and the typing run refuses a character wider than its target.
    QFontMetricsF englishAdvances;
    QFontMetricsF chineseAdvances;
    // -1: not measured yet (0 is a real width for some code units).
    std::unique_ptr<int[]> englishWidths;
    std::unique_ptr<int[]> chineseWidths;
    mutable int measured = 0;
};
