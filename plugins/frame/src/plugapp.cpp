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

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    try
    {
        CWinApp* app = AfxGetApp();
        if (!app)
            return TRUE;
        if (reason == DLL_PROCESS_ATTACH)
        {
            ::DisableThreadLibraryCalls(hInstance);
            if (AfxWinInit(hInstance, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL))
                app->InitInstance();
        }
        else if (reason == DLL_PROCESS_DETACH && !reserved)
        {
            // At process end the system removes the class and the slot itself.
            app->ExitInstance();
            // Each load takes a TLS slot of the process: freed with the library.
            AfxTermThreadState();
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return TRUE;
}
