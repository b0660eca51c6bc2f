#pragma once

#include "common/chardata.h"

#include <QString>

// The targets of the cells in [begin, end) that were typed wrong and are
// Chinese characters, in text order, duplicates kept.
QString CollectWrongChars(const CHARDATA* begin, const CHARDATA* end);
