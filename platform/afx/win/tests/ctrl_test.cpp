// Reflection to controls and owner-drawn buttons, data exchange with its
// failures, the tool-tip control relayed by its owner, palettes, and the
// colour and file dialogs driven through the chart harness's modal driver.
#include "afxcmn.h"
#include "afxdlgs.h"
#include "afxwin.h"
#include "ctrl_resource.h"
#include "modaldriver.h"
#include "testbitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qntest;

namespace
{

// A button that takes its own click, optionally passing it on, and draws
// itself.
class CSelfButton : public CButton
{
  public:
    // FALSE keeps the click in the button; TRUE lets the parent have it as well.
    BOOL m_bPassOn = FALSE;
    int m_nClicks = 0;
    int m_nDraws = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        // Reached through the parent: the system sends WM_DRAWITEM there and the library hands it
        // back to the control.
        ++m_nDraws;
        ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }

  protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnClicked()
    {
        ++m_nClicks;
        // For a reflected handler TRUE ends the routing and FALSE lets it go on to the parent,
        // hence the negation.
        return !m_bPassOn;
    }
};

BEGIN_MESSAGE_MAP(CSelfButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CSelfButton::OnClicked)
END_MESSAGE_MAP()

class CParentWnd : public CWnd
{
  public:
    int m_nClicks = 0;

  protected:
    DECLARE_MESSAGE_MAP()
    void OnButton()
    {
        ++m_nClicks;
    }
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_BN_CLICKED(77, &CParentWnd::OnButton)
END_MESSAGE_MAP()

TEST(Reflection, AControlTakesItsOwnNotificationsAndDrawsItself)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CSelfButton button;
    // The id 77 has to match the parent's ON_BN_CLICKED entry, or a click that is passed on would
    // find no handler.
    ASSERT_TRUE(button.Create("b", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 77));

    ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(button.m_nClicks, 1);
    // The button answered TRUE, so the parent's own entry for 77 was not reached.
    EXPECT_EQ(parent.m_nClicks, 0);
    button.m_bPassOn = TRUE;
    ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(button.m_nClicks, 2);
    // Both now count the click: the button goes from 1 to 2, the parent from 0 to 1.
    EXPECT_EQ(parent.m_nClicks, 1);
    // A menu command with the same id is not the control's.
    ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(77, 0), 0);
    EXPECT_EQ(button.m_nClicks, 2);
    // BN_CLICKED is 0, so this command has the same wParam as a click. Only the null lParam
    // differs: there is no control to reflect to, and the parent's entry runs directly.
    EXPECT_EQ(parent.m_nClicks, 2);

    // The system asks the parent to draw the owner-drawn button.
    CTestBitmap bmp(50, 30, RGB(255, 255, 255));
    // Filled by hand and aimed at a memory bitmap, so the result can be read back without
    // depending on the screen.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 77;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = bmp.Dc();
    dis.rcItem = RECT{0, 0, 50, 30};
    EXPECT_EQ(::SendMessageA(parent.m_hWnd, WM_DRAWITEM, 77, reinterpret_cast<LPARAM>(&dis)), TRUE);
    // Checked before UpdateWindow below, which may cause a real paint and raise the count.
    EXPECT_EQ(button.m_nDraws, 1);
    // The centre of the 50 by 30 bitmap, white at the start, is black only if DrawItem filled it.
    EXPECT_EQ(bmp.Pixel(25, 15), RGB(0, 0, 0));
    button.UpdateWindow();
    EXPECT_EQ(button.GetButtonStyle(), static_cast<UINT>(BS_OWNERDRAW));
}

// A parent that draws its buttons itself.
class CDrawingParent : public CWnd
{
  public:
    int m_nDraws = 0;

  protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnDrawItem(WPARAM, LPARAM)
    {
        ++m_nDraws;
        // The map entry answers the message before the default handling can reflect it to the
        // button; TRUE reports the item as drawn.
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(CDrawingParent, CWnd)
ON_MESSAGE(WM_DRAWITEM, &CDrawingParent::OnDrawItem)
END_MESSAGE_MAP()

TEST(Reflection, AParentThatDrawsItsButtonsKeepsDrawingThem)
{
    CDrawingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CSelfButton button;
    ASSERT_TRUE(button.Create("b", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 78));
    CTestBitmap bmp(50, 30);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 78;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = bmp.Dc();
    dis.rcItem = RECT{0, 0, 50, 30};
    ::SendMessageA(parent.m_hWnd, WM_DRAWITEM, 78, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(parent.m_nDraws, 1);
    // The button could draw itself, as the test above shows, but a parent with its own handler
    // comes first.
    EXPECT_EQ(button.m_nDraws, 0);
}

class CDdxDialog : public CDialog
{
  public:
    CDdxDialog() : CDialog(IDD_DDX)
    {
    }
    CString m_name = "A";
    int m_count = 3;
    int m_auto = 1;
    // Starts at -1, which no text limit can be, so a step that never ran would show.
    int m_nInitName = -1; // the edit's text length limit after loading

  protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The same calls serve both directions: they fill the controls when the dialog opens and
        // read them back on OK. A failure ends the pass at that point, so the fields after it are
        // not read.
        DDX_Text(pDX, IDC_NAME, m_name);
        // Follows the exchange of the same field directly, since a failed check goes back to the
        // control exchanged last. While loading, it sets the edit's text limit; while saving, it
        // checks the length in bytes.
        DDV_MaxChars(pDX, m_name, 7);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDX_Check(pDX, IDC_AUTO, m_auto);
    }
    BOOL OnInitDialog() override
    {
        // The base call loads the controls through DoDataExchange, so the limit can only be read
        // after it.
        CDialog::OnInitDialog();
        m_nInitName = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_NAME, EM_GETLIMITTEXT, 0, 0));
        return TRUE;
    }
};

TEST(DataExchange, LoadsTheControlsAndRefusesWhatFails)
{
    CDdxDialog dlg;
    CModalDriver driver;
    std::string loaded;
    bool checked = false;
    // All expectations are queued before DoModal, which does not return until the dialog ends.
    // Each refused OK raises a message box and then leaves the same dialog open, so dialog and box
    // take turns.
    driver.Expect(ModalKind::Dialog, "数据交换")
        .Do([&](HWND h) {
            char buf[64] = {};
            ::GetDlgItemTextA(h, IDC_NAME, buf, sizeof buf);
            loaded = buf;
            checked = ::IsDlgButtonChecked(h, IDC_AUTO) == BST_CHECKED;
        })
        .Type(IDC_NAME, "12345678") // 8 bytes: one too many
        .Click(IDOK);
    driver.Expect(ModalKind::MessageBox).Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "数据交换").Type(IDC_NAME, "中文名称").Click(IDOK); // 4 characters, 8 bytes
    driver.Expect(ModalKind::MessageBox).Answer(IDOK);
    // The name now fits, so the pass reaches the count and fails there instead, because x1 is not
    // a number.
    driver.Expect(ModalKind::Dialog, "数据交换").Type(IDC_NAME, "中文名").Type(IDC_COUNT, "x1").Click(IDOK);
    driver.Expect(ModalKind::MessageBox).Answer(IDOK);
    // The name is not typed again because the edit still holds it. Blanks around the number and a
    // minus sign are accepted, so this text becomes -12.
    driver.Expect(ModalKind::Dialog, "数据交换").Type(IDC_COUNT, " -12 ").Check(IDC_AUTO, false).Click(IDOK);
    // One call covers all four attempts: three are refused and the fourth closes the dialog.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Done()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    EXPECT_EQ(loaded, "A");
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.m_nInitName, 7);
    // Seen counts dialogs and boxes together from 0: the dialog is at 0, 2, 4 and 6, the boxes at
    // 1, 3 and 5.
    EXPECT_EQ(driver.Seen(1).text, "输入的内容不能超过7个字符。");
    EXPECT_EQ(driver.Seen(3).text, "输入的内容不能超过7个字符。");
    EXPECT_EQ(driver.Seen(5).text, "请输入一个整数。");
    EXPECT_STREQ(dlg.m_name, "中文名"); // 6 bytes fit
    EXPECT_EQ(dlg.m_count, -12);
    EXPECT_EQ(dlg.m_auto, 0);
}

TEST(DataExchange, CancelKeepsTheMembers)
{
    CDdxDialog dlg;
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog).Type(IDC_NAME, "B").Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Done());
    // Cancel closes without the saving pass, so the typed B never reaches the member.
    EXPECT_STREQ(dlg.m_name, "A");
}

// The owner of the tools relays its mouse messages from its own procedure.
class CTipOwner : public CWnd
{
  public:
    CToolTipCtrl m_tip;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A window procedure gets no MSG, so one is put together from its arguments, with the time
        // and cursor position left at zero.
        MSG msg = {m_hWnd, message, wParam, lParam, 0, {0, 0}};
        // This runs for every message, including those that arrive during the owner's creation,
        // before the tip itself has been created.
        m_tip.RelayEvent(&msg);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ToolTip, ToolsKeepTheirTextsAndTheOwnerRelays)
{
    CTipOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr));
    ASSERT_TRUE(owner.m_tip.Create(&owner));
    // A rectangle's right edge is exclusive, so the two tools meet at x = 50 without overlapping.
    CRect left(0, 0, 50, 50), right(50, 0, 100, 50);
    EXPECT_TRUE(owner.m_tip.AddTool(&owner, "Black", &left, 1));
    EXPECT_TRUE(owner.m_tip.AddTool(&owner, "Pale green ", &right, 2));
    EXPECT_EQ(owner.m_tip.GetToolCount(), 2);
    // The trailing blank has to survive.
    EXPECT_STREQ(owner.m_tip.GetText(&owner, 2), "Pale green ");
    // An id that was never added gives an empty text.
    EXPECT_STREQ(owner.m_tip.GetText(&owner, 9), "");
    ::SendMessageA(owner.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(60, 10)); // relayed: the tools stay
    // The move at (60, 10) falls inside the right-hand tool.
    EXPECT_EQ(owner.m_tip.GetToolCount(), 2);
    owner.m_tip.DelTool(&owner, 1);
    EXPECT_EQ(owner.m_tip.GetToolCount(), 1);
}

TEST(Palette, CreatesSelectsAndRealizes)
{
    // LOGPALETTE declares room for a single entry; the extra member directly behind it holds the
    // second.
    struct
    {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } lp = {};
    // The version number that LOGPALETTE requires.
    lp.head.palVersion = 0x300;
    lp.head.palNumEntries = 2;
    lp.head.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
    lp.more[0] = PALETTEENTRY{0, 0, 255, 0};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(&lp.head));
    EXPECT_EQ(pal.GetEntryCount(), 2u);
    CTestBitmap bmp(4, 4);
    CDC* dc = CDC::FromHandle(bmp.Dc());
    // The previous palette is kept so that it can be selected back; pal must not be destroyed
    // while the device context still uses it.
    CPalette* old = dc->SelectPalette(&pal, FALSE);
    ASSERT_NE(old, nullptr);
    dc->RealizePalette();
    dc->FillSolidRect(0, 0, 4, 4, PALETTERGB(0, 0, 255));
    EXPECT_EQ(bmp.Pixel(1, 1), RGB(0, 0, 255));
    dc->SelectPalette(old, FALSE);
    EXPECT_EQ(CPalette::FromHandle(static_cast<HPALETTE>(pal.m_hObject))->GetSafeHandle(), pal.m_hObject);
}

TEST(ColorDialog, StartsAtTheInitialColourAndReturnsTheChosenOne)
{
    {
        // The inner block ends this dialog and its driver before the second pair is set up.
        CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN | CC_ANYCOLOR);
        CModalDriver driver;
        COLORREF shown = 0;
        driver.Expect(ModalKind::ColorDialog)
            .Do([&](HWND h) {
                // Reads the red, green and blue fields before the next step changes the colour, so
                // they still show the initial one.
                shown = RGB(::GetDlgItemInt(h, 706, nullptr, FALSE), ::GetDlgItemInt(h, 707, nullptr, FALSE),
                            ::GetDlgItemInt(h, 708, nullptr, FALSE));
            })
            .SetColor(RGB(200, 100, 50))
            .Click(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(driver.Done()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
        EXPECT_EQ(shown, RGB(10, 20, 30));
        EXPECT_EQ(dlg.GetColor(), RGB(200, 100, 50));
    }
    CColorDialog dlg(RGB(1, 2, 3));
    CModalDriver driver;
    driver.Expect(ModalKind::ColorDialog).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Done());
}

TEST(FileDialog, SplitsTheFilterAtBarsOnlyAndDropsTheExtensionsDot)
{
    // 0x81 0x7C is one GBK character whose trail byte is the bar's code.
    CFileDialog dlg(TRUE, ".zpc", nullptr, OFN_HIDEREADONLY, "\x81\x7C\xD6\xD0|*.zpc|All|*.*||");
    CModalDriver driver;
    driver.Expect(ModalKind::FileDialog).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Done());
    // Each bar becomes a null byte, and the two closing bars become the double null that ends the
    // list. Here the last of these is the literal's own terminator.
    const char expected[] = "\x81\x7C\xD6\xD0\0*.zpc\0All\0*.*\0";
    ASSERT_NE(dlg.m_ofn.lpstrFilter, nullptr);
    // Both strings are built with an explicit length, terminator included, because a plain
    // comparison would stop at the first embedded null.
    EXPECT_EQ(std::string(dlg.m_ofn.lpstrFilter, sizeof expected), std::string(expected, sizeof expected));
    EXPECT_STREQ(dlg.m_ofn.lpstrDefExt, "zpc");
}

} // namespace
