/*
 * Draws into a top-down 32-bit DIB section and reads the result straight from its memory. The
 * constructor selects the section into a memory context, so GDI output through that context lands
 * in m_bits. GDI may still hold drawing in its batch, so direct access to the memory comes after
 * GdiFlush. Without a section m_bits is null: Fill does nothing, Pixel gives CLR_INVALID and
 * SavePng gives false.
 */
#include "testbitmap.h"

#include "pngwrite.h"
#include "testengine.h"

namespace qntest
{

CTestBitmap::CTestBitmap(int width, int height, COLORREF fill)
    : m_width(width), m_height(height), m_hDC(::CreateCompatibleDC(nullptr)), m_hBitmap(nullptr), m_hOld(nullptr),
      m_bits(nullptr)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_hBitmap = ::CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    Fill(fill);
}

CTestBitmap::~CTestBitmap()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}

void CTestBitmap::Fill(COLORREF color)
{
    // COLORREF keeps red in the low byte, the section keeps blue there: RGB(255, 0, 128) is
    // 0x008000FF and is stored as 0x00FF0080.
    uint32_t px = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    ::GdiFlush();
    for (int i = 0; m_bits && i < m_width * m_height; ++i)
        m_bits[i] = px;
}

COLORREF CTestBitmap::Pixel(int x, int y) const
{
    // CLR_INVALID equals no RGB() value, so Count passes over the parts of its rectangle that lie
    // outside the bitmap.
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    ::GdiFlush();
    uint32_t px = m_bits[static_cast<size_t>(y) * m_width + x];
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

int CTestBitmap::Count(const RECT& rc, COLORREF color) const
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += Pixel(x, y) == color;
    return n;
}

void CTestBitmap::PaintWindow(HWND hWnd)
{
    ::SendMessageA(hWnd, WM_PAINT, reinterpret_cast<WPARAM>(m_hDC), 0);
    ::GdiFlush();
}

bool CTestBitmap::SavePng(const char* file) const
{
    ::GdiFlush();
    return m_bits && qntest::SavePng(BesideTestProgram(file), m_bits, m_width, m_height);
}

} // namespace qntest
