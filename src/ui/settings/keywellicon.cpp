#include "keywellicon.h"

#include "common/loadimagefile.h"
#include "common/programicon.h"
#include "res/artwork.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// The sizes title bars and window switchers draw. Each is decoded and sent to
// the window system as the first window is made, so the 128 and 256 pictures
// would be most of the icon's cost at start-up; docks and menus take those
// from the icon theme the install puts them in.
constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64};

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
    // One icon for every window: each size is decoded once.
    static const QIcon icon = IconFromPictures(WindowIconSizes, picturePath);
    return icon;
}

void ShowKeywellIcon(QWidget* window)
{
    // A window takes the application's icon; set on the window as well, the
    // same pictures would go to the window system a second time.
    if (QGuiApplication::windowIcon().cacheKey() != KeywellIcon().cacheKey())
        window->setWindowIcon(KeywellIcon());
}
