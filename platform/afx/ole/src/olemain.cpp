// The entry point of a control module and its two standard exports. The
// module object runs inside DllMain, so a host that loads and frees the
// module again gets back what it took (the window classes, the TLS slot).
#include "afxctl.h"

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
            if (!AfxWinInit(hInstance, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) || !app->InitInstance())
                return FALSE;
        }
        else if (reason == DLL_PROCESS_DETACH && !reserved)
        {
            app->ExitInstance();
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

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    try
    {
        return AfxDllGetClassObject(rclsid, riid, ppv);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDAPI DllCanUnloadNow()
{
    return AfxDllCanUnloadNow();
}
