// COleObjectFactory: the class factories of a COM server module, their
// registration and the module's lock count.
#pragma once

#include "afxdisp.h"

// The module's count of live objects and server locks; DllCanUnloadNow
// answers S_OK when it is 0.
void AFXAPI AfxOleLockApp();
void AFXAPI AfxOleUnlockApp();
LONG AFXAPI AfxOleGetLockCount();

// Registration flags of AfxOleRegisterControlClass.
#define afxRegDefault 0x0000
#define afxRegInsertable 0x0001
#define afxRegApartmentThreading 0x0002

class COleObjectFactory : public CCmdTarget
{
    DECLARE_DYNAMIC(COleObjectFactory)
  public:
    // Listed in the module's factories until destroyed.
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
    ~COleObjectFactory() override;

    REFCLSID GetClassID() const
    {
        return m_clsid;
    }
    LPCSTR GetProgID() const
    {
        return m_lpszProgID;
    }

    // The new object with its creator's reference, or null.
    virtual CCmdTarget* OnCreateObject();
    // Writes (TRUE) or removes (FALSE) the class's registry keys.
    virtual BOOL UpdateRegistry(BOOL bRegister);
    static BOOL PASCAL UpdateRegistryAll(BOOL bRegister = TRUE);
    static COleObjectFactory* PASCAL Find(REFCLSID clsid);
    void OnFinalRelease() override; // static objects: never deleted

    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    LPCSTR m_lpszProgID;
    COleObjectFactory* m_pNextFactory;

    DECLARE_INTERFACE_MAP()
    BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
    END_INTERFACE_PART(ClassFactory)
};

// The keys of a control class: CLSID\{clsid} with InprocServer32
// (ThreadingModel), ProgID, Control, ToolboxBitmap32, MiscStatus\1, TypeLib
// and Version, and the ProgID's key with its CLSID. Texts from the module's
// string table.
BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                       UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                       WORD wVerMinor);
// CLSID\{clsid} named by string idTypeName, with InprocServer32.
BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName,
                                            int nRegFlags = afxRegApartmentThreading);
// Removes CLSID\{clsid} and, when given, the ProgID's key.
BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);
// The type library in the module's resource 1.
BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid);
BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor = 0, WORD wVerMinor = 0, LCID lcid = 0);

// The standard exports' implementations.
HRESULT AFXAPI AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT AFXAPI AfxDllCanUnloadNow();
