#include "zigenicon.h"

#include "common/programicon.h"

QIcon ZigenIcon()
{
    return GlyphIcon({u'字', QColor(0, 130, 50), QColor(0, 110, 40), QColor(236, 250, 238)});
}
