#include "programicon.h"

#include <QFileInfo>
#include <QPixmap>

QIcon IconFromPictures(std::span<const int> sizes, const std::function<QString(int)>& path)
{
    // Pictures are decoded when a size is first drawn, not when the icon is
    // made: start-up asks for this icon before any window shows.
    QIcon icon;
    for (int size : sizes) {
        const QString file = path(size);
        if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QIcon GlyphIcon(const GlyphIconLook& look)
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(GlyphIconImage(look, size)));
    return icon;
}
