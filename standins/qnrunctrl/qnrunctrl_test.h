// The stand-in engine's test interface, for host tests in the same process.
// Bind by name from the loaded qnrunctrl.dll (GetProcAddress) or link the
// import library of the target qnrunctrl.
#pragma once

#include <windows.h>

#include "runctrl.h"

#ifdef __cplusplus
extern "C"
{
#endif

    // Makes the engine window `engine` send the caller's prepared request `req`
    // (type, params, the other fields as the caller set them) to its host, as
    // the engine itself would: to the window given by REQ_SETHOST, else to its
    // parent. The request is journaled. Returns 1 when the host acknowledged it
    // (status RUNCTRL_ACK; req->result holds the answer), 0 when not, -1 when
    // `engine` is not an engine window or req is null.
    typedef int(__stdcall* PFN_QnEngineTestSend)(HWND engine, t_runctrlreq* req);
    int __stdcall QnEngineTestSend(HWND engine, t_runctrlreq* req);

    // Copies what item `item` (0 = first item line of the picture) shows into
    // `buffer`: a value field's value and quality ("12.50 Q0", "#31" after a
    // failed read, "----" before the first), otherwise its text. Returns the
    // length, or -1 for no such window or item.
    typedef int(__stdcall* PFN_QnEngineTestItemText)(HWND engine, int item, char* buffer, int size);
    int __stdcall QnEngineTestItemText(HWND engine, int item, char* buffer, int size);

    // Asks the plug-in of item `item` for its configuration, size first and
    // then contents, as the engine does when a picture is saved, and copies
    // it with a terminating zero into `buffer`. Returns its length, or -1 when
    // the item has no plug-in window, the plug-in refuses, or it does not fit.
    typedef int(__stdcall* PFN_QnEngineTestSavePlugin)(HWND engine, int item, char* buffer, int size);
    int __stdcall QnEngineTestSavePlugin(HWND engine, int item, char* buffer, int size);

    // The window of the plug-in of item `item`, or null.
    typedef HWND(__stdcall* PFN_QnEngineTestPluginWindow)(HWND engine, int item);
    HWND __stdcall QnEngineTestPluginWindow(HWND engine, int item);

#ifdef __cplusplus
}
#endif
