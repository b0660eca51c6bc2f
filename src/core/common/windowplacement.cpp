/*
 * Chooses one screen for a window's rectangle, then fits each axis to it separately.
 */
#include "windowplacement.h"

#include <algorithm>

QPoint PlaceOnScreens(QRect wanted, const QList<QRect>& availableScreens)
{
    if (availableScreens.isEmpty()) return wanted.topLeft();
    const QRect* best = &availableScreens.first();
    qint64 bestArea = 0;
    for (const QRect& screen : availableScreens) {
        if (screen.contains(wanted)) return wanted.topLeft();
        const QRect common = screen.intersected(wanted);
        // Disjoint rectangles give area 0, which leaves best at the first screen.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    const auto fit = [](int at, int size, int start, int room) {
        // A window 800 wide at 1500 on a screen from 0 to 1920 moves to 1120; the size test keeps
        // clamp's upper bound from falling below start.
        return size >= room ? start : std::clamp(at, start, start + room - size);
    };
    return {fit(wanted.x(), wanted.width(), best->x(), best->width()),
            fit(wanted.y(), wanted.height(), best->y(), best->height())};
}
