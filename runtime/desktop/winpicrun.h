// The main engine window: a child window of the picture engine's class
// "QNRUNCTRLV5", and the three requests that a host sends to it.
#pragma once

#include "afxwin.h"
#include "growptrarray.h"
#include "runctrl.h"

class CWinPicRun : public CWnd
{
  public:
    // The engine library registers the window class while it is loaded.
    CWinPicRun();
    // The window's procedure lies in the library: the window goes first.
    ~CWinPicRun() override;

    void SendSetHost(HWND host);
    void SendGlobalScripts(CGrowPtrArray* scripts);
    // The engine copies what it keeps inside the call.
    void SendLoadPicture(HWND owner, const void* bytes, int32_t count, const char* parameter);

  private:
    HMODULE m_engine;
};
