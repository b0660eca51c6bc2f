#pragma once

#include <QtGlobal>

// One character cell of a lesson: the character to type, the character typed
// (0 while untyped) and the cell's place in the laid-out text.
struct CHARDATA
{
    quint16 target = 0;
    quint16 typed = 0;
    quint16 x = 0;
    quint16 y = 0;
};
static_assert(sizeof(CHARDATA) == 8);
