#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>
#include <span>

// Program icons for the window decorations and the about boxes.

// An icon from pictures drawn at build time, one per size; path(size) names
// the picture's resource. Sizes without a picture are left out.
QIcon IconFromPictures(std::span<const int> sizes, const std::function<QString(int)>& path);

// One bold glyph on a rounded tile: the companion programs' icons.
struct GlyphIconLook
{
    char16_t glyph;
    QColor ink;
    QColor frame;
    QColor face;
};
QImage GlyphIconImage(const GlyphIconLook& look, int size);
QIcon GlyphIcon(const GlyphIconLook& look);
