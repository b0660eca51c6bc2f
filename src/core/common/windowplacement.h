#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window of wanted.size() stands when a saved place asks for
// wanted.topLeft(): there, when it lies wholly on one screen's available
// area; else on the screen it overlaps most (the first when it overlaps
// none), moved the least that puts it wholly there, or to that screen's
// top-left corner when it is larger. A place saved on another screen, at
// another scale or on a desktop that placed the window itself stays usable.
QPoint PlaceOnScreens(QRect wanted, const QList<QRect>& availableScreens);
