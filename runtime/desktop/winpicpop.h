// A picture opened by the engine in a window of its own above the main
// picture: titled (any number per picture, closed by the user) or tracked
// (one per picture name, listed by the view and closed by the engine).
#pragma once

#include "afxwin.h"

class CGrowPtrArray;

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
    // While the view drives a new window: set when the window has ended.
    bool* m_pEnded;

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    DECLARE_MESSAGE_MAP()
    void OnNcDestroy();
};
