// A 32-bit memory bitmap for drawing tests: a window or a routine draws into
// it, the test reads pixels, and the picture is saved as a PNG beside the
// test program so that a person can look at it.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <string>

namespace qntest
{

class CTestBitmap
{
  public:
    CTestBitmap(int width, int height, COLORREF fill = RGB(255, 0, 255));
    ~CTestBitmap();
    CTestBitmap(const CTestBitmap&) = delete;
    CTestBitmap& operator=(const CTestBitmap&) = delete;

    HDC Dc() const
    {
        return m_hDC;
    }
    int Width() const
    {
        return m_width;
    }
    int Height() const
    {
        return m_height;
    }
    void Fill(COLORREF color);
    // The pixel as a COLORREF (0x00BBGGRR), so that it compares with RGB().
    COLORREF Pixel(int x, int y) const;
    // Pixels of the rectangle that have the colour.
    int Count(const RECT& rc, COLORREF color) const;

    // Has the window paint its client area into the bitmap: WM_PAINT with
    // the bitmap's context in wParam, which the class library's paint
    // context draws into.
    void PaintWindow(HWND hWnd);

    // Saves beside the test program; true when written.
    bool SavePng(const char* file) const;

  private:
    int m_width;
    int m_height;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    uint32_t* m_bits;
};

} // namespace qntest
