// The ActiveX half through a container of ours: unknowns and aggregation,
// dispatch maps, persistence, in-place activation, events, drawing, the
// lock count, registration and data-path downloads.
#include "afxctl.h"
#include "olecontainer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace oletest;

namespace
{

// {6A1F0C11-5B0E-4C53-9A51-7E2B11D0A001} and neighbours
const CLSID CLSID_TestCtrl = {0x6a1f0c11, 0x5b0e, 0x4c53, {0x9a, 0x51, 0x7e, 0x2b, 0x11, 0xd0, 0xa0, 0x01}};
// The ids differ only in their last byte. The registration test spells two of them out as text,
// the class id ending in A001 and the library id ending in A004, so a change here has to be
// repeated there.
const IID IID_DTestCtrl = {0x6a1f0c11, 0x5b0e, 0x4c53, {0x9a, 0x51, 0x7e, 0x2b, 0x11, 0xd0, 0xa0, 0x02}};
const IID IID_DTestCtrlEvents = {0x6a1f0c11, 0x5b0e, 0x4c53, {0x9a, 0x51, 0x7e, 0x2b, 0x11, 0xd0, 0xa0, 0x03}};
const GUID LIBID_Test = {0x6a1f0c11, 0x5b0e, 0x4c53, {0x9a, 0x51, 0x7e, 0x2b, 0x11, 0xd0, 0xa0, 0x04}};

// Constructed minus destroyed controls. The tests compare it with exact values, so a reference
// leaked in one test also upsets the counts in the tests that follow.
int g_nAlive = 0;
// Set by OnDestroy from g_nAlive. It is global because the control is already deleted when the
// test wants to read the answer.
bool g_bWindowGoneFirst = false;

// The control under test. Its dispatch ids 1 to 4 cover a get/set pair, a member with a change
// notification, a property without a setter and a setter that throws. The public members let a
// test look behind the COM interfaces and compare what a call really changed.
class CTestCtrl : public COleControl
{
    DECLARE_DYNCREATE(CTestCtrl)
  public:
    CTestCtrl()
    {
        // The second id names the event interface. The sink connects with that id, and
        // IProvideClassInfo2 has to report the same one.
        InitializeIIDs(&IID_DTestCtrl, &IID_DTestCtrlEvents);
        ++g_nAlive;
    }
    ~CTestCtrl() override
    {
        // This runs before the base class destructors. A window destroyed only from there would
        // find the count already lowered, and that is how OnDestroy tells the two orders apart.
        --g_nAlive;
    }
    CString m_name;
    // The property bag test relies on this 7: a load that finds no "count" must leave it in place.
    long m_count = 7;
    int m_nCountChanged = 0;
    bool m_bDestroyed = false;
    COLORREF m_fill = RGB(0, 0, 0);

    HRESULT GetClassID(LPCLSID pclsid) override
    {
        *pclsid = CLSID_TestCtrl;
        return S_OK;
    }
    UINT GetUserTypeNameID() override
    {
        return 1;
    }
    DWORD GetMiscStatus() override
    {
        // Asks the container to activate the control whenever it is visible, not only when the
        // user selects it.
        return OLEMISC_ACTIVATEWHENVISIBLE;
    }
    void DoPropExchange(CPropExchange* pPX) override
    {
        // The order of these calls is the saved format. A stream holds the values without names,
        // so swapping two calls makes older streams load wrongly, and the property bag test
        // compares the order of the writes as well. The version comes first so that a load knows
        // it before it reads anything else.
        ExchangeVersion(pPX, 0x10000);
        COleControl::DoPropExchange(pPX);
        PX_String(pPX, "name", m_name);
        PX_Long(pPX, "count", m_count);
    }
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&) override
    {
        pdc->FillSolidRect(rcBounds, m_fill);
    }
    void Fire(long v)
    {
        // Id 1 is the "Tick" entry of the event map. The arguments are variadic, so the type of v
        // has to agree with VTS_I4; the compiler does not check it.
        FireEvent(1, reinterpret_cast<const BYTE*>(VTS_I4), v);
    }

  protected:
    BSTR GetName()
    {
        // The BSTR is a new allocation that passes to the caller, who has to free it.
        return AfxAllocSysString(m_name);
    }
    void SetName(LPCSTR s)
    {
        m_name = s;
        SetModifiedFlag();
    }
    long GetConst()
    {
        return 5000;
    }
    void SetThrow(long)
    {
        // Put on id 4 arrives here. The exception must not cross the COM boundary; the dispatch
        // test expects the caller to see E_UNEXPECTED instead.
        AfxThrowNotSupportedException();
    }
    void OnCountChanged()
    {
        // Called after m_count has been stored through dispatch. A put that fails to convert its
        // value must not get here, which the counter lets the test prove.
        ++m_nCountChanged;
        SetModifiedFlag();
    }
    DECLARE_MESSAGE_MAP()
    void OnDestroy()
    {
        // The object is still whole when its window goes.
        m_bDestroyed = true;
        // While the control is whole its own constructor call is still counted, so the count is
        // above zero. With a single control, a destructor that had already begun would have
        // brought it to 0.
        g_bWindowGoneFirst = g_nAlive > 0;
        CWnd::OnDestroy();
    }
    DECLARE_DISPATCH_MAP()
    DECLARE_EVENT_MAP()
    DECLARE_PROPPAGEIDS(CTestCtrl)
};

// The factory creates the control through RUNTIME_CLASS, which needs this macro, its DECLARE
// counterpart and a constructor without arguments.
IMPLEMENT_DYNCREATE(CTestCtrl, COleControl)

BEGIN_MESSAGE_MAP(CTestCtrl, COleControl)
ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CTestCtrl, COleControl)
DISP_PROPERTY_EX_ID(CTestCtrl, "Name", 1, GetName, SetName, VT_BSTR)
DISP_PROPERTY_NOTIFY_ID(CTestCtrl, "Count", 2, m_count, OnCountChanged, VT_I4)
DISP_PROPERTY_EX_ID(CTestCtrl, "Const", 3, GetConst, SetNotSupported, VT_I4)
DISP_PROPERTY_EX_ID(CTestCtrl, "Throw", 4, GetConst, SetThrow, VT_I4)
DISP_STOCKPROP_READYSTATE()
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTestCtrl, COleControl)
EVENT_CUSTOM_ID("Tick", 1, FireTick, VTS_I4)
EVENT_STOCK_READYSTATECHANGE()
END_EVENT_MAP()

const CLSID CLSID_TestPage = {0x6a1f0c11, 0x5b0e, 0x4c53, {0x9a, 0x51, 0x7e, 0x2b, 0x11, 0xd0, 0xa0, 0x05}};

// The number is the count of PROPPAGEID entries that follow and has to be changed together with
// them.
BEGIN_PROPPAGEIDS(CTestCtrl, 1)
PROPPAGEID(CLSID_TestPage)
END_PROPPAGEIDS(CTestCtrl)

COleObjectFactory g_factory(CLSID_TestCtrl, RUNTIME_CLASS(CTestCtrl), FALSE, "AfxOleTest.TestCtrl.1");

// Each test gets its own OLE initialisation on the test thread. The helpers go through the class
// factory, so a control is never made with a plain new.
class OleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // SUCCEEDED rather than S_OK, because OleInitialize returns S_FALSE when the thread is
        // already initialised.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    }
    void TearDown() override
    {
        // Messages still queued are dispatched while OLE is up, since their handlers may belong to
        // COM.
        PumpPending();
        ::OleUninitialize();
    }
    // A new control through the factory, as a container creates it.
    IUnknown* Create(IUnknown* outer = nullptr)
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. On failure the result is null. Otherwise the caller owns
        // the one reference; the factory is released here.
        IClassFactory* cf = nullptr;
        EXPECT_EQ(S_OK, AfxDllGetClassObject(CLSID_TestCtrl, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
        if (!cf)
            return nullptr;
        IUnknown* unk = nullptr;
        EXPECT_EQ(S_OK, cf->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&unk)));
        cf->Release();
        return unk;
    }
    // Takes only the unknown that Create returned. The cast is unchecked, so passing an interface
    // part or an outer object's unknown would read m_pThis from the wrong memory. The result
    // carries no reference and is valid only while the control lives.
    static CTestCtrl* Object(IUnknown* unk)
    {
        // The inner unknown is the object's m_xInnerUnknown.
        return static_cast<CTestCtrl*>(static_cast<CCmdTarget::XInnerUnknown*>(unk)->m_pThis);
    }
};

// An outer object that aggregates the control and counts its own references.
class COuter : public IUnknown
{
  public:
    IUnknown* m_pInner = nullptr;
    // Starts at 1 for the test itself. The object lives on the stack, so Release counts down but
    // never deletes.
    long m_nRef = 1;
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return ++m_nRef;
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        return --m_nRef;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // The aggregate has one identity, so IUnknown is answered here and the rest goes to the
        // inner object. m_pInner must be set before another interface is asked for. The forwarded
        // branch does not call AddRef: the control's part does that, and it counts on this outer
        // object.
        if (riid == IID_IUnknown)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return m_pInner->QueryInterface(riid, ppv);
    }
};

TEST_F(OleTest, InterfacePartsAnswerForTheObjectAndTheLastReleaseDeletesIt)
{
    IUnknown* unk = Create();
    ASSERT_NE(nullptr, unk);
    EXPECT_EQ(1, g_nAlive);
    IOleObject* obj = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&obj)));
    // Every part gives back the same unknown.
    IUnknown* again = nullptr;
    // COM identity: asking for IUnknown through whichever interface has to give the same pointer,
    // as clients compare these pointers to tell objects apart.
    ASSERT_EQ(S_OK, obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(unk, again);
    again->Release();
    IPersistStreamInit* ps = nullptr;
    IViewObject2* vo = nullptr;
    IDispatch* disp = nullptr;
    EXPECT_EQ(S_OK, obj->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)));
    EXPECT_EQ(S_OK, unk->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&vo)));
    EXPECT_EQ(S_OK, unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
    // Starts as a non-null value so that the check below proves the failed query cleared it.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_NOINTERFACE, unk->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&none)));
    EXPECT_EQ(nullptr, none);
    ps->Release();
    vo->Release();
    disp->Release();
    obj->Release();
    // The four parts have given back their references and the one from Create still holds the
    // object. The next Release therefore has to return 0 and run the destructor.
    EXPECT_EQ(1, g_nAlive);
    EXPECT_EQ(0u, unk->Release());
    EXPECT_EQ(0, g_nAlive);
}

TEST_F(OleTest, AnAggregatedControlHandsItsUnknownToTheOuterObject)
{
    COuter outer;
    IClassFactory* cf = nullptr;
    ASSERT_EQ(S_OK, AfxDllGetClassObject(CLSID_TestCtrl, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
    IOleObject* notInner = nullptr;
    // An aggregating caller may ask only for IUnknown, because it needs the inner unknown to
    // control the lifetime. The refused call must leave no object behind, which the count of 1
    // below confirms.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, cf->CreateInstance(&outer, IID_IOleObject, reinterpret_cast<void**>(&notInner)));
    ASSERT_EQ(S_OK, cf->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.m_pInner)));
    cf->Release();
    EXPECT_EQ(1, g_nAlive);

    IOleObject* obj = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&obj)));
    // The outer count goes from 1 to 2 because the part delegates its AddRef. It is back at 1 once
    // both interfaces are released.
    EXPECT_EQ(2, outer.m_nRef) << "a part's reference counts for the aggregate";
    IUnknown* id = nullptr;
    ASSERT_EQ(S_OK, obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), id);
    id->Release();
    obj->Release();
    EXPECT_EQ(1, outer.m_nRef);
    // The inner unknown does not delegate. It has its own count, and this release ends the control
    // while the outer object stays.
    EXPECT_EQ(0u, outer.m_pInner->Release());
    EXPECT_EQ(0, g_nAlive);
}

TEST_F(OleTest, DispatchMapPropertiesCoerceAndRefuse)
{
    IUnknown* unk = Create();
    CTestCtrl* ctrl = Object(unk);
    VARIANT v;
    // Names are found without regard to case.
    IDispatch* d = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)));
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"count")};
    DISPID id = 0;
    EXPECT_EQ(S_OK, d->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    // "count" has to match the map entry "Count", whose id is 2.
    EXPECT_EQ(2, id);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"nothing")};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, d->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id));
    d->Release();

    // A GBK text goes out and comes back through the ANSI code page.
    VARIANT s;
    s.vt = VT_BSTR;
    s.bstrVal = ::SysAllocString(L"\u4E00\u53F7\u9505\u7089 A");
    EXPECT_EQ(S_OK, PutProperty(unk, 1, s));
    ::VariantClear(&s);
    // The expected bytes are the GBK form, two per character. The test thus needs an ANSI code
    // page that encodes these characters this way, such as 936.
    EXPECT_STREQ("\xD2\xBB\xBA\xC5\xB9\xF8\xC2\xAF A", static_cast<LPCSTR>(ctrl->m_name));
    ASSERT_EQ(S_OK, GetProperty(unk, 1, &v));
    ASSERT_EQ(VT_BSTR, v.vt);
    EXPECT_STREQ(L"\u4E00\u53F7\u9505\u7089 A", v.bstrVal);
    ::VariantClear(&v);

    // One put and its expected outcome. The count is the value of m_count after the put, so it
    // carries over from row to row and the order of the rows matters.
    struct PutCase
    {
        DISPID id;
        VARIANT value;
        HRESULT hr;
        long count;
    };
    VARIANT i4, text, bad;
    i4.vt = VT_I4;
    i4.lVal = 41;
    text.vt = VT_BSTR;
    text.bstrVal = ::SysAllocString(L"42");
    bad.vt = VT_BSTR;
    bad.bstrVal = ::SysAllocString(L"forty");
    // Copying a VARIANT into the table copies only the BSTR pointer. The strings still belong to
    // text and bad, which are cleared once after the loop; the table must not be cleared too.
    const PutCase cases[] = {
        {2, i4, S_OK, 41},
        {2, text, S_OK, 42},                                // coerced from a text
        {2, bad, DISP_E_TYPEMISMATCH, 42},                  // not a number: unchanged
        {3, i4, DISP_E_MEMBERNOTFOUND, 42},                 // no setter
        {DISPID_READYSTATE, i4, DISP_E_MEMBERNOTFOUND, 42}, // stock, read-only
        {99, i4, DISP_E_MEMBERNOTFOUND, 42},
        {4, i4, E_UNEXPECTED, 42}, // the setter throws: stopped at the boundary
    };
    for (const PutCase& c : cases)
    {
        EXPECT_EQ(c.hr, PutProperty(unk, c.id, c.value)) << c.id;
        EXPECT_EQ(c.count, ctrl->m_count) << c.id;
    }
    // Only the first two rows stored a value, 41 and then 42. The refused text "forty" must not
    // have raised the notification.
    EXPECT_EQ(2, ctrl->m_nCountChanged);
    ::VariantClear(&text);
    ::VariantClear(&bad);

    ASSERT_EQ(S_OK, GetProperty(unk, 3, &v));
    EXPECT_EQ(VT_I4, v.vt);
    EXPECT_EQ(5000, v.lVal);
    ASSERT_EQ(S_OK, GetProperty(unk, DISPID_READYSTATE, &v));
    // A new control has not begun to load anything, so the stock property shows its starting
    // state.
    EXPECT_EQ(READYSTATE_UNINITIALIZED, v.lVal);
    unk->Release();
}

TEST_F(OleTest, PropertyBagLoadKeepsWhatIsMissingAndSaveWritesInExchangeOrder)
{
    IUnknown* unk = Create();
    CTestCtrl* ctrl = Object(unk);
    IPersistPropertyBag* pb = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)));
    CTestPropertyBag bag;
    bag.Add(L"name", L"\u6F14\u793A");
    // Only "name" is in the bag. For "count" the bag answers with a failure, which must not fail
    // the load as a whole.
    ASSERT_EQ(S_OK, pb->Load(&bag, nullptr));
    EXPECT_STREQ("\xD1\xDD\xCA\xBE", static_cast<LPCSTR>(ctrl->m_name));
    EXPECT_EQ(7, ctrl->m_count) << "not in the bag: kept";

    IPersistStreamInit* ps = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)));
    // Loading leaves the control clean: S_FALSE means nothing needs saving. SetModifiedFlag then
    // turns the answer to S_OK.
    EXPECT_EQ(S_FALSE, ps->IsDirty());
    ctrl->SetModifiedFlag();
    EXPECT_EQ(S_OK, ps->IsDirty());

    CTestPropertyBag out;
    // The first TRUE asks for the dirty flag to be cleared, checked below through IsDirty. The
    // second asks for properties to be written even if they hold their defaults, so "count"
    // appears although it is still 7.
    ASSERT_EQ(S_OK, pb->Save(&out, TRUE, TRUE));
    const std::vector<std::wstring> order = {L"_Version", L"_ExtentX", L"_ExtentY", L"name", L"count"};
    // The extents stand between the version and the control's own values because DoPropExchange
    // calls the base class there.
    EXPECT_EQ(order, out.m_writes);
    EXPECT_EQ(0x10000, out.Find(L"_Version")->value.lVal);
    EXPECT_EQ(S_FALSE, ps->IsDirty());

    // What was saved loads into a fresh control unchanged.
    IUnknown* unk2 = Create();
    IPersistPropertyBag* pb2 = nullptr;
    ASSERT_EQ(S_OK, unk2->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb2)));
    ASSERT_EQ(S_OK, pb2->Load(&out, nullptr));
    EXPECT_EQ(ctrl->m_name, Object(unk2)->m_name);
    EXPECT_EQ(7, Object(unk2)->m_count);
    pb2->Release();
    unk2->Release();
    ps->Release();
    pb->Release();
    unk->Release();
}

TEST_F(OleTest, StreamRoundTripAndAStreamCutShort)
{
    IUnknown* unk = Create();
    CTestCtrl* ctrl = Object(unk);
    ctrl->m_name = "\xD2\xBB\xBA\xC5";
    ctrl->m_count = -3;
    IPersistStreamInit* ps = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)));
    IStream* stm = nullptr;
    ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, &stm));
    ASSERT_EQ(S_OK, ps->Save(stm, TRUE));
    ULARGE_INTEGER max;
    // A container may reserve this size before it saves. The test wants it exact, 24 bytes here,
    // and not merely large enough.
    ASSERT_EQ(S_OK, ps->GetSizeMax(&max));
    STATSTG st;
    stm->Stat(&st, STATFLAG_NONAME);
    // version, extent x and y, text length and bytes, count
    EXPECT_EQ(4u + 4 + 4 + 4 + 4 + 4, st.cbSize.QuadPart);
    EXPECT_EQ(st.cbSize.QuadPart, max.QuadPart);

    IUnknown* unk2 = Create();
    IPersistStreamInit* ps2 = nullptr;
    ASSERT_EQ(S_OK, unk2->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps2)));
    // Save left the position at the end of the stream, and Load reads from the current position,
    // so it has to be moved back first.
    LARGE_INTEGER zero = {};
    stm->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, ps2->Load(stm));
    EXPECT_STREQ("\xD2\xBB\xBA\xC5", static_cast<LPCSTR>(Object(unk2)->m_name));
    EXPECT_EQ(-3, Object(unk2)->m_count);

    // Cut inside the text: what came before is loaded, the load fails.
    ULARGE_INTEGER cut;
    // Version and extents take 12 bytes and the text length 4, so 18 leaves two of the four text
    // bytes. The length still promises four.
    cut.QuadPart = 18;
    stm->SetSize(cut);
    stm->Seek(zero, STREAM_SEEK_SET, nullptr);
    // Fresh values replace those of the good load, so the checks can tell an untouched member from
    // one that was loaded again.
    Object(unk2)->m_name = "old";
    Object(unk2)->m_count = 9;
    EXPECT_EQ(E_FAIL, ps2->Load(stm));
    EXPECT_STREQ("old", static_cast<LPCSTR>(Object(unk2)->m_name));
    EXPECT_EQ(9, Object(unk2)->m_count);
    stm->Release();
    ps2->Release();
    unk2->Release();
    ps->Release();
    unk->Release();
}

TEST_F(OleTest, InPlaceActivationMakesTheWindowAndEventsReachTheSink)
{
    CTestSite site;
    ASSERT_TRUE(site.CreateFrame(320, 200));
    site.m_rcPos = {10, 20, 110, 70};
    IUnknown* unk = Create();
    CTestCtrl* ctrl = Object(unk);
    CTestEventSink sink(IID_DTestCtrlEvents);
    // The sink is connected before embedding. The total of two events checked later therefore also
    // shows that activation itself fired none.
    ASSERT_EQ(S_OK, sink.Connect(unk));
    ASSERT_EQ(S_OK, site.Embed(unk));
    EXPECT_EQ(1, site.m_nInPlaceActivate);
    ASSERT_NE(nullptr, ctrl->m_hWnd);
    EXPECT_EQ(site.m_hWnd, ::GetParent(ctrl->m_hWnd));
    // GetWindowRect gives screen coordinates. Mapping both corners into the site's client area
    // makes them comparable with m_rcPos, where 10..110 by 20..70 is 100 x 50.
    RECT r;
    ::GetWindowRect(ctrl->m_hWnd, &r);
    ::MapWindowPoints(nullptr, site.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(100, r.right - r.left);
    EXPECT_EQ(50, r.bottom - r.top);
    IOleInPlaceObject* ip = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip)));
    HWND h = nullptr;
    EXPECT_EQ(S_OK, ip->GetWindow(&h));
    EXPECT_EQ(ctrl->m_hWnd, h);

    EXPECT_TRUE(ctrl->AmbientUserMode());
    // Only the site's answer changes and the control is not notified. The new result shows that
    // the ambient is asked for again and not kept from the first call.
    site.m_bUserMode = FALSE;
    EXPECT_FALSE(ctrl->AmbientUserMode());
    site.m_bAnswerUserMode = false;
    EXPECT_TRUE(ctrl->AmbientUserMode()) << "no answer: user mode";

    // Setting the same state twice must fire one event, since the second call changes nothing.
    ctrl->InternalSetReadyState(READYSTATE_LOADING);
    ctrl->InternalSetReadyState(READYSTATE_LOADING);
    ctrl->Fire(12);
    IOleControl* oc = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&oc)));
    // Events fired while frozen are dropped, not queued: 13 never reaches the sink, even after the
    // matching FreezeEvents(FALSE).
    oc->FreezeEvents(TRUE);
    ctrl->Fire(13);
    oc->FreezeEvents(FALSE);
    oc->Release();
    ASSERT_EQ(2u, sink.m_events.size());
    EXPECT_EQ(DISPID_READYSTATECHANGE, sink.m_events[0].dispid);
    EXPECT_EQ(std::vector<long>{READYSTATE_LOADING}, sink.m_events[0].args);
    EXPECT_EQ(1, sink.m_events[1].dispid);
    EXPECT_EQ(std::vector<long>{12}, sink.m_events[1].args);

    // Moving the site's rectangle moves the window.
    RECT pos = {5, 6, 55, 46};
    // The second rectangle is the clip. Passing the position again leaves the window uncut, so its
    // width is 55 - 5 = 50.
    EXPECT_EQ(S_OK, ip->SetObjectRects(&pos, &pos));
    ::GetWindowRect(ctrl->m_hWnd, &r);
    EXPECT_EQ(50, r.right - r.left);

    // Deactivation destroys the window but not the object. unk still holds the control, so its
    // members can be read afterwards.
    EXPECT_EQ(S_OK, ip->InPlaceDeactivate());
    EXPECT_EQ(nullptr, ctrl->m_hWnd);
    EXPECT_TRUE(ctrl->m_bDestroyed);
    EXPECT_EQ(1, site.m_nInPlaceDeactivate);
    ip->Release();
    // The sink and the site give up their references first. The final Release returns 0 only if
    // neither of them, nor ip, kept one.
    sink.Disconnect();
    site.Unembed();
    EXPECT_EQ(0u, unk->Release());
    EXPECT_EQ(0, g_nAlive);
}

TEST_F(OleTest, TheLastReleaseDestroysTheWindowBeforeTheObject)
{
    CTestSite site;
    ASSERT_TRUE(site.CreateFrame(200, 100));
    IUnknown* unk = Create();
    ASSERT_EQ(S_OK, site.Embed(unk));
    // The handle is copied now because the control is gone when IsWindow is asked about it below.
    HWND h = Object(unk)->m_hWnd;
    ASSERT_TRUE(::IsWindow(h));
    // The container lets go without deactivating first.
    site.m_pObject->SetClientSite(nullptr);
    site.m_pObject->Release();
    // Cleared because the reference has been given back; Unembed would otherwise use a dead
    // pointer.
    site.m_pObject = nullptr;
    // An earlier test may have left this true, so it is reset just before the release that has to
    // set it.
    g_bWindowGoneFirst = false;
    unk->Release();
    EXPECT_EQ(0, g_nAlive);
    EXPECT_TRUE(g_bWindowGoneFirst);
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(OleTest, ViewObjectDrawsIntoBitmapsAndMetafiles)
{
    IUnknown* unk = Create();
    Object(unk)->m_fill = RGB(200, 10, 30);
    IViewObject2* vo = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&vo)));
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen DC, not from mem: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it could not keep the colour.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::PatBlt(mem, 0, 0, 40, 30, WHITENESS);
    // The fill covers x from 5 to 24 and y from 5 to 19. The pixel at (10, 10) lies inside; the
    // one at (30, 10) is to the right of it and has to stay white.
    RECTL bounds = {5, 5, 25, 20};
    ASSERT_EQ(S_OK, vo->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr, nullptr, 0));
    EXPECT_EQ(RGB(200, 10, 30), ::GetPixel(mem, 10, 10));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(mem, 30, 10));
    EXPECT_EQ(DV_E_DVASPECT, vo->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr, nullptr, 0));

    // A metafile records the drawing; played back it gives the same fill.
    // The frame is the whole 40 x 30 bitmap, in 0.01 mm of the screen.
    RECT frame = {0, 0, ::MulDiv(40, ::GetDeviceCaps(screen, HORZSIZE) * 100, ::GetDeviceCaps(screen, HORZRES)),
                  ::MulDiv(30, ::GetDeviceCaps(screen, VERTSIZE) * 100, ::GetDeviceCaps(screen, VERTRES))};
    // The frame size follows from the screen. On a display 508 mm and 1920 pixels wide the right
    // edge is MulDiv(40, 50800, 1920) = 1058, or 10.58 mm. A frame of another size would scale the
    // fill on playback.
    HDC meta = ::CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    ASSERT_EQ(S_OK, vo->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, meta, &bounds, nullptr, nullptr, 0));
    // Closing ends the recording and turns the DC into a handle that can be played. The DC is no
    // longer usable after this.
    HENHMETAFILE emf = ::CloseEnhMetaFile(meta);
    ASSERT_NE(nullptr, emf);
    ::PatBlt(mem, 0, 0, 40, 30, WHITENESS);
    RECT play = {0, 0, 40, 30};
    ::PlayEnhMetaFile(mem, emf, &play);
    // Both pixels lie several pixels away from the edges of the fill, so a rounding difference of
    // one pixel in the playback does not matter.
    EXPECT_EQ(RGB(200, 10, 30), ::GetPixel(mem, 12, 12));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(mem, 32, 25));
    ::DeleteEnhMetaFile(emf);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    vo->Release();
    unk->Release();
}

TEST_F(OleTest, TheModuleCanUnloadOnlyWithoutObjectsAndLocks)
{
    // This holds only if the earlier tests released their controls and locks, so a failure on this
    // line can come from another test.
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
    IUnknown* unk = Create();
    EXPECT_EQ(S_FALSE, AfxDllCanUnloadNow());
    unk->Release();
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
    IClassFactory* cf = nullptr;
    ASSERT_EQ(S_OK, AfxDllGetClassObject(CLSID_TestCtrl, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
    // A lock keeps the module loaded without an object. It has to be balanced by
    // LockServer(FALSE), or the last check would still see S_FALSE.
    cf->LockServer(TRUE);
    EXPECT_EQ(S_FALSE, AfxDllCanUnloadNow());
    cf->LockServer(FALSE);
    cf->Release();
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
    void* none = nullptr;
    // The id of the dispatch interface serves as a class id that no factory is registered for.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, AfxDllGetClassObject(IID_DTestCtrl, IID_IClassFactory, &none));
}

TEST_F(OleTest, ProvideClassInfoAndPropertyPages)
{
    IUnknown* unk = Create();
    IProvideClassInfo2* pci = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pci)));
    GUID g;
    EXPECT_EQ(S_OK, pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &g));
    EXPECT_TRUE(g == IID_DTestCtrlEvents);
    pci->Release();
    ISpecifyPropertyPages* spp = nullptr;
    ASSERT_EQ(S_OK, unk->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&spp)));
    CAUUID pages;
    ASSERT_EQ(S_OK, spp->GetPages(&pages));
    // Checked with ASSERT because pElems[0] is read next. The array is allocated by the control
    // and belongs to the caller, who frees it with CoTaskMemFree.
    ASSERT_EQ(1u, pages.cElems);
    EXPECT_TRUE(pages.pElems[0] == CLSID_TestPage);
    ::CoTaskMemFree(pages.pElems);
    spp->Release();
    unk->Release();
}

TEST_F(OleTest, ControlClassRegistrationWritesItsKeysAndRemovalTakesThemAway)
{
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    // Writes to the real registry, so the test needs the right to change class keys there. The
    // status 0x20191 is stored as decimal text: 131072 + 401 = 131473, as checked below.
    ASSERT_TRUE(AfxOleRegisterControlClass(inst, CLSID_TestCtrl, "AfxOleTest.TestCtrl.1", 1, 1,
                                           afxRegApartmentThreading, 0x20191, LIBID_Test, 1, 0));
    const char* key = "CLSID\\{6A1F0C11-5B0E-4C53-9A51-7E2B11D0A001}";
    char path[MAX_PATH];
    ::GetModuleFileNameA(inst, path, MAX_PATH);
    EXPECT_EQ("\xB2\xE2\xCA\xD4\xBF\xD8\xBC\xFE", KeyValue(key));
    EXPECT_EQ(path, KeyValue((std::string(key) + "\\InprocServer32").c_str()));
    // The threading model is a named value of the key, while the other checks read default values.
    EXPECT_EQ("Apartment", KeyValue((std::string(key) + "\\InprocServer32").c_str(), "ThreadingModel"));
    EXPECT_EQ("AfxOleTest.TestCtrl.1", KeyValue((std::string(key) + "\\ProgID").c_str()));
    EXPECT_EQ("131473", KeyValue((std::string(key) + "\\MiscStatus\\1").c_str()));
    EXPECT_EQ("{6A1F0C11-5B0E-4C53-9A51-7E2B11D0A004}", KeyValue((std::string(key) + "\\TypeLib").c_str()));
    EXPECT_EQ("1.0", KeyValue((std::string(key) + "\\Version").c_str()));
    EXPECT_EQ(std::string(path) + ", 1", KeyValue((std::string(key) + "\\ToolboxBitmap32").c_str()));
    EXPECT_TRUE(KeyExists((std::string(key) + "\\Control").c_str()));
    EXPECT_FALSE(KeyExists((std::string(key) + "\\Insertable").c_str()));
    EXPECT_EQ("{6A1F0C11-5B0E-4C53-9A51-7E2B11D0A001}", KeyValue("AfxOleTest.TestCtrl.1\\CLSID"));

    ASSERT_TRUE(AfxOleUnregisterClass(CLSID_TestCtrl, "AfxOleTest.TestCtrl.1"));
    // The key opens as long as it exists at all, so this also fails if removal deleted only the
    // subkeys.
    EXPECT_FALSE(KeyExists(key));
    EXPECT_FALSE(KeyExists("AfxOleTest.TestCtrl.1"));
    EXPECT_TRUE(AfxOleUnregisterClass(CLSID_TestCtrl, "AfxOleTest.TestCtrl.1")) << "nothing left: no failure";
}

// A download of a file: URL into a memory buffer.
class CTestPath : public CDataPathProperty
{
  public:
    std::string m_data;
    // The size given by the latest notification. The test expects the whole length at the end, so
    // the argument is a running total and not the size of one piece.
    DWORD m_lastSize = 0;
    bool m_last = false;
    bool m_stopped = false;
    HRESULT m_hr = S_OK;
    void OnDataAvailable(DWORD dwSize, DWORD bscfFlag) override
    {
        char buf[1024];
        UINT n;
        // Reads until nothing is left at the moment, because more may be waiting than one buffer
        // holds: 5000 bytes take at least five reads. Appending also lets the data arrive over
        // several notifications.
        while ((n = Read(buf, sizeof buf)) > 0)
            m_data.append(buf, n);
        m_lastSize = dwSize;
        if (bscfFlag & BSCF_LASTDATANOTIFICATION)
            m_last = true;
    }
    void OnStopBinding(HRESULT hr, LPCWSTR) override
    {
        // The end of the binding, for success as well as failure. The tests pump messages until
        // this flag is set.
        m_stopped = true;
        m_hr = hr;
    }
};

TEST_F(OleTest, DataPathPropertyDownloadsAsynchronouslyThroughTheBindHostOrAlone)
{
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    std::string file = std::string(dir) + "afxole_datapath.bin";
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>('a' + i % 26);
    {
        // The inner scope closes the file, so its content is written out before the download opens
        // it.
        std::ofstream f(file, std::ios::binary);
        f << content;
    }
    CTestSite site;
    IUnknown* unk = Create();
    // No frame was created, so the site has no window. The hide verb embeds the control without
    // asking for it to be shown.
    ASSERT_EQ(S_OK, site.Embed(unk, OLEIVERB_HIDE));
    CTestPath prop;
    Object(unk)->Load((std::string("file:///") + file).c_str(), prop);
    // The notifications arrive while this thread handles messages, so it has to pump instead of
    // just waiting. prop is on the stack and must outlive the binding.
    ASSERT_TRUE(PumpUntil([&] { return prop.m_stopped; }, 10000));
    EXPECT_TRUE(prop.m_last);
    EXPECT_EQ(S_OK, prop.m_hr);
    EXPECT_EQ(content, prop.m_data);
    EXPECT_EQ(content.size(), prop.m_lastSize);

    // A missing file ends the binding with a failure and no data.
    CTestPath missing;
    Object(unk)->Load((std::string("file:///") + file + ".none").c_str(), missing);
    PumpUntil([&] { return missing.m_stopped; }, 10000);
    EXPECT_TRUE(missing.m_data.empty());
    EXPECT_FALSE(missing.m_last);
    // With a bind host the page makes the moniker: the path is its to resolve.
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    for (char* c = folder; *c; ++c)
        if (*c == '\\')
            *c = '/';
    CTestBindHost host(Wide((std::string("file:///") + folder).c_str()).c_str());
    // From now on the site's QueryService hands out the host. The earlier downloads ran without
    // one.
    site.m_pBindHost = &host;
    CTestPath relative;
    Object(unk)->Load("afxole_datapath.bin", relative);
    ASSERT_TRUE(PumpUntil([&] { return relative.m_stopped; }, 10000));
    // The host must be asked exactly once and get the name as it was passed to Load, not already
    // resolved.
    ASSERT_EQ(1u, host.m_names.size());
    EXPECT_EQ(L"afxole_datapath.bin", host.m_names[0]);
    EXPECT_EQ(content, relative.m_data);
    // The site outlives the host, which was declared after it, so the pointer is taken back before
    // the host goes out of scope.
    site.m_pBindHost = nullptr;
    site.Unembed();
    unk->Release();
    ::DeleteFileA(file.c_str());
}

} // namespace
