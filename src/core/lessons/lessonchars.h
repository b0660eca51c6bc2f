#pragma once

#include "common/chardata.h"

#include <QStringView>

// Reads decoded lesson text as cells: CR LF, a lone CR and a lone LF are one
// CR each; a zero and a TAB are blanks; every other code unit stays as it is.
// With cells given (room for the returned count), writes their targets and
// clears their other fields. Returns the number of cells the text makes.
qsizetype LessonChars(QStringView text, CHARDATA* cells = nullptr);
