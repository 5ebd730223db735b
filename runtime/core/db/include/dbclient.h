// CHxdApi: the runtime's binding of the real-time database client library.
// It loads the library by name, binds its functions by name, owns one client
// handle, runs the connection thread, and serialises every call into the
// library with the client lock.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "afx.h"
#include "afxtempl.h"

#include "dbconargs.h"
#include "safelock.h"
#include "soeevent.h"
#include "soequeue.h"
#include "tagrecords.h"

#define ERR_FAILED 1
#define ERR_NOTCONNECTED 31
#define ERR_NODATA 67

#define HXD_ERRTEXT_COUNT 256
#define HXD_ERRTEXT_SIZE 80
#define HXD_CACHE_SECONDS 60

// The library's two callbacks use the C calling convention.
typedef void (*PFN_ZB_MessageNotify)(int code, int reserved, void* user);
typedef void (*PFN_SOE_Records)(t_soeevent* records, int count, void* user);

// Every bound function, in binding order: name, arguments after the handle.
// Functions that nothing calls are bound with no arguments.
#define HXD_FUNCTIONS(X)                                                                                               \
    X(ZB_Create, (void))                                                                                               \
    X(ZB_setslavedb, (int, const char*, int32_t, const char*, const char*))                                            \
    X(ZB_setmessagenotify, (int, PFN_ZB_MessageNotify, void*))                                                         \
    X(ZB_Destory, (int))                                                                                               \
    X(ZB_Connect, (int, const char*, int32_t, const char*, const char*))                                               \
    X(ZB_ConnectAsyn, (int, const char*, int32_t, const char*, const char*))                                           \
    X(ZB_DisConnnect, (int))                                                                                           \
    X(ZB_IsConnnect, (int, int*))                                                                                      \
    X(ZB_OptAddAct, (void))                                                                                            \
    X(ZB_OptAddOpt, (void))                                                                                            \
    X(ZB_OptDelAct, (void))                                                                                            \
    X(ZB_OptDelOpt, (void))                                                                                            \
    X(ZB_OptModPass, (void))                                                                                           \
    X(ZB_OptGetActors, (void))                                                                                         \
    X(ZB_OptGetOperators, (void))                                                                                      \
    X(ZB_TagInport, (void))                                                                                            \
    X(ZB_TagGetAttr, (int, t_zeltag*))                                                                                 \
    X(ZB_TagQuery, (int, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t))                                        \
    X(ZB_TagDel, (void))                                                                                               \
    X(ZB_WriteReal, (int, void*, int32_t))                                                                             \
    X(ZB_WriteHis, (void))                                                                                             \
    X(ZB_WriteRealVar, (int, const char*, int32_t, uint32_t, int64_t, int32_t, const void*, int32_t))                  \
    X(ZB_WriteHisVar, (void))                                                                                          \
    X(ZB_ReadReal, (int, rec_tagval*, int32_t))                                                                        \
    X(ZB_ReadRealVar, (int, void*, int32_t))                                                                           \
    X(ZB_ReadRealVars, (int, void*, int32_t))                                                                          \
    X(ZB_ReadHis, (int, const char*, int64_t, int64_t, int64_t, int32_t, CBaseVal*, int32_t, int32_t*, int32_t*))      \
    X(ZB_ReadHis_EX, (int, rec_tagval*, int64_t, int32_t))                                                             \
    X(ZB_ReadHisVar, (int, void*, int64_t, int32_t, int32_t))                                                          \
    X(ZB_GetHisSum, (int, void*, int64_t, int64_t, int32_t, int32_t, int32_t, int32_t, int32_t))                       \
    X(ZB_GetHisSumExp, (int, void*, int32_t, int64_t, int64_t, int32_t, int32_t, int32_t, int32_t, int32_t))           \
    X(ZB_GetHisSum_EX, (int, void*, int64_t, int64_t, int64_t, int32_t, int32_t, int32_t))                             \
    X(ZB_ReadOrigHis, (int, void*, int64_t, int32_t, int32_t))                                                         \
    X(ZB_QueryHisExp, (int, void*, int32_t, int64_t, int64_t, int64_t, int32_t, int32_t, int32_t, int32_t, int32_t))   \
    X(ZB_CountHisExp, (int, void*, int32_t, int64_t, int64_t, int32_t, int32_t))                                       \
    X(ZB_CountKstAct, (int, void*, int64_t, int64_t, int32_t, int32_t, int32_t, int32_t))                              \
    X(ZB_writedeviceval, (int, void*))                                                                                 \
    X(ZB_writedeviceobj, (int, void*))                                                                                 \
    X(SOE_Write, (int, t_soeevent*))                                                                                   \
    X(SOE_UpdateWrite, (int, t_soeevent*))                                                                             \
    X(SOE_subscription, (int, int32_t))                                                                                \
    X(SOE_subscription_setfun, (int, PFN_SOE_Records, void*))                                                          \
    X(ZB_manual_set, (int, void*))                                                                                     \
    X(ZB_manual_del, (int, void*))                                                                                     \
    X(Heart_TestConnect, (int))

#define HXD_DECLARE_PFN(name, params) typedef int(__stdcall * PFN_##name) params;
HXD_FUNCTIONS(HXD_DECLARE_PFN)
#undef HXD_DECLARE_PFN

// Resolves one function of the loaded library (GetProcAddress; a seam for
// the tests of the binding order).
typedef FARPROC (*PFN_DbResolve)(HMODULE module, const char* name);

class CHxdApi
{
  public:
    CHxdApi();
    virtual ~CHxdApi();
    CHxdApi(const CHxdApi&) = delete;
    CHxdApi& operator=(const CHxdApi&) = delete;

    bool LoadClientLibrary(const CDbConArgs& args);
    int BindLibrary(const char* name);
    void UnloadClientLibrary();
    int CreateClient();
    bool GetConArg(t_dbconitem* out, int index);
    bool IsConnected();
    bool GetErrorText(unsigned code, char* out);
    void InitErrorTexts();
    // Frees the cached attribute records, under the client lock.
    void ClearAttrCache();

    // The connection.
    int StartConnect();
    int StopConnect();
    void WorkerLoop();
    // Waits for the connection thread to end; true when it has (or never ran).
    bool WaitThreadEnd(DWORD ms);
    // Stops the connection and deletes the binding once its thread has
    // ended; a thread that does not end keeps the binding and the library
    // alive rather than have them freed under it, and nothing of it is
    // touched again (a deliberate leak, at most one per host). True when
    // deleted. The hosts hold their binding as a CHxdApiPtr, which ends it
    // this way; the destructor alone is only safe once the thread is gone.
    static bool Release(CHxdApi* api);

    // Wrappers, one per library function that the runtime calls.
    int ZB_setslavedb(const char* host, int32_t port, const char* user, const char* password);
    int ZB_Destory();
    int ZB_ConnectAsyn(const char* host, int32_t port, const char* user, const char* password);
    int ZB_DisConnnect();
    int ZB_IsConnnect(int* connected);
    int ZB_TagGetAttr(t_zeltag* rec);
    int ZB_TagQuery(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
    int ZB_WriteReal(void* recs, int32_t count);
    int ZB_WriteRealVar(const char* name, int32_t type, uint32_t word, int64_t time, int32_t quality, const void* data,
                        int32_t length);
    int ZB_ReadReal(rec_tagval* recs, int32_t count);
    int ZB_ReadRealVar(void* rec, int32_t a1);
    int ZB_ReadRealVars(void* recs, int32_t count);
    int ZB_ReadHis(const char* name, int64_t start, int64_t end, int64_t step, int32_t mode, CBaseVal* buffer,
                   int32_t capacity, int32_t* count, int32_t* flag);
    int ZB_ReadHis_EX(rec_tagval* recs, int64_t time, int32_t count);
    int ZB_ReadHisVar(void* rec, int64_t time, int32_t a2, int32_t a3);
    int ZB_GetHisSum(void* rec, int64_t start, int64_t end, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7);
    int ZB_GetHisSumExp(void* rec, int32_t a1, int64_t start, int64_t end, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8);
    int ZB_GetHisSum_EX(void* rec, int64_t start, int64_t end, int64_t step, int32_t a4, int32_t a5, int32_t a6);
    int ZB_ReadOrigHis(void* rec, int64_t time, int32_t a2, int32_t a3);
    int ZB_QueryHisExp(void* rec, int32_t a1, int64_t start, int64_t end, int64_t step, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8, int32_t a9);
    int ZB_CountHisExp(void* rec, int32_t a1, int64_t start, int64_t end, int32_t a4, int32_t a5);
    int ZB_CountKstAct(void* rec, int64_t start, int64_t end, int32_t a3, int32_t a4, int32_t a5, int32_t a6);
    int ZB_writedeviceval(void* rec);
    int ZB_writedeviceobj(void* rec);
    int SOE_Write(t_soeevent* rec);
    int SOE_UpdateWrite(t_soeevent* rec);
    int SOE_subscription(int32_t mode);
    int ZB_manual_set(void* rec);
    int ZB_manual_del(void* rec);
    int Heart_TestConnect();

    CSoeQueue& GetSoeQueue()
    {
        return m_soeQueue;
    }
    int GetClientHandle() const
    {
        return m_client;
    }
    bool IsLibraryLoaded() const
    {
        return m_module != nullptr;
    }

    static void SetResolverForTest(PFN_DbResolve resolve);

  private:
    friend void OnConnectNotify(int code, int reserved, void* user);

    template <class F, class... A> int CallLocked(F fn, A... args);
    template <class F, class... A> int CallConnected(F fn, A... args);
    void BindFunctions();
    void ClearFunctions();

    HMODULE m_module = nullptr;
    int m_client = 0;
    CMap<CString, LPCSTR, t_zeltag*, t_zeltag*> m_attrCache;
    CDbConArgs m_conArgs;
    std::atomic<int> m_connected{0};
    std::atomic<int> m_threadRunning{0};
    std::atomic<int> m_resync{0};
    HANDLE m_stopEvent = nullptr;
    HANDLE m_stoppedEvent = nullptr;
    HANDLE m_thread = nullptr; // waitable handle of the connection thread
    CDbCriticalSection m_clientLock;
    char m_libraryName[MAX_PATH] = "hxdapi.dll";

#define HXD_DECLARE_MEMBER(name, params) PFN_##name m_pfn##name = nullptr;
    HXD_FUNCTIONS(HXD_DECLARE_MEMBER)
#undef HXD_DECLARE_MEMBER

    char m_errorTexts[HXD_ERRTEXT_COUNT][HXD_ERRTEXT_SIZE];
    CSoeQueue m_soeQueue;
};

// The state callback registered with the library; user is the CHxdApi.
void OnConnectNotify(int code, int reserved, void* user);
// The connection thread's entry; param is the CHxdApi.
unsigned __stdcall ConnectThreadProc(void* param);

// Owns a binding and releases it through CHxdApi::Release. A host that may
// be unloaded while a binding it left alive still runs its code (the thread,
// the library's callbacks) names who takes such a binding over.
struct CHxdApiRelease
{
    void (*m_pfnLeftAlive)(CHxdApi* api) = nullptr;
    void operator()(CHxdApi* api) const
    {
        if (!CHxdApi::Release(api) && m_pfnLeftAlive)
            m_pfnLeftAlive(api);
    }
};
typedef std::unique_ptr<CHxdApi, CHxdApiRelease> CHxdApiPtr;
