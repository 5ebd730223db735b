#include "dbclient.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "dbclock.h"
#include "ownedmap.h"
#include "safeload.h"

namespace
{

FARPROC DefaultResolve(HMODULE module, const char* name)
{
    return ::GetProcAddress(module, name);
}

std::atomic<PFN_DbResolve> g_resolve{DefaultResolve};

template <class T> T ProcAs(FARPROC p)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

struct ErrorText
{
    int code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {1, "错误!"},
    {16, "表达式错误!"},
    {17, "表达式引用变量错误"},
    {18, "表达式引用变量太多,最多允许4个不同引用标签"},
    {31, "没有连接实时数据库!"},
    {32, "无此角色!"},
    {33, "无此账号!"},
    {34, "密码错误!"},
    {35, "无此权限!"},
    {36, "账号重复!"},
    {37, "角色重复!"},
    {38, "角色正在使用!"},
    {39, "没有登录!"},
    {40, "账号冻结!"},
    {41, "账号满!"},
    {42, "角色满!"},
    {48, "无此标签!"},
    {49, "标签满!"},
    {50, "不归档!"},
    {51, "不能修改系统标签!"},
    {64, "时标错误!"},
    {65, "类型错误!"},
    {66, "质量错误!"},
    {67, "无数据!"},
    {97, "无控制输出路由"},
    {98, "控制输出错误"},
    {129, "错误的记录集!"},
    {130, "记录集满!"},
    {131, "记录集参数错误!"},
    {251, "备份服务器，不支持此操作"},
    {254, "报文错误!"},
    {255, "无此命令!"},
};

// The tag name of an attribute record, terminated even when its field is not.
CString TagName(const t_zeltag* rec)
{
    return CString(rec->name, static_cast<int>(strnlen(rec->name, sizeof rec->name)));
}

} // namespace

CHxdApi::CHxdApi()
{
    m_stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_stoppedEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_attrCache.InitHashTable(7777);
    InitErrorTexts();
}

CHxdApi::~CHxdApi()
{
    try
    {
        StopConnect();
        // A connection thread that has not ended may still be inside the
        // library: the library then stays loaded rather than be freed under it.
        if (WaitThreadEnd(1000))
            UnloadClientLibrary();
        ClearAttrCache();
    }
    catch (...)
    {
    }
    if (m_thread)
        ::CloseHandle(m_thread);
    if (m_stopEvent)
        ::CloseHandle(m_stopEvent);
    if (m_stoppedEvent)
        ::CloseHandle(m_stoppedEvent);
}

void CHxdApi::SetResolverForTest(PFN_DbResolve resolve)
{
    g_resolve.store(resolve ? resolve : DefaultResolve);
}

bool CHxdApi::LoadClientLibrary(const CDbConArgs& args)
{
    m_conArgs.Copy(args);
    return BindLibrary("hxdapi.dll") != 0;
}

int CHxdApi::BindLibrary(const char* name)
{
    if (m_module || !name)
        return 1;
    snprintf(m_libraryName, sizeof m_libraryName, "%s", name);
    // Beside our own module, in the system folder or on PATH: never a copy
    // planted in the current folder.
    HMODULE module = QnLoadLibrary(m_libraryName);
    if (!module)
        return 0;
    m_module = module;
    BindFunctions();
    return 1;
}

void CHxdApi::BindFunctions()
{
    PFN_DbResolve resolve = g_resolve.load();
#define HXD_BIND(name, params) m_pfn##name = ProcAs<PFN_##name>(resolve(m_module, #name));
    HXD_FUNCTIONS(HXD_BIND)
#undef HXD_BIND
}

void CHxdApi::ClearFunctions()
{
#define HXD_CLEAR(name, params) m_pfn##name = nullptr;
    HXD_FUNCTIONS(HXD_CLEAR)
#undef HXD_CLEAR
}

void CHxdApi::UnloadClientLibrary()
{
    if (!m_module)
        return;
    ZB_Destory();
    ::FreeLibrary(m_module);
    m_module = nullptr;
    m_client = 0;
    m_connected = 0;
    m_threadRunning = 0;
    ClearFunctions();
}

int CHxdApi::CreateClient()
{
    if (!m_module || !m_pfnZB_Create)
        return 0;
    if (m_client)
        return m_client;
    m_client = m_pfnZB_Create();
    if (!m_client)
        return 0;
    if (m_pfnSOE_subscription_setfun)
        m_pfnSOE_subscription_setfun(m_client, OnSoeRecords, &m_soeQueue);
    if (m_pfnZB_setmessagenotify)
        m_pfnZB_setmessagenotify(m_client, OnConnectNotify, this);
    return m_client;
}

bool CHxdApi::GetConArg(t_dbconitem* out, int index)
{
    CSafeLock lock(&m_clientLock);
    if (!out || index < 0 || index >= m_conArgs.m_count || index >= CDbConArgs::kMaxEntries)
        return false;
    const t_dbconitem& e = m_conArgs.m_entries[index];
    memcpy(out->host, e.host, sizeof out->host);
    memcpy(out->user, e.user, sizeof out->user);
    memcpy(out->password, e.password, sizeof out->password);
    out->port = e.port;
    return true;
}

bool CHxdApi::IsConnected()
{
    CSafeLock lock(&m_clientLock);
    int connected = 0;
    return ZB_IsConnnect(&connected) == 0 && connected != 0;
}

bool CHxdApi::GetErrorText(unsigned code, char* out)
{
    CSafeLock lock(&m_clientLock);
    if (!out)
        return false;
    out[0] = 0;
    if (code >= HXD_ERRTEXT_COUNT)
        return false;
    snprintf(out, HXD_ERRTEXT_SIZE, "%s", m_errorTexts[code]);
    return true;
}

void CHxdApi::InitErrorTexts()
{
    for (int c = 0; c < HXD_ERRTEXT_COUNT; ++c)
        snprintf(m_errorTexts[c], HXD_ERRTEXT_SIZE, "error code %d", c);
    for (const ErrorText& e : kErrorTexts)
        snprintf(m_errorTexts[e.code], HXD_ERRTEXT_SIZE, "%s", e.text);
}

void CHxdApi::ClearAttrCache()
{
    // The state callback clears it from the library's thread.
    CSafeLock lock(&m_clientLock);
    DeleteMapValues(m_attrCache);
}

template <class F, class... A> int CHxdApi::CallLocked(F fn, A... args)
{
    CSafeLock lock(&m_clientLock);
    if (!m_module || !m_client || !fn)
        return ERR_FAILED;
    return fn(m_client, args...);
}

template <class F, class... A> int CHxdApi::CallConnected(F fn, A... args)
{
    CSafeLock lock(&m_clientLock);
    if (!m_module || !m_client || !fn)
        return ERR_FAILED;
    if (!m_connected)
        return ERR_NOTCONNECTED;
    return fn(m_client, args...);
}

// --- wrappers without a lock of their own ---------------------------------

int CHxdApi::ZB_Destory()
{
    if (!m_client)
        return 0;
    if (!m_module || !m_pfnZB_Destory)
        return 1;
    m_pfnZB_Destory(m_client);
    m_client = 0;
    return 0;
}

int CHxdApi::ZB_ConnectAsyn(const char* host, int32_t port, const char* user, const char* password)
{
    if (!m_module || !m_client || !m_pfnZB_ConnectAsyn)
        return 1;
    return m_pfnZB_ConnectAsyn(m_client, host, port, user, password);
}

int CHxdApi::ZB_DisConnnect()
{
    if (!m_module || !m_client || !m_pfnZB_DisConnnect)
        return 1;
    return m_pfnZB_DisConnnect(m_client);
}

int CHxdApi::ZB_IsConnnect(int* connected)
{
    if (!m_module || !m_client || !m_pfnZB_IsConnnect)
        return 1;
    return m_pfnZB_IsConnnect(m_client, connected);
}

// --- the attribute cache --------------------------------------------------

int CHxdApi::ZB_TagGetAttr(t_zeltag* rec)
{
    CSafeLock lock(&m_clientLock);
    if (!m_module || !m_client || !m_pfnZB_TagGetAttr || !rec)
        return ERR_FAILED;
    int64_t now = DbTimeSeconds();
    CString name = TagName(rec);
    t_zeltag* cached = nullptr;
    if (m_attrCache.Lookup(name, cached))
    {
        // A negative age means the clock was set back: the entry counts as
        // expired rather than being served for ever.
        int64_t age = now - cached->cachetime;
        if (age >= 0 && age < HXD_CACHE_SECONDS)
        {
            memcpy(rec, cached, sizeof *rec);
            return 0;
        }
        if (m_pfnZB_TagGetAttr(m_client, rec) != 0)
            return ERR_FAILED; // the stale entry is refreshed by the next request
        rec->cachetime = now;
        memcpy(cached, rec, sizeof *rec);
        return 0;
    }
    if (m_pfnZB_TagGetAttr(m_client, rec) != 0)
        return ERR_FAILED;
    rec->cachetime = DbTimeSeconds();
    t_zeltag* copy = new (std::nothrow) t_zeltag;
    if (!copy)
        return ERR_FAILED;
    memcpy(copy, rec, sizeof *copy);
    try
    {
        m_attrCache.SetAt(TagName(copy), copy);
    }
    catch (...)
    {
        delete copy;
        return ERR_FAILED;
    }
    return 0;
}

// --- plain wrappers --------------------------------------------------------

int CHxdApi::ZB_setslavedb(const char* host, int32_t port, const char* user, const char* password)
{
    return CallLocked(m_pfnZB_setslavedb, host, port, user, password);
}

int CHxdApi::ZB_TagQuery(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5)
{
    return CallLocked(m_pfnZB_TagQuery, a0, a1, a2, a3, a4, a5);
}

int CHxdApi::ZB_WriteReal(void* recs, int32_t count)
{
    return CallLocked(m_pfnZB_WriteReal, recs, count);
}

int CHxdApi::ZB_WriteRealVar(const char* name, int32_t type, uint32_t word, int64_t time, int32_t quality,
                             const void* data, int32_t length)
{
    return CallLocked(m_pfnZB_WriteRealVar, name, type, word, time, quality, data, length);
}

int CHxdApi::ZB_ReadReal(rec_tagval* recs, int32_t count)
{
    return CallLocked(m_pfnZB_ReadReal, recs, count);
}

int CHxdApi::ZB_ReadRealVar(void* rec, int32_t a1)
{
    return CallLocked(m_pfnZB_ReadRealVar, rec, a1);
}

int CHxdApi::ZB_ReadRealVars(void* recs, int32_t count)
{
    return CallLocked(m_pfnZB_ReadRealVars, recs, count);
}

int CHxdApi::ZB_ReadHis(const char* name, int64_t start, int64_t end, int64_t step, int32_t mode, CBaseVal* buffer,
                        int32_t capacity, int32_t* count, int32_t* flag)
{
    return CallLocked(m_pfnZB_ReadHis, name, start, end, step, mode, buffer, capacity, count, flag);
}

int CHxdApi::ZB_ReadHis_EX(rec_tagval* recs, int64_t time, int32_t count)
{
    CSafeLock lock(&m_clientLock);
    if (!m_module || !m_client || !m_pfnZB_ReadHis_EX)
        return ERR_FAILED;
    // A record that the library does not fill is left marked as having no data.
    for (int32_t i = 0; recs && i < count; ++i)
    {
        memset(&recs[i].val.value, 0, sizeof recs[i].val.value);
        recs[i].val.status = ERR_NODATA;
    }
    return m_pfnZB_ReadHis_EX(m_client, recs, time, count);
}

int CHxdApi::ZB_ReadHisVar(void* rec, int64_t time, int32_t a2, int32_t a3)
{
    return CallLocked(m_pfnZB_ReadHisVar, rec, time, a2, a3);
}

int CHxdApi::ZB_GetHisSum(void* rec, int64_t start, int64_t end, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                          int32_t a7)
{
    return CallLocked(m_pfnZB_GetHisSum, rec, start, end, a3, a4, a5, a6, a7);
}

int CHxdApi::ZB_GetHisSumExp(void* rec, int32_t a1, int64_t start, int64_t end, int32_t a4, int32_t a5, int32_t a6,
                             int32_t a7, int32_t a8)
{
    return CallLocked(m_pfnZB_GetHisSumExp, rec, a1, start, end, a4, a5, a6, a7, a8);
}

int CHxdApi::ZB_GetHisSum_EX(void* rec, int64_t start, int64_t end, int64_t step, int32_t a4, int32_t a5, int32_t a6)
{
    return CallLocked(m_pfnZB_GetHisSum_EX, rec, start, end, step, a4, a5, a6);
}

int CHxdApi::ZB_ReadOrigHis(void* rec, int64_t time, int32_t a2, int32_t a3)
{
    return CallLocked(m_pfnZB_ReadOrigHis, rec, time, a2, a3);
}

int CHxdApi::ZB_QueryHisExp(void* rec, int32_t a1, int64_t start, int64_t end, int64_t step, int32_t a5, int32_t a6,
                            int32_t a7, int32_t a8, int32_t a9)
{
    return CallLocked(m_pfnZB_QueryHisExp, rec, a1, start, end, step, a5, a6, a7, a8, a9);
}

int CHxdApi::ZB_CountHisExp(void* rec, int32_t a1, int64_t start, int64_t end, int32_t a4, int32_t a5)
{
    return CallLocked(m_pfnZB_CountHisExp, rec, a1, start, end, a4, a5);
}

int CHxdApi::ZB_CountKstAct(void* rec, int64_t start, int64_t end, int32_t a3, int32_t a4, int32_t a5, int32_t a6)
{
    return CallLocked(m_pfnZB_CountKstAct, rec, start, end, a3, a4, a5, a6);
}

int CHxdApi::ZB_writedeviceval(void* rec)
{
    return CallLocked(m_pfnZB_writedeviceval, rec);
}

int CHxdApi::ZB_writedeviceobj(void* rec)
{
    return CallLocked(m_pfnZB_writedeviceobj, rec);
}

int CHxdApi::SOE_Write(t_soeevent* rec)
{
    return CallLocked(m_pfnSOE_Write, rec);
}

int CHxdApi::SOE_UpdateWrite(t_soeevent* rec)
{
    return CallLocked(m_pfnSOE_UpdateWrite, rec);
}

int CHxdApi::SOE_subscription(int32_t mode)
{
    return CallConnected(m_pfnSOE_subscription, mode);
}

int CHxdApi::ZB_manual_set(void* rec)
{
    return CallLocked(m_pfnZB_manual_set, rec);
}

int CHxdApi::ZB_manual_del(void* rec)
{
    return CallLocked(m_pfnZB_manual_del, rec);
}

int CHxdApi::Heart_TestConnect()
{
    return CallConnected(m_pfnHeart_TestConnect);
}
