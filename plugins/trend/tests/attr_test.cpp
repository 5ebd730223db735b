// The trend's properties dialog under Wine: what OK and Cancel take over,
// adding, editing and deleting rows, and the history read afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

#include "chartconfig.h"
#include "modaldriver.h"
#include "testengine.h"

using namespace qntest;

namespace
{

const char kPlugin[] = "qn_trend.dll";
const char kClass[] = "qn_trend_4.0";

class TrendAttr : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Prepare(m_engine);
    }
    // Two pens of automatic range, the second hidden in the legend.
    static void Prepare(CTestEngine& m_engine)
    {
        ASSERT_TRUE(m_engine.Open(kPlugin, kClass, 1148, 478));
        ::KillTimer(m_engine.Chart(), 1);
        for (const char* name : {"T1", "T2"})
        {
            m_engine.AddTag(name, TT_FLOAT64, 1);
            PlugValue e[12] = {};
            PlugCall* call = reinterpret_cast<PlugCall*>(e);
            call->count = 10;
            e[2].value.text = name;
            e[8].type = PT_UINT;
            e[8].value.u32 = RGB(0, 0, 255);
            e[9].type = PT_INT;
            e[9].value.i32 = 1;
            m_engine.Call(call);
        }
        m_engine.AddTag("T3", TT_INT32, 3);
        // Pen 2 hidden in the legend.
        ::SendMessageA(m_engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(908 + 30, 8 + 36 + 5));
        ::SendMessageA(m_engine.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(908 + 30, 8 + 36 + 5));
        m_engine.ClearLogs();
    }
    static std::vector<PlugTagRecord> Pens(CTestEngine& m_engine, ChartHeader* header = nullptr)
    {
        std::vector<char> bytes;
        m_engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
        if (header && bytes.size() >= 64)
            memcpy(header, bytes.data(), 64);
        std::vector<PlugTagRecord> pens((bytes.size() - 64) / 256);
        if (!pens.empty())
            memcpy(pens.data(), bytes.data() + 64, pens.size() * 256);
        return pens;
    }
    CTestEngine m_engine;
};

} // namespace

TEST_F(TrendAttr, ResultTable)
{
    struct Case
    {
        const char* label;
        std::function<void(CModalStep&)> act;
        int result;
        bool grid;
        COLORREF background;
        bool rebuilt; // pens shown again and their history read
    };
    const Case kCases[] = {
        {"cancel", [](CModalStep& s) { s.Check(7017, false).Cancel(); }, 1, true, 0xFFFFFF, false},
        {"OK without change", [](CModalStep& s) { s.Click(IDOK); }, 1, true, 0xFFFFFF, false},
        {"grid only", [](CModalStep& s) { s.Check(7017, false).Click(IDOK); }, 0, false, 0xFFFFFF, false},
        {"colour only",
         [](CModalStep& s) {
             s.Do([](HWND h) { ::SendMessageA(h, WM_USER + 1004, 7000, RGB(0, 64, 0)); }).Click(IDOK);
         },
         0, true, RGB(0, 64, 0), true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        Prepare(engine);
        CModalDriver driver;
        c.act(driver.Expect(ModalKind::Dialog, "属性"));
        EXPECT_EQ(engine.Properties().result, c.result);
        ASSERT_TRUE(driver.WaitDone());
        ChartHeader header = {};
        const std::vector<PlugTagRecord> pens = Pens(engine, &header);
        ASSERT_GE(pens.size(), 2u);
        EXPECT_EQ(header.grid != 0, c.grid);
        EXPECT_EQ(header.background, c.background);
        EXPECT_EQ(pens[1].hidden, c.rebuilt ? 0 : 1);
        EXPECT_EQ(engine.CountRequests(REQ_READHIS), c.rebuilt ? 2 : 0);
    }
}
