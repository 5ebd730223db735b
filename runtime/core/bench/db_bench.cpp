// Two costs of the database side, each beside its floor, measured in turns:
// a REQ_READREAL of 100 tags through the engine window and the dispatcher
// against the library call made directly, and one SOE callback of 64
// records into a full queue against merging them, already in order, into a
// sorted array.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbclient.h"
#include "dbreqdispatch.h"
#include "hxdapi.h"
#include "qnrunctrl_test.h"

namespace
{

CHxdApi* g_api = nullptr;
CProjectData g_project;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try
    {
        if (msg == WM_RUNCTRL_REQ)
            return CDbReqDispatch(g_api, &g_project).Dispatch(wParam, lParam);
    }
    catch (...)
    {
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

template <class T> T ProcAs(FARPROC p)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

// Runs both in alternating rounds and gives the median time per call of each.
template <class A, class B> void Compare(const char* name, int calls, A measured, B floor)
{
    const int kRounds = 15;
    std::vector<double> ta, tb;
    for (int r = 0; r < kRounds; ++r)
    {
        LARGE_INTEGER t0, t1, t2;
        ::QueryPerformanceCounter(&t0);
        for (int i = 0; i < calls; ++i)
            measured();
        ::QueryPerformanceCounter(&t1);
        for (int i = 0; i < calls; ++i)
            floor();
        ::QueryPerformanceCounter(&t2);
        ta.push_back(Seconds(t0, t1) / calls);
        tb.push_back(Seconds(t1, t2) / calls);
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    double a = ta[kRounds / 2], b = tb[kRounds / 2];
    printf("%-34s %10.2f us   floor %10.2f us   ratio %.2f\n", name, a * 1e6, b * 1e6, a / b);
}

} // namespace

int main()
{
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    std::string cfg = std::string(dir) + "core_db_bench.cfg";
    FILE* f = fopen(cfg.c_str(), "wb");
    if (!f)
        return 1;
    fputs("server delay 0\n", f);
    for (int i = 0; i < 100; ++i)
        fprintf(f, "tag AI_%03d float64 \"bench\" \"\" sine 50 10 60\n", i);
    fclose(f);
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", cfg.c_str());

    HMODULE engineLib = ::LoadLibraryA("qnrunctrl.dll");
    if (!engineLib)
        return 1;
    auto send = ProcAs<PFN_QnEngineTestSend>(::GetProcAddress(engineLib, "QnEngineTestSend"));

    CHxdApi* api = new CHxdApi;
    g_api = api;
    CDbConArgs args;
    memcpy(args.m_entries[0].host, "127.0.0.1", 10);
    args.m_entries[0].port = 12084;
    args.m_count = 1;
    if (!api->LoadClientLibrary(args))
        return 1;
    api->StartConnect();
    for (int i = 0; i < 1000 && !api->IsConnected(); ++i)
        ::Sleep(5);
    if (!api->IsConnected())
        return 1;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QnBenchHost";
    ::RegisterClassA(&wc);
    HWND host = ::CreateWindowA("QnBenchHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance,
                                nullptr);
    HWND engine = ::CreateWindowA("QNRUNCTRLV5", "", WS_CHILD, 0, 0, 100, 100, host, reinterpret_cast<HMENU>(1000),
                                  wc.hInstance, nullptr);
    if (!send || !host || !engine)
        return 1;

    std::vector<rec_tagval> recs(100);
    for (int i = 0; i < 100; ++i)
    {
        memset(&recs[i], 0, sizeof recs[i]);
        snprintf(recs[i].name, sizeof recs[i].name, "AI_%03d", i);
    }
    CRunCtrlArgs<2> reqArgs;
    reqArgs->SetPtr(0, recs.data());
    reqArgs->SetInt(1, 100);
    auto readReal = ProcAs<decltype(&::ZB_ReadReal)>(::GetProcAddress(::GetModuleHandleA("hxdapi.dll"), "ZB_ReadReal"));
    int handle = api->GetClientHandle();
    Compare(
        "REQ_READREAL, 100 tags", 2000,
        [&] {
            t_runctrlreq req;
            memset(&req, 0, sizeof req);
            req.type = REQ_READREAL;
            req.params = reqArgs.Get();
            send(engine, &req);
        },
        [&] { readReal(handle, recs.data(), 100); });

    // The queue full with 8192 records; each callback brings 64 newer ones.
    CSoeQueue queue;
    std::vector<t_soeevent> batch(SOE_QUEUE_MAX);
    for (int i = 0; i < SOE_QUEUE_MAX; ++i)
    {
        memset(&batch[i], 0, sizeof batch[i]);
        batch[i].time = i;
        batch[i].autokey = static_cast<uint32_t>(i);
    }
    OnSoeRecords(batch.data(), SOE_QUEUE_MAX, &queue);
    std::vector<t_soeevent> sorted(batch.rbegin(), batch.rend());
    sorted.resize(SOE_QUEUE_MAX + 64);
    const int count = SOE_QUEUE_MAX;
    int64_t next = SOE_QUEUE_MAX;
    std::vector<t_soeevent> in(64);
    auto fill = [&](bool ordered) {
        for (int i = 0; i < 64; ++i)
        {
            in[i] = batch[0];
            // The library may send them in any order; the floor gets them newest first.
            in[i].time = next + (ordered ? 63 - i : (i * 37) % 64);
            in[i].autokey = static_cast<uint32_t>(next + i);
        }
        next += 64;
    };
    Compare(
        "SOE callback, 64 into 8192", 200,
        [&] {
            fill(false);
            OnSoeRecords(in.data(), 64, &queue);
        },
        [&] {
            // The floor: the 64 already in order, put into their places with
            // one block move of the records behind each, then the cut.
            fill(true);
            int end = count, write = count + 64;
            for (int j = 63; j >= 0; --j)
            {
                int at = static_cast<int>(std::upper_bound(sorted.begin(), sorted.begin() + end, in[j], SoeEventNewer) -
                                          sorted.begin());
                int run = end - at;
                write -= run;
                memmove(&sorted[write], &sorted[at], static_cast<size_t>(run) * sizeof(t_soeevent));
                end = at;
                sorted[--write] = in[j];
            }
        });

    ::DestroyWindow(host);
    CHxdApi::Release(api);
    ::FreeLibrary(engineLib);
    return 0;
}
