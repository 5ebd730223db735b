// A picture opened by the engine in a window of its own above the main
// picture: titled (any number per picture, closed by the user) or tracked
// (one per picture name, listed by the view and closed by the engine).
#pragma once

#include "afxwin.h"

class CGrowPtrArray;
class CWndWatch;

class CWinPicPop : public CWnd
{
  public:
    // Loads the engine library: the window's procedure lies in it, so every
    // pop-up holds it while it exists.
    CWinPicPop();
    ~CWinPicPop() override;

    CString m_name;         // the picture file name as the request named it
    CGrowPtrArray* m_pList; // the view's tracked list; null for a titled pop-up
    HMODULE m_hEngine;
    CWndWatch* m_pWatch; // while the view drives the new window

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    DECLARE_MESSAGE_MAP()
    void OnNcDestroy();
};
