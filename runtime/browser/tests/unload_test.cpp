// A browser loads and frees the control with its pages: in every cycle the
// module is loaded, a control made through DllGetClassObject, activated in a
// site (its window with the engine inside), closed and released, and the
// module freed. The process keeps every TLS slot it had.
#include "olecontainer.h"

#include <initguid.h>

#include "qniectrl_h.h"
#include "unloadcheck.h"

#include <gtest/gtest.h>

using namespace oletest;

namespace
{

typedef HRESULT(STDAPICALLTYPE* PFN_GetClassObject)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(STDAPICALLTYPE* PFN_CanUnloadNow)();

template <class T> T Export(HMODULE m, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

std::string UseControl(HMODULE ocx, CTestSite& site)
{
    auto getClassObject = Export<PFN_GetClassObject>(ocx, "DllGetClassObject");
    auto canUnload = Export<PFN_CanUnloadNow>(ocx, "DllCanUnloadNow");
    if (!getClassObject || !canUnload)
        return "exports missing";
    IClassFactory* cf = nullptr;
    if (FAILED(getClassObject(CLSID_Zelvorctrl, IID_IClassFactory, reinterpret_cast<void**>(&cf))))
        return "no class factory";
    IUnknown* ctrl = nullptr;
    HRESULT hr = cf->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&ctrl));
    cf->Release();
    if (FAILED(hr))
        return "no control";
    IPersistPropertyBag* pb = nullptr;
    ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb));
    CTestPropertyBag bag;
    bag.Add(L"spicname", L"main");
    if (pb)
    {
        pb->Load(&bag, nullptr);
        pb->Release();
    }
    std::string failure;
    if (FAILED(site.Embed(ctrl)))
        failure = "not activated";
    else
    {
        HWND wnd = nullptr;
        IOleInPlaceObject* ip = nullptr;
        if (SUCCEEDED(ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip))))
        {
            ip->GetWindow(&wnd);
            ip->Release();
        }
        if (!wnd || !::GetDlgItem(wnd, 1000))
            failure = "no engine window";
    }
    site.Unembed();
    ctrl->Release();
    PumpPending();
    if (failure.empty() && canUnload() != S_OK)
        failure = "DllCanUnloadNow does not answer S_OK after the last release";
    return failure;
}

TEST(QniectrlUnload, ControlsMadeAndEndedInEveryLoadKeepNoTlsSlot)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    // The engine stand-in is no hosted DLL of ours: kept loaded, so that
    // only the control's own slots are counted.
    HMODULE engine = ::LoadLibraryA("qnrunctrl.dll");
    ASSERT_NE(nullptr, engine);
    CTestSite site;
    ASSERT_TRUE(site.CreateFrame(400, 300));
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string ocx = std::string(path, n);
    ocx = ocx.substr(0, ocx.find_last_of("\\/") + 1) + "qniectrl.ocx";
    // A slot kept per load would run the process out of slots within about
    // a thousand loads.
    const int cycles = 3000;
    UnloadCycles run = RunUnloadCycles(ocx, cycles, [&](HMODULE m) { return UseControl(m, site); });
    EXPECT_EQ("", run.failure);
    EXPECT_EQ(0, run.slotsKept);
    ::FreeLibrary(engine);
    ::OleUninitialize();
}

} // namespace
