// The ActiveX control classes: the control module, the windowed in-place
// control with its persistence, events and property pages, the property
// exchange and the data-path property over URL monikers.
#pragma once

#include "afxfactory.h"

#include <ocidl.h>
#include <olectl.h>
#include <urlmon.h>

#include <vector>

class COleControl;

// The module object of a control DLL.
class COleControlModule : public CWinApp
{
    DECLARE_DYNAMIC(COleControlModule)
  public:
    BOOL InitInstance() override;
    int ExitInstance() override;
};

// Property exchange: one object per load, save or reset of the persistent
// properties; DoPropExchange runs the same PX_ calls in each direction.
class CPropExchange
{
  public:
    virtual ~CPropExchange() = default;
    BOOL IsLoading() const
    {
        return m_bLoading;
    }
    DWORD GetVersion() const
    {
        return m_dwVersion;
    }
    // Loading: the stored version (dwVersionDefault when none is stored);
    // saving: stores dwVersionDefault. FALSE when the stored version may not
    // be converted.
    virtual BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert);
    // pvProp: a long for VT_I4, a CString for VT_BSTR. A property that a
    // load does not find keeps its value; a reset changes nothing.
    virtual BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp) = 0;
    // A stream that broke off or a property that could not be stored.
    BOOL m_bFailed = FALSE;

  protected:
    BOOL m_bLoading = FALSE;
    DWORD m_dwVersion = 0;
};

BOOL AFXAPI PX_Long(CPropExchange* pPX, LPCSTR pszPropName, long& lValue);
BOOL AFXAPI PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue);

// The exchanges the control runs (also usable on their own).
class CPropbagPropExchange : public CPropExchange
{
  public:
    CPropbagPropExchange(IPropertyBag* pBag, IErrorLog* pErrorLog, BOOL bLoading);
    BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp) override;

  private:
    IPropertyBag* m_pBag;
    IErrorLog* m_pErrorLog;
};

// Our stream form: the values in exchange order, no names; a long (and the
// version) as 4 bytes little-endian, a text as its byte count (4 bytes)
// followed by its bytes in the thread's code page, no terminator.
class CStreamPropExchange : public CPropExchange
{
  public:
    CStreamPropExchange(IStream* pStream, BOOL bLoading);
    BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) override;
    BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp) override;
    // The largest text a load accepts.
    static const DWORD kMaxText = 0x100000;

  private:
    BOOL ReadBytes(void* p, ULONG n);
    BOOL WriteBytes(const void* p, ULONG n);
    IStream* m_pStream;
};

class CResetPropExchange : public CPropExchange
{
  public:
    CResetPropExchange();
    BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp) override;
};

// Event maps: the events the control fires, for its description.
struct AFX_EVENTMAP_ENTRY
{
    LPCSTR pszName; // null ends the map
    DISPID dispid;
    const BYTE* pbParams; // VTS_ codes
};
struct AFX_EVENTMAP
{
    const AFX_EVENTMAP* (*pfnGetBaseMap)();
    const AFX_EVENTMAP_ENTRY* lpEntries;
};

// Parameter codes of FireEvent and the event map.
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_NONE ""

#define DECLARE_EVENT_MAP()                                                                                            \
  public:                                                                                                              \
    static const AFX_EVENTMAP* GetThisEventMap();                                                                      \
    const AFX_EVENTMAP* GetEventMap() const override;
#define BEGIN_EVENT_MAP(theClass, baseClass)                                                                           \
    const AFX_EVENTMAP* theClass::GetEventMap() const                                                                  \
    {                                                                                                                  \
        return GetThisEventMap();                                                                                      \
    }                                                                                                                  \
    const AFX_EVENTMAP* theClass::GetThisEventMap()                                                                    \
    {                                                                                                                  \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_EVENTMAP_ENTRY _eventEntries[] = {
#define EVENT_CUSTOM_ID(pszName, dispid, pfnFire, vtsParams)                                                           \
    {pszName, (dispid), reinterpret_cast<const BYTE*>(vtsParams)},
#define EVENT_STOCK_READYSTATECHANGE()                                                                                 \
    {"ReadyStateChange", DISPID_READYSTATECHANGE, reinterpret_cast<const BYTE*>(VTS_I4)},
#define END_EVENT_MAP()                                                                                                \
    {                                                                                                                  \
        nullptr, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_EVENTMAP eventMap = {&TheBaseClass::GetThisEventMap, &_eventEntries[0]};                          \
    return &eventMap;                                                                                                  \
    }

// The stock ReadyState property (read-only).
#define DISP_STOCKPROP_READYSTATE()                                                                                    \
    {"ReadyState", DISPID_READYSTATE, VT_I4,                                                                           \
     [](CCmdTarget* t, VARIANT* v) -> HRESULT {                                                                        \
         v->vt = VT_I4;                                                                                                \
         v->lVal = static_cast<COleControl*>(static_cast<ThisClass*>(t))->GetReadyState();                             \
         return S_OK;                                                                                                  \
     },                                                                                                                \
     nullptr},

// Property page identifiers.
#define DECLARE_PROPPAGEIDS(theClass)                                                                                  \
  protected:                                                                                                           \
    LPCLSID GetPropPageIDs(ULONG& cPropPages) override;
#define BEGIN_PROPPAGEIDS(theClass, count)                                                                             \
    LPCLSID theClass::GetPropPageIDs(ULONG& cPropPages)                                                                \
    {                                                                                                                  \
        static CLSID _pages[count];                                                                                    \
        static const ULONG _count = count;                                                                             \
        ULONG _n = 0;
#define PROPPAGEID(clsid) _pages[_n++] = (clsid);
#define END_PROPPAGEIDS(theClass)                                                                                      \
    cPropPages = _n < _count ? _n : _count;                                                                            \
    return _pages;                                                                                                     \
    }

// One connection point of a control: the sinks of an outgoing interface.
class COleConnPt : public IConnectionPoint
{
  public:
    COleConnPt(COleControl* pOwner, const IID* piid) : m_pOwner(pOwner), m_piid(piid)
    {
    }
    ~COleConnPt();
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
    STDMETHOD(GetConnectionInterface)(IID* pIID) override;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) override;
    STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    STDMETHOD(Unadvise)(DWORD dwCookie) override;
    STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) override;

    // The sinks at this moment, each AddRef'd; the caller releases them.
    std::vector<IUnknown*> GetSinks() const;
    void ReleaseAll();
    COleControl* m_pOwner;
    const IID* m_piid;

  private:
    struct Sink
    {
        DWORD dwCookie;
        IUnknown* pUnk;
    };
    std::vector<Sink> m_sinks;
    DWORD m_dwNextCookie = 1;
};

// A windowed in-place control: the control's window is created on in-place
// activation as a child of the site's window and destroyed on deactivation.
class COleControl : public CWnd
{
    DECLARE_DYNAMIC(COleControl)
  public:
    COleControl();
    ~COleControl() override;

    // Stock ReadyState.
    long GetReadyState() const
    {
        return m_lReadyState;
    }
    // Sets the state and fires ReadyStateChange when it changes.
    void InternalSetReadyState(long lNewState);
    void FireReadyStateChange();

    // Fires an event to every sink of the event interface; pbParams lists
    // the arguments' VTS_ codes, followed by the arguments. Nothing while
    // events are frozen.
    void FireEvent(DISPID dispid, const BYTE* pbParams, ...);
    void SetModifiedFlag(BOOL bModified = TRUE);
    BOOL IsModified() const
    {
        return m_bModified;
    }
    // The setter of a read-only property in a dispatch map: the put is
    // refused by the dispatch machinery before anything is called.
    void SetNotSupported()
    {
    }
    // Tells the property-notification sinks that a bound property changed.
    void BoundPropertyChanged(DISPID dispid);
    void InvalidateControl(LPCRECT lpRect = nullptr);
    // The container's ambient UserMode; TRUE when it does not answer.
    BOOL AmbientUserMode();
    LPOLECLIENTSITE GetClientSite() const
    {
        return m_pClientSite;
    }
    BOOL IsInPlaceActive() const
    {
        return m_bInPlaceActive;
    }
    BOOL GetUIActive() const
    {
        return m_bUIActive;
    }
    // Starts an asynchronous download of lpszNewPath into prop; FALSE when
    // it could not start.
    BOOL Load(LPCSTR lpszNewPath, class CDataPathProperty& prop);
    // The size in pixels (from the HIMETRIC extent).
    void GetControlSize(int* pcx, int* pcy);

    // The property exchange of the stock properties and the extent.
    virtual void DoPropExchange(CPropExchange* pPX);
    virtual void OnResetState();
    virtual void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid);
    // Drawing into a metafile (IViewObject::Draw on a metafile context).
    virtual void OnDrawMetafile(CDC* pDC, const CRect& rcBounds);
    virtual HRESULT GetClassID(LPCLSID pclsid) = 0;
    virtual void OnSetClientSite();
    virtual BOOL OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect);
    virtual UINT GetUserTypeNameID() = 0;
    virtual DWORD GetMiscStatus() = 0;
    virtual LPCLSID GetPropPageIDs(ULONG& cPropPages);
    virtual const AFX_EVENTMAP* GetEventMap() const;
    static const AFX_EVENTMAP* GetThisEventMap();
    // The type library that describes the control.
    virtual HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib);
    HRESULT GetDispatchTypeInfo(LCID lcid, ITypeInfo** ppTypeInfo) override;
    // The property pages in a frame (the properties verb).
    virtual BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
    // The last release: the window goes before the object.
    void OnFinalRelease() override;
    virtual HRESULT OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg);
    void ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert = TRUE);
    void ExchangeExtent(CPropExchange* pPX);
    void ExchangeStockProps(CPropExchange* pPX);

  protected:
    void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);
    virtual BOOL CreateControlWindow(HWND hWndParent, const CRect& rcPos, LPCRECT prcClip = nullptr);
    HRESULT OnInPlaceDeactivate();
    HRESULT OnUIDeactivate();
    HRESULT OnClose();
    void SetClientSite(LPOLECLIENTSITE pSite);

    DECLARE_MESSAGE_MAP()
    void OnPaint();
    DECLARE_INTERFACE_MAP()

  public:
    BEGIN_INTERFACE_PART(OleObject, IOleObject)
    STDMETHOD(SetClientSite)(LPOLECLIENTSITE pClientSite) override;
    STDMETHOD(GetClientSite)(LPOLECLIENTSITE* ppClientSite) override;
    STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    STDMETHOD(Close)(DWORD dwSaveOption) override;
    STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, LPMONIKER pmk) override;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, LPMONIKER* ppmk) override;
    STDMETHOD(InitFromData)(LPDATAOBJECT pDataObject, BOOL fCreation, DWORD dwReserved) override;
    STDMETHOD(GetClipboardData)(DWORD dwReserved, LPDATAOBJECT* ppDataObject) override;
    STDMETHOD(DoVerb)
    (LONG iVerb, LPMSG lpmsg, LPOLECLIENTSITE pActiveSite, LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) override;
    STDMETHOD(EnumVerbs)(LPENUMOLEVERB* ppEnumOleVerb) override;
    STDMETHOD(Update)() override;
    STDMETHOD(IsUpToDate)() override;
    STDMETHOD(GetUserClassID)(CLSID* pClsid) override;
    STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    STDMETHOD(SetExtent)(DWORD dwDrawAspect, LPSIZEL psizel) override;
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, LPSIZEL psizel) override;
    STDMETHOD(Advise)(LPADVISESINK pAdvSink, DWORD* pdwConnection) override;
    STDMETHOD(Unadvise)(DWORD dwConnection) override;
    STDMETHOD(EnumAdvise)(LPENUMSTATDATA* ppenumAdvise) override;
    STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHOD(SetColorScheme)(LPLOGPALETTE pLogpal) override;
    END_INTERFACE_PART(OleObject)

    BEGIN_INTERFACE_PART(OleInPlaceObject, IOleInPlaceObject)
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;
    STDMETHOD(InPlaceDeactivate)() override;
    STDMETHOD(UIDeactivate)() override;
    STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHOD(ReactivateAndUndo)() override;
    END_INTERFACE_PART(OleInPlaceObject)

    BEGIN_INTERFACE_PART(OleInPlaceActiveObject, IOleInPlaceActiveObject)
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;
    STDMETHOD(TranslateAccelerator)(LPMSG lpmsg) override;
    STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) override;
    STDMETHOD(OnDocWindowActivate)(BOOL fActivate) override;
    STDMETHOD(ResizeBorder)(LPCRECT prcBorder, LPOLEINPLACEUIWINDOW pUIWindow, BOOL fFrameWindow) override;
    STDMETHOD(EnableModeless)(BOOL fEnable) override;
    END_INTERFACE_PART(OleInPlaceActiveObject)

    BEGIN_INTERFACE_PART(OleControl, IOleControl)
    STDMETHOD(GetControlInfo)(LPCONTROLINFO pCI) override;
    STDMETHOD(OnMnemonic)(LPMSG pMsg) override;
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) override;
    STDMETHOD(FreezeEvents)(BOOL bFreeze) override;
    END_INTERFACE_PART(OleControl)

    BEGIN_INTERFACE_PART(ViewObject, IViewObject2)
    STDMETHOD(Draw)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
     LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR),
     ULONG_PTR dwContinue) override;
    STDMETHOD(GetColorSet)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev,
     LOGPALETTE** ppColorSet) override;
    STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) override;
    STDMETHOD(Unfreeze)(DWORD dwFreeze) override;
    STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;
    END_INTERFACE_PART(ViewObject)

    BEGIN_INTERFACE_PART(PersistStreamInit, IPersistStreamInit)
    STDMETHOD(GetClassID)(LPCLSID pClassID) override;
    STDMETHOD(IsDirty)() override;
    STDMETHOD(Load)(LPSTREAM pStm) override;
    STDMETHOD(Save)(LPSTREAM pStm, BOOL fClearDirty) override;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) override;
    STDMETHOD(InitNew)() override;
    END_INTERFACE_PART(PersistStreamInit)

    BEGIN_INTERFACE_PART(PersistPropertyBag, IPersistPropertyBag)
    STDMETHOD(GetClassID)(LPCLSID pClassID) override;
    STDMETHOD(InitNew)() override;
    STDMETHOD(Load)(LPPROPERTYBAG pPropBag, LPERRORLOG pErrorLog) override;
    STDMETHOD(Save)(LPPROPERTYBAG pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
    END_INTERFACE_PART(PersistPropertyBag)

    BEGIN_INTERFACE_PART(ProvideClassInfo, IProvideClassInfo2)
    STDMETHOD(GetClassInfo)(LPTYPEINFO* ppTypeInfo) override;
    STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) override;
    END_INTERFACE_PART(ProvideClassInfo)

    BEGIN_INTERFACE_PART(ConnPtContainer, IConnectionPointContainer)
    STDMETHOD(EnumConnectionPoints)(LPENUMCONNECTIONPOINTS* ppEnum) override;
    STDMETHOD(FindConnectionPoint)(REFIID iid, LPCONNECTIONPOINT* ppCP) override;
    END_INTERFACE_PART(ConnPtContainer)

    BEGIN_INTERFACE_PART(SpecifyPropertyPages, ISpecifyPropertyPages)
    STDMETHOD(GetPages)(CAUUID* pPages) override;
    END_INTERFACE_PART(SpecifyPropertyPages)

  protected:
    HRESULT LoadFromBag(IPropertyBag* pBag, IErrorLog* pLog);
    HRESULT SaveToBag(IPropertyBag* pBag, BOOL fClearDirty);
    HRESULT LoadFromStream(IStream* pStm);
    HRESULT SaveToStream(IStream* pStm, BOOL fClearDirty);
    void ReleaseSiteObjects();

    LPOLECLIENTSITE m_pClientSite = nullptr;
    LPOLEINPLACESITE m_pInPlaceSite = nullptr;
    LPOLEINPLACEFRAME m_pInPlaceFrame = nullptr;
    LPOLEINPLACEUIWINDOW m_pInPlaceDoc = nullptr;
    LPOLEADVISEHOLDER m_pOleAdviseHolder = nullptr;
    IAdviseSink* m_pViewAdviseSink = nullptr;
    DWORD m_dwViewAdviseAspects = 0;
    DWORD m_dwViewAdviseFlags = 0;
    BOOL m_bInPlaceActive = FALSE;
    BOOL m_bUIActive = FALSE;
    BOOL m_bModified = FALSE;
    BOOL m_bInitialized = FALSE;
    long m_lReadyState = READYSTATE_UNINITIALIZED;
    long m_cxExtent; // HIMETRIC
    long m_cyExtent;
    CRect m_rcPos;
    int m_nFreezeEvents = 0;
    const IID* m_piidPrimary = nullptr;
    const IID* m_piidEvents = nullptr;
    COleConnPt m_xEventConnPt;
    COleConnPt m_xPropConnPt;
    friend class COleConnPt;
};

// An asynchronous download into a stream through a URL
// moniker; its callback object is its own COM object, whose back pointer
// Close() clears after aborting the binding, so a late notification finds
// no owner.
class CAsyncMonikerFile
{
  public:
    CAsyncMonikerFile();
    virtual ~CAsyncMonikerFile();
    CAsyncMonikerFile(const CAsyncMonikerFile&) = delete;
    CAsyncMonikerFile& operator=(const CAsyncMonikerFile&) = delete;

    // Binds pMoniker to a stream asynchronously; FALSE when it could not start.
    BOOL Open(IMoniker* pMoniker, IBindCtx* pBindCtx = nullptr);
    // Aborts a binding in flight and lets go of the stream.
    virtual void Close();
    // Reads from the stream of the binding; the bytes read (0 at the end or
    // when nothing is there yet).
    UINT Read(void* lpBuf, UINT nCount);
    BOOL IsBinding() const
    {
        return m_pBinding != nullptr;
    }
    IStream* GetStream() const
    {
        return m_pStream;
    }

    virtual void OnDataAvailable(DWORD dwSize, DWORD bscfFlag);
    virtual void OnStartBinding();
    virtual void OnStopBinding(HRESULT hresult, LPCWSTR szError);
    virtual void OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText);
    // BINDF_ flags: asynchronous, to a stream, pulled, newest version.
    virtual DWORD GetBindInfo() const;

  protected:
    friend class CAsyncBindCallback;
    IStream* m_pStream = nullptr;
    IBinding* m_pBinding = nullptr;
    IMoniker* m_pMoniker = nullptr;
    class CAsyncBindCallback* m_pCallback = nullptr;
};

// A control's asynchronous property: a path resolved against the control's
// site (its bind host, else the container's moniker).
class CDataPathProperty : public CAsyncMonikerFile
{
  public:
    explicit CDataPathProperty(COleControl* pControl = nullptr);
    void SetControl(COleControl* pControl)
    {
        m_pControl = pControl;
    }
    COleControl* GetControl() const
    {
        return m_pControl;
    }
    void SetPath(LPCSTR lpszPath)
    {
        m_strPath = lpszPath;
    }
    CString GetPath() const
    {
        return m_strPath;
    }
    // Opens m_strPath (lpszPath when given) against the control's site.
    BOOL Open(LPCSTR lpszPath, COleControl* pControl);
    BOOL Open();
    // The URL that the binding was made for (its display name), else the path.
    CString GetUrl() const;
    virtual void ResetData();

  protected:
    COleControl* m_pControl;
    CString m_strPath;
};

// A property page on a dialog template: created as a child of the page
// frame's window while active. DoDataExchange runs on activation (loading
// the controls) and on Apply (saving them).
class COlePropertyPage : public CWnd
{
    DECLARE_DYNAMIC(COlePropertyPage)
  public:
    COlePropertyPage(UINT idDlg, UINT idCaption);
    ~COlePropertyPage() override;
    void OnFinalRelease() override;
    void SetModifiedFlag(BOOL bModified = TRUE);
    BOOL IsModified() const
    {
        return m_bDirty;
    }
    // The objects the page edits (their dispatch interfaces), not AddRef'd.
    LPDISPATCH* GetObjectArray(ULONG* pnObjects);

    UINT m_idDlg;
    UINT m_idCaption;

    DECLARE_INTERFACE_MAP()
    BEGIN_INTERFACE_PART(PropertyPage, IPropertyPage)
    STDMETHOD(SetPageSite)(LPPROPERTYPAGESITE pPageSite) override;
    STDMETHOD(Activate)(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
    STDMETHOD(Deactivate)() override;
    STDMETHOD(GetPageInfo)(LPPROPPAGEINFO pPageInfo) override;
    STDMETHOD(SetObjects)(ULONG cObjects, LPUNKNOWN* ppUnk) override;
    STDMETHOD(Show)(UINT nCmdShow) override;
    STDMETHOD(Move)(LPCRECT pRect) override;
    STDMETHOD(IsPageDirty)() override;
    STDMETHOD(Apply)() override;
    STDMETHOD(Help)(LPCOLESTR lpszHelpDir) override;
    STDMETHOD(TranslateAccelerator)(LPMSG lpMsg) override;
    END_INTERFACE_PART(PropertyPage)

  protected:
    void ReleaseObjects();
    LPPROPERTYPAGESITE m_pPageSite = nullptr;
    std::vector<LPDISPATCH> m_objects;
    BOOL m_bDirty = FALSE;
};
