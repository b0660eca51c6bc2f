/*
 * Tells whether a window position is worth keeping, and moves one onto the screens present now,
 * with the primary screen's area listed first.
 */
#include "windowposition.h"

#include "common/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

bool CanPlaceWindows()
{
    // A prefix test, so that variants such as "wayland-egl" count too.
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

QPoint OnAvailableScreens(QPoint at, QSize size)
{
    QList<QRect> areas;
    // The primary screen first: a window on no screen goes there.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
    return PlaceOnScreens(QRect(at, size), areas);
}
