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

// Every test starts from an open trend window with two pens, one visible and one hidden. The
// set-up is a static function taking the engine, so that tests which need several independent
// windows can prepare each of them in the same way.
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
        // The legend click further down uses fixed client coordinates, so it depends on this
        // window size. Timer 1 is stopped right after opening, which leaves ticks to the tests:
        // they happen when a test sends WM_TIMER itself.
        ASSERT_TRUE(m_engine.Open(kPlugin, kClass, 1148, 478));
        ::KillTimer(m_engine.Chart(), 1);
        for (const char* name : {"T1", "T2"})
        {
            m_engine.AddTag(name, TT_FLOAT64, 1);
            // The call is laid over an array of values: two elements for its head, then the ten
            // arguments, 12 in all, so the first argument (the name) is e[2]. What is not set
            // stays zero, and zero is also TREND_ADDTAG.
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
        // T3 is known to the engine but gets no pen here. It is the tag the add test types into
        // the dialog.
        m_engine.AddTag("T3", TT_INT32, 3);
        // Pen 2 hidden in the legend.
        ::SendMessageA(m_engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(908 + 30, 8 + 36 + 5));
        ::SendMessageA(m_engine.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(908 + 30, 8 + 36 + 5));
        // Adding pens and clicking the legend may leave requests in the log. Emptying it lets the
        // tests count only what the properties dialog causes.
        m_engine.ClearLogs();
    }
    // Reads the pens by having the window save its configuration, so a test sees what would be
    // stored with the picture. The bytes are a 64-byte header followed by 256 bytes per pen: 576
    // bytes give (576 - 64) / 256 = 2 pens. The header is copied out only when the caller asks for
    // it.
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

// The pen list of dialog 7000.
HWND PenList(HWND dlg)
{
    return ::GetDlgItem(dlg, 7001);
}

int Rows(HWND dlg)
{
    return static_cast<int>(::SendMessageA(PenList(dlg), LVM_GETITEMCOUNT, 0, 0));
}

std::string Cell(HWND dlg, int row, int column)
{
    char text[256] = "";
    LVITEMA item = {};
    // LVM_GETITEMTEXT takes the row as the message's wParam, so only the column and the text
    // buffer have to be filled in. A text longer than 255 characters would be cut.
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(PenList(dlg), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The colour a row's swatch column is drawn in.
COLORREF RowColour(HWND dlg, int row)
{
    // The list keeps each row's colour in the item's lParam, not as text, so it cannot be read
    // with Cell. Unlike the text message, this one takes the row from iItem.
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageA(PenList(dlg), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<COLORREF>(item.lParam);
}

void SelectRow(HWND dlg, int row)
{
    LVITEMA item = {};
    // The mask limits the change to these two bits. Edit and delete work on the selected row, so a
    // script has to call this before it clicks them.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(PenList(dlg), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Only the first failure is returned, to be printed beside a failed WaitDone; a script that went
// wrong early tends to fail in later steps too.
std::string Failure(const CModalDriver& driver)
{
    return driver.Failures().empty() ? "" : driver.Failures()[0];
}

// Sent with a control id as wParam (7000 in the properties dialog, 7015 in the tag dialog) and the
// colour as lParam, in place of picking a colour by hand.
const int kColourChosen = WM_USER + 1004;

} // namespace

TEST_F(TrendAttr, ResultTable)
{
    struct Case
    {
        const char* label;
        std::function<void(CModalStep&)> act;
        // 0 when OK took over a change, 1 for Cancel and also for OK with nothing changed.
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
        // Each case gets a window of its own, because a case that rebuilds the pens or changes the
        // header would alter the starting state of the next.
        CTestEngine engine;
        Prepare(engine);
        CModalDriver driver;
        // The script must be complete before Properties is called: that call returns only when the
        // dialog has closed, and the driver works through the steps meanwhile.
        c.act(driver.Expect(ModalKind::Dialog, "属性"));
        EXPECT_EQ(engine.Properties().result, c.result);
        ASSERT_TRUE(driver.WaitDone());
        ChartHeader header = {};
        const std::vector<PlugTagRecord> pens = Pens(engine, &header);
        ASSERT_GE(pens.size(), 2u);
        EXPECT_EQ(header.grid != 0, c.grid);
        EXPECT_EQ(header.background, c.background);
        // Prepare hid the second pen and a rebuild loses that flag, so a 0 here shows that the
        // pens were rebuilt. The grid change alone leaves it at 1.
        EXPECT_EQ(pens[1].hidden, c.rebuilt ? 0 : 1);
        // One history read for each of the two pens after a rebuild, none otherwise.
        EXPECT_EQ(engine.CountRequests(REQ_READHIS), c.rebuilt ? 2 : 0);
    }
}

TEST_F(TrendAttr, AddsRowsThroughTheTagDialogRefusingTakenNamesAndANinth)
{
    CModalDriver driver;
    // The click on 7002 opens the tag dialog, and the check after it expects the row that dialog
    // added. The windows opened in between are scripted by the Expect calls below, in the order in
    // which they appear.
    driver.Expect(ModalKind::Dialog, "属性")
        .Click(7002)
        .Do([](HWND dlg) {
            // The new row: the tag dialog's record, red and automatic.
            ASSERT_EQ(Rows(dlg), 3);
            EXPECT_EQ(Cell(dlg, 2, 0), "T3");
            EXPECT_EQ(RowColour(dlg, 2), RGB(255, 0, 0));
            EXPECT_EQ(Cell(dlg, 2, 5), "YES");
            EXPECT_EQ(Cell(dlg, 2, 4), "NO");
        })
        .Click(IDOK);
    // A name the list holds already is refused and the dialog comes back
    // with what was typed.
    driver.Expect(ModalKind::Dialog, "添加标签").Type(7010, "T2").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "添加标签")
        .Do([](HWND tag) {
            char name[80] = "";
            ::GetDlgItemTextA(tag, 7010, name, sizeof name);
            EXPECT_STREQ(name, "T2");
        })
        .Type(7010, "T3")
        .Click(IDOK);
    EXPECT_EQ(m_engine.Properties().result, 0);
    ASSERT_TRUE(driver.WaitDone()) << Failure(driver);
    // Seen counts in the order of the Expect calls: 0 is the properties dialog, 1 the first tag
    // dialog, 2 this message.
    EXPECT_EQ(driver.Seen(2).text, "标签已经存在!");
    EXPECT_EQ(driver.Unexpected(), 0);
    const std::vector<PlugTagRecord> pens = Pens(m_engine);
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_STREQ(pens[0].name, "T1");
    EXPECT_STREQ(pens[1].name, "T2");
    EXPECT_STREQ(pens[2].name, "T3");
    EXPECT_EQ(pens[2].color, static_cast<uint32_t>(RGB(255, 0, 0)));
    EXPECT_EQ(pens[2].autoRange, 1);
    // The rebuilt pens are resolved again and read their history.
    EXPECT_STREQ(pens[2].typeName, "int32");
    // Three reads for one added row: the two old pens are rebuilt and read again as well.
    EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 3);

    // Cancel of the tag dialog adds nothing; Cancel of the whole dialog
    // after an add keeps the window's pens.
    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, "属性")
        .Click(7002)
        .Do([](HWND dlg) { EXPECT_EQ(Rows(dlg), 3); })
        .Click(7002)
        .Cancel();
    cancel.Expect(ModalKind::Dialog, "添加标签").Cancel();
    cancel.Expect(ModalKind::Dialog, "添加标签").Type(7010, "T4").Click(IDOK);
    // The script above runs only inside Properties, so the tag it types can still be given to the
    // engine here.
    m_engine.AddTag("T4", TT_FLOAT64, 4);
    // The added row lived only in the dialog's list. Cancel drops it, so the result is 1 and the
    // window still has three pens.
    EXPECT_EQ(m_engine.Properties().result, 1);
    ASSERT_TRUE(cancel.WaitDone()) << Failure(cancel);
    EXPECT_EQ(Pens(m_engine).size(), 3u);

    // Eight rows: the ninth is refused before the tag dialog opens.
    for (const char* name : {"T4", "T5", "T6", "T7", "T8"})
    {
        m_engine.AddTag(name, TT_FLOAT64, 1);
        PlugValue e[12] = {};
        PlugCall* call = reinterpret_cast<PlugCall*>(e);
        call->count = 10;
        e[2].value.text = name;
        m_engine.Call(call);
    }
    // The three pens kept so far and the five added through the call interface reach the limit
    // exactly.
    ASSERT_EQ(Pens(m_engine).size(), 8u);
    CModalDriver full(3000);
    full.Expect(ModalKind::Dialog, "属性").Click(7002).Do([](HWND dlg) { EXPECT_EQ(Rows(dlg), 8); }).Cancel();
    full.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    EXPECT_EQ(m_engine.Properties().result, 1);
    ASSERT_TRUE(full.WaitDone()) << Failure(full);
    EXPECT_EQ(full.Seen(1).text, "已经达到最大标签数,不能再添加!");
    // No tag dialog was scripted, so one opening before the refusal would be counted here.
    EXPECT_EQ(full.Unexpected(), 0);
}

TEST_F(TrendAttr, EditsTheSelectedRowKeepingItsName)
{
    CModalDriver driver;
    // The two clicks on 7003 end differently: without a selection a message appears, with row 1
    // selected the tag dialog opens. The Expect calls below follow that order.
    driver.Expect(ModalKind::Dialog, "属性")
        .Click(7003) // nothing selected
        .Do([](HWND dlg) { SelectRow(dlg, 1); })
        .Click(7003)
        .Do([](HWND dlg) {
            // Columns as checked here and in the saved records: 0 name, 4 own axis, 5 automatic
            // range, 6 lower limit, 7 upper limit.
            EXPECT_EQ(Cell(dlg, 1, 0), "T2");
            EXPECT_EQ(RowColour(dlg, 1), RGB(0, 128, 0));
            EXPECT_EQ(Cell(dlg, 1, 5), "NO");
            EXPECT_EQ(Cell(dlg, 1, 6), "-5");
            EXPECT_EQ(Cell(dlg, 1, 7), "5");
            EXPECT_EQ(Cell(dlg, 1, 4), "YES");
            // The other row is untouched.
            EXPECT_EQ(RowColour(dlg, 0), RGB(0, 0, 255));
        })
        .Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "标签属性")
        .Do([](HWND tag) {
            // The row's record is shown; its name cannot be changed.
            char name[80] = "";
            ::GetDlgItemTextA(tag, 7010, name, sizeof name);
            EXPECT_STREQ(name, "T2");
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(tag, 7010)));
            // 7014 is the automatic range box and 7016 the own axis box; the changes below come
            // back as autoRange 0 and ownAxis 1.
            EXPECT_EQ(::IsDlgButtonChecked(tag, 7014), BST_CHECKED);
            ::SendMessageA(tag, kColourChosen, 7015, RGB(0, 128, 0));
        })
        .Check(7014, false)
        .Type(7012, "-5")
        .Type(7013, "5")
        .Check(7016, true)
        .Click(IDOK);
    EXPECT_EQ(m_engine.Properties().result, 0);
    ASSERT_TRUE(driver.WaitDone()) << Failure(driver);
    EXPECT_EQ(driver.Seen(1).text, "请选择一个标签!");
    const std::vector<PlugTagRecord> pens = Pens(m_engine);
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_STREQ(pens[1].name, "T2");
    EXPECT_EQ(pens[1].color, static_cast<uint32_t>(RGB(0, 128, 0)));
    EXPECT_EQ(pens[1].autoRange, 0);
    EXPECT_EQ(pens[1].ownAxis, 1);
    EXPECT_STREQ(pens[1].lowerLimit, "-5");
    EXPECT_STREQ(pens[1].upperLimit, "5");
    EXPECT_EQ(pens[0].color, static_cast<uint32_t>(RGB(0, 0, 255)));
    EXPECT_EQ(pens[0].autoRange, 1);

    // Cancel of the tag dialog leaves the row as it was and nothing changed.
    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, "属性")
        .Do([](HWND dlg) { SelectRow(dlg, 0); })
        .Click(7003)
        .Do([](HWND dlg) { EXPECT_EQ(Cell(dlg, 0, 5), "YES"); })
        .Click(IDOK);
    cancel.Expect(ModalKind::Dialog, "标签属性").Check(7014, false).Cancel();
    // The first half rebuilt the pens and left its history reads in the log; without this the
    // count of 0 below would fail.
    m_engine.ClearLogs();
    EXPECT_EQ(m_engine.Properties().result, 1);
    ASSERT_TRUE(cancel.WaitDone()) << Failure(cancel);
    EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 0);
}

TEST_F(TrendAttr, DeletesTheSelectedRowAfterAsking)
{
    CModalDriver driver;
    // Four clicks on 7004 meet four message boxes in turn: the notice that no row is selected,
    // then the question answered No, Cancel and Yes. Only Yes removes the row, after which T2
    // moves up to row 0.
    driver.Expect(ModalKind::Dialog, "属性")
        .Click(7004) // nothing selected
        .Do([](HWND dlg) { SelectRow(dlg, 0); })
        .Click(7004) // answered No
        .Do([](HWND dlg) { EXPECT_EQ(Rows(dlg), 2); })
        .Click(7004) // answered Cancel
        .Do([](HWND dlg) { EXPECT_EQ(Rows(dlg), 2); })
        .Click(7004) // answered Yes
        .Do([](HWND dlg) {
            ASSERT_EQ(Rows(dlg), 1);
            EXPECT_EQ(Cell(dlg, 0, 0), "T2");
        })
        .Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDNO);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDCANCEL);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDYES);
    EXPECT_EQ(m_engine.Properties().result, 0);
    ASSERT_TRUE(driver.WaitDone()) << Failure(driver);
    EXPECT_EQ(driver.Seen(1).text, "请选择一个标签!");
    EXPECT_EQ(driver.Seen(2).text, "删除后不可恢复，是否组要删除?");
    const std::vector<PlugTagRecord> pens = Pens(m_engine);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_STREQ(pens[0].name, "T2");
    // The rebuilt pen is shown again (hidden flags go with the rebuild).
    EXPECT_EQ(pens[0].hidden, 0);
    EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 1);

    // Every row deleted: the window is left without pens.
    CModalDriver all;
    all.Expect(ModalKind::Dialog, "属性").Do([](HWND dlg) { SelectRow(dlg, 0); }).Click(7004).Click(IDOK);
    all.Expect(ModalKind::MessageBox, "提示").Answer(IDYES);
    EXPECT_EQ(m_engine.Properties().result, 0);
    ASSERT_TRUE(all.WaitDone()) << Failure(all);
    // A configuration without pens is the 64-byte header alone.
    EXPECT_TRUE(Pens(m_engine).empty());
}

TEST_F(TrendAttr, RealTimeFromTheDialogActsAsTheRealTimeBox)
{
    // The same flag set through the dialog and through the box: start
    // controls, the box and the history window come out the same.
    const int64_t newest = 1700000000;
    struct Outcome
    {
        bool startEnabled, stepsEnabled, boxChecked;
        int64_t start, end;
        int pens;
        int hidden;
    };
    // Gathers the result from three places: the window's controls, the engine's request log and
    // the saved configuration. It also checks that the saved flag agrees with the box.
    auto outcome = [&](CTestEngine& engine) {
        Outcome o = {};
        const HWND chart = engine.Chart();
        o.startEnabled = ::IsWindowEnabled(::GetDlgItem(chart, 3003)) != FALSE;
        o.stepsEnabled = ::IsWindowEnabled(::GetDlgItem(chart, 3001)) && ::IsWindowEnabled(::GetDlgItem(chart, 3002));
        o.boxChecked = ::IsDlgButtonChecked(chart, 3007) == BST_CHECKED;
        // Later requests overwrite earlier ones, so the window of the last history read is kept;
        // without a read both times stay 0.
        for (const EngineRequest& r : engine.m_requests)
            if (r.type == REQ_READHIS)
            {
                o.start = r.start;
                o.end = r.end;
            }
        ChartHeader header = {};
        const std::vector<PlugTagRecord> pens = Pens(engine, &header);
        o.pens = static_cast<int>(pens.size());
        o.hidden = pens.size() > 1 ? pens[1].hidden : -1;
        EXPECT_EQ(header.trend.realTime, o.boxChecked ? 1 : 0);
        return o;
    };
    auto prepare = [&](CTestEngine& engine) {
        Prepare(engine);
        for (const char* name : {"T1", "T2"})
            for (EngineTag& tag : engine.m_tags)
                if (tag.name == name)
                {
                    // The engine's times are in tenths of a second, hence the factor 10. Both pens
                    // get the same newest time, so the expected window does not depend on which
                    // pen is looked at.
                    tag.value.time = newest * 10;
                    tag.value.type = TT_FLOAT64;
                }
    };

    CTestEngine byBox;
    // CheckDlgButton only sets the mark and sends no notification, so the click has to be sent as
    // a WM_COMMAND of its own.
    prepare(byBox);
    ::CheckDlgButton(byBox.Chart(), 3007, BST_CHECKED);
    ::SendMessageA(byBox.Chart(), WM_COMMAND, MAKEWPARAM(3007, BN_CLICKED), 0);
    const Outcome box = outcome(byBox);

    CTestEngine byDialog;
    prepare(byDialog);
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog, "属性").Check(7018, true).Click(IDOK);
        EXPECT_EQ(byDialog.Properties().result, 0);
        ASSERT_TRUE(driver.WaitDone()) << Failure(driver);
    }
    const Outcome dialog = outcome(byDialog);

    EXPECT_FALSE(box.startEnabled);
    EXPECT_FALSE(box.stepsEnabled);
    EXPECT_TRUE(box.boxChecked);
    // The window ends 300 s past the newest value and is 900 s long: it runs from 1699999400 to
    // 1700000300 s, compared here in tenths of a second.
    EXPECT_EQ(box.end, (newest + 300) * 10);
    EXPECT_EQ(box.start, (newest + 300 - 900) * 10);
    EXPECT_EQ(dialog.startEnabled, box.startEnabled);
    EXPECT_EQ(dialog.stepsEnabled, box.stepsEnabled);
    EXPECT_EQ(dialog.boxChecked, box.boxChecked);
    EXPECT_EQ(dialog.start, box.start);
    EXPECT_EQ(dialog.end, box.end);
    // Only the flag changed: the pens stay as they were, pen 2 hidden.
    EXPECT_EQ(dialog.pens, 2);
    // Result 0 does not always mean rebuilt pens: the real-time flag alone moves the history
    // window but keeps the legend's hidden flag.
    EXPECT_EQ(dialog.hidden, 1);
    char text[64] = "";
    char expected[64] = "";
    ::GetDlgItemTextA(byDialog.Chart(), 3003, text, sizeof text);
    ::GetDlgItemTextA(byBox.Chart(), 3003, expected, sizeof expected);
    EXPECT_STREQ(text, expected);

    // Switched off again through the dialog: the start controls come back
    // and the timer reads no current values any more.
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog, "属性")
            .Do([](HWND dlg) { EXPECT_EQ(::IsDlgButtonChecked(dlg, 7018), BST_CHECKED); })
            .Check(7018, false)
            .Click(IDOK);
        EXPECT_EQ(byDialog.Properties().result, 0);
        ASSERT_TRUE(driver.WaitDone()) << Failure(driver);
    }
    const Outcome off = outcome(byDialog);
    EXPECT_TRUE(off.startEnabled);
    EXPECT_TRUE(off.stepsEnabled);
    EXPECT_FALSE(off.boxChecked);
    // Drops the requests made so far, so that the count below covers only the nine ticks sent by
    // hand.
    byDialog.ClearLogs();
    for (int i = 0; i < 9; ++i)
        ::SendMessageA(byDialog.Chart(), WM_TIMER, 1, 0);
    EXPECT_EQ(byDialog.CountRequests(REQ_READREAL), 0);
}
