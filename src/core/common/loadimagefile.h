#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Decodes the picture in a file (any format the installed image plugins
// read). A missing file or a decode error gives a null image.
QImage LoadImageFile(const QString& path);

// The file dialog's filter for background pictures: a group for each kind
// of picture that one of the given formats (QImageReader's names, lower
// case) reads, then "所有文件 (*)". Without the formats, those of the
// installed image plugins. A kind nothing reads is not offered.
QString PictureFilter(const QList<QByteArray>& formats);
QString PictureFilter();

// Decodes a PNG picture (the programs' own artwork) with the built-in PNG
// reader alone: guessing the format would load every image plugin and the
// libraries behind them. A missing file or a decode error gives a null image.
QImage LoadPngResource(const QString& path);
