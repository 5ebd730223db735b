// qniectrl_show FOLDER PROJECT PICTURE OUT.png [X Y #RRGGBB]: serves FOLDER
// on the loopback server, shows the control in a container window on the
// page /index.html with sprjfile=PROJECT and spicname=PICTURE, waits until
// the engine shows a live value, and saves the engine window's area as a
// PNG; with X Y #RRGGBB it checks that pixel. For screenshots under Xvfb.
#include "loopserver.h"
#include "olecontainer.h"
#include "screenshot.h"
#include "qnrunctrl_test.h"

#include <initguid.h>

#include "qniectrl_h.h"

#include <stdio.h>
#include <stdlib.h>

using namespace oletest;

namespace
{

template <class T> T Export(HMODULE m, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

typedef HRESULT(STDAPICALLTYPE* PFN_GetClassObject)(REFCLSID, REFIID, LPVOID*);

std::string Beside(const char* file)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1) + file;
}

int Run(int argc, char** argv)
{
    if (argc != 5 && argc != 8)
    {
        fprintf(stderr, "usage: qniectrl_show FOLDER PROJECT PICTURE OUT.png [X Y #RRGGBB]\n");
        return 2;
    }
    if (FAILED(::OleInitialize(nullptr)))
        return 1;
    CLoopServer server;
    if (!server.Start(Wide(argv[1])))
    {
        fprintf(stderr, "no server\n");
        return 1;
    }
    HMODULE ocx = ::LoadLibraryA(Beside("qniectrl.ocx").c_str());
    auto getClassObject = ocx ? Export<PFN_GetClassObject>(ocx, "DllGetClassObject") : nullptr;
    IClassFactory* cf = nullptr;
    if (!getClassObject || FAILED(getClassObject(CLSID_Zelvorctrl, IID_IClassFactory, reinterpret_cast<void**>(&cf))))
    {
        fprintf(stderr, "qniectrl.ocx not loaded\n");
        return 1;
    }
    IUnknown* ctrl = nullptr;
    cf->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&ctrl));
    cf->Release();
    if (!ctrl)
        return 1;
    CTestPropertyBag bag;
    bag.Add(L"sprjfile", Wide(argv[2]).c_str());
    bag.Add(L"spicname", Wide(argv[3]).c_str());
    bag.Add(L"view_cx", 640);
    bag.Add(L"view_cy", 400);
    IPersistPropertyBag* pb = nullptr;
    ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb));
    if (!pb || FAILED(pb->Load(&bag, nullptr)))
        return 1;
    pb->Release();

    CTestSite site;
    site.SetPageUrl(Wide(server.Url("/index.html").c_str()).c_str());
    if (!site.CreateFrame(640, 400))
        return 1;
    site.m_rcPos = {0, 0, 640, 400};
    if (FAILED(site.Embed(ctrl)))
    {
        fprintf(stderr, "not activated\n");
        return 1;
    }
    HWND wnd = nullptr;
    IOleInPlaceObject* ip = nullptr;
    ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip));
    if (ip)
    {
        ip->GetWindow(&wnd);
        ip->Release();
    }
    HWND engine = wnd ? ::GetDlgItem(wnd, 1000) : nullptr;
    auto itemText = Export<PFN_QnEngineTestItemText>(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestItemText");
    if (!engine || !itemText)
        return 1;
    // A live value: the first value field shows a number, not "----".
    char text[128] = {};
    int item = -1;
    bool live = PumpUntil(
        [&] {
            for (int i = 0; i < 40; ++i)
            {
                if (itemText(engine, i, text, sizeof text) > 0 && text[0] >= '0' && text[0] <= '9' &&
                    strstr(text, " Q"))
                {
                    item = i;
                    return true;
                }
            }
            return false;
        },
        20000);
    if (!live)
    {
        fprintf(stderr, "no live value in the picture\n");
        return 1;
    }
    printf("item %d shows %s\n", item, text);
    ::UpdateWindow(site.m_hWnd);
    // Let the window settle on the display before it is read back.
    PumpUntil([] { return false; }, 1000);

    RECT rc;
    ::GetClientRect(engine, &rc);
    int rc2 = argc == 8 ? qntest::SaveScreenArea(engine, rc.right, rc.bottom, argv[4], atoi(argv[5]), atoi(argv[6]),
                                                 strtoul(argv[7] + 1, nullptr, 16))
                        : qntest::SaveScreenArea(engine, rc.right, rc.bottom, argv[4]);
    site.Unembed();
    ctrl->Release();
    server.Stop();
    ::OleUninitialize();
    return rc2;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (...)
    {
        return 1;
    }
}
