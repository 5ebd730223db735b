// The off-screen context, checked by pixels read back from memory bitmaps.
#include "memdc.h"
#include "pngwrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const int W = 120, H = 100;

// A memory bitmap as a paint target, with its pixels readable.
class CTarget
{
  public:
    CTarget()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = W;
        // A negative height makes the rows run from the top down, so row y starts at m_bits[y *
        // W].
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_bmp = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bmp);
        RECT all = {0, 0, W, H};
        ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    // The old bitmap goes back first, because one still selected into a context cannot be deleted.
    // m_dc deletes its context afterwards, in its own destructor.
    ~CTarget()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bmp);
    }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const
    {
        ::GdiFlush();
        // GDI may hold drawing back in a batch, hence the flush before memory is read. The mask
        // drops the fourth byte, which carries no colour.
        return m_bits[y * W + x] & 0xFFFFFF;
    }
    std::vector<uint32_t> Pixels() const
    {
        ::GdiFlush();
        // A copy, so it stays valid after the bitmap and its memory are gone.
        return std::vector<uint32_t>(m_bits, m_bits + W * H);
    }
    void Save(const std::string& name) const
    {
        ::GdiFlush();
        qntest::SavePng(name + ".png", m_bits, W, H);
    }
    CDC m_dc;

  private:
    HBITMAP m_bmp = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// Exposes what the context decided.
class CProbeMemDC : public ZEL::CMemDC
{
  public:
    using ZEL::CMemDC::CMemDC;
    bool OffScreen() const
    {
        return m_bMemDC != FALSE;
    }
    HBITMAP Bitmap() const
    {
        return m_bitmap;
    }
};

// Written as the pixels lie in memory, red highest. A COLORREF has red lowest: RGB(0x10, 0x20,
// 0x30) is 0x302010 as a number and reads back from the bitmap as 0x102030.
const uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBack = 0x102030;

// The shapes come in pairs, one with positive and one with negative y, so that part of the scene
// is in view whether y runs down (MM_TEXT) or up (MM_LOMETRIC).
void Scene(CDC& dc)
{
    CBrush green(RGB(0, 200, 0));
    CPen blue(PS_SOLID, 3, RGB(0, 0, 255));
    CBrush* oldBrush = dc.SelectObject(&green);
    CPen* oldPen = dc.SelectObject(&blue);
    dc.Rectangle(10, -10, 60, -60);
    dc.Rectangle(10, 10, 60, 60);
    dc.Ellipse(30, 20, 110, 90);
    dc.Ellipse(30, -20, 110, -90);
    dc.MoveTo(0, 0);
    dc.LineTo(120, 100);
    dc.LineTo(120, -100);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The clip box covers x 20 to 69 and y 10 to 49, as right and bottom edges are exclusive. The red
// band ends at y 29, so rows 30 to 49 show the fill made by the constructor.
TEST(MemDC, WithoutAreaOnlyTheClipBoxIsFilledDrawnAndCopied)
{
    CTarget t;
    t.m_dc.SetBkColor(RGB(0x10, 0x20, 0x30));
    t.m_dc.IntersectClipRect(20, 10, 70, 50);
    {
        // The destructor copies the bitmap to the target, so the pixels can only be checked after
        // this block.
        CProbeMemDC dc(&t.m_dc);
        EXPECT_TRUE(dc.OffScreen());
        dc.FillSolidRect(0, 0, W, 30, RGB(255, 0, 0)); // crosses the clip box
    }
    t.Save("memdc_clipbox");
    EXPECT_EQ(kRed, t.At(20, 10));
    EXPECT_EQ(kRed, t.At(69, 29));
    EXPECT_EQ(kBack, t.At(20, 30)); // inside, not drawn: the background fill
    EXPECT_EQ(kBack, t.At(69, 49));
    EXPECT_EQ(kWhite, t.At(19, 10)); // outside: untouched
    EXPECT_EQ(kWhite, t.At(70, 29));
    EXPECT_EQ(kWhite, t.At(5, 5));
    EXPECT_EQ(kWhite, t.At(40, 50));
}

TEST(MemDC, AreaWithNonZeroOriginLandsWhereItIsDrawn)
{
    CTarget t;
    t.m_dc.SetBkColor(RGB(0x10, 0x20, 0x30));
    CRect area(30, 40, 90, 80);
    {
        CProbeMemDC dc(&t.m_dc, &area);
        EXPECT_TRUE(dc.OffScreen());
        // The off-screen origin is shifted by -30, -40, so this corner is bitmap pixel 5, 5 and
        // the copy brings it back to 35, 45. The red covers x 35 to 44 and y 45 to 49.
        dc.FillSolidRect(35, 45, 10, 5, RGB(255, 0, 0));
        dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0)); // outside the area: lost
    }
    t.Save("memdc_origin");
    EXPECT_EQ(kRed, t.At(35, 45));
    EXPECT_EQ(kRed, t.At(44, 49));
    EXPECT_EQ(kBack, t.At(45, 45));
    EXPECT_EQ(kBack, t.At(30, 40));
    EXPECT_EQ(kBack, t.At(89, 79));
    EXPECT_EQ(kWhite, t.At(90, 79));
    EXPECT_EQ(kWhite, t.At(5, 5));
}

struct MappingCase
{
    const char* name;
    int mode;
    int windowExt, viewportExt; // for the scaled modes
};

void SetMapping(CDC& dc, const MappingCase& c)
{
    dc.SetMapMode(c.mode);
    if (c.mode == MM_ANISOTROPIC || c.mode == MM_ISOTROPIC)
    {
        // The mode is set first, since extents are ignored in the fixed modes. The window extent
        // precedes the viewport extent because MM_ISOTROPIC adjusts the latter to keep both axes
        // at one scale.
        dc.SetWindowExt(c.windowExt, c.windowExt);
        dc.SetViewportExt(c.viewportExt, c.viewportExt);
    }
}

TEST(MemDC, MappingModesMatchDrawingStraightPixelForPixel)
{
    const MappingCase kCases[] = {
        {"memdc_scaled", MM_ANISOTROPIC, 100, 150},
        {"memdc_isotropic", MM_ISOTROPIC, 200, 100},
        {"memdc_lometric", MM_LOMETRIC, 0, 0},
        {"memdc_text", MM_TEXT, 0, 0},
    };
    for (const MappingCase& c : kCases)
    {
        CTarget straight, buffered;
        for (CTarget* t : {&straight, &buffered})
        {
            t->m_dc.SetBkColor(RGB(0x10, 0x20, 0x30));
            SetMapping(t->m_dc, c);
            // An origin off zero shows whether it is carried over. In the scaled case logical x 10
            // lands on pixel 10 * 150 / 100 + 7 = 22.
            t->m_dc.SetViewportOrg(7, 5);
        }
        // The reference: the same background fill and scene, drawn directly.
        CRect clip;
        // The same area the context picks when it gets no rectangle, in logical units of the
        // mapping just set.
        straight.m_dc.GetClipBox(&clip);
        straight.m_dc.FillSolidRect(&clip, RGB(0x10, 0x20, 0x30));
        Scene(straight.m_dc);
        {
            CProbeMemDC dc(&buffered.m_dc);
            EXPECT_TRUE(dc.OffScreen()) << c.name;
            EXPECT_EQ(c.mode, dc.GetMapMode()) << c.name;
            Scene(dc);
        }
        buffered.Save(c.name);
        std::vector<uint32_t> a = straight.Pixels(), b = buffered.Pixels();
        // All 12000 pixels are compared but counted into one figure, so a wrong mapping gives one
        // failure instead of thousands.
        int differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differing += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        EXPECT_EQ(0, differing) << c.name;
        // Two untouched white bitmaps would match as well, so one pixel must have been changed by
        // the fill or the scene.
        EXPECT_NE(kWhite, buffered.At(60, 50)) << c.name << ": something was drawn";
    }
}

TEST(MemDC, PrinterContextIsDrawnDirectlyAndStaysUsable)
{
    CTarget t;
    // The flag alone makes IsPrinting true, so a memory context can stand for a printer and still
    // have its pixels read.
    t.m_dc.m_bPrinting = TRUE;
    t.m_dc.SetBkColor(RGB(0x10, 0x20, 0x30));
    HDC target = t.m_dc.m_hDC;
    CRect area(10, 10, 50, 50);
    {
        CProbeMemDC dc(&t.m_dc, &area);
        EXPECT_FALSE(dc.OffScreen());
        EXPECT_EQ(nullptr, dc.Bitmap());
        EXPECT_EQ(target, dc.m_hDC);
        EXPECT_EQ(target, dc.m_hAttribDC);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(kBack, t.At(10, 10)); // filled at once, in the target
        dc.FillSolidRect(20, 20, 5, 5, RGB(255, 0, 0));
        EXPECT_EQ(kRed, t.At(22, 22)); // no bitmap in between
    }
    // The context only borrowed the handles and clears them in its destructor. If it did not, the
    // CDC base would delete the target's context and the drawing below would fail.
    EXPECT_EQ(OBJ_MEMDC, static_cast<int>(::GetObjectType(target)));
    EXPECT_EQ(target, t.m_dc.m_hDC);
    t.m_dc.FillSolidRect(60, 60, 5, 5, RGB(255, 0, 0));
    EXPECT_EQ(kRed, t.At(61, 61));
    t.Save("memdc_printing");
}

TEST(MemDC, MetafileContextIsDrawnIntoDirectly)
{
    CTarget t;
    HDC screen = ::GetDC(nullptr);
    // The frame is in hundredths of a millimetre, while the device gives its size in millimetres
    // and pixels. On a screen 500 mm and 2000 pixels wide, 120 pixels become 120 * 50000 / 2000 =
    // 3000, which is 30 mm. MulDiv keeps the product in 64 bits.
    RECT frame = {0, 0, ::MulDiv(W, ::GetDeviceCaps(screen, HORZSIZE) * 100, ::GetDeviceCaps(screen, HORZRES)),
                  ::MulDiv(H, ::GetDeviceCaps(screen, VERTSIZE) * 100, ::GetDeviceCaps(screen, VERTRES))};
    CDC meta;
    meta.Attach(::CreateEnhMetaFileA(screen, nullptr, &frame, nullptr));
    ::ReleaseDC(nullptr, screen);
    meta.SetBkColor(RGB(0x10, 0x20, 0x30));
    CRect area(10, 10, 50, 50);
    {
        CProbeMemDC dc(&meta, &area);
        EXPECT_FALSE(dc.OffScreen());
        EXPECT_EQ(nullptr, dc.Bitmap());
        EXPECT_EQ(meta.m_hDC, dc.m_hDC);
        dc.FillSolidRect(20, 20, 5, 5, RGB(255, 0, 0));
    }
    // Played back, the recording holds the background and the drawing.
    HENHMETAFILE emf = ::CloseEnhMetaFile(meta.Detach());
    // Detach gave up the handle before it was closed, so meta does not delete it a second time.
    ASSERT_NE(nullptr, emf);
    RECT all = {0, 0, W, H};
    ::PlayEnhMetaFile(t.m_dc, emf, &all);
    ::DeleteEnhMetaFile(emf);
    EXPECT_EQ(kBack, t.At(12, 12));
    EXPECT_EQ(kRed, t.At(22, 22));
    EXPECT_EQ(kWhite, t.At(70, 70));
}

TEST(MemDC, AreaTooLargeForABitmapIsDrawnDirectly)
{
    CTarget t;
    t.m_dc.SetBkColor(RGB(0x10, 0x20, 0x30));
    // A million by a million pixels is 10^12, far beyond any bitmap. The memory context itself can
    // be created by then, so this also covers dropping it before the target's handles are taken
    // over.
    CRect huge(0, 0, 1000000, 1000000);
    {
        CProbeMemDC dc(&t.m_dc, &huge);
        EXPECT_FALSE(dc.OffScreen());
        dc.FillSolidRect(5, 5, 5, 5, RGB(255, 0, 0));
    }
    EXPECT_EQ(kRed, t.At(6, 6));
    // Filled by the constructor in the target itself; a fill into a context without its bitmap
    // would have left this pixel white.
    EXPECT_EQ(kBack, t.At(50, 50));
    t.m_dc.FillSolidRect(60, 60, 5, 5, RGB(255, 0, 0));
    EXPECT_EQ(kRed, t.At(61, 61));
}

} // namespace
