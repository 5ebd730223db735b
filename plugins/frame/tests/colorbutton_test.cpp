// The colour button and its pop-up under Wine: the parent's exact messages
// for each way a choice ends, the chosen cell and the keyboard, the hit
// test's bounds, placement near the screen's edges, deactivation, the
// colour dialog, and a button destroyed under its open pop-up.
#include "chartwin/testchart.h"
#include "colorbutton.h"
#include "colourpopup.h"
#include "modaldriver.h"
#include "testbitmap.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qntest;

namespace
{

const UINT kId = 3011;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255); // cell 13
// Not among the 40 cells, so a button with this colour opens with the custom box chosen.
const COLORREF kOdd = RGB(0x12, 0x34, 0x56);

// A button in a parent that logs what it receives. The parent is declared first, so it is created
// before the button and destroyed after it.
struct ButtonFixture
{
    CNoteParent parent;
    CColorButton button;
    explicit ButtonFixture(COLORREF colour, int x = 20, int y = 20)
    {
        EXPECT_TRUE(parent.Create(x, y, 200, 60));
        EXPECT_TRUE(button.Create("", WS_VISIBLE, CRect(0, 0, 120, 24), &parent, kId));
        button.SetColor(colour);
    }
    // BM_CLICK is sent, not posted, so the pop-up is already open on return. The result is null if
    // the click opened none. Once the pop-up has ended, its window may be checked only through a
    // handle taken earlier.
    CColourPopup* Open()
    {
        ::SendMessageA(button.m_hWnd, BM_CLICK, 0, 0);
        HWND h = button.GetPopupWindow();
        return h ? CColourPopup::FromButtonPopup(h) : nullptr;
    }
};

// Works for the two boxes as well as for the cells, since GetCellRect takes their special values
// too.
CPoint CellCentre(CColourPopup* popup, int cell)
{
    CRect rc;
    EXPECT_TRUE(popup->GetCellRect(cell, &rc));
    // The hit test takes the point one margin in: aim at the middle of what
    // it tests, which lies inside the drawn cell too.
    return CPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
}

void Move(CColourPopup* popup, CPoint p)
{
    ::SendMessageA(popup->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// This and Key take the handle. Both can end the pop-up before they return.
void Release(HWND popup, CPoint p)
{
    ::SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void Key(HWND popup, UINT vk)
{
    ::SendMessageA(popup, WM_KEYDOWN, vk, 1);
}

// The form in which the parent gets each notification: the button's id in wParam and the colour in
// lParam.
Note N(UINT message, COLORREF colour)
{
    return Note{message, kId, static_cast<LPARAM>(colour)};
}

// Each ending follows one pattern: the drop-down with the old colour, a change for the highlighted
// cell, the close-up with the final colour, then OK or cancel. A second change follows OK only if
// the final colour differs from the first, so choosing black on a black button gives four messages
// and choosing blue gives five.
TEST(ColorButton, TheParentsMessagesForEachEnding)
{
    struct Scenario
    {
        const char* name;
        COLORREF initial;
        std::function<void(CColourPopup*, CModalDriver&)> act;
        std::vector<Note> expected;
        COLORREF final;
    };
    const Scenario kScenarios[] = {
        {"release inside on a cell",
         kOdd,
         [](CColourPopup* p, CModalDriver&) {
             // The move highlights the cell and gives the first change message; the release then
             // ends the choice.
             Move(p, CellCentre(p, 13));
             Release(p->m_hWnd, CellCentre(p, 13));
         },
         {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kBlue), N(CPN_CLOSEUP, kBlue), N(CPN_SELENDOK, kBlue),
          N(CPN_SELCHANGE, kBlue)},
         kBlue},
        {"release outside",
         kOdd,
         [](CColourPopup* p, CModalDriver&) {
             // Blue is reported while it is highlighted, yet the close-up already carries the old
             // colour again, so a parent that follows the changes is put back.
             Move(p, CellCentre(p, 13));
             // Negative client coordinates survive the packing because each half of lParam is read
             // as a signed 16-bit number.
             Release(p->m_hWnd, CPoint(-40, -40));
         },
         {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kBlue), N(CPN_CLOSEUP, kOdd), N(CPN_SELENDCANCEL, kOdd)},
         kOdd},
        {"escape",
         kBlack,
         [](CColourPopup* p, CModalDriver&) {
             Move(p, CellCentre(p, 13));
             Key(p->m_hWnd, VK_ESCAPE);
         },
         {N(CPN_DROPDOWN, kBlack), N(CPN_SELCHANGE, kBlue), N(CPN_CLOSEUP, kBlack), N(CPN_SELENDCANCEL, kBlack)},
         kBlack},
        {"the same colour",
         kBlack,
         [](CColourPopup* p, CModalDriver&) {
             Move(p, CellCentre(p, 0));
             Key(p->m_hWnd, VK_RETURN);
         },
         {N(CPN_DROPDOWN, kBlack), N(CPN_SELCHANGE, kBlack), N(CPN_CLOSEUP, kBlack), N(CPN_SELENDOK, kBlack)},
         kBlack},
        {"More Colors... OK",
         kOdd,
         [](CColourPopup* p, CModalDriver& d) {
             // The answer has to be arranged first: the colour dialog is modal, and the release
             // below returns only when it has closed.
             d.Expect(ModalKind::ColorDialog).SetColor(RGB(1, 2, 3)).Click(IDOK);
             // Highlighting the custom box reports the button's present colour, as no new one is
             // known before the dialog ends.
             Move(p, CellCentre(p, CColourPopup::CUSTOM_BOX_VALUE));
             Release(p->m_hWnd, CellCentre(p, CColourPopup::CUSTOM_BOX_VALUE));
         },
         {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kOdd), N(CPN_CLOSEUP, RGB(1, 2, 3)), N(CPN_SELENDOK, RGB(1, 2, 3)),
          N(CPN_SELCHANGE, RGB(1, 2, 3))},
         RGB(1, 2, 3)},
        {"More Colors... Cancel",
         kOdd,
         [](CColourPopup* p, CModalDriver& d) {
             d.Expect(ModalKind::ColorDialog).Click(IDCANCEL);
             Move(p, CellCentre(p, CColourPopup::CUSTOM_BOX_VALUE));
             // The space bar ends the choice as the return key does. On the custom box it opens
             // the dialog, and cancelling that cancels the whole pop-up.
             Key(p->m_hWnd, VK_SPACE);
         },
         {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kOdd), N(CPN_CLOSEUP, kOdd), N(CPN_SELENDCANCEL, kOdd)},
         kOdd},
        {"Automatic",
         kBlue,
         [](CColourPopup* p, CModalDriver&) {
             Move(p, CellCentre(p, CColourPopup::DEFAULT_BOX_VALUE));
             Key(p->m_hWnd, VK_RETURN);
         },
         {N(CPN_DROPDOWN, kBlue), N(CPN_SELCHANGE, CLR_AUTOMATIC), N(CPN_CLOSEUP, CLR_AUTOMATIC),
          N(CPN_SELENDOK, CLR_AUTOMATIC), N(CPN_SELCHANGE, CLR_AUTOMATIC)},
         CLR_AUTOMATIC},
    };
    for (const Scenario& s : kScenarios)
    {
        // A new button and parent for each scenario, so the log starts empty and no colour is
        // carried over.
        ButtonFixture f(s.initial);
        CModalDriver driver;
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr) << s.name;
        // Kept because the window is gone after the scenario, when the handle is still needed to
        // check that.
        HWND hPopup = popup->m_hWnd;
        EXPECT_TRUE(f.button.IsPopupOpen());
        EXPECT_EQ(::GetCapture(), hPopup) << s.name;
        s.act(popup, driver);
        // Done is asked in the scenarios without a dialog too, where nothing was arranged.
        EXPECT_TRUE(driver.Done()) << s.name;
        EXPECT_EQ(f.parent.m_notes, s.expected) << s.name;
        EXPECT_EQ(f.parent.m_nCommands, 0) << s.name << ": the click stays the button's";
        EXPECT_FALSE(::IsWindow(hPopup)) << s.name;
        EXPECT_FALSE(f.button.IsPopupOpen()) << s.name;
        EXPECT_EQ(f.button.GetColor(), s.final) << s.name;
    }
}

// The chosen cell is the one of the button's colour, or the custom box when no cell has it. It is
// not the hot cell: nothing is highlighted until the mouse or a key does it.
TEST(ColorButton, OpensWithTheChosenCellOfItsColour)
{
    struct ChosenCase
    {
        COLORREF colour;
        int chosen;
    };
    const ChosenCase kCases[] = {
        {CLR_AUTOMATIC, CColourPopup::DEFAULT_BOX_VALUE}, // also "Light grey"'s value
        {kBlack, 0},
        {kBlue, 13},
        {RGB(0x98, 0xFB, 0x98), 35},
        {RGB(255, 255, 255), 39},
        {kOdd, CColourPopup::CUSTOM_BOX_VALUE},
    };
    for (const ChosenCase& c : kCases)
    {
        ButtonFixture f(c.colour);
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetChosenCell(), c.chosen) << std::hex << c.colour;
        EXPECT_EQ(popup->GetHotCell(), CColourPopup::INVALID_COLOUR);
        Key(popup->m_hWnd, VK_ESCAPE);
    }
    // The space at the end belongs to the name in the table, so the comparison needs it.
    EXPECT_STREQ(CColourPopup::m_crColours[35].szName, "Pale green ");
    EXPECT_EQ(CColourPopup::m_crColours[31].crColour, CLR_AUTOMATIC);
}

// Left and right walk one ring: the automatic box, cells 0 to 39, the custom box, and round again.
// Up and down move by a row of 8, as from 3 to 11. A step past the last row, 35 + 8 = 43, lands on
// the custom box, and one before the first, 3 - 8, on the automatic box.
TEST(ColorButton, ArrowKeysWalkTheCellsAndBoxes)
{
    const int D = CColourPopup::DEFAULT_BOX_VALUE, C = CColourPopup::CUSTOM_BOX_VALUE,
              N0 = CColourPopup::INVALID_COLOUR;
    struct KeyCase
    {
        int from;
        UINT key;
        int to;
    };
    // With nothing highlighted, right and down enter at the automatic box and left at the custom
    // box.
    const KeyCase kCases[] = {
        {N0, VK_RIGHT, D}, {D, VK_RIGHT, 0}, {7, VK_RIGHT, 8}, {39, VK_RIGHT, C}, {C, VK_RIGHT, D},
        {0, VK_LEFT, D},   {8, VK_LEFT, 7},  {D, VK_LEFT, C},  {C, VK_LEFT, 39},  {N0, VK_LEFT, C},
        {3, VK_DOWN, 11},  {35, VK_DOWN, C}, {C, VK_DOWN, D},  {D, VK_DOWN, 0},   {11, VK_UP, 3},
        {3, VK_UP, D},     {D, VK_UP, C},    {C, VK_UP, 39},   {N0, VK_DOWN, D},
    };
    ButtonFixture f(kOdd);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    for (const KeyCase& c : kCases)
    {
        // Setting the highlighted cell directly starts each case from its own place, whatever the
        // key before it did.
        popup->m_nCurrentSel = c.from;
        Key(popup->m_hWnd, c.key);
        EXPECT_EQ(popup->GetHotCell(), c.to) << c.from << " key " << c.key;
    }
    // Each move highlights: the button passes the highlighted colour on.
    f.parent.m_notes.clear();
    // From 12 the right key reaches cell 13, the blue one, so the last note must carry blue.
    popup->m_nCurrentSel = 12;
    Key(popup->m_hWnd, VK_RIGHT);
    ASSERT_FALSE(f.parent.m_notes.empty());
    EXPECT_EQ(f.parent.m_notes.back(), N(CPN_SELCHANGE, kBlue));
    Key(popup->m_hWnd, 'A'); // other keys change nothing
    EXPECT_EQ(popup->GetHotCell(), 13);
    Key(popup->m_hWnd, VK_ESCAPE);
}

TEST(ColorButton, TheHitTestStaysInsideTheGrid)
{
    ButtonFixture f(kOdd);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    CRect first, last;
    ASSERT_TRUE(popup->GetCellRect(0, &first));
    ASSERT_TRUE(popup->GetCellRect(39, &last));
    // The hit test takes this margin off the mouse point before it compares, so points meant to
    // lie outside have to be moved by the margin plus one.
    const int m = popup->m_nMargin;
    // Right of the last column (would be the next row's first cell) and
    // below the last row (would be cell 40, past the table).
    const CPoint kOutside[] = {
        CPoint(last.right + m + 1, first.top + 5),
        CPoint(first.left + 5, last.bottom + m + 1),
    };
    // A miss leaves the highlight as it was, so 5 must survive each move. Neither wrong answer,
    // cell 8 or cell 40, could be mistaken for it.
    popup->m_nCurrentSel = 5;
    for (CPoint p : kOutside)
    {
        if (popup->m_CustomTextRect.PtInRect(CPoint(p.x - m, p.y - m)))
            continue; // that point is the box's
        Move(popup, p);
        EXPECT_EQ(popup->GetHotCell(), 5) << p.x << "," << p.y;
    }
    // The last cell itself is found, and so are both boxes.
    Move(popup, CellCentre(popup, 39));
    // The last cell shows that the bounds which keep cell 40 out do not cut off cell 39.
    EXPECT_EQ(popup->GetHotCell(), 39);
    Move(popup, CellCentre(popup, CColourPopup::DEFAULT_BOX_VALUE));
    EXPECT_EQ(popup->GetHotCell(), CColourPopup::DEFAULT_BOX_VALUE);
    Key(popup->m_hWnd, VK_ESCAPE);
}

TEST(ColorButton, ThePopupStaysOnTheScreen)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    {
        // The button starts 130 pixels from the edge, too near for the pop-up to open at the
        // button's left side. It is moved left until its right side meets the edge of the screen.
        ButtonFixture f(kOdd, cx - 130, 40); // near the right edge
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        CRect rc;
        popup->GetWindowRect(&rc);
        EXPECT_EQ(rc.right, cx);
        // The width shows that the pop-up was moved, not squeezed into what was left.
        EXPECT_GT(rc.Width(), 100);
        CRect button;
        f.button.GetWindowRect(&button);
        EXPECT_EQ(rc.top, button.bottom);
        Key(popup->m_hWnd, VK_ESCAPE);
    }
    {
        // The button is 24 high and ends 16 pixels above the screen's bottom. With no room below,
        // the pop-up's lower side meets the button's top, and its left side stays in line with the
        // button.
        ButtonFixture f(kOdd, 40, cy - 40); // near the bottom edge: opens above
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        CRect rc, button;
        popup->GetWindowRect(&rc);
        f.button.GetWindowRect(&button);
        EXPECT_EQ(rc.bottom, button.top);
        EXPECT_EQ(rc.left, button.left);
        Key(popup->m_hWnd, VK_ESCAPE);
    }
}

// Switching to another program cancels the pop-up, with one close-up and one cancel. While the
// colour dialog is open the same message must change nothing, or the pop-up would vanish beneath
// its own dialog.
TEST(ColorButton, DeactivationEndsOnceAndNotUnderTheColourDialog)
{
    {
        ButtonFixture f(kOdd);
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        HWND h = popup->m_hWnd;
        // Highlighting blue first makes the cancelling visible: the close-up has to return to the
        // button's old colour.
        Move(popup, CellCentre(popup, 13));
        ::SendMessageA(h, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_FALSE(::IsWindow(h));
        const std::vector<Note> expected = {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kBlue), N(CPN_CLOSEUP, kOdd),
                                            N(CPN_SELENDCANCEL, kOdd)};
        EXPECT_EQ(f.parent.m_notes, expected);
    }
    ButtonFixture f(kOdd);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    HWND h = popup->m_hWnd;
    // A second window to hold the mouse capture, so the test can see whether the pop-up takes it
    // away.
    CNoteParent thief;
    ASSERT_TRUE(thief.Create(400, 400, 20, 20));
    bool stillOpen = false;
    HWND captureAfter = nullptr;
    CModalDriver driver;
    // The steps run while the dialog is open, inside the Key call further down. The results are
    // kept in variables of the test and checked once that call has returned.
    driver.Expect(ModalKind::ColorDialog)
        .Do([&](HWND) {
            ::SendMessageA(h, WM_ACTIVATEAPP, FALSE, 0);
            ::SetCapture(thief.m_hWnd);
            ::SendMessageA(h, WM_MOUSEMOVE, 0, 0);
            // Outside the dialog a mouse move makes the pop-up take the capture from another
            // window. Under the dialog it must leave the capture where it is.
            captureAfter = ::GetCapture();
            stillOpen = ::IsWindow(h) && popup->IsColourDialogOpen();
            ::ReleaseCapture();
        })
        .SetColor(RGB(9, 8, 7))
        .Click(IDOK);
    Move(popup, CellCentre(popup, CColourPopup::CUSTOM_BOX_VALUE));
    Key(h, VK_RETURN);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(captureAfter, thief.m_hWnd);
    // One close-up and one OK with the dialog's colour: the deactivation in between added no note
    // and did not turn the choice into a cancel.
    const std::vector<Note> expected = {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kOdd), N(CPN_CLOSEUP, RGB(9, 8, 7)),
                                        N(CPN_SELENDOK, RGB(9, 8, 7)), N(CPN_SELCHANGE, RGB(9, 8, 7))};
    EXPECT_EQ(f.parent.m_notes, expected);
    EXPECT_FALSE(::IsWindow(h));
}

// The pop-up needs the capture to hear of a click outside itself. If another window takes it, the
// next mouse move brings it back.
TEST(ColorButton, ThePopupTakesTheCaptureBack)
{
    ButtonFixture f(kOdd);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    CNoteParent thief;
    ASSERT_TRUE(thief.Create(400, 400, 20, 20));
    ::SetCapture(thief.m_hWnd);
    Move(popup, CellCentre(popup, 2));
    // The capture was with the other window just before, so this can hold only if the move took it
    // back.
    EXPECT_EQ(::GetCapture(), popup->m_hWnd);
    ::SendMessageA(popup->m_hWnd, WM_KILLFOCUS, 0, 0); // only lets the capture go
    EXPECT_TRUE(::IsWindow(popup->m_hWnd));
    Key(popup->m_hWnd, VK_ESCAPE);
}

TEST(ColorButton, LosingTheFocusLetsTheMouseGo)
{
    // A message box or pop-up picture opened meanwhile must get the clicks:
    // the pop-up stays open without the capture until another window takes
    // the mouse from it.
    struct Way
    {
        const char* name;
        std::function<void(HWND popup, HWND other)> loseFocus;
    };
    // The first way sends only the message and leaves the focus where it is; the second really
    // moves it, so Windows sends the message itself.
    const Way kWays[] = {
        {"WM_KILLFOCUS", [](HWND popup, HWND other) { ::SendMessageA(popup, WM_KILLFOCUS, WPARAM(other), 0); }},
        {"the focus moves to another window",
         [](HWND popup, HWND other) {
             ::SetFocus(popup);
             EXPECT_EQ(::GetFocus(), popup);
             ::SetFocus(other);
             EXPECT_EQ(::GetFocus(), other);
         }},
    };
    for (const Way& w : kWays)
    {
        // The other window first: showing it moves the focus too.
        CNoteParent other;
        ASSERT_TRUE(other.Create(400, 400, 20, 20)) << w.name;
        ButtonFixture f(kOdd);
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr) << w.name;
        HWND h = popup->m_hWnd;
        // Without this the later checks would pass even for a pop-up that never had the capture.
        ASSERT_EQ(::GetCapture(), h) << w.name;
        w.loseFocus(h, other.m_hWnd);
        EXPECT_NE(::GetCapture(), h) << w.name;
        // No window holds the capture now, and the move must not make the pop-up take it. Further
        // down another window holds it, and then the same kind of move does bring it back.
        Move(popup, CellCentre(popup, 2));
        EXPECT_NE(::GetCapture(), h) << w.name << ": a later message keeps it free";
        EXPECT_TRUE(::IsWindow(h)) << w.name;
        // Taken by another window, the mouse comes back to the pop-up.
        ::SetCapture(other.m_hWnd);
        Move(popup, CellCentre(popup, 3));
        EXPECT_EQ(::GetCapture(), h) << w.name;
        Key(h, VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(h)) << w.name;
    }
}

// A thread's CBT hook that spoils the creation of the windows owned by one
// window: it refuses them, or gives them a procedure whose WM_CREATE fails.
// It runs after the class library's own hook has attached the window.
class CSpoilCreation
{
  public:
    enum class Kind
    {
        Refuse,
        FailCreate,
    };
    // The hook procedure gets no object, so its state is static and only one instance may be in
    // use at a time. The hook covers this thread alone and needs no module handle. Windows calls
    // the newest hook first, so one that is set later, during the creation, runs before this one.
    CSpoilCreation(HWND owner, Kind kind)
    {
        s_owner = owner;
        s_kind = kind;
        s_spoiled = nullptr;
        m_hHook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CSpoilCreation()
    {
        // A failed installation leaves a null handle, which Installed reports and which must not
        // be unhooked.
        if (m_hHook)
            ::UnhookWindowsHookEx(m_hHook);
    }
    // A copy would remove the same hook a second time.
    CSpoilCreation(const CSpoilCreation&) = delete;
    CSpoilCreation& operator=(const CSpoilCreation&) = delete;
    bool Installed() const
    {
        return m_hHook != nullptr;
    }
    // The handle of the last window that was spoiled, or null if none was tried. It is kept after
    // the window has gone and is good only for checks and comparisons.
    static HWND Spoiled()
    {
        return s_spoiled;
    }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // For a pop-up window hwndParent holds the owner, here the button. Windows with another
        // owner or none are created as usual.
        if (code == HCBT_CREATEWND && reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent == s_owner)
        {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            s_spoiled = hWnd;
            // A value other than 0 makes Windows give up the creation, so the creating call
            // returns null and WM_CREATE never comes.
            if (s_kind == Kind::Refuse)
                return 1;
            // The call returns the procedure that was set before, which FailCreateProc needs for
            // passing on everything else.
            s_next = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FailCreateProc)));
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK FailCreateProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // -1 makes Windows destroy the window again. The other messages, those of the destruction
        // among them, still reach the old procedure, so the window's object can take notice of its
        // end.
        if (message == WM_CREATE)
            return -1;
        return ::CallWindowProcA(s_next, hWnd, message, wParam, lParam);
    }
    static HWND s_owner;
    static Kind s_kind;
    static HWND s_spoiled;
    static WNDPROC s_next;
    HHOOK m_hHook = nullptr;
};
HWND CSpoilCreation::s_owner = nullptr;
CSpoilCreation::Kind CSpoilCreation::s_kind = CSpoilCreation::Kind::Refuse;
HWND CSpoilCreation::s_spoiled = nullptr;
WNDPROC CSpoilCreation::s_next = nullptr;

// Two ways in which the creation can fail after the window handle already exists. Both must leave
// the button unpressed, the mouse free and the parent without a message, and the next click must
// work.
TEST(ColorButton, APopupWhoseWindowIsNotMadeLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        CSpoilCreation::Kind kind;
    };
    const Case kCases[] = {
        {"refused by a CBT hook", CSpoilCreation::Kind::Refuse},
        {"WM_CREATE fails", CSpoilCreation::Kind::FailCreate},
    };
    for (const Case& c : kCases)
    {
        ButtonFixture f(kOdd);
        {
            // The hook lives only in this inner scope, so the second click further down meets an
            // undisturbed creation.
            CSpoilCreation spoil(f.button.m_hWnd, c.kind);
            ASSERT_TRUE(spoil.Installed()) << c.name;
            ::SendMessageA(f.button.m_hWnd, BM_CLICK, 0, 0);
            HWND spoiled = CSpoilCreation::Spoiled();
            // Shows that the click got as far as creating a window; without it the checks below
            // would also pass for a click that did nothing.
            ASSERT_NE(spoiled, nullptr) << c.name << ": the pop-up's creation was tried";
            EXPECT_FALSE(::IsWindow(spoiled)) << c.name;
            EXPECT_EQ(CWnd::FromHandlePermanent(spoiled), nullptr) << c.name << ": no object keeps the dead window";
            EXPECT_FALSE(f.button.IsPopupOpen()) << c.name << ": the button does not stay pressed";
            EXPECT_EQ(f.button.GetPopupWindow(), nullptr) << c.name;
            EXPECT_NE(::GetCapture(), spoiled) << c.name;
            EXPECT_TRUE(f.parent.m_notes.empty()) << c.name << ": no pop-up was opened";
        }
        // The next click opens a pop-up as ever.
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr) << c.name;
        // The log was empty after the failed click, so a single drop-down proves that nothing was
        // reported late.
        EXPECT_EQ(f.parent.m_notes, std::vector<Note>{N(CPN_DROPDOWN, kOdd)}) << c.name;
        Key(popup->m_hWnd, VK_ESCAPE);
        EXPECT_FALSE(f.button.IsPopupOpen()) << c.name;
    }
}

// When the button itself goes, its pop-up ends with it, but the parent gets no close-up, OK or
// cancel: the log stops at what was sent before.
TEST(ColorButton, ADestroyedButtonEndsItsPopupSilently)
{
    {
        ButtonFixture f(kOdd);
        CColourPopup* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        HWND h = popup->m_hWnd;
        Move(popup, CellCentre(popup, 13));
        f.button.DestroyWindow();
        EXPECT_FALSE(::IsWindow(h));
        const std::vector<Note> expected = {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kBlue)};
        EXPECT_EQ(f.parent.m_notes, expected);
    }
    // Under the colour dialog: the dialog goes with its pop-up.
    ButtonFixture f(kOdd);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    HWND h = popup->m_hWnd;
    CModalDriver driver;
    // The button is destroyed from inside the modal dialog, and no click is arranged to close it.
    // The Key call below can return only because the dialog ends with the pop-up.
    driver.Expect(ModalKind::ColorDialog).Do([&](HWND) { f.button.DestroyWindow(); });
    Move(popup, CellCentre(popup, CColourPopup::CUSTOM_BOX_VALUE));
    Key(h, VK_RETURN);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(::IsWindow(h));
    const std::vector<Note> expected = {N(CPN_DROPDOWN, kOdd), N(CPN_SELCHANGE, kOdd)};
    EXPECT_EQ(f.parent.m_notes, expected);
}

// Here the object is deleted while its window still exists, which is the reverse of the usual
// order. The pop-up must not outlive it.
TEST(ColorButton, AButtonObjectDeletedBeforeItsWindowEndsItsPopup)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Create());
    CColorButton* button = new CColorButton;
    ASSERT_TRUE(button->Create("", WS_VISIBLE, CRect(0, 0, 120, 24), &parent, kId));
    ::SendMessageA(button->m_hWnd, BM_CLICK, 0, 0);
    // Taken before the deletion, since the button can no longer be asked afterwards.
    HWND hPopup = button->GetPopupWindow();
    ASSERT_NE(hPopup, nullptr);
    delete button;
    EXPECT_FALSE(::IsWindow(hPopup));
    // No colour was set on this button, so the drop-down carries the automatic colour it starts
    // with.
    EXPECT_EQ(parent.m_notes, std::vector<Note>{N(CPN_DROPDOWN, CLR_AUTOMATIC)});
}

TEST(ColorButton, DrawsItsColourAndArrow)
{
    struct DrawCase
    {
        COLORREF colour;
        bool disabled;
        bool open;
        COLORREF centre; // inside the colour rectangle
        const char* png;
    };
    // Both the automatic colour and a disabled button show the plain button face, even when the
    // disabled one has a colour set.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const DrawCase kCases[] = {
        {kBlue, false, false, kBlue, "colorbutton_blue.png"},
        {CLR_AUTOMATIC, false, false, face, "colorbutton_auto.png"},
        {kBlue, true, false, face, "colorbutton_disabled.png"},
        {RGB(255, 0, 0), false, true, RGB(255, 0, 0), "colorbutton_open.png"},
    };
    for (const DrawCase& c : kCases)
    {
        ButtonFixture f(c.colour);
        f.button.m_crButtonFace = face;
        // Only the flag is set and no pop-up exists. It has to be cleared again before the fixture
        // destroys the button.
        f.button.m_bPopupOpen = c.open;
        CTestBitmap bmp(120, 24, RGB(255, 0, 255));
        // The message goes to the parent, as Windows sends it for an owner-drawn button, and the
        // class library passes it back to the button. Drawing into a bitmap makes single pixels
        // readable.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = kId;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = c.disabled ? ODS_DISABLED : 0;
        dis.hwndItem = f.button.m_hWnd;
        dis.hDC = bmp.Dc();
        dis.rcItem = RECT{0, 0, 120, 24};
        ::SendMessageA(f.parent.m_hWnd, WM_DRAWITEM, kId, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(bmp.Pixel(40, 12), c.centre) << c.png;
        // The arrow: black, or grey text when disabled, below the middle.
        const int edge = ::GetSystemMetrics(SM_CXEDGE);
        // The right end of the arrow. With an edge of 2 it is 120 - 2 - 2 - 1 = 115, and the pixel
        // tested is (113, 12). An open button is drawn pressed, one pixel to the right and down,
        // so the pixel is (114, 13).
        const int e = 120 - 2 - edge - edge / 2 + (c.open ? 1 : 0);
        EXPECT_EQ(bmp.Pixel(e - 2, 12 + (c.open ? 1 : 0)), c.disabled ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0))
            << c.png;
        bmp.SavePng(c.png);
        f.button.m_bPopupOpen = FALSE;
    }
}

TEST(ColorButton, ThePopupDrawsItsCells)
{
    ButtonFixture f(kBlue);
    CColourPopup* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    // Cell 0 becomes the highlighted cell while 13 stays the chosen one, so both states appear in
    // the picture.
    Move(popup, CellCentre(popup, 0));
    CRect client;
    popup->GetClientRect(&client);
    CTestBitmap bmp(client.Width(), client.Height());
    // The class's background first, as a real paint erases it.
    ::SendMessageA(popup->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(bmp.Dc()), 0);
    bmp.PaintWindow(popup->m_hWnd);
    // With 8 cells to a row, these lie in rows 0, 1, 3 and 4 and in columns 0, 5, 2 and 7, so a
    // mix-up of rows and columns would show.
    for (int cell : {0, 13, 26, 39})
    {
        CPoint c = CellCentre(popup, cell);
        EXPECT_EQ(bmp.Pixel(c.x, c.y), CColourPopup::m_crColours[cell].crColour) << cell;
    }
    CRect chosen;
    popup->GetCellRect(13, &chosen);
    // Two pixels in from the corner lies outside the colour itself, where the chosen cell shows
    // the highlight colour.
    EXPECT_EQ(bmp.Pixel(chosen.left + 2, chosen.top + 2), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(bmp.Count(client, RGB(255, 0, 255)), 0);
    bmp.SavePng("colourpopup.png");
    EXPECT_EQ(popup->ToolTips().GetToolCount(), 40);
    // The tools are numbered from 1, so 32 belongs to cell 31. There is one for each of the 40
    // cells and none for the two boxes.
    EXPECT_STREQ(popup->ToolTips().GetText(popup, 32), "Light grey");
    Key(popup->m_hWnd, VK_ESCAPE);
}

TEST(ColorButton, DataExchangeMovesTheColour)
{
    ButtonFixture f(kBlue);
    COLORREF value = 0;
    // TRUE moves the colour from the button to the variable, FALSE the other way. The value starts
    // at 0, so the blue expected below can only come from the button.
    CDataExchange save(&f.parent, TRUE);
    DDX_ColorButton(&save, kId, value);
    EXPECT_EQ(value, kBlue);
    value = RGB(7, 7, 7);
    CDataExchange load(&f.parent, FALSE);
    DDX_ColorButton(&load, kId, value);
    EXPECT_EQ(f.button.GetColor(), RGB(7, 7, 7));
    // The fixture passed only WS_VISIBLE, so the button adds the owner-drawn style itself.
    EXPECT_EQ(f.button.GetButtonStyle(), static_cast<UINT>(BS_OWNERDRAW));

    // Creatable by its class name, with the automatic colour and both texts.
    CRuntimeClass* cls = CRuntimeClass::FromName("CColorButton");
    // The lookup by name fails with null if the class is not known to the library's run-time
    // table.
    ASSERT_NE(cls, nullptr);
    CObject* made = cls->CreateObject();
    CColorButton* fresh = dynamic_cast<CColorButton*>(made);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetColor(), CLR_AUTOMATIC);
    EXPECT_STREQ(fresh->m_strDefaultText, "Automatic");
    EXPECT_STREQ(fresh->m_strCustomText, "More Colors...");
    // Both pointers mean the same object, so it is deleted once, through the base class with its
    // virtual destructor.
    delete made;
}

} // namespace
