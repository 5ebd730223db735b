// The stand-in client library under Wine, through its exports as a binding
// would see them: configuration, values, history, connection and failover,
// SOE delivery, test hooks and the journal.
#include "hxdapi.h"
#include "hxdapi_function_names.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// 2026-12-31 08:00:00 UTC in tenths of a second.
const int64_t kT0 = 17981856000LL;

// GetTempPathA ends the directory with a backslash, so the name can be appended directly.
std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// Binary mode keeps line ends as given, and truncation removes what a longer earlier text would
// leave behind. The stream closes on return, so the text is complete before the library opens the
// file.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// Checks the condition about every 5 ms and gives up once ms has passed. The condition is tested
// before the deadline, so one that already holds succeeds even with a wait of 0. It runs on the
// calling thread and must take whatever locks its data needs.
bool WaitFor(const std::function<bool()>& cond, int ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ::Sleep(5);
    }
    return true;
}

// What the two callbacks saw.
struct Sink
{
    // Guards the three vectors, which the library's thread fills while the test reads them.
    // foreignThread is changed outside the lock and is atomic for that reason.
    std::mutex lock;
    std::vector<int> codes;
    std::vector<t_soeevent> records;
    std::vector<int> batchSizes;
    std::atomic<int> foreignThread{0};
    // Taken when the fixture object is built, which googletest does on the thread that runs the
    // test body.
    DWORD testThread = ::GetCurrentThreadId();

    int Count(int code)
    {
        std::lock_guard<std::mutex> g(lock);
        int n = 0;
        for (int c : codes)
            n += c == code;
        return n;
    }
    size_t RecordCount()
    {
        std::lock_guard<std::mutex> g(lock);
        return records.size();
    }
};

void OnNotify(int code, int, void* user)
{
    Sink* s = static_cast<Sink*>(user);
    std::lock_guard<std::mutex> g(s->lock);
    s->codes.push_back(code);
}

// Copies the records, so the tests can look at them after the callback has returned. The thread is
// counted once per callback and not per record: a batch of three adds 1 to foreignThread and 3 to
// records.
void OnSoe(t_soeevent* recs, int count, void* user)
{
    Sink* s = static_cast<Sink*>(user);
    if (::GetCurrentThreadId() != s->testThread)
        ++s->foreignThread;
    std::lock_guard<std::mutex> g(s->lock);
    s->batchSizes.push_back(count);
    s->records.insert(s->records.end(), recs, recs + count);
}

// The step through void (*)() keeps compilers from warning about a cast between unlike function
// types. The pointer itself does not change.
template <class T> T ProcAs(FARPROC p)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

// Declares a member named like the export and fills it by that name. The type comes from the
// declaration in the header, so arguments and calling convention follow it; the :: is needed
// because the member hides the global name.
#define HXD_FN(name) decltype(&::name) name = ProcAs<decltype(&::name)>(Get(#name))

struct Lib
{
    // Must stay the first member: members are initialised in the order of declaration, and each
    // pointer below is looked up through this handle. A failed load leaves it null, which SetUp
    // checks before the first call.
    HMODULE module = ::LoadLibraryA("hxdapi.dll");
    FARPROC Get(const char* name)
    {
        return ::GetProcAddress(module, name);
    }
    HXD_FN(ZB_Create);
    HXD_FN(ZB_setslavedb);
    HXD_FN(ZB_setmessagenotify);
    HXD_FN(ZB_Destory);
    HXD_FN(ZB_ConnectAsyn);
    HXD_FN(ZB_DisConnnect);
    HXD_FN(ZB_IsConnnect);
    HXD_FN(ZB_TagGetAttr);
    HXD_FN(ZB_TagQuery);
    HXD_FN(ZB_WriteReal);
    HXD_FN(ZB_WriteRealVar);
    HXD_FN(ZB_ReadReal);
    HXD_FN(ZB_ReadRealVar);
    HXD_FN(ZB_ReadHis);
    HXD_FN(ZB_ReadHis_EX);
    HXD_FN(ZB_GetHisSum);
    HXD_FN(SOE_Write);
    HXD_FN(SOE_UpdateWrite);
    HXD_FN(SOE_subscription);
    HXD_FN(SOE_subscription_setfun);
    HXD_FN(ZB_manual_del);
    HXD_FN(Heart_TestConnect);
    HXD_FN(HxdTest_Reset);
    HXD_FN(HxdTest_SetClock);
    HXD_FN(HxdTest_DropConnection);
    HXD_FN(HxdTest_RestoreConnection);
    HXD_FN(HxdTest_InjectSoe);
    HXD_FN(HxdTest_GenerateSoe);
    HXD_FN(HxdTest_SetValue);
    HXD_FN(HxdTest_FailFunction);
    HXD_FN(HxdTest_CallCount);
    HXD_FN(HxdTest_LastArgs);
    HXD_FN(HxdTest_ConnectedHost);
};

const char kConfig[] = "# test database\n"
                       "server delay 0\n"
                       "server retry 20\n"
                       "server down 10.0.0.66\n"
                       "soe ackdelay 30\n"
                       "soe event \"Feeder 3\" \"breaker open\" 2\n"
                       "tag K1   float64 \"constant\" \"kPa\" const 42.5 quality 3\n"
                       "tag R1   int32   \"ramp\"     \"\"    ramp 100 2 60\n"
                       "tag S1   float32 \"sine\"     \"m\"   sine 10 5 40\n"
                       "tag W1   float64 \"walk\"     \"\"    walk 50 0.5\n"
                       "tag D1   digital \"toggle\"   \"\"    toggle 30\n"
                       "tag T1   string  \"text\"     \"\"    text \"batch 7\"\n"
                       "tag I64  int64   \"big\"      \"\"    const 9000000000\n"
                       "this line is not understood\n";

class HxdApi : public ::testing::Test
{
  protected:
    // Runs before the first fixture object, and so before its Lib member loads the library, so
    // both variables are set by then. The journal is deleted only here, so it grows over the tests
    // of the suite, while the configuration is rewritten for each test.
    static void SetUpTestSuite()
    {
        s_journal = TempPath("hxdapi_test.journal");
        ::DeleteFileA(s_journal.c_str());
        ::SetEnvironmentVariableA("HXDAPI_JOURNAL", s_journal.c_str());
        s_config = TempPath("hxdapi_test.cfg");
        ::SetEnvironmentVariableA("HXDAPI_CONFIG", s_config.c_str());
    }

    // The configuration has to be on disk before a test creates its client, as that is when it is
    // read. Reset and restore then clear what a test that stopped early may have left in the
    // hooks.
    void SetUp() override
    {
        WriteFile(s_config, kConfig);
        ASSERT_NE(nullptr, m_lib.module);
        m_lib.HxdTest_Reset();
        m_lib.HxdTest_RestoreConnection();
    }
    void TearDown() override
    {
        // The client goes first: its callbacks write to m_sink and run on a library thread, so it
        // must end before the library is unloaded and the fixture's members are destroyed. A
        // handle of 0 means that no client was made.
        if (m_h)
            m_lib.ZB_Destory(m_h);
        m_lib.HxdTest_RestoreConnection();
        m_lib.HxdTest_Reset();
        ::FreeLibrary(m_lib.module);
    }

    // Creates a client with both callbacks and starts connecting to host.
    void Start(const char* host, const char* slave = nullptr)
    {
        m_h = m_lib.ZB_Create();
        ASSERT_NE(0, m_h);
        // Both callbacks are set before the connection starts, so the first report cannot be
        // missed. The backup uses port 12085 and the main server 12084, which lets a test tell
        // from the port alone which one answered. A failed assertion here leaves only this helper,
        // not the calling test.
        ASSERT_EQ(0, m_lib.ZB_setmessagenotify(m_h, OnNotify, &m_sink));
        ASSERT_EQ(0, m_lib.SOE_subscription_setfun(m_h, OnSoe, &m_sink));
        if (slave)
        {
            ASSERT_EQ(0, m_lib.ZB_setslavedb(m_h, slave, 12085, "u", "p"));
        }
        ASSERT_EQ(0, m_lib.ZB_ConnectAsyn(m_h, host, 12084, "u", "p"));
    }
    void Connect()
    {
        Start("127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 1; }));
    }
    // 3 is the subscription argument the library accepts; the SOE test shows 7 being refused with
    // 131.
    void Subscribe()
    {
        Connect();
        ASSERT_EQ(0, m_lib.SOE_subscription(m_h, 3));
    }
    rec_tagval Read(const char* name)
    {
        rec_tagval r = {};
        snprintf(r.name, sizeof r.name, "%s", name);
        // Status is set to 1 beforehand, so a 0 afterwards proves that the library filled the
        // record. For an unknown tag the call still returns 0 and the 1 remains.
        r.val.status = 1;
        EXPECT_EQ(0, m_lib.ZB_ReadReal(m_h, &r, 1));
        return r;
    }

    static std::string s_journal;
    static std::string s_config;
    Lib m_lib;
    Sink m_sink;
    int m_h = 0;
};

std::string HxdApi::s_journal;
std::string HxdApi::s_config;

// A stdcall export may carry the byte count of its arguments, as in _ZB_ReadReal@12 for three
// arguments of four bytes. A binding looks functions up by the plain name, so that form must be
// there and the decorated ones must not.
TEST_F(HxdApi, ExportsEveryClientFunctionUnderItsPlainName)
{
    for (const char* name : kHxdApiFunctionNames)
        EXPECT_NE(nullptr, m_lib.Get(name)) << name;
    // No decorated stdcall names leak out beside them.
    EXPECT_EQ(nullptr, m_lib.Get("ZB_Create@0"));
    EXPECT_EQ(nullptr, m_lib.Get("_ZB_ReadReal@12"));
}

TEST_F(HxdApi, ConnectAsynReturnsAtOnceAndReportsTheConnectionFromItsOwnThread)
{
    Start("127.0.0.1");
    // Starts at -1, which is neither answer, so the 1 below must have been written by the call.
    int connected = -1;
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 1; }));
    EXPECT_EQ(0, m_lib.ZB_IsConnnect(m_h, &connected));
    EXPECT_EQ(1, connected);
    char host[32];
    EXPECT_EQ(12084, m_lib.HxdTest_ConnectedHost(m_h, host, sizeof host));
    EXPECT_STREQ("127.0.0.1", host);
    EXPECT_EQ(0, m_lib.Heart_TestConnect(m_h));

    EXPECT_EQ(0, m_lib.ZB_DisConnnect(m_h));
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_DISCONNECTED) == 1; }));
    EXPECT_EQ(0, m_lib.ZB_IsConnnect(m_h, &connected));
    EXPECT_EQ(0, connected);
    // 31 is the answer without a connection. 1 is the answer to a bad argument, here a null result
    // pointer and then a handle that was not given out.
    EXPECT_EQ(31, m_lib.Heart_TestConnect(m_h));
    EXPECT_EQ(1, m_lib.ZB_IsConnnect(m_h, nullptr));
    EXPECT_EQ(1, m_lib.ZB_IsConnnect(m_h + 100, &connected));
}

TEST_F(HxdApi, AServerNamedDownFailsAndTheBackupTakesOver)
{
    Start("10.0.0.66", "127.0.0.2");
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 1; }));
    char host[32];
    EXPECT_EQ(12085, m_lib.HxdTest_ConnectedHost(m_h, host, sizeof host));
    EXPECT_STREQ("127.0.0.2", host);
}

// The first client retries every 20 ms against a host named down. Creating a second client makes
// the library read the new file, which has no down line, and the first client's next attempt then
// succeeds. That shows the configuration is shared by the clients and not copied into each at
// creation.
TEST_F(HxdApi, WithNoServerUpTheClientKeepsTryingAndConnectsOnceOneAnswers)
{
    Start("10.0.0.66");
    int connected = -1;
    EXPECT_EQ(0, m_lib.ZB_IsConnnect(m_h, &connected));
    EXPECT_EQ(0, connected);
    // The server comes back: a new configuration, read by the next client.
    WriteFile(s_config, "server retry 20\n");
    int h2 = m_lib.ZB_Create();
    m_lib.ZB_Destory(h2);
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 1; }));
    EXPECT_EQ(0, m_lib.ZB_IsConnnect(m_h, &connected));
    EXPECT_EQ(1, connected);
}

TEST_F(HxdApi, DropAndRestoreReportTheGivenCodeThenReconnect)
{
    Subscribe();
    m_lib.HxdTest_DropConnection(ZB_NOTIFY_DISCONNECTED2);
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_DISCONNECTED2) == 1; }));
    EXPECT_EQ(31, m_lib.Heart_TestConnect(m_h));
    // The hook returns how many subscribers were served, so 0 means nobody was listening. The
    // count of 2 below includes the connection made by Subscribe.
    EXPECT_EQ(0, m_lib.HxdTest_GenerateSoe(1)) << "no subscriber while down";
    m_lib.HxdTest_RestoreConnection();
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 2; }));
    // The subscription ended with the connection.
    EXPECT_EQ(0, m_lib.HxdTest_GenerateSoe(1));
    EXPECT_EQ(0, m_lib.SOE_subscription(m_h, 3));
    EXPECT_EQ(1, m_lib.HxdTest_GenerateSoe(1));
    EXPECT_TRUE(WaitFor([&] { return m_sink.RecordCount() == 1; }));
}

// The only server is down, so the client exists but never connects. Each call must answer 31, even
// with an empty tag name, so the connection is checked before the tag.
TEST_F(HxdApi, DataFunctionsAnswerNotConnectedBeforeTheConnection)
{
    Start("10.0.0.66");
    rec_tagval r = {};
    t_zeltag tag = {};
    EXPECT_EQ(31, m_lib.ZB_ReadReal(m_h, &r, 1));
    EXPECT_EQ(31, m_lib.ZB_TagGetAttr(m_h, &tag));
    EXPECT_EQ(31, m_lib.SOE_subscription(m_h, 3));
}

TEST_F(HxdApi, LiveValuesComeFromTheConfiguredGenerators)
{
    Connect();
    m_lib.HxdTest_SetClock(kT0 + 105); // 10.5 s after a whole minute
    struct Case
    {
        const char* name;
        int8_t type;
        double value;
        int quality;
    };
    // Repeats the sine formula by hand with centre 10, amplitude 5 and period 40 s. kT0 is a whole
    // number of periods, so the phase is 10.5 / 40 and the value about 14.98. Dividing by 10.0
    // keeps the tenths.
    const double s1 = 10 + 5 * sin(2 * 3.14159265358979323846 * (kT0 / 10.0 + 10.5) / 40);
    const Case kCases[] = {
        {"K1", TT_FLOAT64, 42.5, 3},        {"R1", TT_INT32, 121, 0}, // 100 + 2 * 10.5, rounded
        {"S1", TT_FLOAT32, s1, 0},          {"D1", TT_DIGITAL, static_cast<double>((kT0 / 10 / 30) & 1), 0},
        {"I64", TT_INT64, 9000000000.0, 0},
    };
    for (const Case& c : kCases)
    {
        rec_tagval r = Read(c.name);
        EXPECT_EQ(c.type, r.val.type) << c.name;
        EXPECT_EQ(kT0 + 105, r.val.time) << c.name;
        EXPECT_EQ(0, r.val.status) << c.name;
        EXPECT_EQ(c.quality, r.val.quality) << c.name;
        // The value fields share storage, so each type has to be read through its own field. The
        // tolerance of 1e-4 leaves room for the rounding of float32.
        double got = c.type == TT_INT32 || c.type == TT_DIGITAL ? r.val.value.i32
                     : c.type == TT_FLOAT32                     ? r.val.value.f32
                     : c.type == TT_INT64                       ? static_cast<double>(r.val.value.i64)
                                                                : r.val.value.f64;
        EXPECT_NEAR(c.value, got, 1e-4) << c.name;
    }
    // The walk stays within its 256 steps and moves at most two steps a second.
    m_lib.HxdTest_SetClock(kT0);
    // With a step of 0.5, 256 moves reach at most 128 from the centre of 50. One second later one
    // move has dropped out and one has come in, so the value changes by 0 or by 1.0.
    double w0 = Read("W1").val.value.f64;
    m_lib.HxdTest_SetClock(kT0 + 10);
    double w1 = Read("W1").val.value.f64;
    EXPECT_LE(fabs(w0 - 50), 128.0);
    EXPECT_LE(fabs(w1 - w0), 1.0);

    // An unknown tag's record is left as it was.
    rec_tagval unknown = Read("NOPE");
    EXPECT_EQ(1, unknown.val.status);
    EXPECT_EQ(0, unknown.val.time);
}

TEST_F(HxdApi, WrittenAndHookSetValuesReplaceTheGeneratorUntilDeleted)
{
    Connect();
    m_lib.HxdTest_SetClock(kT0);
    EXPECT_EQ(0, m_lib.HxdTest_SetValue("R1", 7, 5));
    EXPECT_EQ(7, Read("R1").val.value.i32);
    EXPECT_EQ(5, Read("R1").val.quality);
    rec_tagval w = {};
    snprintf(w.name, sizeof w.name, "K1");
    // The write carries an int32 while K1 is float64. The number is converted and the tag keeps
    // its type, so -3 reads back as -3.0 in the f64 field.
    w.val.type = TT_INT32;
    w.val.value.i32 = -3;
    EXPECT_EQ(0, m_lib.ZB_WriteReal(m_h, &w, 1));
    EXPECT_DOUBLE_EQ(-3.0, Read("K1").val.value.f64);
    EXPECT_EQ(0, m_lib.ZB_manual_del(m_h, "K1"));
    EXPECT_DOUBLE_EQ(42.5, Read("K1").val.value.f64);
    EXPECT_EQ(48, m_lib.HxdTest_SetValue("NOPE", 1, 0));

    rec_tagobj text = {};
    snprintf(text.name, sizeof text.name, "T1");
    EXPECT_EQ(0, m_lib.ZB_ReadRealVar(m_h, &text, 0));
    // The length leaves out the terminator: "batch 7" has seven characters. Further down, 65
    // refuses a text value for a numeric tag, and 48 above is the answer for an unknown name.
    EXPECT_EQ(7, text.val.length);
    EXPECT_STREQ("batch 7", text.val.data);
    EXPECT_EQ(0, m_lib.ZB_WriteRealVar(m_h, "T1", TT_STRING, 0, kT0, 0, "new", 3));
    EXPECT_EQ(0, m_lib.ZB_ReadRealVar(m_h, &text, 0));
    EXPECT_STREQ("new", text.val.data);
    EXPECT_EQ(65, m_lib.ZB_WriteRealVar(m_h, "K1", TT_STRING, 0, kT0, 0, "x", 1));
}

TEST_F(HxdApi, TagAttributesAndQuery)
{
    Connect();
    t_zeltag tag = {};
    snprintf(tag.name, sizeof tag.name, "S1");
    tag.reqflag = 1;
    ASSERT_EQ(0, m_lib.ZB_TagGetAttr(m_h, &tag));
    EXPECT_EQ(TT_FLOAT32, tag.type);
    EXPECT_STREQ("sine", tag.description);
    EXPECT_STREQ("m", tag.unit);
    snprintf(tag.name, sizeof tag.name, "NOPE");
    EXPECT_EQ(48, m_lib.ZB_TagGetAttr(m_h, &tag));

    t_zeltag out[3];
    int count = -1;
    ASSERT_EQ(0, m_lib.ZB_TagQuery(m_h, "", 1, out, 3, &count, 0));
    ASSERT_EQ(3, count);
    EXPECT_STREQ("R1", out[0].name);
    EXPECT_STREQ("W1", out[2].name);
    ASSERT_EQ(0, m_lib.ZB_TagQuery(m_h, "I", 0, out, 3, &count, 0));
    EXPECT_EQ(1, count);
    EXPECT_STREQ("I64", out[0].name);
}

TEST_F(HxdApi, HistoryIsDeterministicAndAgreesWithReadsByTime)
{
    Connect();
    // Moves the clock one hour on, 36000 tenths of a second, because samples later than the clock
    // are not returned.
    m_lib.HxdTest_SetClock(kT0 + 36000); // the range read lies in the past
    CBaseVal buf[8];
    int count = 0, flag = -1;
    // Ten samples would fit the range; the buffer takes eight and flags more.
    ASSERT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 90, 10, 0, buf, 8, &count, &flag));
    EXPECT_EQ(8, count);
    EXPECT_EQ(1, flag);
    CBaseVal again[8];
    ASSERT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 90, 10, 0, again, 8, &count, &flag));
    // Compares whole records, so time, type, quality and unused bytes must agree too, not only the
    // value.
    EXPECT_EQ(0, memcmp(buf, again, sizeof buf));
    for (int i = 0; i < 8; ++i)
    {
        rec_tagval r = {};
        snprintf(r.name, sizeof r.name, "S1");
        ASSERT_EQ(0, m_lib.ZB_ReadHis_EX(m_h, &r, kT0 + 10 * i, 1));
        EXPECT_EQ(kT0 + 10 * i, buf[i].time);
        EXPECT_EQ(0, memcmp(&r.val, &buf[i], sizeof(CBaseVal))) << i;
    }
    // History ignores written values: it is the generator's.
    m_lib.HxdTest_SetValue("S1", 999, 0);
    ASSERT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 90, 10, 0, again, 8, &count, &flag));
    EXPECT_EQ(0, memcmp(buf, again, sizeof buf));

    EXPECT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 20, 10, 0, buf, 8, &count, &flag));
    // Both ends of the range count: 0, 10 and 20 give three samples. A range that ends before it
    // starts and a step of 0 both give 64.
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(64, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 - 1, 10, 0, buf, 8, &count, &flag));
    EXPECT_EQ(64, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 10, 0, 0, buf, 8, &count, &flag));
    EXPECT_EQ(48, m_lib.ZB_ReadHis(m_h, "NOPE", kT0, kT0 + 10, 10, 0, buf, 8, &count, &flag));
}

// A range reaching past the library's clock gets the samples up to it, as a
// chart asking for a window that ends in the future gets them.
TEST_F(HxdApi, HistoryEndsAtTheLibrarysClock)
{
    Connect();
    CBaseVal buf[8];
    int count = -1, flag = -1;
    struct Case
    {
        int64_t clock, start, end;
        int count, flag;
    };
    const Case kCases[] = {
        {kT0 + 25, kT0, kT0 + 90, 3, 0},       // kT0, +10, +20
        {kT0 + 20, kT0, kT0 + 90, 3, 0},       // a sample at the clock itself
        {kT0 + 200, kT0, kT0 + 90, 8, 1},      // all in the past: the buffer's eight, more flagged
        {kT0 + 75, kT0, kT0 + 900, 8, 0},      // eight up to the clock fill the buffer exactly
        {kT0 - 1, kT0, kT0 + 90, 0, 0},        // wholly in the future: none
    };
    for (const Case& c : kCases)
    {
        m_lib.HxdTest_SetClock(c.clock);
        // Cleared for each case so that a record the call did not write still has time 0. The
        // check on buf[count] relies on this, and it is left out for a count of 8, where that
        // element does not exist.
        memset(buf, 0, sizeof buf);
        ASSERT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", c.start, c.end, 10, 0, buf, 8, &count, &flag)) << c.clock - kT0;
        EXPECT_EQ(c.count, count) << c.clock - kT0;
        EXPECT_EQ(c.flag, flag) << c.clock - kT0;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(c.start + 10 * i, buf[i].time) << c.clock - kT0 << " sample " << i;
        if (count > 0 && count < 8)
        {
            EXPECT_EQ(0, buf[count].time) << "nothing written past the clock";
        }
    }
    // The live value at the clock and the last sample agree: a chart that
    // appends live values after its history sees no step between them.
    m_lib.HxdTest_SetClock(kT0 + 20);
    ASSERT_EQ(0, m_lib.ZB_ReadHis(m_h, "S1", kT0, kT0 + 90, 10, 0, buf, 8, &count, &flag));
    rec_tagval live = Read("S1");
    EXPECT_EQ(0, memcmp(&live.val, &buf[count - 1], sizeof(CBaseVal)));
}

TEST_F(HxdApi, SoeRecordsArriveOnTheLibraryThreadOnlyWhileSubscribed)
{
    Connect();
    EXPECT_EQ(0, m_lib.HxdTest_GenerateSoe(2)) << "not subscribed yet";
    ASSERT_EQ(0, m_lib.SOE_subscription(m_h, 3));
    // The refused second request leaves the first subscription in force, as the next generated
    // batch still finds one subscriber.
    EXPECT_EQ(131, m_lib.SOE_subscription(m_h, 7));
    m_lib.HxdTest_SetClock(kT0);
    // 1 is the number of subscribers, not of events. The three events come in a single callback,
    // so the first batch size is 3 and foreignThread ends at 1.
    EXPECT_EQ(1, m_lib.HxdTest_GenerateSoe(3));
    ASSERT_TRUE(WaitFor([&] { return m_sink.RecordCount() == 3; }));
    {
        std::lock_guard<std::mutex> g(m_sink.lock);
        EXPECT_EQ(3, m_sink.batchSizes.at(0));
        EXPECT_EQ(kT0, m_sink.records[0].time);
        EXPECT_STREQ("Feeder 3", m_sink.records[0].src);
        EXPECT_STREQ("breaker open", m_sink.records[0].des);
        EXPECT_EQ(2, m_sink.records[0].level);
        EXPECT_NE(m_sink.records[0].autokey, m_sink.records[1].autokey);
    }
    EXPECT_EQ(1, m_sink.foreignThread.load()) << "one callback, on the library's thread";

    // A written event is delivered as it is; an acknowledged one comes back.
    t_soeevent e = {};
    e.time = kT0 + 5;
    e.autokey = 77;
    snprintf(e.src, sizeof e.src, "written");
    ASSERT_EQ(0, m_lib.SOE_Write(m_h, &e));
    ASSERT_TRUE(WaitFor([&] { return m_sink.RecordCount() == 4; }));
    // The record keeps its key 77 and its own time when it comes back; only the ack field differs
    // from the one first delivered.
    e.ack = 1;
    ASSERT_EQ(0, m_lib.SOE_UpdateWrite(m_h, &e));
    ASSERT_TRUE(WaitFor([&] { return m_sink.RecordCount() == 5; }));
    std::lock_guard<std::mutex> g(m_sink.lock);
    EXPECT_EQ(1, m_sink.records[4].ack);
    EXPECT_EQ(77u, m_sink.records[4].autokey);
    EXPECT_EQ(kT0 + 5, m_sink.records[4].time);
}

TEST_F(HxdApi, EventsAreGeneratedAtTheConfiguredRateWhileSubscribed)
{
    // Replaces the configuration before Connect creates the client. Without an event line the
    // source stays at its default, SIM, and a period of 20 ms brings three events well within the
    // wait. The keys must rise from one event to the next.
    WriteFile(s_config, "server delay 0\nsoe period 20\n");
    Connect();
    EXPECT_EQ(0u, m_sink.RecordCount());
    ASSERT_EQ(0, m_lib.SOE_subscription(m_h, 3));
    ASSERT_TRUE(WaitFor([&] { return m_sink.RecordCount() >= 3; }));
    std::lock_guard<std::mutex> g(m_sink.lock);
    EXPECT_STREQ("SIM", m_sink.records[0].src);
    EXPECT_LT(m_sink.records[0].autokey, m_sink.records[2].autokey);
}

TEST_F(HxdApi, AnUnacknowledgedUpdateIsNotDeliveredAgain)
{
    Subscribe();
    t_soeevent plain = {};
    plain.autokey = 5;
    // That an event does not come cannot be waited for directly, so a second, acknowledged update
    // marks the end of the wait. Both would have the same delay of 30 ms, so once key 6 has
    // arrived, key 5 would already be in the list.
    ASSERT_EQ(0, m_lib.SOE_UpdateWrite(m_h, &plain));
    // An acknowledged update made after it comes back after the same delay;
    // the first would have come before it.
    t_soeevent acked = {};
    acked.autokey = 6;
    acked.ack = 1;
    ASSERT_EQ(0, m_lib.SOE_UpdateWrite(m_h, &acked));
    ASSERT_TRUE(WaitFor([&] { return m_sink.RecordCount() >= 1; }));
    std::lock_guard<std::mutex> g(m_sink.lock);
    ASSERT_EQ(1u, m_sink.records.size());
    EXPECT_EQ(6u, m_sink.records[0].autokey);
}

TEST_F(HxdApi, TheDocumentedExampleIsUnderstoodLineByLine)
{
    char exe[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, exe, sizeof exe);
    ASSERT_GT(n, 0u);
    std::string path(exe, n);
    // The example is looked for beside the test program, so the current directory does not matter.
    path = path.substr(0, path.find_last_of('\\') + 1) + "hxdapi.cfg.example";
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f.good()) << path;
    std::stringstream text;
    text << f.rdbuf();
    WriteFile(s_config, text.str());
    std::ifstream before(s_journal, std::ios::binary);
    std::stringstream old;
    old << before.rdbuf();
    size_t seen = old.str().size();

    // The main server is named down there: the backup takes over.
    Start("192.168.10.2", "192.168.10.3");
    ASSERT_TRUE(WaitFor([&] { return m_sink.Count(ZB_NOTIFY_CONNECTED) == 1; }, 10000));
    char host[32];
    m_lib.HxdTest_ConnectedHost(m_h, host, sizeof host);
    EXPECT_STREQ("192.168.10.3", host);
    for (const char* name : {"AI_TEMP", "AI_PRESS", "AI_LEVEL", "DI_PUMP", "CNT_BATCH", "E_TOTAL", "TXT_BATCH"})
    {
        t_zeltag tag = {};
        snprintf(tag.name, sizeof tag.name, "%s", name);
        EXPECT_EQ(0, m_lib.ZB_TagGetAttr(m_h, &tag)) << name;
    }
    std::ifstream after(s_journal, std::ios::binary);
    std::stringstream all;
    all << after.rdbuf();
    EXPECT_EQ(std::string::npos, all.str().find("not understood", seen));
}

TEST_F(HxdApi, HooksCountCallsKeepArgumentsAndInjectFailures)
{
    Connect();
    int before = m_lib.HxdTest_CallCount("ZB_ReadReal");
    rec_tagval r = {};
    snprintf(r.name, sizeof r.name, "K1");
    m_lib.HxdTest_FailFunction("ZB_ReadReal", 98);
    EXPECT_EQ(98, m_lib.ZB_ReadReal(m_h, &r, 1));
    EXPECT_EQ(0, r.val.time) << "a failing function does nothing";
    m_lib.HxdTest_FailFunction("ZB_ReadReal", 0);
    EXPECT_EQ(0, m_lib.ZB_ReadReal(m_h, &r, 1));
    // The injected failure is counted like a real call, so two calls raise the count by 2. Setting
    // the code to 0 ends the injection.
    EXPECT_EQ(before + 2, m_lib.HxdTest_CallCount("ZB_ReadReal"));

    int dummy = 0;
    // Each argument has a value of its own, so a swapped or shifted one would show. 1LL << 40 does
    // not fit in 32 bits and proves that the 64-bit argument arrives whole, and -5 and -1 show
    // that the sign survives.
    EXPECT_EQ(255, m_lib.ZB_GetHisSum(m_h, &dummy, -5, 1LL << 40, 1, 2, 3, 4, -1));
    int64_t args[16];
    ASSERT_EQ(9, m_lib.HxdTest_LastArgs("ZB_GetHisSum", args, 16));
    const int64_t want[] = {m_h, static_cast<int64_t>(reinterpret_cast<intptr_t>(&dummy)), -5, 1LL << 40, 1, 2, 3, 4,
                            -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(want[i], args[i]) << i;
    // -1 means that no call of this function has been recorded.
    EXPECT_EQ(-1, m_lib.HxdTest_LastArgs("ZB_TagDel", args, 16));
}

TEST_F(HxdApi, TheJournalHoldsEveryCallWithItsArgumentsAndResult)
{
    Connect();
    m_lib.HxdTest_FailFunction("Heart_TestConnect", 7);
    m_lib.Heart_TestConnect(m_h);
    m_lib.HxdTest_FailFunction("Heart_TestConnect", 0);
    // The file is read while the client is still alive, so each entry must reach the disk as it is
    // made and not only when the library unloads.
    std::ifstream f(s_journal, std::ios::binary);
    std::stringstream all;
    all << f.rdbuf();
    std::string text = all.str();
    EXPECT_NE(std::string::npos, text.find("ZB_ConnectAsyn(" + std::to_string(m_h) + ", "));
    EXPECT_NE(std::string::npos, text.find("Heart_TestConnect(" + std::to_string(m_h) + ") = 7 (injected)"));
    EXPECT_NE(std::string::npos, text.find("connected to 127.0.0.1:12084"));
    EXPECT_NE(std::string::npos, text.find("configuration line 14 not understood"));
}

} // namespace
