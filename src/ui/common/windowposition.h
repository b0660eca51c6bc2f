#pragma once

#include <QPoint>
#include <QSize>

// Whether the program places its own windows. A Wayland compositor places
// them itself and tells the program nothing, so a position read there is
// none to save.
bool CanPlaceWindows();

// at, moved so a window of the given size stands wholly on one of the
// screens' available areas (PlaceOnScreens).
QPoint OnAvailableScreens(QPoint at, QSize size);
