#pragma once

#include <QColor>
#include <QImage>

// One bold glyph on a rounded tile: the companion programs' icons, drawn at
// run time for their windows and at build time for the desktop's icon theme.
struct GlyphIconLook
{
    char16_t glyph;
    QColor ink;
    QColor frame;
    QColor face;
};

QImage GlyphIconImage(const GlyphIconLook& look, int size);

GlyphIconLook ChamaIconLook(); // 查, blue
GlyphIconLook ZigenIconLook(); // 字, green
