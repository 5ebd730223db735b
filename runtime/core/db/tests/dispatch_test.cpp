// The request dispatcher behind a host window, driven by real WM_RUNCTRL_REQ
// messages that the stand-in engine's window sends to its parent.
#include "hxdtest.h"

#include "dbreqdispatch.h"
#include "qnrunctrl_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char kConfig[] = "server delay 0\n"
                       "server down 10.9.9.9\n"
                       "tag AI_1 float64 \"temperature\" \"degC\" const 21.5\n"
                       "tag AI_2 int32 \"count\" \"\" const 7\n";

// The window procedure has no parameter for the fixture, so SetUp publishes the binding and the
// project data here and TearDown clears them.
CHxdApi* g_api = nullptr;
CProjectData* g_project = nullptr;

// The host: database and local-tag codes go to the dispatcher.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // An exception must not leave a window procedure, since the caller is the system's message
    // code.
    try
    {
        // lParam is tested before the request type is read through it. Messages with other codes
        // fall through to the default procedure.
        if (msg == WM_RUNCTRL_REQ && lParam &&
            CDbReqDispatch::IsDbRequest(reinterpret_cast<t_runctrlreq*>(lParam)->type))
            return CDbReqDispatch(g_api, g_project).Dispatch(wParam, lParam);
    }
    catch (...)
    {
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Dispatcher : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseConfig("core_db_dispatch_test", kConfig);
        // Loaded first, because the engine window is created below by its class name and the
        // sending function is taken from this library.
        m_engineLib = ::LoadLibraryA("qnrunctrl.dll");
        ASSERT_NE(nullptr, m_engineLib);
        m_send = HookAs<PFN_QnEngineTestSend>(::GetProcAddress(m_engineLib, "QnEngineTestSend"));
        ASSERT_NE(nullptr, m_send);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        // The class stays registered for the life of the process. From the second test on
        // RegisterClassA fails and the existing class is used, so its result is not checked.
        wc.lpszClassName = "QnDispatchTestHost";
        ::RegisterClassA(&wc);
        m_host = ::CreateWindowA("QnDispatchTestHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_host);
        // For a child window the menu argument is the control's id, here 1000. The engine sends
        // its requests to the parent given here.
        m_engine = ::CreateWindowA("QNRUNCTRLV5", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_host,
                                   reinterpret_cast<HMENU>(1000), wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_engine);
        g_api = &m_api;
        g_project = &m_project;
    }
    // Destroying the host destroys the engine child too. That has to happen while the engine
    // library is still loaded, as the child's code lives in it.
    void TearDown() override
    {
        ::DestroyWindow(m_host);
        ::FreeLibrary(m_engineLib);
        g_api = nullptr;
        g_project = nullptr;
    }
    void Connect(const char* host = "127.0.0.1")
    {
        CDbConArgs args;
        SetEntry(args, 0, host, 12084);
        ASSERT_TRUE(m_api.LoadClientLibrary(args));
        m_hooks = HxdHooks("hxdapi.dll");
        m_hooks.HxdTest_Reset();
        m_hooks.HxdTest_SetClock(17981856000LL);
        m_api.StartConnect();
        // The library reports the connection through its callback a moment
        // after it answers that it is connected; the subscription that
        // follows the callback shows that the binding has seen it.
        if (strcmp(host, "127.0.0.1") == 0)
        {
            ASSERT_TRUE(WaitFor([&] { return m_hooks.HxdTest_CallCount("SOE_subscription") == 1; }));
        }
    }
    // Sends one request from the engine window; the answer's status is
    // RUNCTRL_ACK when handled.
    t_runctrlreq Send(uint32_t type, void* params, int presetResult = 4242)
    {
        t_runctrlreq req;
        // A status of 0 means not acknowledged, so RUNCTRL_ACK afterwards can come only from the
        // dispatcher.
        memset(&req, 0, sizeof req);
        req.type = type;
        req.params = params;
        // The preset 4242 is a result the tests expect from no handled request. Finding it again
        // shows that the result was left alone.
        req.result = presetResult;
        // The request is a local variable and is read straight afterwards, so the send has to
        // return after the host has answered.
        EXPECT_GE(m_send(m_engine, &req), 0);
        return req;
    }
    // A local tag row and its value record, owned by the project data.
    void AddLocal(const char* name, int8_t type, double value)
    {
        t_localtag row;
        memset(&row, 0, sizeof row);
        snprintf(row.name, sizeof row.name, "%s", name);
        row.type = type;
        ASSERT_TRUE(m_project.m_localTags.Append(&row));
        CBaseVal* v = new CBaseVal;
        memset(v, 0, sizeof *v);
        v->type = type;
        // Stored as a double whatever the type is. This suits SP2, an int32 row set to 0, since
        // the double 0.0 is all zero bits and reads as 0 in the integer member too.
        v->value.f64 = value;
        // Not zero, so a record zeroed by a test shows by its time whether the value was read into
        // it.
        v->time = 123;
        m_project.m_numericValues.SetAt(name, v);
    }
    void AddText(const char* name)
    {
        // Text values live in a map of their own, and no row is added, so the row count in the
        // tests comes from AddLocal alone.
        CVarVal* v = new CVarVal;
        memset(v, 0, sizeof *v);
        v->type = TT_STRING;
        m_project.m_textValues.SetAt(name, v);
    }
    CBaseVal Value(const char* name)
    {
        // Starts as null, so an unknown name gives a failed check and a default record instead of
        // a wild pointer.
        CBaseVal* v = nullptr;
        EXPECT_TRUE(m_project.m_numericValues.Lookup(name, v));
        return v ? *v : CBaseVal();
    }

    TestClock m_clock;
    HMODULE m_engineLib = nullptr;
    PFN_QnEngineTestSend m_send = nullptr;
    HWND m_host = nullptr;
    HWND m_engine = nullptr;
    // Both objects outlive the windows: TearDown destroys the host before the fixture's members
    // go.
    CProjectData m_project;
    CHxdApi m_api;
    HxdHooks m_hooks{"none"};
};

// One pass-through request: its code, the library function, and its slots:
// 'i' a 32-bit value or pointer, 'L' a 64-bit value.
struct PassCase
{
    uint32_t code;
    const char* function;
    // One letter per argument after the client handle. "iLii" stands for a 32-bit slot, a 64-bit
    // one and two more 32-bit ones, and an empty string for a call with the handle alone.
    const char* slots;
};

// Codes for which the dispatcher or the binding does more than pass slots on, such as
// REQ_TAGGETATTR, REQ_READHIS_EX and REQ_WRITEREALVAR, are tested separately below.
const PassCase kPassCases[] = {
    {REQ_TAGQUERY, "ZB_TagQuery", "iiiiii"},
    {REQ_READREAL, "ZB_ReadReal", "ii"},
    {REQ_READREALVAR, "ZB_ReadRealVar", "ii"},
    {REQ_READHIS, "ZB_ReadHis", "iLLLiiiii"},
    {REQ_QUERYHISEXP, "ZB_QueryHisExp", "iiLLLiiiii"},
    {REQ_READORIGHIS, "ZB_ReadOrigHis", "iLii"},
    {REQ_GETHISSUM, "ZB_GetHisSum", "iLLiiiii"},
    {REQ_GETHISSUM_EX, "ZB_GetHisSum_EX", "iLLLiii"},
    {REQ_GETHISSUMEXP, "ZB_GetHisSumExp", "iiLLiiiii"},
    {REQ_READHISVAR, "ZB_ReadHisVar", "iLii"},
    {REQ_COUNTHISEXP, "ZB_CountHisExp", "iiLLii"},
    {REQ_COUNTKSTACT, "ZB_CountKstAct", "iLLiiii"},
    {REQ_SOE_WRITE, "SOE_Write", "i"},
    {REQ_HEART_TESTCONNECT, "Heart_TestConnect", ""},
    {REQ_READREALVARS, "ZB_ReadRealVars", "ii"},
    {REQ_WRITEREAL, "ZB_WriteReal", "ii"},
    {REQ_WRITEDEVICEVAL, "ZB_writedeviceval", "i"},
    {REQ_WRITEDEVICEOBJ, "ZB_writedeviceobj", "i"},
    {REQ_MANUAL_SET, "ZB_manual_set", "i"},
    {REQ_MANUAL_DEL, "ZB_manual_del", "i"},
};

TEST_F(Dispatcher, EveryPassThroughCodeCallsItsFunctionWithTheSlotsInOrder)
{
    Connect();
    int n = 0;
    for (const PassCase& c : kPassCases)
    {
        // The library answers a code of its own without acting on the values.
        const int code = 200 + n++;
        // The codes run from 200 upwards, one per case, so a result left over from the previous
        // case or taken from another function would not match.
        m_hooks.HxdTest_FailFunction(c.function, code);
        CRunCtrlArgs<12> args;
        // The request does not carry the client handle: the binding puts it in front of the slots.
        std::vector<int64_t> want = {m_api.GetClientHandle()};
        for (int k = 0; c.slots[k]; ++k)
        {
            // Low and high words differ, so a 64-bit slot read as 32 bits or a
            // 32-bit slot read whole would show.
            if (c.slots[k] == 'L')
            {
                // For slot 1 this is 0x200000101: high word 2, low word 0x101. The slot number is
                // in both halves, so swapped slots show as well.
                int64_t v = (static_cast<int64_t>(k + 1) << 32) + 0x100 + k;
                args->SetInt64(k, v);
                want.push_back(v);
            }
            else
            {
                // For slot 0 the low word is 0x1000 under a high word of 0x77, and just 0x1000 may
                // arrive.
                args->SetInt64(k, (static_cast<int64_t>(0x77) << 32) | static_cast<uint32_t>(0x1000 + k));
                want.push_back(0x1000 + k);
            }
        }
        t_runctrlreq req = Send(c.code, args.Get());
        EXPECT_EQ(RUNCTRL_ACK, req.status) << c.code;
        EXPECT_EQ(code, req.result) << c.code;
        int64_t got[16];
        // The argument count is checked first, as the loop below compares that many entries of
        // got.
        ASSERT_EQ(static_cast<int>(want.size()), m_hooks.HxdTest_LastArgs(c.function, got, 16)) << c.code;
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(want[k], got[k]) << c.code << " argument " << k;
        m_hooks.HxdTest_FailFunction(c.function, 0);
    }
}

TEST_F(Dispatcher, RealValuesTagAttributesAndHistoryByTimeReachTheEngine)
{
    Connect();
    rec_tagval recs[3];
    memset(recs, 0, sizeof recs);
    snprintf(recs[0].name, sizeof recs[0].name, "AI_1");
    snprintf(recs[1].name, sizeof recs[1].name, "AI_2");
    snprintf(recs[2].name, sizeof recs[2].name, "NOPE");
    // The mark shows which records the library filled in: it sets the status to 0 for a known tag
    // and leaves an unknown one at 1.
    for (rec_tagval& r : recs)
        r.val.status = 1;
    CRunCtrlArgs<2> args;
    args->SetPtr(0, recs);
    args->SetInt(1, 3);
    t_runctrlreq req = Send(REQ_READREAL, args.Get());
    EXPECT_EQ(RUNCTRL_ACK, req.status);
    EXPECT_EQ(0, req.result);
    EXPECT_DOUBLE_EQ(21.5, recs[0].val.value.f64);
    EXPECT_EQ(7, recs[1].val.value.i32);
    EXPECT_EQ(0, recs[1].val.status);
    EXPECT_EQ(1, recs[2].val.status) << "not filled: still marked";

    // The same records are used again. This time the unknown tag ends as ERR_NODATA and not as the
    // old mark, because the history read presets its records.
    CRunCtrlArgs<3> his;
    his->SetPtr(0, recs);
    his->SetInt64(1, 17981856000LL);
    his->SetInt(2, 3);
    req = Send(REQ_READHIS_EX, his.Get());
    EXPECT_EQ(0, req.result);
    EXPECT_EQ(17981856000LL, recs[0].val.time);
    EXPECT_EQ(ERR_NODATA, recs[2].val.status);

    t_zeltag tag;
    memset(&tag, 0, sizeof tag);
    snprintf(tag.name, sizeof tag.name, "AI_1");
    tag.reqflag = 1;
    CRunCtrlArgs<1> attr;
    attr->SetPtr(0, &tag);
    req = Send(REQ_TAGGETATTR, attr.Get());
    EXPECT_EQ(0, req.result);
    EXPECT_STREQ("degC", tag.unit);
    req = Send(REQ_TAGGETATTR, attr.Get());
    EXPECT_EQ(0, req.result);
    EXPECT_EQ(1, m_hooks.HxdTest_CallCount("ZB_TagGetAttr")) << "the second answer is cached";
    // The slot still points at this record, so changing the name in place is enough for a new
    // request.
    snprintf(tag.name, sizeof tag.name, "NOPE");
    EXPECT_EQ(1, Send(REQ_TAGGETATTR, attr.Get()).result);

    // 0 means connected here, and the code needs no argument block.
    EXPECT_EQ(0, Send(REQ_ISCONNECTED, nullptr).result);
}

TEST_F(Dispatcher, WhileNotConnectedEveryCodeAnswers31)
{
    Connect("10.9.9.9");
    AddLocal("SP1", TT_FLOAT64, 1);
    CBaseVal out;
    memset(&out, 0, sizeof out);
    // One block serves all the codes: slot 0 holds a name and slot 1 a buffer, which is what the
    // local reads and the SOE pop would use if they were reached.
    CRunCtrlArgs<12> args;
    args->SetPtr(0, "SP1");
    args->SetPtr(1, &out);
    t_soeevent e;
    memset(&e, 0, sizeof e);
    // One queued record, so that a pop would have something to take and the count below could
    // change.
    OnSoeRecords(&e, 1, &m_api.GetSoeQueue());
    // The connection is checked before the code is looked at, so even local tag requests, which
    // need no server, get this answer.
    for (uint32_t code = REQ_DB_FIRST; code <= REQ_DB_LAST; ++code)
    {
        t_runctrlreq req = Send(code, args.Get());
        EXPECT_EQ(RUNCTRL_ACK, req.status) << code;
        EXPECT_EQ(ERR_NOTCONNECTED, req.result) << code;
    }
    EXPECT_EQ(0, out.time) << "the local value was not read";
    EXPECT_EQ(1, m_api.GetSoeQueue().GetCount()) << "nothing was popped";
    EXPECT_EQ(0, m_hooks.HxdTest_CallCount("ZB_ReadReal"));
}

// Local values and the SOE queue need no library function, yet they are refused here too, as the
// library cannot report a connection.
TEST_F(Dispatcher, ALibraryThatExportsNothingLeavesEveryRequestNotConnected)
{
    // Bound directly, without LoadClientLibrary, to choose the empty flavour. There are no
    // connection arguments either.
    ASSERT_EQ(1, m_api.BindLibrary("hxdapi_empty.dll"));
    m_api.StartConnect();
    CRunCtrlArgs<2> args;
    for (uint32_t code : {REQ_READREAL, REQ_ISCONNECTED, REQ_READLOCALVAL, REQ_SOE_POP})
        EXPECT_EQ(ERR_NOTCONNECTED, Send(code, args.Get()).result) << code;
}

TEST_F(Dispatcher, UnhandledCodesAreLeftUnacknowledgedWhileConnected)
{
    Connect();
    CRunCtrlArgs<4> args;
    // These codes reach the dispatcher, but it has no handler for them. Status and result must
    // stay as they were sent, so the sender can tell this from a failed request.
    for (uint32_t code : {2912u, 2914u, 2915u, 2916u, 2917u})
    {
        t_runctrlreq req = Send(code, args.Get());
        EXPECT_EQ(0u, req.status) << code;
        EXPECT_EQ(4242, req.result) << code;
        // A null block makes no difference: the missing handler is noticed before the arguments
        // are, so there is no ERR_FAILED.
        req = Send(code, nullptr);
        EXPECT_EQ(0u, req.status) << code;
    }
}

TEST_F(Dispatcher, SoePopTakesTheOldestRecordUntilTheQueueIsEmpty)
{
    Connect();
    t_soeevent out;
    memset(&out, 0x5A, sizeof out);
    CRunCtrlArgs<2> args;
    args->SetPtr(1, &out); // slot 1, not 0
    EXPECT_EQ(ERR_NODATA, Send(REQ_SOE_POP, args.Get()).result);
    // The queue copies a record out only when it has one, so the fill pattern survives.
    EXPECT_EQ(0x5A, out.ack) << "an empty queue leaves the buffer as it was";

    t_soeevent in[3];
    memset(in, 0, sizeof in);
    in[0].time = 30;
    in[1].time = 10;
    in[2].time = 20;
    // The queue keeps the newest first, here 30, 20, 10, and pops from the end, which gives 10,
    // 20, 30.
    OnSoeRecords(in, 3, &m_api.GetSoeQueue());
    CRunCtrlArgs<2> nobuffer;
    // PopOldest answers false both for a null buffer and for an empty queue. The dispatcher has to
    // tell them apart: ERR_FAILED here, ERR_NODATA above.
    EXPECT_EQ(ERR_FAILED, Send(REQ_SOE_POP, nobuffer.Get()).result);
    EXPECT_EQ(3, m_api.GetSoeQueue().GetCount()) << "no buffer: nothing removed";
    for (int64_t want : {10, 20, 30})
    {
        EXPECT_EQ(0, Send(REQ_SOE_POP, args.Get()).result);
        EXPECT_EQ(want, out.time);
    }
    EXPECT_EQ(ERR_NODATA, Send(REQ_SOE_POP, args.Get()).result);
}

TEST_F(Dispatcher, LocalTagRowsAndValues)
{
    Connect();
    AddLocal("SP1", TT_FLOAT64, 1.5);
    AddLocal("SP2", TT_INT32, 0);
    AddText("TXT");

    unsigned char row[256];
    CRunCtrlArgs<2> rowArgs;
    rowArgs->SetPtr(1, row);
    // Two rows exist, so 0 and 1 are valid, and -1 and 2 are the nearest indexes outside.
    for (int index : {-1, 2})
    {
        rowArgs->SetInt(0, index);
        EXPECT_EQ(ERR_FAILED, Send(REQ_GETLOCALTAG, rowArgs.Get()).result) << index;
    }
    rowArgs->SetInt(0, 1);
    EXPECT_EQ(0, Send(REQ_GETLOCALTAG, rowArgs.Get()).result);
    // The name is the first field of a row, so the buffer can be read as a string from its start.
    EXPECT_STREQ("SP2", reinterpret_cast<char*>(row));
    rowArgs->SetPtr(1, nullptr);
    EXPECT_EQ(ERR_FAILED, Send(REQ_GETLOCALTAG, rowArgs.Get()).result);

    // A write takes the caller's whole record, its type included.
    CBaseVal in;
    memset(&in, 0, sizeof in);
    // SP1 was created as a float64. Writing an int32 record changes the type of the stored value,
    // which the check on Value("SP1") confirms.
    in.type = TT_INT32;
    in.value.i32 = -5;
    in.time = 999;
    CRunCtrlArgs<2> write;
    write->SetPtr(0, "SP1");
    write->SetPtr(1, &in);
    EXPECT_EQ(0, Send(REQ_WRITELOCALVAL, write.Get()).result);
    CBaseVal out;
    memset(&out, 0, sizeof out);
    CRunCtrlArgs<2> read;
    read->SetPtr(0, "SP1");
    read->SetPtr(1, &out);
    EXPECT_EQ(0, Send(REQ_READLOCALVAL, read.Get()).result);
    // All bytes are compared, so time, status and quality have to come through as well as the
    // value.
    EXPECT_EQ(0, memcmp(&in, &out, sizeof in));
    EXPECT_EQ(TT_INT32, Value("SP1").type);

    CVarVal tin;
    memset(&tin, 0, sizeof tin);
    tin.type = TT_STRING;
    tin.length = 3;
    // Four bytes take the terminator along, while length counts the three characters.
    memcpy(tin.data, "abc", 4);
    write->SetPtr(0, "TXT");
    write->SetPtr(1, &tin);
    EXPECT_EQ(0, Send(REQ_WRITELOCALVAR, write.Get()).result);
    CVarVal tout;
    read->SetPtr(0, "TXT");
    read->SetPtr(1, &tout);
    EXPECT_EQ(0, Send(REQ_READLOCALVAR, read.Get()).result);
    EXPECT_STREQ("abc", tout.data);

    // Unknown names, a numeric name in the text map, null names and records.
    struct Bad
    {
        uint32_t code;
        const char* name;
        bool record;
    };
    // Numeric and text names are looked up in separate maps, so TXT is unknown to the numeric
    // codes and SP1 to the text codes. "sp1" shows that case matters.
    const Bad kBad[] = {
        {REQ_READLOCALVAL, "NOPE", true},  {REQ_READLOCALVAL, "TXT", true},   {REQ_WRITELOCALVAR, "SP1", true},
        {REQ_READLOCALVAR, nullptr, true}, {REQ_WRITELOCALVAL, "SP1", false}, {REQ_READLOCALVAL, "sp1", true},
    };
    // Taken before the refused requests, so the comparison at the end shows that none of them
    // changed the stored value.
    CBaseVal before = Value("SP1");
    for (const Bad& b : kBad)
    {
        CRunCtrlArgs<2> a;
        a->SetPtr(0, b.name);
        // A text record is passed for numeric codes as well. That is harmless, since these
        // requests have to fail before the record is used.
        a->SetPtr(1, b.record ? static_cast<void*>(&tout) : nullptr);
        EXPECT_EQ(ERR_FAILED, Send(b.code, a.Get()).result) << b.code << " " << (b.name ? b.name : "null");
    }
    CBaseVal after = Value("SP1");
    EXPECT_EQ(0, memcmp(&before, &after, sizeof before));
}

TEST_F(Dispatcher, TextWritesAreUnpackedAndOverlongOnesRefused)
{
    Connect();
    CVarVal v;
    memset(&v, 0, sizeof v);
    // Too large for 32 bits, so a time cut short on its way to the library would show.
    v.time = 17981856000LL + 0x100000000LL;
    v.type = TT_STRING;
    v.quality = 3;
    // The top bit is set. The library must get this as the unsigned value 0xA1B2C3D4, and a
    // sign-extended copy would arrive negative and fail the comparison.
    const uint32_t word = 0xA1B2C3D4u;
    memcpy(v.word, &word, 4);
    v.length = 5;
    memcpy(v.data, "hello", 5);
    CRunCtrlArgs<2> args;
    args->SetPtr(0, "T1");
    args->SetPtr(1, &v);
    // The planted code keeps the library from acting on the write and shows that its result comes
    // back unchanged.
    m_hooks.HxdTest_FailFunction("ZB_WriteRealVar", 48);
    EXPECT_EQ(48, Send(REQ_WRITEREALVAR, args.Get()).result);
    int64_t got[8];
    ASSERT_EQ(8, m_hooks.HxdTest_LastArgs("ZB_WriteRealVar", got, 8));
    // The record is taken apart into single arguments: handle, name, type, word, time, quality,
    // data and length. Name and data are passed as the caller's own pointers, not as copies.
    const int64_t want[] = {m_api.GetClientHandle(),
                            static_cast<int64_t>(reinterpret_cast<intptr_t>(args->Text(0))),
                            TT_STRING,
                            word,
                            v.time,
                            3,
                            static_cast<int64_t>(reinterpret_cast<intptr_t>(v.data)),
                            5};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(want[k], got[k]) << k;

    // The length comes from the caller, so it is checked before the library is told to read that
    // many bytes. The call count stays at 1.
    v.length = 1001;
    EXPECT_EQ(ERR_FAILED, Send(REQ_WRITEREALVAR, args.Get()).result);
    EXPECT_EQ(1, m_hooks.HxdTest_CallCount("ZB_WriteRealVar")) << "the library is not called";
    args->SetPtr(1, nullptr);
    EXPECT_EQ(ERR_FAILED, Send(REQ_WRITEREALVAR, args.Get()).result);
}

TEST_F(Dispatcher, NullArgumentsFailOnlyTheCodesThatReadThem)
{
    Connect();
    // Each of these reads at least one slot, so a missing block is an acknowledged failure and not
    // an ignored request.
    for (uint32_t code : {REQ_READREAL, REQ_READLOCALVAL, REQ_SOE_POP, REQ_GETLOCALTAG})
    {
        t_runctrlreq req = Send(code, nullptr);
        EXPECT_EQ(RUNCTRL_ACK, req.status) << code;
        EXPECT_EQ(ERR_FAILED, req.result) << code;
    }
    EXPECT_EQ(0, m_hooks.HxdTest_CallCount("ZB_ReadReal"));
    // These two read no slots, so they succeed without a block.
    EXPECT_EQ(0, Send(REQ_HEART_TESTCONNECT, nullptr).result);
    EXPECT_EQ(0, Send(REQ_ISCONNECTED, nullptr).result);
}

TEST_F(Dispatcher, AMessageWithoutTheGuardIsNotWritten)
{
    Connect();
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = REQ_ISCONNECTED;
    req.result = 4242;
    // The request's own address is sent as wParam as well, in place of the value
    // RunCtrlGuard(&req) gives. The dispatcher must then leave the record alone.
    LPARAM lp = reinterpret_cast<LPARAM>(&req);
    ::SendMessageA(m_host, WM_RUNCTRL_REQ, static_cast<WPARAM>(lp), lp);
    EXPECT_EQ(0u, req.status);
    EXPECT_EQ(4242, req.result);
    // Called directly, with the right guard but no binding: the answer is 0 and the request stays
    // unacknowledged.
    EXPECT_EQ(0, CDbReqDispatch(nullptr, &m_project).Dispatch(RunCtrlGuard(&req), lp));
    EXPECT_EQ(0u, req.status);
}

} // namespace
