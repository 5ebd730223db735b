// qniectrl as a COM server under Wine: registration through regsvr32, the
// type library, the properties and their persistence, object safety, the
// window with the engine inside, drawing.
#include "ocxhost.h"
#include "qniectrl_h.h"
#include "runctrl.h"
#include "qnrunctrl_test.h"

#include <objsafe.h>

#include <gtest/gtest.h>

using namespace oletest;
using namespace ocxtest;

namespace
{

// Drives the registered control from outside, through its COM interfaces, as a container does. The
// tests share a fixture that starts OLE and names the engine's journal file; helpers read
// properties by DISPID. Most tests create a control, act on it through one or two interfaces and
// release those before the control, so that a final count of 0 shows that no reference was left
// behind. Registration is state shared by all the tests: the one that removes it has to put it
// back before it ends.
const char kClsidKey[] = "CLSID\\{C9F34543-9149-44B9-AE94-7AB4A5636D0A}";
const char kPageKey[] = "CLSID\\{06BE79B4-E3D0-431C-A286-8A912CD76C47}";

class Ocx : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // SUCCEEDED rather than a comparison with S_OK: OleInitialize answers S_FALSE when the
        // thread is already initialised, and that call too needs its OleUninitialize.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // The name goes into the environment before a test creates a control, so that the engine
        // finds it when the control brings it in.
        m_journal = FreshTempFile("qniectrl_control_journal.txt");
        ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", m_journal.c_str());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", nullptr);
        // Messages still queued are handled before the unused libraries are freed, because
        // handling them may need code in those libraries.
        PumpPending();
        ::CoFreeUnusedLibraries();
        ::OleUninitialize();
    }
    // Reads a property that must come back as VT_I4. Such a variant owns nothing, so it needs no
    // VariantClear.
    static long Long(IUnknown* c, DISPID id)
    {
        VARIANT v;
        EXPECT_EQ(S_OK, GetProperty(c, id, &v));
        EXPECT_EQ(VT_I4, v.vt);
        return v.lVal;
    }
    // Reads a text property. A null BSTR is a valid empty string and is read as "". The text is
    // copied before VariantClear frees the BSTR.
    static std::string Text(IUnknown* c, DISPID id)
    {
        VARIANT v;
        EXPECT_EQ(S_OK, GetProperty(c, id, &v));
        EXPECT_EQ(VT_BSTR, v.vt);
        std::string s = Narrow(v.bstrVal ? v.bstrVal : L"");
        ::VariantClear(&v);
        return s;
    }
    std::string m_journal;
};

// Needs the control registered on entry. It checks the keys and the type library, unregisters,
// checks that both are gone, and registers again.
TEST_F(Ocx, RegistrationWritesTheClassesAndTheTypeLibraryAndRemovalTakesThemAway)
{
    EXPECT_EQ("qniectrl Control", KeyValue(kClsidKey));
    EXPECT_EQ(OcxPath(), KeyValue(std::string(kClsidKey) + "\\InprocServer32"));
    EXPECT_EQ("Apartment", KeyValue(std::string(kClsidKey) + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ("QNIECTRL.QniectrlCtrl.1", KeyValue(std::string(kClsidKey) + "\\ProgID"));
    // The registry holds the value as decimal text; 131473 is 0x20191, which GetMiscStatus has to
    // answer as well in DispatchTable.
    EXPECT_EQ("131473", KeyValue(std::string(kClsidKey) + "\\MiscStatus\\1"));
    EXPECT_EQ("{104A818C-256A-4247-8962-CE03FCE47B89}", KeyValue(std::string(kClsidKey) + "\\TypeLib"));
    EXPECT_EQ("1.0", KeyValue(std::string(kClsidKey) + "\\Version"));
    EXPECT_EQ(OcxPath() + ", 1", KeyValue(std::string(kClsidKey) + "\\ToolboxBitmap32"));
    EXPECT_TRUE(KeyExists(std::string(kClsidKey) + "\\Control"));
    EXPECT_FALSE(KeyExists(std::string(kClsidKey) + "\\Insertable"));
    EXPECT_EQ("{C9F34543-9149-44B9-AE94-7AB4A5636D0A}", KeyValue("QNIECTRL.QniectrlCtrl.1\\CLSID"));
    EXPECT_EQ("qniectrl Property Page", KeyValue(kPageKey));
    EXPECT_EQ(OcxPath(), KeyValue(std::string(kPageKey) + "\\InprocServer32"));

    // The registered type library: the dispatch interface's DISPIDs and
    // names, and the event with its one argument.
    ITypeLib* tl = nullptr;
    ASSERT_EQ(S_OK, ::LoadRegTypeLib(LIBID_ZELVORCTRLLib, 1, 0, 0, &tl));
    EXPECT_EQ(3u, tl->GetTypeInfoCount());
    ITypeInfo* ti = nullptr;
    ASSERT_EQ(S_OK, tl->GetTypeInfoOfGuid(DIID__DZelvorctrl, &ti));
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(S_OK, ti->GetTypeAttr(&ta));
    EXPECT_EQ(TKIND_DISPATCH, ta->typekind);
    struct Var
    {
        const wchar_t* name;
        MEMBERID id;
        bool readOnly;
    };
    // Listed in the order of the type library's variables, because the loop compares by position:
    // a variable that only moves there fails the test too.
    const Var expected[] = {{L"sprjfile", 1, false},     {L"spicname", 2, false},   {L"CurVersion", 3, true},
                            {L"ReadyState", -525, true}, {L"res_left", 4, false},   {L"res_top", 5, false},
                            {L"res_right", 6, false},    {L"res_bottom", 7, false}, {L"view_cx", 8, false},
                            {L"view_cy", 9, false}};
    // Has to stop the test on a mismatch: the loop runs up to cVars and would read past the ten
    // entries of the table if the library had more.
    ASSERT_EQ(10, ta->cVars);
    for (UINT i = 0; i < ta->cVars; ++i)
    {
        VARDESC* vd = nullptr;
        ASSERT_EQ(S_OK, ti->GetVarDesc(i, &vd));
        BSTR name = nullptr;
        UINT n = 0;
        ti->GetNames(vd->memid, &name, 1, &n);
        EXPECT_STREQ(expected[i].name, name);
        EXPECT_EQ(expected[i].id, vd->memid) << i;
        EXPECT_EQ(expected[i].readOnly, (vd->wVarFlags & VARFLAG_FREADONLY) != 0) << i;
        ::SysFreeString(name);
        // A description goes back to the type info that gave it, so it is released before that
        // type info is.
        ti->ReleaseVarDesc(vd);
    }
    ti->ReleaseTypeAttr(ta);
    ti->Release();
    ASSERT_EQ(S_OK, tl->GetTypeInfoOfGuid(DIID__DZelvorctrlEvents, &ti));
    ASSERT_EQ(S_OK, ti->GetTypeAttr(&ta));
    // Stops here if there is no function, since index 0 is read next; the parameter count below
    // guards the first parameter in the same way.
    ASSERT_EQ(1, ta->cFuncs);
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(S_OK, ti->GetFuncDesc(0, &fd));
    // The number of DISPID_READYSTATECHANGE, the event that the window test receives through its
    // sink.
    EXPECT_EQ(-609, fd->memid);
    ASSERT_EQ(1, fd->cParams);
    EXPECT_EQ(VT_I4, fd->lprgelemdescParam[0].tdesc.vt);
    ti->ReleaseFuncDesc(fd);
    ti->ReleaseTypeAttr(ta);
    ti->Release();
    TLIBATTR* la = nullptr;
    ASSERT_EQ(S_OK, tl->GetLibAttr(&la));
    EXPECT_EQ(1, la->wMajorVerNum);
    EXPECT_EQ(0, la->wMinorVerNum);
    tl->ReleaseTLibAttr(la);
    tl->Release();

    ASSERT_EQ(0, RunRegsvr32(true));
    // The checks from here to the new registration are EXPECTs: an ASSERT that failed would leave
    // the function early, and the tests after it would find no control to create.
    EXPECT_FALSE(KeyExists(kClsidKey));
    EXPECT_FALSE(KeyExists("QNIECTRL.QniectrlCtrl.1"));
    EXPECT_FALSE(KeyExists(kPageKey));
    EXPECT_NE(S_OK, ::LoadRegTypeLib(LIBID_ZELVORCTRLLib, 1, 0, 0, &tl));
    EXPECT_EQ(nullptr, CreateControl());
    // Registered again for the tests that follow.
    ASSERT_EQ(0, RunRegsvr32(false));
}

// The control's eight settable properties as plain values, so that a loaded control, a table row
// and a reloaded control can be compared field by field.
struct Props
{
    std::string sprjfile, spicname;
    long res[4];
    long view[2];
};

// Reads the texts from DISPIDs 1 and 2, the margins from 4 to 7 and the view size from 8 and 9;
// DISPID 3 is the read-only CurVersion and is left out. The results of the calls are not checked
// here, so a failure shows up in the values that the caller compares.
Props ReadProps(IUnknown* c)
{
    Props p;
    VARIANT v;
    GetProperty(c, 1, &v);
    p.sprjfile = Narrow(v.bstrVal ? v.bstrVal : L"");
    ::VariantClear(&v);
    GetProperty(c, 2, &v);
    p.spicname = Narrow(v.bstrVal ? v.bstrVal : L"");
    ::VariantClear(&v);
    for (int i = 0; i < 4; ++i)
    {
        // The index follows the DISPIDs: i = 2 reads DISPID 6, which is res_right.
        GetProperty(c, 4 + i, &v);
        p.res[i] = v.lVal;
    }
    for (int i = 0; i < 2; ++i)
    {
        GetProperty(c, 8 + i, &v);
        p.view[i] = v.lVal;
    }
    return p;
}

// Each row is loaded from a bag, compared, saved to a second bag and loaded from there into a new
// control. The first row loads an empty bag and so shows the defaults: empty texts, margins of 0
// and a view of 1340 x 700.
TEST_F(Ocx, PropertyBagTable)
{
    struct Case
    {
        bool all;
        Props expected;
    };
    const Case cases[] = {
        {false, {"", "", {0, 0, 0, 0}, {1340, 700}}},
        {true, {"http://127.0.0.1/plant/p.qnp", "一号 主画面", {1, 2, 3, 4}, {800, 600}}},
    };
    for (const Case& c : cases)
    {
        IUnknown* ctrl = CreateControl();
        ASSERT_NE(nullptr, ctrl);
        IPersistPropertyBag* pb = nullptr;
        ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)));
        CTestPropertyBag bag;
        if (c.all)
        {
            bag.Add(L"sprjfile", L"http://127.0.0.1/plant/p.qnp");
            bag.Add(L"spicname", Wide("一号 主画面").c_str());
            bag.Add(L"res_left", 1);
            bag.Add(L"res_top", L"2"); // a page's parameters are texts
            bag.Add(L"res_right", 3);
            bag.Add(L"res_bottom", 4);
            bag.Add(L"view_cx", 800);
            bag.Add(L"view_cy", 600);
        }
        ASSERT_EQ(S_OK, pb->Load(&bag, nullptr));
        Props p = ReadProps(ctrl);
        EXPECT_EQ(c.expected.sprjfile, p.sprjfile);
        EXPECT_EQ(c.expected.spicname, p.spicname);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected.res[i], p.res[i]) << i;
        EXPECT_EQ(c.expected.view[0], p.view[0]);
        EXPECT_EQ(c.expected.view[1], p.view[1]);

        // Saved: the version, the extent and the eight names in order; that
        // loads into a new control as the same values.
        CTestPropertyBag out;
        // The second TRUE asks for all properties, not just those that differ from their defaults.
        // That is why the row with the empty bag writes the same eleven names as the full one.
        ASSERT_EQ(S_OK, pb->Save(&out, TRUE, TRUE));
        const std::vector<std::wstring> order = {L"_Version",   L"_ExtentX", L"_ExtentY", L"sprjfile",
                                                 L"spicname",   L"res_left", L"res_top",  L"res_right",
                                                 L"res_bottom", L"view_cx",  L"view_cy"};
        EXPECT_EQ(order, out.m_writes);
        EXPECT_EQ(65536, out.Find(L"_Version")->value.lVal);
        IUnknown* again = CreateControl();
        IPersistPropertyBag* pb2 = nullptr;
        ASSERT_EQ(S_OK, again->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb2)));
        ASSERT_EQ(S_OK, pb2->Load(&out, nullptr));
        Props q = ReadProps(again);
        EXPECT_EQ(p.sprjfile, q.sprjfile);
        EXPECT_EQ(p.spicname, q.spicname);
        EXPECT_EQ(p.view[0], q.view[0]);
        EXPECT_EQ(p.res[3], q.res[3]);
        pb2->Release();
        // The interface pointer is released first, as it holds a reference of its own; only then
        // can the last release answer 0.
        EXPECT_EQ(0u, again->Release());
        pb->Release();
        EXPECT_EQ(0u, ctrl->Release());
    }
}

// Follows the dirty flag through its changes: clean after InitNew, dirty after a put, clean again
// after a save that clears it. A second control then reads the stream that the first one wrote.
TEST_F(Ocx, StreamRoundTripAndDirtyFlag)
{
    IUnknown* ctrl = CreateControl();
    ASSERT_NE(nullptr, ctrl);
    IPersistStreamInit* ps = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)));
    ASSERT_EQ(S_OK, ps->InitNew());
    EXPECT_EQ(S_FALSE, ps->IsDirty());
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(Wide("二号站").c_str());
    ASSERT_EQ(S_OK, PutProperty(ctrl, 2, v));
    ::VariantClear(&v);
    EXPECT_EQ(S_OK, ps->IsDirty());
    v.vt = VT_I4;
    v.lVal = 1024;
    ASSERT_EQ(S_OK, PutProperty(ctrl, 8, v));
    IStream* stm = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last release.
    ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, &stm));
    // TRUE tells the control to clear its dirty flag, which the next line checks.
    ASSERT_EQ(S_OK, ps->Save(stm, TRUE));
    EXPECT_EQ(S_FALSE, ps->IsDirty());

    IUnknown* again = CreateControl();
    IPersistStreamInit* ps2 = nullptr;
    ASSERT_EQ(S_OK, again->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps2)));
    LARGE_INTEGER zero = {};
    // Saving leaves the position at the end of the data and Load reads from the current position,
    // so the stream is wound back first.
    stm->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, ps2->Load(stm));
    EXPECT_EQ("二号站", Text(again, 2));
    EXPECT_EQ(1024, Long(again, 8));
    // view_cy was never put: 700 is its default, and it has to be there after the load as well.
    EXPECT_EQ(700, Long(again, 9));
    ps2->Release();
    again->Release();
    stm->Release();
    ps->Release();
    ctrl->Release();
}

TEST_F(Ocx, ObjectSafetyAnswersTable)
{
    IUnknown* ctrl = CreateControl();
    ASSERT_NE(nullptr, ctrl);
    IObjectSafety* os = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&os)));
    struct GetCase
    {
        const IID* iid;
        HRESULT hr;
    };
    const GetCase gets[] = {{&IID_IDispatch, S_OK}, {&IID_IPersistPropertyBag, S_OK}, {&IID_IOleLink, E_NOINTERFACE}};
    for (const GetCase& g : gets)
    {
        // Set to 0 so that the 3s checked below must come from the call. They are expected even
        // for IOleLink, where the call itself answers E_NOINTERFACE.
        DWORD supported = 0, enabled = 0;
        EXPECT_EQ(g.hr, os->GetInterfaceSafetyOptions(*g.iid, &supported, &enabled));
        EXPECT_EQ(3u, supported);
        EXPECT_EQ(3u, enabled);
    }
    struct SetCase
    {
        const IID* iid;
        DWORD mask, enabled;
        HRESULT hr;
    };
    // The mask selects the option bits that a call speaks about. Mask 1 with value 0 asks to
    // switch an option off and fails; mask 4 names a bit outside the supported 3 and fails; mask 0
    // asks for nothing and succeeds. Mask 2 with value 3 succeeds although bit 1 of the value lies
    // outside the mask.
    const SetCase sets[] = {
        {&IID_IDispatch, 3, 3, S_OK},           {&IID_IDispatch, 1, 1, S_OK}, {&IID_IDispatch, 1, 0, E_FAIL},
        {&IID_IDispatch, 4, 4, E_FAIL},         {&IID_IDispatch, 0, 0, S_OK}, {&IID_IOleLink, 3, 3, E_NOINTERFACE},
        {&IID_IPersistPropertyBag, 2, 3, S_OK},
    };
    for (const SetCase& s : sets)
        EXPECT_EQ(s.hr, os->SetInterfaceSafetyOptions(*s.iid, s.mask, s.enabled)) << s.mask << " " << s.enabled;
    // The object-safety part is the control's own: the same unknown.
    IUnknown* id = nullptr;
    ASSERT_EQ(S_OK, os->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id)));
    // COM identifies an object by its IUnknown: asking for it through any interface of the object
    // has to give the same pointer.
    EXPECT_EQ(ctrl, id);
    id->Release();
    os->Release();
    EXPECT_EQ(0u, ctrl->Release());
}

TEST_F(Ocx, DispatchTable)
{
    IUnknown* ctrl = CreateControl();
    ASSERT_NE(nullptr, ctrl);
    CTestPropertyBag bag;
    bag.Add(L"sprjfile", L"http://127.0.0.1/p.qnp");
    IPersistPropertyBag* pb = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)));
    ASSERT_EQ(S_OK, pb->Load(&bag, nullptr));
    pb->Release();
    EXPECT_EQ(5000, Long(ctrl, 3));
    // No window has been made yet; the window test finds 1 here after activation.
    EXPECT_EQ(0, Long(ctrl, DISPID_READYSTATE));

    VARIANT text, num;
    text.vt = VT_BSTR;
    text.bstrVal = ::SysAllocString(L"http://elsewhere/q.qnp");
    num.vt = VT_I4;
    num.lVal = 7;
    // The rows point at the two variants above, so the text may be cleared only after the loop has
    // used it.
    struct Case
    {
        DISPID id;
        const VARIANT* value;
        HRESULT hr;
    };
    const Case cases[] = {
        {1, &text, S_OK},                                 // accepted, changes nothing
        {3, &num, DISP_E_MEMBERNOTFOUND},                 // CurVersion has no setter
        {DISPID_READYSTATE, &num, DISP_E_MEMBERNOTFOUND}, // stock, read-only
        {2, &text, S_OK},                                 // before the project: only stored
        {4, &num, S_OK},
        {9, &num, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hr, PutProperty(ctrl, c.id, *c.value)) << c.id;
    ::VariantClear(&text);
    // The put of DISPID 1 answered S_OK, yet the address loaded from the bag has to be still
    // there.
    EXPECT_EQ("http://127.0.0.1/p.qnp", Text(ctrl, 1));
    EXPECT_EQ(5000, Long(ctrl, 3));
    EXPECT_EQ("http://elsewhere/q.qnp", Text(ctrl, 2));
    EXPECT_EQ(7, Long(ctrl, 4));
    EXPECT_EQ(7, Long(ctrl, 9));

    // Names through GetIDsOfNames, and the type information behind them.
    IDispatch* d = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)));
    // Upper case on purpose: names are looked up without regard to case, so VIEW_CY finds view_cy,
    // DISPID 9.
    LPOLESTR name[] = {const_cast<LPOLESTR>(L"VIEW_CY")};
    DISPID id = 0;
    EXPECT_EQ(S_OK, d->GetIDsOfNames(IID_NULL, name, 1, 0, &id));
    EXPECT_EQ(9, id);
    UINT count = 0;
    EXPECT_EQ(S_OK, d->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    d->Release();
    IProvideClassInfo2* pci = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pci)));
    ITypeInfo* ci = nullptr;
    ASSERT_EQ(S_OK, pci->GetClassInfo(&ci));
    TYPEATTR* ta = nullptr;
    ci->GetTypeAttr(&ta);
    EXPECT_TRUE(ta->guid == CLSID_Zelvorctrl);
    ci->ReleaseTypeAttr(ta);
    ci->Release();
    GUID g;
    EXPECT_EQ(S_OK, pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &g));
    EXPECT_TRUE(g == DIID__DZelvorctrlEvents);
    pci->Release();
    IOleObject* obj = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&obj)));
    DWORD misc = 0;
    EXPECT_EQ(S_OK, obj->GetMiscStatus(DVASPECT_CONTENT, &misc));
    // The same value as the MiscStatus key in the registry, there written in decimal.
    EXPECT_EQ(0x20191u, misc);
    obj->Release();

    // A reset empties the texts and keeps what has no default.
    IPersistStreamInit* ps = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)));
    ASSERT_EQ(S_OK, ps->InitNew());
    ps->Release();
    EXPECT_EQ("", Text(ctrl, 1));
    EXPECT_EQ("", Text(ctrl, 2));
    // The 7 that was put above, not the 700 of a new control: InitNew leaves the view size alone.
    EXPECT_EQ(7, Long(ctrl, 9));
    EXPECT_EQ(0u, ctrl->Release());
}

// Goes through one activation from start to end: the engine's place and first requests, the ready
// state event, requests coming back from the engine, resizing, mouse activation, drawing and
// teardown. The later steps build on the earlier ones, so their order matters.
TEST_F(Ocx, TheWindowHoldsTheEngineAndTellsReadyStateOnceAndDrawsBlack)
{
    CTestSite site;
    ASSERT_TRUE(site.CreateFrame(640, 400));
    site.m_rcPos = {0, 0, 640, 400};
    IUnknown* ctrl = CreateControl();
    ASSERT_NE(nullptr, ctrl);
    CTestPropertyBag bag;
    bag.Add(L"res_left", 10);
    bag.Add(L"res_top", 20);
    bag.Add(L"res_right", 30);
    bag.Add(L"res_bottom", 40);
    bag.Add(L"view_cx", 600);
    bag.Add(L"view_cy", 300);
    IPersistPropertyBag* pb = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)));
    ASSERT_EQ(S_OK, pb->Load(&bag, nullptr));
    pb->Release();
    CTestEventSink sink(DIID__DZelvorctrlEvents);
    // Connected before the control is embedded, since the event is sent on activation and a later
    // sink would miss it.
    ASSERT_EQ(S_OK, sink.Connect(ctrl));
    ASSERT_EQ(S_OK, site.Embed(ctrl));

    IOleInPlaceObject* ip = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip)));
    HWND wnd = nullptr;
    ASSERT_EQ(S_OK, ip->GetWindow(&wnd));
    // The engine window is found by its child identifier, 1000.
    HWND engine = ::GetDlgItem(wnd, 1000);
    ASSERT_NE(nullptr, engine);
    char cls[64];
    ::GetClassNameA(engine, cls, sizeof cls);
    EXPECT_STREQ("QNRUNCTRLV5", cls);
    // Only the high word is compared, which holds the general window styles; the low word belongs
    // to the window class.
    EXPECT_EQ(0x52000000u, static_cast<DWORD>(::GetWindowLongA(engine, GWL_STYLE)) & 0xFFFF0000u);
    RECT r;
    ::GetWindowRect(engine, &r);
    ::MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    // res_right and res_bottom are margins, not coordinates, and the view size counts, not the 640
    // x 400 of the site: 600 - 30 - 10 = 560 wide and 300 - 40 - 20 = 240 high.
    EXPECT_EQ(600 - 30 - 10, r.right - r.left);
    EXPECT_EQ(300 - 40 - 20, r.bottom - r.top);

    // REQ_BROWSERHOST before REQ_SETHOST, then nothing else without a project.
    std::vector<std::string> lines = ReadLines(m_journal);
    // At least two lines, because both are indexed below.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(std::string::npos, lines[0].find("recv 1047"));
    EXPECT_NE(std::string::npos, lines[1].find("recv 1025"));
    ASSERT_EQ(1u, sink.m_events.size());
    EXPECT_EQ(DISPID_READYSTATECHANGE, sink.m_events[0].dispid);
    EXPECT_EQ(std::vector<long>{1}, sink.m_events[0].args);
    EXPECT_EQ(1, Long(ctrl, DISPID_READYSTATE));

    // 1235 answers the view size, not the screen's.
    HMODULE lib = ::GetModuleHandleA("qnrunctrl.dll");
    // GetModuleHandleA only finds a library that is already loaded and takes no reference, so
    // nothing is freed at the end.
    ASSERT_NE(nullptr, lib);
    auto send =
        reinterpret_cast<PFN_QnEngineTestSend>(reinterpret_cast<void*>(::GetProcAddress(lib, "QnEngineTestSend")));
    ASSERT_NE(nullptr, send);
    int32_t cx = 0, cy = 0;
    CRunCtrlArgs<2> args;
    // The request carries the addresses of cx and cy and the answer is written through them, so
    // both have to live until send returns.
    args->SetPtr(0, &cx);
    args->SetPtr(1, &cy);
    t_runctrlreq req = {};
    req.type = REQ_GETVIEWSIZE;
    req.params = args.Get();
    EXPECT_EQ(1, send(engine, &req));
    EXPECT_EQ(600, cx);
    EXPECT_EQ(300, cy);
    // A request the control does not know is not acknowledged.
    t_runctrlreq other = {};
    other.type = 4321;
    // A value that the control would not write by itself: finding it unchanged shows that the
    // unknown request was left untouched.
    other.result = 77;
    EXPECT_EQ(0, send(engine, &other));
    EXPECT_EQ(77, other.result);

    // Changing a margin does not move the engine window until WM_SIZE.
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 50;
    ASSERT_EQ(S_OK, PutProperty(ctrl, 4, v));
    ::GetWindowRect(engine, &r);
    ::MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    // Smaller than the 640 x 400 before, because only a change of size brings the WM_SIZE that
    // applies the new margin.
    RECT pos = {0, 0, 620, 380};
    ASSERT_EQ(S_OK, ip->SetObjectRects(&pos, &pos));
    ::GetWindowRect(engine, &r);
    ::MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(50, r.left);
    ::GetWindowRect(wnd, &r);
    EXPECT_EQ(620, r.right - r.left);

    // A click on the control that is not UI-active activates it first.
    EXPECT_EQ(0, site.m_nUIActivate);
    ::SendMessageA(wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(site.m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(1, site.m_nUIActivate);
    ::SendMessageA(wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(site.m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // The second click finds the control UI-active already, so the site is not told again and the
    // count stays at 1.
    EXPECT_EQ(1, site.m_nUIActivate);

    // The control's own drawing: all black.
    IViewObject2* vo = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&vo)));
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 40, 30);
    // Kept so that it can be selected back before the clean-up: a bitmap cannot be deleted while
    // it is selected into a device context.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::PatBlt(mem, 0, 0, 40, 30, WHITENESS);
    ::IntersectClipRect(mem, 0, 0, 20, 30);
    // The bounds cover the whole white bitmap, while the clip box lets through only its left 20
    // columns. So x = 5 has to turn black and x = 30 has to stay white.
    RECTL bounds = {0, 0, 40, 30};
    ASSERT_EQ(S_OK, vo->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr, nullptr, 0));
    ::SelectClipRgn(mem, nullptr);
    // The clip region was taken off before reading, since GetPixel answers CLR_INVALID for a point
    // outside it.
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(mem, 5, 5));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(mem, 30, 5)) << "the clip box alone";
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    vo->Release();

    // Whatever may hold the control lets go first: the interface pointer, the event connection and
    // the site. Otherwise the last release would not answer 0.
    ip->Release();
    sink.Disconnect();
    site.Unembed();
    EXPECT_EQ(0u, ctrl->Release());
}

TEST_F(Ocx, ThePropertyPageShowsItsEmptyTemplateUnderItsCaption)
{
    IUnknown* ctrl = CreateControl();
    ASSERT_NE(nullptr, ctrl);
    ISpecifyPropertyPages* spp = nullptr;
    ASSERT_EQ(S_OK, ctrl->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&spp)));
    CAUUID pages;
    // GetPages allocates the array and the caller owns it, hence the CoTaskMemFree after the
    // check.
    ASSERT_EQ(S_OK, spp->GetPages(&pages));
    ASSERT_EQ(1u, pages.cElems);
    EXPECT_TRUE(pages.pElems[0] == CLSID_ZelvorctrlPropPage);
    ::CoTaskMemFree(pages.pElems);
    spp->Release();

    IPropertyPage* page = nullptr;
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_ZelvorctrlPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                       reinterpret_cast<void**>(&page)));
    PROPPAGEINFO info = {};
    // The caller fills in the structure's size before the call.
    info.cb = sizeof info;
    ASSERT_EQ(S_OK, page->GetPageInfo(&info));
    EXPECT_STREQ(L"General", info.pszTitle);
    // 250 x 62 dialog units of an 8-point font: wider than high, a few hundred pixels.
    EXPECT_GT(info.size.cx, 250);
    EXPECT_GT(info.size.cy, 62);
    // The template is about four times as wide as it is high (250 / 62). The test asks for just
    // over three, as the pixels per dialog unit depend on the font.
    EXPECT_GT(info.size.cx, 3 * info.size.cy);
    ::CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(S_OK, page->SetObjects(1, &ctrl));
    CTestSite site;
    ASSERT_TRUE(site.CreateFrame(600, 300));
    RECT rc = {10, 10, 10 + info.size.cx, 10 + info.size.cy};
    ASSERT_EQ(S_OK, page->Activate(site.m_hWnd, &rc, FALSE));
    // The frame was created for this test, so its first child is taken to be the page's window.
    HWND child = ::GetWindow(site.m_hWnd, GW_CHILD);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(nullptr, ::GetWindow(child, GW_CHILD)) << "no controls";
    EXPECT_EQ(S_FALSE, page->IsPageDirty());
    EXPECT_EQ(S_OK, page->Apply());
    EXPECT_EQ(S_OK, page->Deactivate());
    // Deactivate has to destroy the page's window, not just hide it.
    EXPECT_FALSE(::IsWindow(child));
    // Makes the page give up the control it was handed above, so that both final releases can
    // answer 0.
    page->SetObjects(0, nullptr);
    EXPECT_EQ(0u, page->Release());
    EXPECT_EQ(0u, ctrl->Release());
}

} // namespace
