#include "keywellicon.h"

#include "common/loadimagefile.h"
#include "common/programicon.h"
#include "res/artwork.h"

namespace {

QString picturePath(int size)
{
    return Artwork::Path(Artwork::ProgramIconName(size));
}

} // namespace

QImage KeywellIconImage(int size)
{
    int drawn = Artwork::ProgramIconSizes[std::size(Artwork::ProgramIconSizes) - 1];
    for (int s : Artwork::ProgramIconSizes) {
        if (s >= size) {
            drawn = s;
            break;
        }
    }
    const QImage image = LoadPngResource(picturePath(drawn));
    if (image.isNull() || drawn == size) return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon KeywellIcon()
{
    return IconFromPictures(Artwork::ProgramIconSizes, picturePath);
}
