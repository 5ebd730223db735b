// The module object's two overrides and the library's entry point that runs
// them: the window class lives exactly as long as the library is loaded.
#include "plugwin.h"

BOOL CPlugApp::InitInstance()
{
    RegisterPlugWndClass(m_hInstance);
    CWinApp::InitInstance();
    return TRUE;
}

int CPlugApp::ExitInstance()
{
    UnregisterPlugWndClass(m_hInstance);
    return CWinApp::ExitInstance();
}

// The plug-in loads even when its initialisation failed.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    return AfxDllMain(hInstance, reason, reserved, FALSE);
}
