#pragma once

#include <QImage>
#include <QString>

// Decodes the picture in a file (any format the installed image plugins
// read). A missing file or a decode error gives a null image.
QImage LoadImageFile(const QString& path);

// Decodes a PNG picture (the programs' own artwork) with the built-in PNG
// reader alone: guessing the format would load every image plugin and the
// libraries behind them. A missing file or a decode error gives a null image.
QImage LoadPngResource(const QString& path);
