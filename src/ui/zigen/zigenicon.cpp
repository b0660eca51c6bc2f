#include "zigenicon.h"

#include "common/programicon.h"

QIcon ZigenIcon()
{
    return GlyphIcon(ZigenIconLook());
}
