#pragma once

#include <QIcon>
#include <QImage>

// The program icon, drawn once at the sizes window decorations ask for.
QIcon KeywellIcon();
QImage KeywellIconImage(int size);
