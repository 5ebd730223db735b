// The charts' own tip window: a hidden pop-up that measures its text,
// places itself beside a screen point inside the desktop and draws the text
// in the system's information colours. The chart decides when it shows.
#pragma once

#include <afxwin.h>

class CWinToolTip : public CWnd
{
  public:
    CWinToolTip();
    ~CWinToolTip() override;

    // Hidden WS_POPUP window owned by the parent's window.
    BOOL Create(int x, int y, int width, int height, CWnd* pParentWnd);
    // Stores point, item and text (null: empty), sizes and moves the window;
    // the visibility stays as it is.
    void ShowTip(int x, int y, int item, const char* text);
    // TRUE shows a hidden tip without activating it; FALSE hides a visible
    // one; the item becomes 0 either way on FALSE.
    void Show(BOOL bShow);

    CFont m_font;
    CRect m_rcText; // border and text, client coordinates
    UINT_PTR m_nTimer;
    int m_nAnchorX;
    int m_nAnchorY;
    int m_nItem;
    CString m_strText;

  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnPaint();
};
