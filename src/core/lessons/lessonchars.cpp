#include "lessonchars.h"

qsizetype LessonChars(QStringView text, CHARDATA* cells)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    qsizetype n = 0;
    while (p < end) {
        char16_t c = *p++;
        if (c == u'\r') {
            if (p < end && *p == u'\n') ++p;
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
