#pragma once

#include <QIcon>

// Zigen's program icon, for the window, the about box and the minimised window.
QIcon ZigenIcon();
