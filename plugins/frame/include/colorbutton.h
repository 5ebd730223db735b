// The colour button of the charts and their dialogs: an owner-drawn push
// button that shows its colour with a drop-down arrow and opens the colour
// pop-up. It reports to its parent with the five colour notifications,
// wParam its control id and lParam the colour.
#pragma once

#include <afxwin.h>

// Colour notifications: pop-up to button (wParam 0) and button to parent.
#define CPN_SELCHANGE (WM_USER + 1001)    // 2025 the highlighted colour changed
#define CPN_DROPDOWN (WM_USER + 1002)     // 2026 the pop-up was opened (button to parent only)
#define CPN_CLOSEUP (WM_USER + 1003)      // 2027 the pop-up was closed (button to parent only)
#define CPN_SELENDOK (WM_USER + 1004)     // 2028 a colour was chosen
#define CPN_SELENDCANCEL (WM_USER + 1005) // 2029 the choice was cancelled

// A parent answers the notifications other than a chosen colour with 1 and
// changes nothing: DECLARE_COLOUR_NOTICES() among its handlers, and
// ON_COLOUR_NOTICES(theClass) in its message map.
#define DECLARE_COLOUR_NOTICES()                                                                                       \
    LRESULT OnColourNotice(WPARAM, LPARAM)                                                                             \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }
#define ON_COLOUR_NOTICES(theClass)                                                                                    \
    ON_MESSAGE(CPN_SELCHANGE, &theClass::OnColourNotice)                                                               \
    ON_MESSAGE(CPN_DROPDOWN, &theClass::OnColourNotice)                                                                \
    ON_MESSAGE(CPN_CLOSEUP, &theClass::OnColourNotice)                                                                 \
    ON_MESSAGE(CPN_SELENDCANCEL, &theClass::OnColourNotice)

// The automatic colour; a button with it draws in the button-face colour.
#define CLR_AUTOMATIC static_cast<COLORREF>(0xC8D0D4)

class CColourPopup;

class CColorButton : public CButton
{
    DECLARE_DYNCREATE(CColorButton)
  public:
    CColorButton();
    ~CColorButton() override;

    // Stores the colour and, with a window, redraws at once.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const
    {
        return m_crColour;
    }
    BOOL IsPopupOpen() const
    {
        return m_bPopupOpen;
    }
    // The open pop-up's window, or null.
    HWND GetPopupWindow() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_crColour;
    COLORREF m_crButtonFace; // read at construction
    CString m_strDefaultText;
    CString m_strCustomText;
    BOOL m_bPopupOpen;

  protected:
    DECLARE_MESSAGE_MAP()
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    BOOL OnClicked();
    LRESULT OnSelEndOK(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelEndCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);

  private:
    void Notify(UINT message, COLORREF colour);
    // 2027 then the ending (2028 or 2029) to the parent; 2025 after 2028
    // when the colour changed.
    void EndPopup(UINT ending, COLORREF colour);
    void EndPopupSilently();
    HWND m_hPopup; // the pop-up opened by the last click, while it lives
};

// Saving reads the button's colour, loading sets it. The control must be a
// CColorButton bound with DDX_Control (or subclassed) before.
void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& crColour);
