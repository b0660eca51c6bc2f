#pragma once

#include <QIcon>
#include <QImage>

class QWidget;

// Keywell's window icon, from the pictures drawn at the sizes window
// decorations ask for (up to 64 pixels).
QIcon KeywellIcon();
// Gives a window Keywell's icon, unless the application's icon is it already.
void ShowKeywellIcon(QWidget* window);
// The picture for one size (the nearest drawn size, scaled when it differs).
QImage KeywellIconImage(int size);
