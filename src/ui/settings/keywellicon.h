#pragma once

#include <QIcon>
#include <QImage>

// Keywell's program icon, from the pictures drawn at the sizes window
// decorations ask for.
QIcon KeywellIcon();
// The picture for one size (the nearest drawn size, scaled when it differs).
QImage KeywellIconImage(int size);
