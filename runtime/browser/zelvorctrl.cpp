// The module object, the three static objects and self-registration.
// The static objects are made in this order and destroyed in reverse.
#include <initguid.h>

#include "zelvorctrl.h"

#include "qniectrl_h.h"
#include "zelvorctrlctl.h"
#include "zelvorctrlppg.h"

CZelvorctrlApp theApp;
CZelvorctrlCtrlFactory theCtrlFactory;
CZelvorctrlPropPageFactory thePropPageFactory;

BOOL CZelvorctrlApp::InitInstance()
{
    return COleControlModule::InitInstance();
}

int CZelvorctrlApp::ExitInstance()
{
    return COleControlModule::ExitInstance();
}

STDAPI DllRegisterServer()
{
    try
    {
        if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), LIBID_ZELVORCTRLLib))
            return SELFREG_E_TYPELIB;
        if (!COleObjectFactory::UpdateRegistryAll(TRUE))
            return SELFREG_E_CLASS;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDAPI DllUnregisterServer()
{
    try
    {
        if (!AfxOleUnregisterTypeLib(LIBID_ZELVORCTRLLib, 1, 0))
            return SELFREG_E_TYPELIB;
        if (!COleObjectFactory::UpdateRegistryAll(FALSE))
            return SELFREG_E_CLASS;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}
