/*
 * Builds the Chinese and English fonts from a point size and remembers each code unit's advance in
 * whole pixels. The fonts themselves ask for full hinting, while advances come from unhinted
 * copies. MakeFonts replaces a font, its metrics and its width table together, so widths of the
 * old font cannot linger; the const width lookups fill the tables on first use.
 */
#include "renderfonts.h"

#include <QChar>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int TableSize = 65536;

// Takes the font by value, so the caller's keeps its own hinting preference.
QFontMetricsF unhinted(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font);
}

} // namespace

RenderFonts::RenderFonts()
    : englishMetrics(english), chineseMetrics(chinese), englishAdvances(unhinted(english)),
      chineseAdvances(unhinted(chinese)), englishWidths(new int[TableSize]),
      chineseWidths(new int[TableSize])
{
    // -1 marks a width not measured yet, since 0 is a valid advance.
    std::fill(englishWidths.get(), englishWidths.get() + TableSize, -1);
    std::fill(chineseWidths.get(), chineseWidths.get() + TableSize, -1);
}

int RenderFonts::PixelHeight(int points)
{
    int dpi = 96;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = qRound(screen->logicalDotsPerInchY());
    // Adding 36, half of 72, rounds to the nearest pixel: 11 points at 96 dpi give 1092 / 72, so
    // 15. The 64-bit product keeps large sizes from overflowing.
    return int((qint64(points) * dpi + 36) / 72);
}

QFont RenderFonts::MakeFont(const QString& face, int points, bool bold)
{
    QFont font(face);
    // Qt needs a pixel size above zero, so tiny or negative point sizes become 1.
    font.setPixelSize(std::max(1, PixelHeight(points)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    // Cells stand at whole pixels: no sub-pixel positions or kerning between them.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void RenderFonts::MakeFonts(int which, const QString& chineseFace, const QString& englishFace,
                            int points, bool bold)
{
    if (which & Chinese) {
        chinese = MakeFont(chineseFace, points, bold);
        chineseMetrics = QFontMetrics(chinese);
        chineseAdvances = unhinted(chinese);
        std::fill(chineseWidths.get(), chineseWidths.get() + TableSize, -1);
    }
    if (which & English) {
        english = MakeFont(englishFace, points, bold);
        englishMetrics = QFontMetrics(english);
        englishAdvances = unhinted(english);
        std::fill(englishWidths.get(), englishWidths.get() + TableSize, -1);
    }
    // Restarts the count of measurements even when only one font was replaced.
    measured = 0;
}

int RenderFonts::cached(int* table, const QFontMetricsF& metrics, char16_t c) const
{
    int& w = table[c];
    if (w < 0) {
        w = qRound(metrics.horizontalAdvance(QChar(c)));
        ++measured;
    }
    return w;
}

int RenderFonts::EnglishWidth(char16_t c) const
{
    return cached(englishWidths.get(), englishAdvances, c);
}

int RenderFonts::ChineseWidth(char16_t c) const
{
    return cached(chineseWidths.get(), chineseAdvances, c);
}
