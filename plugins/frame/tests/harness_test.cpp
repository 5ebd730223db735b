// The chart test harness on the test plug-in: the engine window's commands,
// its answer table and modes with the request log, the modal driver on the
// plug-in's menu, message box and open dialog, memory bitmaps; and the
// deferred deletion of a window object under a modal call.
#include "modaldriver.h"
#include "modalguard.h"
#include "testbitmap.h"
#include "testengine.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

using namespace qntest;

namespace
{

const char kPlugin[] = "qn_testplug.dll";
const char kClass[] = "qn_testplug_4.0";

// AddTag(name): the command and the call's return value.
std::pair<CommandResult, int> AddTag(CTestEngine& engine, const char* name)
{
    // Entry 1 is not filled in, because it is where the return value is read after the call.
    // Entries 2 and 3 pass the two texts by pointer, so name must stay valid until Call returns.
    CPlugCallArgs<4> call;
    call->id = 0x101;
    call->count = 3;
    call->Entry(2)->type = PT_CHAR | PT_PTR;
    call->Entry(2)->value.text = name;
    call->Entry(3)->type = PT_CHAR | PT_PTR;
    call->Entry(3)->value.text = "";
    CommandResult r = engine.Call(call.Get());
    // The value is handed back even when the command was not acknowledged, so a caller that cares
    // checks Acked() on the first half of the pair.
    return {r, call->Entry(1)->value.i32};
}

// Returns the saved configuration as a string, with room for 4096 bytes. The result of the save is
// dropped, so a save that yields no bytes looks the same as an empty list.
std::string Config(CTestEngine& engine)
{
    std::vector<char> bytes;
    engine.SaveConfig(4096, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

// SendMessage returns when the chart's handler has finished. The menu and whatever it opens
// therefore run inside this call, and the driver's steps must be queued before it.
void RightClick(CTestEngine& engine)
{
    ::SendMessageA(engine.Chart(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
}

// The steps build on each other: the size and the saved text are those of the tag added first, and
// the load then replaces it.
TEST(Harness, BindsTheChartAndSendsEveryCommand)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass));
    // This puts T1 into the engine's answer table, while the helper AddTag asks the chart to show
    // it. The table entry must come first, or the chart's attribute request would find no such
    // tag.
    engine.AddTag("T1", TT_FLOAT64, 2.5, "MPa");

    auto added = AddTag(engine, "T1");
    EXPECT_TRUE(added.first.Acked());
    EXPECT_EQ(added.first.result, PLUG_OK);
    EXPECT_EQ(added.second, 0);
    // Opening the chart and filling the table log nothing, so the three entries all come from the
    // one AddTag. ASSERT stops the test here because the lines below index the log.
    ASSERT_EQ(engine.m_requests.size(), 3u);
    EXPECT_EQ(engine.m_requests[0].type, static_cast<uint32_t>(REQ_TAGGETATTR));
    EXPECT_EQ(engine.m_requests[0].reqflag, 1);
    EXPECT_EQ(engine.m_requests[1].type, static_cast<uint32_t>(REQ_READREAL));
    // The value is read by mark, whereas the history request below goes by name.
    EXPECT_EQ(engine.m_requests[1].marks, std::vector<int>{1});
    EXPECT_EQ(engine.m_requests[2].type, static_cast<uint32_t>(REQ_READHIS));
    EXPECT_EQ(engine.m_requests[2].names, std::vector<std::string>{"T1"});
    EXPECT_EQ(engine.m_requests[2].count, 0);
    EXPECT_EQ(engine.m_requests[2].flag, 1);
    EXPECT_EQ(engine.m_requests[2].capacity, 8);

    int size = -1;
    EXPECT_TRUE(engine.ConfigSize(&size).Acked());
    // "T1;" is two letters and the separator; no terminator is counted.
    EXPECT_EQ(size, 3);
    EXPECT_EQ(Config(engine), "T1;");
    std::vector<char> none;
    // Room for 2 is one byte short of the 3 needed. The save answers 1 and hands over nothing, not
    // a cut-off "T1".
    EXPECT_EQ(engine.SaveConfig(2, &none).result, 1);
    EXPECT_TRUE(none.empty());
    // Loading replaces the list, so T1 is gone afterwards. A and B are not in the engine's table,
    // which does not keep them from being loaded.
    EXPECT_TRUE(engine.LoadConfig("A;B;", 4).Acked());
    EXPECT_EQ(Config(engine), "A;B;");
    CommandResult props = engine.Properties();
    EXPECT_TRUE(props.Acked());
    EXPECT_EQ(props.result, 1);
    // This command must come back unacknowledged, which shows that Acked() is not simply true for
    // whatever is sent.
    EXPECT_FALSE(engine.Command(REQ_PLUG_EVENT, nullptr).Acked());
}

TEST(Harness, AnswersByModeAndLogsEveryRequest)
{
    struct ModeCase
    {
        EngineMode mode;
        const char* name;
        int expected;    // AddTag's return value
        // An add whose attribute request fails stops there, which gives 1; a successful add goes
        // on to the value and the history, which gives 3.
        size_t requests; // how many reached the engine
        int firstResult; // the log's answer to the first
    };
    // The log and the chart can differ. With NoAck the log holds -1 while AddTag returns 1; with
    // NotConnected the 31 reaches the caller unchanged. NOPE is refused with 1 after one request,
    // and BadCount does not disturb the add: 0 after three requests.
    const ModeCase kCases[] = {
        {EngineMode::Answer, "T1", 0, 3, 0},   {EngineMode::Answer, "NOPE", 1, 1, 1},
        {EngineMode::NoAck, "T1", 1, 1, -1},   {EngineMode::NotConnected, "T1", 31, 1, 31},
        {EngineMode::BadCount, "T1", 0, 3, 0},
    };
    for (const ModeCase& c : kCases)
    {
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass));
        // Three history samples give the history request something to answer with. The mode is set
        // after Open, so the chart is opened in the engine's initial mode.
        engine.AddTag("T1", TT_INT32, 7)->history.resize(3);
        engine.m_mode = c.mode;
        EXPECT_EQ(AddTag(engine, c.name).second, c.expected) << c.name;
        // Must stop the test on a mismatch, since the next lines read entry 0 of the log.
        ASSERT_EQ(engine.m_requests.size(), c.requests) << c.name;
        EXPECT_EQ(engine.m_requests[0].result, c.firstResult) << c.name;
        EXPECT_EQ(engine.m_requests[0].names, std::vector<std::string>{c.name});
    }

    // Unbound: the chart sends nothing and answers 1.
    CTestEngine unbound;
    // The last argument leaves out the binding. T1 is in the table all the same, so the 1 below
    // comes from the chart itself and not from a failed look-up.
    ASSERT_TRUE(unbound.Open(kPlugin, kClass, 200, 100, false));
    unbound.AddTag("T1", TT_INT32, 7);
    EXPECT_EQ(AddTag(unbound, "T1").second, 1);
    EXPECT_TRUE(unbound.m_requests.empty());
}

// The three blocks share one engine and depend on their order: No keeps "A;", Yes then empties the
// list, and the last block cancels the menu over the emptied list.
TEST(Harness, DrivesAMenuAndTheMessageBoxItOpens)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass));
    ASSERT_TRUE(engine.LoadConfig("A;", 2).Acked());
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Menu).Choose(1);
        driver.Expect(ModalKind::MessageBox, "提示").Answer(IDNO);
        RightClick(engine);
        EXPECT_TRUE(driver.Done());
        // The streamed text is evaluated when the check fails, that is when there is at least one
        // failure, so index 0 exists.
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures()[0];
        // Seen() is indexed by step: 0 is the menu, 1 the message box that its item opened.
        EXPECT_EQ(driver.Seen(0).items, std::vector<std::string>{"清除"});
        EXPECT_EQ(driver.Seen(1).text, "确定清除全部数据?");
        EXPECT_EQ(Config(engine), "A;");
    }
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Menu).Choose(1);
        driver.Expect(ModalKind::MessageBox).Answer(IDYES);
        RightClick(engine);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Config(engine), "");
    }
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Menu).Cancel();
        RightClick(engine);
        EXPECT_TRUE(driver.Done());
        // A message box opened in spite of the cancel would have no step waiting for it and would
        // be counted here.
        EXPECT_EQ(driver.Unexpected(), 0);
    }
}

TEST(Harness, DrivesTheOpenDialog)
{
    // The file is created empty and closed before the dialog opens, so the name typed there
    // belongs to an existing file that the test no longer holds open.
    std::string path = BesideTestProgram("harness_pick.tag");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("qn_testplug_dlg.dll", "qn_testplugdlg_4.0"));
    CModalDriver driver;
    driver.Expect(ModalKind::Menu).Choose(2);
    driver.Expect(ModalKind::FileDialog).FileName(path.c_str()).Click(IDOK);
    RightClick(engine);
    // Done() can be false with no failure recorded, so the text is picked with a test for empty
    // instead of indexing straight away.
    EXPECT_TRUE(driver.Done()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    // The full path was typed, but the plug-in keeps just the file name without its directory.
    EXPECT_EQ(Config(engine), "harness_pick.tag;");
    remove(path.c_str());
}

TEST(Harness, RunsTheTagDialogFromThePluginsOwnResources)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("qn_testplug_dlg.dll", "qn_testplugdlg_4.0"));
    // T9 has to be known to the engine, because accepting it costs an attribute request. The count
    // of 1 at the end shows that dialog and plug-in together ask once.
    engine.AddTag("T9", TT_INT32, 1);
    CModalDriver driver;
    driver.Expect(ModalKind::Menu).Choose(3);
    driver.Expect(ModalKind::Dialog, "添加标签").Type(7010, "T9").Check(7014, true).Click(IDOK);
    RightClick(engine);
    EXPECT_TRUE(driver.Done()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    EXPECT_EQ(Config(engine), "T9;");
    EXPECT_EQ(engine.CountRequests(REQ_TAGGETATTR), 1);
}

TEST(Harness, AStepThatFindsNoWindowFailsAndClosesWhatIsOpen)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass));
    // The wait has to run out before the step can fail, so a small limit keeps the test short.
    CModalDriver driver(300);
    driver.Expect(ModalKind::ColorDialog).Click(IDOK); // the menu comes instead
    // This returns because the driver closes the menu after the failure; with the menu left open
    // the call would block.
    RightClick(engine);
    ASSERT_EQ(driver.Failures().size(), 1u);
    EXPECT_NE(driver.Failures()[0].find("colour dialog"), std::string::npos);
    EXPECT_FALSE(driver.Done());
}

TEST(Harness, TheChartIsDestroyedUnderItsMessageBox)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass));
    ASSERT_TRUE(engine.LoadConfig("A;", 2).Acked());
    CModalDriver driver;
    driver.Expect(ModalKind::Menu).Choose(1);
    // The action runs while the message box is still open, so the chart's click handler is waiting
    // inside it when its window is destroyed. Yes is answered afterwards, and the handler resumes
    // for a chart without a window.
    driver.Expect(ModalKind::MessageBox).Do([&](HWND) { engine.DestroyEngine(); }).Answer(IDYES);
    // Taken before the click, since the engine and its chart are gone when the click returns.
    HWND chart = engine.Chart();
    RightClick(engine);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(::IsWindow(chart));
    // The library still unloads cleanly (the object is gone with its guard).
}

namespace
{

// A dialog from a template in memory, captioned "outer", with one button
// (id 100) that opens a message box "inner" on top of it: a modal loop
// inside a modal loop, as a properties dialog opening a tag dialog.
struct NestedDialog
{
    // Counts how often the button's command arrived; a driver that repeated its click from the
    // inner loop would raise it above 1.
    int innerOpened = 0;
    // Borrowed from the test. It must be set before Run(), as Proc writes through it without a
    // check.
    std::vector<std::string>* order = nullptr;

    // Pushes before it tests, so the closing zero is copied too: L"outer" adds 6 words and an
    // empty text would add one.
    static void Append(std::vector<WORD>* t, const wchar_t* text)
    {
        do
            t->push_back(static_cast<WORD>(*text));
        while (*text++);
    }
    // Run() passes this as the init parameter; WM_INITDIALOG stores it in DWLP_USER, and
    // WM_COMMAND fetches it. Messages that arrive before WM_INITDIALOG are answered FALSE without
    // touching the pointer.
    static INT_PTR CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_INITDIALOG)
        {
            ::SetWindowLongPtrA(h, DWLP_USER, lp);
            // TRUE lets the system set the focus to the first control itself.
            return TRUE;
        }
        if (msg != WM_COMMAND)
            return FALSE;
        NestedDialog* self = reinterpret_cast<NestedDialog*>(::GetWindowLongPtrA(h, DWLP_USER));
        if (LOWORD(wp) == 100)
        {
            ++self->innerOpened;
            ::MessageBoxA(h, "nested", "inner", MB_OK);
            // MessageBoxA blocks until the box is closed, so this entry marks the end of the inner
            // loop.
            self->order->push_back("inner closed");
        }
        else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            ::EndDialog(h, LOWORD(wp));
        return TRUE;
    }
    // Builds the template as a row of WORDs in the order the system reads them and returns the
    // code given to EndDialog, or -1 if the dialog cannot be created.
    INT_PTR Run()
    {
        std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD));
        // This pointer holds until the first push_back, which may move the vector's memory, so the
        // header is filled in completely before that. Fields not set here stay zero from the
        // vector's construction.
        DLGTEMPLATE* d = reinterpret_cast<DLGTEMPLATE*>(t.data());
        // Without DS_SETFONT no font size and name follow the caption; adding that style would
        // require them in the data.
        d->style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
        // Must equal the number of items appended below.
        d->cdit = 1;
        d->cx = 120;
        d->cy = 60;
        t.push_back(0); // no menu
        t.push_back(0); // the dialog class
        Append(&t, L"outer");
        // The header takes 9 words, menu and class 2, the caption 6: 17 in all. One word of
        // padding puts the item at word 18, byte 36, a multiple of four.
        if (t.size() % 2)
            t.push_back(0); // items start on a DWORD
        const size_t at = t.size();
        t.resize(at + sizeof(DLGITEMTEMPLATE) / sizeof(WORD));
        // Taken after the resize, which may have moved the data, and not used again once words are
        // appended.
        DLGITEMTEMPLATE* item = reinterpret_cast<DLGITEMTEMPLATE*>(t.data() + at);
        item->style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
        item->x = 10;
        item->y = 10;
        item->cx = 40;
        item->cy = 14;
        item->id = 100;
        // 0xFFFF says that the next word is the number of a predefined class and not the start of
        // a class name.
        t.push_back(0xFFFF);
        t.push_back(0x0080); // a button
        Append(&t, L"open");
        t.push_back(0); // no creation data
        return ::DialogBoxIndirectParamA(::GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()), nullptr,
                                         &Proc, reinterpret_cast<LPARAM>(this));
    }
};

} // namespace

TEST(Harness, AnActionThatOpensAModalLoopRunsOnceAndTheStepGoesOnAfterIt)
{
    // The button opens the message box; the outer step's later actions run
    // when it has closed, the following step inside it.
    std::vector<std::string> order;
    NestedDialog dlg;
    dlg.order = &order;
    CModalDriver driver(3000);
    // Click(100) does not come back until the inner box is closed. Meanwhile the driver must serve
    // the next step from within that loop without starting the outer step again.
    driver.Expect(ModalKind::Dialog, "outer")
        .Click(100)
        .Do([&](HWND) { order.push_back("outer goes on"); })
        .Answer(IDOK);
    driver.Expect(ModalKind::MessageBox, "inner").Do([&](HWND) { order.push_back("inner seen"); }).Answer(IDOK);
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_TRUE(driver.Done()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    EXPECT_EQ(dlg.innerOpened, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"inner seen", "inner closed", "outer goes on"}));
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(Harness, AFailureInsideANestedLoopEndsTheOuterStepToo)
{
    // The nested step waits for a colour dialog that never comes: every
    // modal window is closed and the outer OK must not run after that.
    std::vector<std::string> order;
    NestedDialog dlg;
    dlg.order = &order;
    CModalDriver driver(300);
    driver.Expect(ModalKind::Dialog, "outer").Click(100).Answer(IDOK);
    driver.Expect(ModalKind::ColorDialog).Click(IDOK);
    // IDCANCEL shows that the driver's closing ended the dialog; had the outer step gone on, its
    // Answer(IDOK) would have given IDOK.
    EXPECT_EQ(dlg.Run(), IDCANCEL);
    // One missed window gives one failure, although two steps are cut short by it.
    ASSERT_EQ(driver.Failures().size(), 1u);
    EXPECT_NE(driver.Failures()[0].find("colour dialog"), std::string::npos);
    EXPECT_EQ(dlg.innerOpened, 1);
}

TEST(Harness, PaintsTheChartIntoAMemoryBitmap)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 200, 100));
    CTestBitmap bmp(200, 100);
    bmp.PaintWindow(engine.Chart());
    EXPECT_EQ(bmp.Pixel(150, 80), RGB(0, 96, 0));
    // Magenta stands for an untouched pixel, so this works as long as the chart does not paint in
    // that colour itself.
    EXPECT_EQ(bmp.Count(RECT{0, 0, 200, 100}, RGB(255, 0, 255)), 0); // every pixel painted
    EXPECT_TRUE(bmp.SavePng("frame_harness_testplug.png"));
}

// A self-deleting window object of the test program, counting deletions.
int g_deleted = 0;

class CGuardedWnd : public CWnd, public CDeferredDelete
{
  public:
    ~CGuardedWnd() override
    {
        ++g_deleted;
    }

  protected:
    DECLARE_MESSAGE_MAP()
    void OnNcDestroy()
    {
        // The base handler detaches the window handle and still uses the object, so it must run
        // before the deletion.
        CWnd::OnNcDestroy();
        // True means that no guard is active and the object may go at once. Otherwise the deletion
        // is noted and left to the outermost guard. Nothing may touch a member after delete this.
        if (DeleteNowOrDefer())
            delete this;
    }
};

// OnNcDestroy is not virtual in CWnd. Without this entry the message would go to the base class
// and the object would not be deleted.
BEGIN_MESSAGE_MAP(CGuardedWnd, CWnd)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CGuardedWnd* MakeGuarded()
{
    // Must come from the heap, because the object deletes itself; the caller keeps a plain pointer
    // and must not delete it.
    CGuardedWnd* w = new CGuardedWnd;
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(w->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    return w;
}

TEST(ModalGuard, DefersTheDeletionToTheOutermostGuard)
{
    g_deleted = 0;
    CGuardedWnd* w = MakeGuarded();
    {
        CModalGuard outer(w);
        {
            CModalGuard inner(w);
            EXPECT_TRUE(inner.IsAlive());
            ::DestroyWindow(w->m_hWnd);
            // The guard reports the window as gone while the object's memory still exists, which
            // is why w may be asked on the next line.
            EXPECT_FALSE(inner.IsAlive());
            EXPECT_TRUE(w->IsDeletePending());
        }
        // Leaving the inner guard deletes nothing; the outer one still stands for a call that uses
        // the object.
        EXPECT_EQ(g_deleted, 0);
        EXPECT_FALSE(outer.IsAlive());
    }
    EXPECT_EQ(g_deleted, 1);

    // Without a modal call running the object goes with its window.
    w = MakeGuarded();
    {
        // This guard has come and gone before the window is destroyed. It must neither delete the
        // object nor leave it marked as guarded, so the count goes from 1 to 2 within
        // DestroyWindow.
        CModalGuard guard(w);
    }
    ::DestroyWindow(w->m_hWnd);
    EXPECT_EQ(g_deleted, 2);
}

} // namespace
