#pragma once

#include "common/chardata.h"

#include <QStringView>

// Reads decoded lesson text as cells: CR LF, a lone CR and a lone LF are one
// CR each; a zero and a TAB are blanks; every other code unit stays as it is.
// With cells given (room for the returned count), writes their targets and
// clears their other fields. Returns the number of cells the text makes.
qsizetype LessonChars(QStringView text, CHARDATA* cells = nullptr);

// The same over a text that comes in pieces: a CR that ends one piece
// swallows the LF that begins the next.
class LessonCharStream final
{
public:
    // Cells for the next piece (room for piece.size() of them, or none to
    // count only); the number made.
    qsizetype Append(QStringView piece, CHARDATA* cells = nullptr);

private:
    bool afterReturn = false;
};
