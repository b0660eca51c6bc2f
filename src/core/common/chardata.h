#pragma once

#include <QtGlobal>
#include <cstdlib>
#include <memory>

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

// A lesson's cells come from malloc: a buffer sized for the most a file
// could hold gives back what the text did not use, without a copy.
struct FreeCells
{
    void operator()(CHARDATA* cells) const noexcept { std::free(cells); }
};
using CellBuffer = std::unique_ptr<CHARDATA[], FreeCells>;

// Room for count cells, their contents unset; empty when memory ran out.
inline CellBuffer AllocateCells(qsizetype count)
{
    return CellBuffer(static_cast<CHARDATA*>(std::malloc(size_t(count) * sizeof(CHARDATA))));
}
