// Per-thread state of the window half: handle maps, the window being
// created, the message being handled.
#pragma once

#include "afxwin.h"

#include <unordered_map>

struct AFX_THREAD_STATE
{
    AFX_THREAD_STATE() = default;
    ~AFX_THREAD_STATE();
    AFX_THREAD_STATE(const AFX_THREAD_STATE&) = delete;
    AFX_THREAD_STATE& operator=(const AFX_THREAD_STATE&) = delete;

    std::unordered_map<HWND, CWnd*> permanentWnd;
    std::unordered_map<HWND, CWnd*> tempWnd;
    std::unordered_map<HDC, CDC*> tempDC;
    std::unordered_map<HGDIOBJ, CGdiObject*> tempGdi;
    std::unordered_map<HMENU, CMenu*> tempMenu;

    CWnd* pWndInit = nullptr; // attached by the creation hook
    HHOOK hHookCbt = nullptr;
    MSG lastSentMsg = {}; // what Default() passes on
    CWinThread* pThread = nullptr;
    char szClassName[96] = {};

    void DeleteTemps();
};

AFX_THREAD_STATE* AfxGetThreadState();
// The calling thread's state, or null when it has none; never makes one.
AFX_THREAD_STATE* AfxPeekThreadState();
// At the end of a worker thread of the class library.
void AfxFreeThreadState();

void AfxHookWindowCreate(CWnd* pWnd);
void AfxUnhookWindowCreate();

// The module that holds the class library's code: the program or the DLL
// that linked it in.
HINSTANCE AfxGetCodeModule();
