// A 32-bit top-down DIB section selected into a memory DC, for tests that
// draw into memory or copy what the screen shows, and read pixels back.
#pragma once

#include "pngwrite.h"

#include <windows.h>

#include <stdint.h>

#include <string>

namespace qntest
{

// Holds both GDI handles for its whole life, so tests can draw through Dc() and read the same
// pixels through At, Has or Bits.
class CDibBits
{
  public:
    CDibBits(int width, int height) : m_w(width), m_h(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        // A negative height puts the top row first, so pixel (x, y) is at index y * width + x;
        // 32-bit rows need no padding.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bmp = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        // The DC's first bitmap is kept because ours has to be deselected again before it can be
        // deleted.
        m_old = ::SelectObject(m_dc, m_bmp);
    }
    ~CDibBits()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bmp);
        ::DeleteDC(m_dc);
    }
    // A copy would free the same handles twice.
    CDibBits(const CDibBits&) = delete;
    CDibBits& operator=(const CDibBits&) = delete;

    HDC Dc() const
    {
        return m_dc;
    }
    int Width() const
    {
        return m_w;
    }
    int Height() const
    {
        return m_h;
    }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const
    {
        ::GdiFlush();
        // With width 200, pixel (5, 3) is index 605. The mask drops the top byte, which is no part
        // of the colour.
        return m_bits[y * m_w + x] & 0xFFFFFF;
    }
    const uint32_t* Bits() const
    {
        ::GdiFlush();
        return m_bits;
    }
    // Stops at the first match. A colour with anything in its top byte can't match, as the pixels
    // are masked.
    bool Has(uint32_t rgb) const
    {
        ::GdiFlush();
        for (int i = 0; i < m_w * m_h; ++i)
            if ((m_bits[i] & 0xFFFFFF) == rgb)
                return true;
        return false;
    }
    bool Save(const std::string& png) const
    {
        return SavePng(png, Bits(), m_w, m_h);
    }
    // What the screen shows from (x, y) on.
    void CopyFromScreen(int x, int y)
    {
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(m_dc, 0, 0, m_w, m_h, screen, x, y, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
    }

  private:
    int m_w, m_h;
    HDC m_dc = nullptr;
    HBITMAP m_bmp = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

} // namespace qntest
