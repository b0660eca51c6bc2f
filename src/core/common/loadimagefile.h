#pragma once

#include <QImage>
#include <QString>

// Decodes the picture in a file (any format the installed image plugins
// read). A missing file or a decode error gives a null image.
QImage LoadImageFile(const QString& path);
