// CWinPicRun: the host's object for the main engine window (class
// "QNRUNCTRLV5" of qnrunctrl.dll), and the three host-to-engine senders.
#pragma once

#include "afxwin.h"

#include <stdint.h>

class CGrowPtrArray;

// The senders work on any engine window object (this wrapper, a pop-up
// picture window) through its window handle alone. A null object or one
// without a window sends nothing; neither the answer nor the status is read.
void SendSetHost(CWnd* pEngine, uint32_t hostWnd);
void SendGlobalScripts(CWnd* pEngine, CGrowPtrArray* pScripts);
// The engine copies what it keeps inside the call; the text is cut to 511
// bytes and a null text arrives as an empty one.
void SendLoadPicture(CWnd* pEngine, uint32_t ownerWnd, const void* pBytes, int32_t nCount, const char* lpszParam);

class CWinPicRun : public CWnd
{
  public:
    // Loads qnrunctrl.dll (beside this module first, never from the current
    // folder); nothing is reported when it is missing.
    CWinPicRun();
    // A window still alive is destroyed before the library is released: its
    // procedure lies in the library.
    ~CWinPicRun() override;

    void SendSetHost(uint32_t hostWnd)
    {
        ::SendSetHost(this, hostWnd);
    }
    void SendGlobalScripts(CGrowPtrArray* pScripts)
    {
        ::SendGlobalScripts(this, pScripts);
    }
    void SendLoadPicture(uint32_t ownerWnd, const void* pBytes, int32_t nCount, const char* lpszParam)
    {
        ::SendLoadPicture(this, ownerWnd, pBytes, nCount, lpszParam);
    }

  protected:
    DECLARE_MESSAGE_MAP()

  private:
    HMODULE m_hEngine;
};
