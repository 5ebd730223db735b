// CWndSoe: the window of the newest SOE events. Once a second it moves the
// records queued by the database binding into its table and shows itself
// when something arrived; "DO" writes the first marked event back as
// acknowledged.
#pragma once

#include "afxwin.h"
#include "winsoelist.h"

class CHxdApi;

#define IDC_SOE_ACKNOWLEDGE 1010

class CWndSoe : public CWnd
{
    DECLARE_DYNAMIC(CWndSoe)
  public:
    enum
    {
        kMaxRows = 400,
        kTimerId = 1,
        kTimerMs = 1000
    };

    // Writes itself into *ownerSlot; its window's end writes null there and
    // deletes the object.
    CWndSoe(CHxdApi* api, CWndSoe** ownerSlot);
    ~CWndSoe() override;

    void MergeEvents();
    void OnAcknowledge();

    CHxdApi* m_pHxdApi;
    CWndSoe** m_ppOwnerSlot;
    UINT_PTR m_nTimer;
    CButton m_btnAcknowledge;
    CWinSoeList m_list;

  protected:
    DECLARE_MESSAGE_MAP()
    void OnNcDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);
};
