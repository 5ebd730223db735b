// CWinPicPop: a pop-up picture window of the browser control, a child of
// the control or a top-level window, of the engine's class. It unlists
// itself from the control's list or map when its window ends and deletes
// itself.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

class CGrowPtrArray;
class CWndWatch;

class CWinPicPop : public CWnd
{
  public:
    // Loads the engine library (beside this module, never from the current
    // folder) for the window's whole life.
    CWinPicPop();
    ~CWinPicPop() override;

    CString m_strPicName;
    CGrowPtrArray* m_pChildList = nullptr;             // child pop-ups
    CMap<HWND, HWND, HWND, HWND>* m_pTopMap = nullptr; // top-level pop-ups
    CWndWatch* m_pWatch = nullptr;                     // while the control drives the new window

  protected:
    DECLARE_MESSAGE_MAP()
    void OnNcDestroy();
    void PostNcDestroy() override;

  private:
    HMODULE m_hEngine;
};
