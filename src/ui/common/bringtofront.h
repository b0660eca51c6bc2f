#pragma once

class QWidget;

// Restores a minimised window, raises it and gives it the keyboard focus,
// also when the request does not come from an input event of this program
// (a second start asked for it).
void BringToFront(QWidget* window);
