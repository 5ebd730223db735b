// A wrapper whose engine library is not there: built into a folder of its
// own, without qnrunctrl.dll beside it.
#include "winpicrun.h"

#include <gtest/gtest.h>

namespace
{

TEST(WinPicRunWithoutEngine, ConstructionAndDestructionAreSilentAndNothingIsSent)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    {
        CWinPicRun pic;
        EXPECT_EQ(nullptr, ::GetModuleHandleA("qnrunctrl.dll"));
        // The class does not exist: creation fails and leaves no window.
        EXPECT_FALSE(pic.Create("QNRUNCTRLV5", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 1000));
        EXPECT_EQ(nullptr, pic.m_hWnd);
        pic.SendSetHost(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host.m_hWnd)));
        pic.SendGlobalScripts(nullptr);
        pic.SendLoadPicture(1, "x", 1, "p");
    }
    EXPECT_TRUE(::IsWindow(host.m_hWnd));
}

} // namespace
