#include "chartcolor.h"

namespace
{

const COLORREF kRgbMask = 0xFFFFFF;

COLORREF MapComponents(COLORREF c, unsigned (*f)(unsigned))
{
    return f(c & 0xFF) | f((c >> 8) & 0xFF) << 8 | f((c >> 16) & 0xFF) << 16;
}

} // namespace

COLORREF ContrastColor(COLORREF background)
{
    if ((background & kRgbMask) == 0x7F7F7F)
        return 0;
    return MapComponents(background, [](unsigned c) { return 255 - c; });
}

COLORREF GridColor(COLORREF background)
{
    const COLORREF rgb = background & kRgbMask;
    if (rgb == 0 || rgb == 0xFFFFFF)
        return 0x808080;
    const COLORREF grid = MapComponents(background, [](unsigned c) { return (255 - c) / 3 * 2; });
    return grid == rgb ? 0 : grid;
}
