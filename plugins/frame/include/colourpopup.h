// The colour pop-up of the colour button: 40 named colours in 8 columns, an
// "Automatic" box above them and a "More Colors..." box below that opens the
// system's colour dialog. It captures the mouse while it is open, reports
// to its button only while the button's window exists, and deletes itself
// when its window is gone.
#pragma once

#include "modalguard.h"

#include <afxcmn.h>
#include <afxwin.h>

class CColorButton;

struct ColourTableEntry
{
    COLORREF crColour;
    const char* szName;
};

class CColourPopup : public CWnd, public CDeferredDelete
{
  public:
    // Creates the pop-up at once with the screen point as its top-left
    // corner. When IsCreated() is false its window was not made, and the
    // object, which then never deletes itself, is the creator's to delete.
    CColourPopup(CPoint p, COLORREF crColour, CColorButton* pParentWnd, LPCSTR szDefaultText = nullptr,
                 LPCSTR szCustomText = nullptr);
    ~CColourPopup() override;

    BOOL IsCreated() const
    {
        return m_bCreated;
    }

    // Cell numbers besides the colours 0 to 39.
    enum : int
    {
        INVALID_COLOUR = -1,
        CUSTOM_BOX_VALUE = -2,
        DEFAULT_BOX_VALUE = -3,
    };
    static const ColourTableEntry m_crColours[40];

    // The pop-up of that window, or null.
    static CColourPopup* FromButtonPopup(HWND hWnd);
    // Ends at once, telling the button nothing (the button is going away).
    void EndSilently();

    int GetHotCell() const
    {
        return m_nCurrentSel;
    }
    int GetChosenCell() const
    {
        return m_nChosenColourSel;
    }
    COLORREF GetCurrentColour() const
    {
        return m_crColour;
    }
    BOOL IsColourDialogOpen() const
    {
        return m_bChildWindowVisible;
    }
    // Client rectangle of a cell or box; false for a cell that does not exist.
    BOOL GetCellRect(int nIndex, LPRECT rect) const;
    CToolTipCtrl& ToolTips()
    {
        return m_ToolTip;
    }

    int m_nNumColours;
    int m_nNumColumns;
    int m_nNumRows;
    int m_nBoxSize;
    int m_nMargin;
    int m_nCurrentSel;      // the hot cell
    int m_nChosenColourSel; // the cell of the colour the pop-up opened with
    CString m_strDefaultText;
    CString m_strCustomText;
    CRect m_CustomTextRect; // client coordinates; empty without the box
    CRect m_DefaultTextRect;
    CRect m_WindowRect; // screen coordinates
    CFont m_Font;
    CPalette m_Palette;
    CToolTipCtrl m_ToolTip;
    COLORREF m_crInitialColour;
    COLORREF m_crColour;
    CColorButton* m_pParent;
    BOOL m_bChildWindowVisible;

  protected:
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNcDestroy();
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnPaint();
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnActivateApp(BOOL bActive, DWORD dwThreadID);

  private:
    BOOL Create(CPoint p, COLORREF crColour, CColorButton* pParentWnd, LPCSTR szDefaultText, LPCSTR szCustomText);
    void SetWindowSize();
    void CreateToolTips();
    void ChangeSelection(int nIndex);
    void EndSelection(int nMessage);
    void DrawCell(CDC* pDC, int nIndex);
    int FindCellFromColour(COLORREF crColour) const;
    int HitTest(CPoint point) const;
    int NextCell(UINT nChar, int nIndex) const;
    BOOL HasDefault() const
    {
        return !m_strDefaultText.IsEmpty();
    }
    BOOL HasCustom() const
    {
        return !m_strCustomText.IsEmpty();
    }
    void SendToButton(UINT message, COLORREF colour);

    HWND m_hButton;       // the button's window: messages go there only while it exists
    BOOL m_bEnding;       // one ending only, however many reasons arrive
    BOOL m_bConstructing; // a window dying now leaves its object to the creator
    BOOL m_bCreated;      // what creating the window gave
};
