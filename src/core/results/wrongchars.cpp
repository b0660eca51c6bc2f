/*
 * Scans the cells once and gathers the Chinese targets that were mistyped; an empty range gives an
 * empty string.
 */
#include "wrongchars.h"

#include "lessons/lessontext.h"

QString CollectWrongChars(const CHARDATA* begin, const CHARDATA* end)
{
    QString collected;
    for (const CHARDATA* cell = begin; cell < end; ++cell) {
        if (cell->typed != cell->target && IsChineseChar(cell->target))
            collected.append(QChar(cell->target));
    }
    return collected;
}
