// Class factories: the module's list, object creation with aggregation,
// the lock count and the standard exports' implementations.
#include "afxfactory.h"

namespace
{
// Head of a list linked through m_pNextFactory. It is null before any constructor runs, so
// factories with static storage can link themselves in from any source file.
COleObjectFactory* g_pFirstFactory = nullptr;
LONG g_nLockCount = 0;
} // namespace

void AFXAPI AfxOleLockApp()
{
    ::InterlockedIncrement(&g_nLockCount);
}

void AFXAPI AfxOleUnlockApp()
{
    ::InterlockedDecrement(&g_nLockCount);
}

LONG AFXAPI AfxOleGetLockCount()
{
    return g_nLockCount;
}

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL, LPCSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_lpszProgID(lpszProgID), m_pNextFactory(g_pFirstFactory)
{
    // New factories go to the front, so Find() meets the youngest first when two share a CLSID.
    g_pFirstFactory = this;
}

COleObjectFactory::~COleObjectFactory()
{
    // pp points at the link itself, the head or a neighbour's m_pNextFactory, so removing the
    // first entry needs no special case.
    for (COleObjectFactory** pp = &g_pFirstFactory; *pp; pp = &(*pp)->m_pNextFactory)
        if (*pp == this)
        {
            *pp = m_pNextFactory;
            break;
        }
}

// Replaces CCmdTarget's delete with nothing: a factory's life is not tied to its COM references.
void COleObjectFactory::OnFinalRelease()
{
}

CCmdTarget* COleObjectFactory::OnCreateObject()
{
    if (!m_pRuntimeClass)
        return nullptr;
    CObject* obj = m_pRuntimeClass->CreateObject();
    return obj && obj->IsKindOf(RUNTIME_CLASS(CCmdTarget)) ? static_cast<CCmdTarget*>(obj) : nullptr;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL)
{
    return FALSE;
}

// Stops at the first factory that reports FALSE; those after it in the list are not asked.
BOOL PASCAL COleObjectFactory::UpdateRegistryAll(BOOL bRegister)
{
    for (COleObjectFactory* f = g_pFirstFactory; f; f = f->m_pNextFactory)
        if (!f->UpdateRegistry(bRegister))
            return FALSE;
    return TRUE;
}

COleObjectFactory* PASCAL COleObjectFactory::Find(REFCLSID clsid)
{
    for (COleObjectFactory* f = g_pFirstFactory; f; f = f->m_pNextFactory)
        if (f->m_clsid == clsid)
            return f;
    return nullptr;
}

IMPLEMENT_PART_UNKNOWN(COleObjectFactory, ClassFactory)

STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject)
{
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // An aggregate asks for the inner unknown and nothing else.
    if (pUnkOuter && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    try
    {
        CCmdTarget* obj = pThis->OnCreateObject();
        if (!obj)
            return E_OUTOFMEMORY;
        if (pUnkOuter)
        {
            // Aggregation is set up before the first query hands out an interface. The outer
            // pointer is stored without AddRef(), because a counted one would form a cycle with
            // the outer object's reference to its inner one.
            obj->EnableAggregation();
            obj->m_pOuterUnknown = pUnkOuter;
        }
        HRESULT hr = static_cast<HRESULT>(obj->InternalQueryInterface(&riid, ppvObject));
        // The creator's reference: the object lives on the caller's one,
        // or ends here when the interface is missing.
        obj->InternalRelease();
        return hr;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}

HRESULT AFXAPI AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    COleObjectFactory* f = COleObjectFactory::Find(rclsid);
    if (!f)
        return CLASS_E_CLASSNOTAVAILABLE;
    return static_cast<HRESULT>(f->InternalQueryInterface(&riid, ppv));
}

// Controls count too: the COleControl constructor takes a lock and its destructor gives it back,
// so S_OK needs those controls gone and each LockServer(TRUE) matched.
HRESULT AFXAPI AfxDllCanUnloadNow()
{
    return AfxOleGetLockCount() == 0 ? S_OK : S_FALSE;
}
