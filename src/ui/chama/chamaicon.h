#pragma once

#include <QIcon>

// Chama's program icon, for the window and the about box.
QIcon ChamaIcon();
