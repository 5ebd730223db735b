// The entry point of a DLL whose module object is a CWinApp.
#include "afxwin.h"

BOOL AFXAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved, BOOL bRefuseFailedInit)
{
    try
    {
        CWinApp* pApp = AfxGetApp();
        if (!pApp)
            return TRUE;
        if (dwReason == DLL_PROCESS_ATTACH)
        {
            ::DisableThreadLibraryCalls(hInstance);
            BOOL bInit = AfxWinInit(hInstance, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) && pApp->InitInstance();
            if (!bInit && bRefuseFailedInit)
                return FALSE;
        }
        else if (dwReason == DLL_PROCESS_DETACH && !lpReserved)
        {
            // At process end the system removes the classes and the slot itself.
            pApp->ExitInstance();
            // Each load takes a TLS slot of the process: freed with the library.
            AfxTermThreadState();
        }
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    // An initialisation that threw has failed too.
    return dwReason == DLL_PROCESS_ATTACH && bRefuseFailedInit ? FALSE : TRUE;
}
