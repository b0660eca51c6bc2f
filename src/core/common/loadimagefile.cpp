#include "loadimagefile.h"

#include <QImageReader>

QImage LoadImageFile(const QString& path)
{
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    // Pictures are shown as stored, the way the Windows decoder shows them.
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage LoadPngResource(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}
