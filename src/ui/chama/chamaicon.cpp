/*
 * Builds Chama's icon from its glyph look, anew on each call.
 */
#include "chamaicon.h"

#include "common/programicon.h"

QIcon ChamaIcon()
{
    return GlyphIcon(ChamaIconLook());
}
