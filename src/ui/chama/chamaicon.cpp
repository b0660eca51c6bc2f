#include "chamaicon.h"

#include "common/programicon.h"

QIcon ChamaIcon()
{
    return GlyphIcon({u'查', QColor(0, 0, 255), QColor(0, 0, 160), QColor(240, 246, 255)});
}
