// A long run of one qnrun: picture changes and pop-up cycles must give back
// the GDI objects and the memory they take, since an operator station runs
// for months.
#include "qnrunfixture.h"

#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{
// How many more GDI objects this process can create: Wine answers
// GetGuiResources with 0, so they are created until the system refuses and
// then deleted again.
int FreeGdiSlots()
{
    std::vector<HGDIOBJ> made;
    made.reserve(70000);
    for (int i = 0; i < 200000; ++i)
    {
        HGDIOBJ pen = ::CreatePen(PS_SOLID, 1, RGB(i & 0xFF, (i >> 8) & 0xFF, 1));
        if (!pen)
            break;
        made.push_back(pen);
    }
    for (HGDIOBJ h : made)
        ::DeleteObject(h);
    return static_cast<int>(made.size());
}

// Bytes in use in every heap of the process (the C library's included):
// Wine reports no private bytes, so the heaps are walked.
size_t HeapBytesInUse()
{
    HANDLE heaps[64];
    DWORD n = ::GetProcessHeaps(64, heaps);
    size_t used = 0;
    for (DWORD i = 0; i < n && i < 64; ++i)
    {
        if (!::HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (::HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData;
        ::HeapUnlock(heaps[i]);
    }
    return used;
}

size_t PagefileBytes()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PagefileUsage;
}

std::vector<HWND> Popups()
{
    return QnrunTest::OwnTopWindows("QNRUNCTRLV5");
}
} // namespace

class Soak : public QnrunTest
{
  public:
    t_runctrlreq Request(uint32_t type, const char* name, int32_t size)
    {
        CRunCtrlArgs<7> args;
        args->SetPtr(0, "");
        args->SetPtr(1, name);
        args->SetPtr(2, "soak");
        args->SetInt(5, size);
        args->SetInt(6, size);
        t_runctrlreq req = {};
        req.type = type;
        req.params = args.Get();
        EngineSend(req);
        return req;
    }
};

TEST_F(Soak, PictureChangesAndPopupCyclesGiveBackGdiObjectsAndMemory)
{
    WriteInstallation();
    CMainFrame* frame = Start();
    ASSERT_NE(nullptr, frame);
    CPicRunView& view = frame->m_wndView;
    const int kCycles = 5000, kSettle = 100;
    int slotsAfterSettle = 0;
    size_t bytesAfterSettle = 0, pagefileAfterSettle = 0;
    for (int i = 0; i < kCycles; ++i)
    {
        const char* picture = i % 2 ? "start.qpic" : "second.qpic";
        Request(REQ_OPENPICTURE, picture, 0);
        ASSERT_TRUE(PumpUntil([&] { return strcmp(view.m_currentPicture, picture) == 0 && !view.m_pendingPicture[0]; }))
            << i;
        Request(REQ_OPENTRACKEDPOPUP, "second.qpic", 0);
        Request(REQ_OPENPOPUP, "start.qpic", 200);
        ASSERT_EQ(2u, Popups().size()) << i;
        Request(REQ_CLOSETRACKEDPOPUP, "second.qpic", 0);
        // The titled one as its user closes it.
        for (HWND h : Popups())
            if (::GetWindowLongA(h, GWL_STYLE) & WS_CAPTION)
                ::SendMessageA(h, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return Popups().empty(); })) << i;
        if (i + 1 == kSettle)
        {
            // The first count grows Wine's own tables for good: memory is
            // measured after it here and before the second one at the end.
            Pump();
            slotsAfterSettle = FreeGdiSlots();
            bytesAfterSettle = HeapBytesInUse();
            pagefileAfterSettle = PagefileBytes();
        }
    }
    Pump();
    const size_t bytes = HeapBytesInUse(), pagefile = PagefileBytes();
    const int slots = FreeGdiSlots();
    printf("free GDI slots after %d cycles: %d, after %d: %d\n", kSettle, slotsAfterSettle, kCycles, slots);
    printf("heap bytes in use after %d cycles: %zu, after %d: %zu\n", kSettle, bytesAfterSettle, kCycles, bytes);
    printf("pagefile bytes after %d cycles: %zu, after %d: %zu\n", kSettle, pagefileAfterSettle, kCycles, pagefile);
    EXPECT_GT(slotsAfterSettle, 1000);
    EXPECT_GT(bytesAfterSettle, 0u);
    // A leak of the cycles would cost thousands; Wine's cache of device
    // contexts for painted windows moves the count by a few (seen once, 3,
    // under a loaded machine).
    EXPECT_LE(abs(slotsAfterSettle - slots), 8);
    // Flat: what 4,900 cycles may add is far below one leaked block per cycle.
    EXPECT_LT(bytes, bytesAfterSettle + 4900u * 64u);
    EXPECT_LT(pagefile, pagefileAfterSettle + 4900u * 64u);
}
