#pragma once

#include "common/glyphicon.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <span>

// Program icons for the window decorations and the about boxes.

// An icon from pictures drawn at build time, one per size; path(size) names
// the picture's resource. Sizes without a picture are left out.
QIcon IconFromPictures(std::span<const int> sizes, const std::function<QString(int)>& path);

// The glyph tile of common/glyphicon.h at the sizes window decorations use.
QIcon GlyphIcon(const GlyphIconLook& look);
