#pragma once

#include <QString>

class QWidget;

// Restores a minimised window, raises it and gives it the keyboard focus,
// also when the request does not come from an input event of this program
// (a second start asked for it). On Wayland the compositor lets a window
// forward only with an activation token: the one the second start's
// launcher gave it, handed over here; without one the window may only be
// marked as wanting attention.
void BringToFront(QWidget* window, const QString& activationToken = {});
