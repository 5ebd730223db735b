// The entry point of a control module and its two standard exports. The
// module object runs inside DllMain, so a host that loads and frees the
// module again gets back what it took (the window classes, the TLS slot).
#include "afxctl.h"

// A control module whose initialisation failed refuses the load.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    return AfxDllMain(hInstance, reason, reserved, TRUE);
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
