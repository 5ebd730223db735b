// What a window shows on the display: read back from the screen, saved as a
// PNG and checked at one pixel. For the screenshot programs under Xvfb.
#pragma once

#include <windows.h>

#include "pngwrite.h"

namespace qntest
{

// The w x h area at the client origin of wnd, saved at path; with x >= 0 the
// pixel (x, y) must be rgb (0xRRGGBB). 0 when saved and matching, else 1.
inline int SaveScreenArea(HWND wnd, int w, int h, const char* path, int x = -1, int y = -1, unsigned long rgb = 0)
{
    POINT origin = {0, 0};
    ::ClientToScreen(wnd, &origin);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    bool saved = px && SavePng(path, px, w, h);
    int rc = saved ? 0 : 1;
    if (px && x >= 0)
    {
        uint32_t got = x < w && y >= 0 && y < h ? px[y * w + x] & 0xFFFFFF : 0xFFFFFFFFu;
        if (got != rgb)
        {
            fprintf(stderr, "pixel (%d,%d) is #%06X, expected #%06lX\n", x, y, got, rgb);
            rc = 1;
        }
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    printf("%s %s\n", saved ? "saved" : "could not save", path);
    return rc;
}

} // namespace qntest
