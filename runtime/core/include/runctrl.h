// The engine protocol: one window message, sent with SendMessage in both
// directions between a host, the picture engine and the chart plug-ins.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef WM_USER
#define WM_USER 0x0400
#endif

#define WM_RUNCTRL_REQ (WM_USER + 256)

// wParam = address of the request XOR RUNCTRL_GUARD; status = RUNCTRL_ACK
// when the receiver handled the type. The same two values in every module.
#define RUNCTRL_GUARD 0x5A0E71C3u
#define RUNCTRL_ACK 0x0ACC3D51u

enum RunCtrlReqCode : uint32_t
{
    // host -> engine
    REQ_SETHOST = 1025,
    REQ_SETGLOBALSCRIPTS = 1046,
    REQ_BROWSERHOST = 1047,
    REQ_LOADPICTURE = 1074,
    REQ_GETPICTURESIZE = 1231,

    // engine -> host: window requests
    REQ_NOP = 1224,
    REQ_OPENPICTURE = 1228,
    REQ_OPENPOPUP = 1230,
    REQ_CLOSEHOST = 1232,
    REQ_OPENTRACKEDPOPUP = 1233,
    REQ_CLOSETRACKEDPOPUP = 1234,
    REQ_GETVIEWSIZE = 1235,

    // engine (or a plug-in through it) -> host: database and local tags
    REQ_TAGGETATTR = 2897,
    REQ_TAGQUERY = 2898,
    REQ_READREAL = 2899,
    REQ_READREALVAR = 2900,
    REQ_READHIS = 2901,
    REQ_READHIS_EX = 2902,
    REQ_QUERYHISEXP = 2903,
    REQ_READORIGHIS = 2904,
    REQ_GETHISSUM = 2905,
    REQ_GETHISSUM_EX = 2906,
    REQ_GETHISSUMEXP = 2907,
    REQ_READHISVAR = 2908,
    REQ_COUNTHISEXP = 2909,
    REQ_COUNTKSTACT = 2910,
    REQ_SOE_WRITE = 2911,
    REQ_SOE_POP = 2913,
    REQ_HEART_TESTCONNECT = 2918,
    REQ_READREALVARS = 2919,
    REQ_GETLOCALTAG = 2920,
    REQ_WRITELOCALVAL = 2921,
    REQ_WRITELOCALVAR = 2922,
    REQ_READLOCALVAL = 2923,
    REQ_READLOCALVAR = 2924,
    REQ_WRITEREAL = 2925,
    REQ_WRITEREALVAR = 2926,
    REQ_WRITEDEVICEVAL = 2927,
    REQ_WRITEDEVICEOBJ = 2928,
    REQ_ISCONNECTED = 2929,
    REQ_MANUAL_SET = 2930,
    REQ_MANUAL_DEL = 2931,

    REQ_DB_FIRST = REQ_TAGGETATTR,
    REQ_DB_LAST = REQ_MANUAL_DEL,
};

// The request record, owned by the sender for the duration of the call.
struct t_runctrlreq
{
    uint32_t type;
    uint32_t param1;
    uint32_t param2;
    uint32_t status;
    int32_t result;
    uint32_t reserved;
    int32_t param3;
    void* params;
};

#define RUNCTRL_PARAM_MAX 511

// The argument of REQ_LOADPICTURE.
struct t_runctrlpic
{
    uint32_t owner; // owner window handle
    const void* bytes;
    int32_t count;
    char parameter[RUNCTRL_PARAM_MAX + 1];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(t_runctrlreq) == 32, "t_runctrlreq size");
static_assert(offsetof(t_runctrlreq, status) == 12, "t_runctrlreq.status");
static_assert(offsetof(t_runctrlreq, result) == 16, "t_runctrlreq.result");
static_assert(offsetof(t_runctrlreq, param3) == 24, "t_runctrlreq.param3");
static_assert(offsetof(t_runctrlreq, params) == 28, "t_runctrlreq.params");
static_assert(sizeof(t_runctrlpic) == 524, "t_runctrlpic size");
static_assert(offsetof(t_runctrlpic, count) == 8, "t_runctrlpic.count");
static_assert(offsetof(t_runctrlpic, parameter) == 12, "t_runctrlpic.parameter");
#endif

// Argument block of the requests 1228-1235 and 2897-2931: argument k in the
// 8-byte slot k. A pointer or 32-bit integer is widened with its sign; a
// 64-bit integer fills its slot. The block is only ever reached through a
// pointer into the sender's storage, so slots are read and written as bytes.
struct t_runctrlargs
{
    int64_t Int64(int k) const
    {
        int64_t v;
        memcpy(&v, Slot(k), sizeof v);
        return v;
    }
    int32_t Int(int k) const
    {
        return static_cast<int32_t>(Int64(k));
    }
    template <class T> T* Ptr(int k) const
    {
        return reinterpret_cast<T*>(static_cast<intptr_t>(Int64(k)));
    }
    const char* Text(int k) const
    {
        return Ptr<const char>(k);
    }

    void SetInt64(int k, int64_t v)
    {
        memcpy(Slot(k), &v, sizeof v);
    }
    void SetInt(int k, int32_t v)
    {
        SetInt64(k, v);
    }
    void SetPtr(int k, const void* p)
    {
        SetInt64(k, static_cast<int64_t>(reinterpret_cast<intptr_t>(p)));
    }

  private:
    unsigned char* Slot(int k)
    {
        return reinterpret_cast<unsigned char*>(this) + 8 * k;
    }
    const unsigned char* Slot(int k) const
    {
        return reinterpret_cast<const unsigned char*>(this) + 8 * k;
    }

  public:
    int64_t m_slot0; // further slots follow in the sender's storage
};

// Storage for a sender's argument block of N slots, zeroed.
template <int N> struct CRunCtrlArgs
{
    int64_t m_slots[N] = {};
    t_runctrlargs* Get()
    {
        return reinterpret_cast<t_runctrlargs*>(m_slots);
    }
    t_runctrlargs* operator->()
    {
        return Get();
    }
};

// Fills the REQ_LOADPICTURE argument; the parameter text is cut to what its
// array holds, and a null text arrives as an empty one.
inline void RunCtrlFillPicture(t_runctrlpic& pic, uint32_t owner, const void* bytes, int32_t count,
                               const char* parameter)
{
    memset(&pic, 0, sizeof pic);
    pic.owner = owner;
    pic.bytes = bytes;
    pic.count = count;
    if (parameter)
    {
        size_t n = strlen(parameter);
        if (n > RUNCTRL_PARAM_MAX)
            n = RUNCTRL_PARAM_MAX;
        memcpy(pic.parameter, parameter, n);
    }
}

#ifdef _WIN32

inline WPARAM RunCtrlGuard(const t_runctrlreq* req)
{
    return static_cast<WPARAM>(reinterpret_cast<uintptr_t>(req) ^ RUNCTRL_GUARD);
}

// Sends a prepared request; true when the receiver handled it. A target that
// is not a window gets nothing.
inline bool RunCtrlSendReq(HWND target, t_runctrlreq& req)
{
    if (!target || !::IsWindow(target))
        return false;
    ::SendMessageA(target, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
    return req.status == RUNCTRL_ACK;
}

// Sends one request with every field 0 but type and params; the answer's
// result, or 1 when the request was not handled.
inline int RunCtrlSend(HWND target, uint32_t type, void* params)
{
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    if (!RunCtrlSendReq(target, req))
        return 1;
    return req.result;
}

// The receiving check: the request record of a genuine WM_RUNCTRL_REQ, or
// null. Only the guard and a non-null record are checked: whether the thread
// is inside a message sent from elsewhere says nothing about this request,
// which the engine may well send while it handles such a message.
inline t_runctrlreq* RunCtrlReceive(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return nullptr;
    if (wParam != (static_cast<WPARAM>(lParam) ^ RUNCTRL_GUARD))
        return nullptr;
    return reinterpret_cast<t_runctrlreq*>(lParam);
}

// Marks a request handled with its result.
inline void RunCtrlAnswer(t_runctrlreq* req, int result)
{
    req->result = result;
    req->status = RUNCTRL_ACK;
}

// An unknown type: status 0, the result left as the sender set it.
inline void RunCtrlRefuse(t_runctrlreq* req)
{
    req->status = 0;
}

#endif // _WIN32
