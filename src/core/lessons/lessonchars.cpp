/*
 * Turns UTF-16 text into cells in a single pass. The one-shot function is a fresh stream fed one
 * piece, so both follow the same line-break rules.
 */
#include "lessonchars.h"

qsizetype LessonChars(QStringView text, CHARDATA* cells)
{
    return LessonCharStream().Append(text, cells);
}

qsizetype LessonCharStream::Append(QStringView piece, CHARDATA* cells)
{
    if (piece.isEmpty()) return 0;
    const char16_t* p = piece.utf16();
    const char16_t* const end = p + piece.size();
    qsizetype n = 0;
    // The CR has already made the cell for this break: "a\r" gives 2 cells, then "\nb" gives 1.
    if (afterReturn && *p == u'\n') ++p;
    afterReturn = false;
    while (p < end) {
        char16_t c = *p++;
        if (c == u'\r') {
            if (p == end)
                afterReturn = true;
            else if (*p == u'\n')
                ++p;
        } else if (c == u'\n') {
            c = u'\r';
        } else if (c == 0 || c == u'\t') {
            c = u' ';
        }
        if (cells) cells[n] = CHARDATA{c, 0, 0, 0};
        ++n;
    }
    return n;
}
