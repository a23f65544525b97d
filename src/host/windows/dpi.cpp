/*
 * Scales position and size alike by dpi / 96; at 120 DPI an x of 10 gives 12.5, rounded to 13.
 */
#include "dpi.h"

#include <windows.h>

namespace orvane::win {

Geometry toPhysicalPixels(const Geometry &logical, unsigned dpi)
{
    const int scale = int(dpi);
    constexpr int base = USER_DEFAULT_SCREEN_DPI; // 96
    return {MulDiv(logical.x, scale, base), MulDiv(logical.y, scale, base), MulDiv(logical.width, scale, base),
            MulDiv(logical.height, scale, base)};
}

} // namespace orvane::win
