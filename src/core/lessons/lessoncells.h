#pragma once

#include "common/chardata.h"
#include "lessons/lessontext.h"

#include <QString>
#include <bitset>
#include <functional>

class QIODevice;

// A lesson file made into cells: what LessonChars makes of the text
// ReadLessonText decodes.
struct LessonCells
{
    CellBuffer cells; // count cells, then a terminator (all fields zero)
    qsizetype count = 0;
    TextLanguage language = TextLanguage::Other;
    QString encodingName;
    std::bitset<65536> used; // every target among the cells
};

enum class CellsRead
{
    Ok,
    Nothing,     // no cell: nothing after the mark, or nothing decoded
    OutOfMemory, // the cells did not fit
    Cancelled,   // carryOn said stop
};

// Reads like ReadLessonText (no trimming), a piece at a time: neither the
// whole file nor its whole text is ever held, so a large lesson costs the
// memory of its cells and little more. carryOn, when given, hears the bytes
// read so far after each piece; false stops the read. out is cleared first;
// its encoding name is set once the mark has been looked at.
CellsRead ReadLessonCells(QIODevice& file, quint32 budget, LessonCells& out,
                          const std::function<bool(qint64 bytesRead)>& carryOn = {},
                          qsizetype pieceSize = 1024 * 1024);
