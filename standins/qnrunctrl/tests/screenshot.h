// What a window shows on the display: read back from the screen, saved as a
// PNG and checked at one pixel. For the screenshot programs under Xvfb.
#pragma once

#include <windows.h>

#include "dibbits.h"

#include <stdio.h>

namespace qntest
{

// The w x h area at the client origin of wnd, saved at path; with x >= 0 the
// pixel (x, y) must be rgb (0xRRGGBB). 0 when saved and matching, else 1.
inline int SaveScreenArea(HWND wnd, int w, int h, const char* path, int x = -1, int y = -1, unsigned long rgb = 0)
{
    POINT origin = {0, 0};
    ::ClientToScreen(wnd, &origin);
    CDibBits shot(w, h);
    shot.CopyFromScreen(origin.x, origin.y);
    bool saved = shot.Bits() && shot.Save(path);
    int rc = saved ? 0 : 1;
    if (shot.Bits() && x >= 0)
    {
        uint32_t got = x < w && y >= 0 && y < h ? shot.At(x, y) : 0xFFFFFFFFu;
        if (got != rgb)
        {
            fprintf(stderr, "pixel (%d,%d) is #%06X, expected #%06lX\n", x, y, got, rgb);
            rc = 1;
        }
    }
    printf("%s %s\n", saved ? "saved" : "could not save", path);
    return rc;
}

} // namespace qntest
