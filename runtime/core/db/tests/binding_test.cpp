// The binding over the stand-in library: loading and binding by name, the
// missing-function rule, the attribute cache, the error texts and the
// history-read presets.
#include "hxdapi_function_names.h"
#include "hxdtest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The two constant tags give the tests fixed answers: 21.5 for AI_1, a float64, and 7 for AI_2, an
// int32, whatever the time asked for.
const char kConfig[] = "server delay 0\n"
                       "tag AI_1 float64 \"temperature\" \"degC\" const 21.5\n"
                       "tag AI_2 int32 \"count\" \"\" const 7\n";

// Every request wrapper, called with harmless arguments.
std::vector<std::pair<const char*, std::function<int(CHxdApi&)>>> Wrappers()
{
    // Static, so the lambdas can use these without capturing them and the pointers stay valid
    // after Wrappers() has returned its list.
    static t_zeltag tag;
    static rec_tagval rec;
    static CBaseVal buf[2];
    static int32_t n, flag;
    static t_soeevent soe;
    return {
        {"ZB_TagGetAttr", [](CHxdApi& a) { return a.ZB_TagGetAttr(&tag); }},
        {"ZB_TagQuery", [](CHxdApi& a) { return a.ZB_TagQuery(0, 0, 0, 0, 0, 0); }},
        {"ZB_WriteReal", [](CHxdApi& a) { return a.ZB_WriteReal(&rec, 1); }},
        {"ZB_WriteRealVar", [](CHxdApi& a) { return a.ZB_WriteRealVar("x", 6, 0, 0, 0, "", 0); }},
        {"ZB_ReadReal", [](CHxdApi& a) { return a.ZB_ReadReal(&rec, 1); }},
        {"ZB_ReadRealVar", [](CHxdApi& a) { return a.ZB_ReadRealVar(nullptr, 0); }},
        {"ZB_ReadRealVars", [](CHxdApi& a) { return a.ZB_ReadRealVars(nullptr, 0); }},
        {"ZB_ReadHis", [](CHxdApi& a) { return a.ZB_ReadHis("x", 0, 1, 1, 0, buf, 2, &n, &flag); }},
        {"ZB_ReadHis_EX", [](CHxdApi& a) { return a.ZB_ReadHis_EX(&rec, 0, 1); }},
        {"ZB_ReadHisVar", [](CHxdApi& a) { return a.ZB_ReadHisVar(nullptr, 0, 0, 0); }},
        {"ZB_GetHisSum", [](CHxdApi& a) { return a.ZB_GetHisSum(nullptr, 0, 0, 0, 0, 0, 0, 0); }},
        {"ZB_GetHisSumExp", [](CHxdApi& a) { return a.ZB_GetHisSumExp(nullptr, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"ZB_GetHisSum_EX", [](CHxdApi& a) { return a.ZB_GetHisSum_EX(nullptr, 0, 0, 0, 0, 0, 0); }},
        {"ZB_ReadOrigHis", [](CHxdApi& a) { return a.ZB_ReadOrigHis(nullptr, 0, 0, 0); }},
        {"ZB_QueryHisExp", [](CHxdApi& a) { return a.ZB_QueryHisExp(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"ZB_CountHisExp", [](CHxdApi& a) { return a.ZB_CountHisExp(nullptr, 0, 0, 0, 0, 0); }},
        {"ZB_CountKstAct", [](CHxdApi& a) { return a.ZB_CountKstAct(nullptr, 0, 0, 0, 0, 0, 0); }},
        {"ZB_writedeviceval", [](CHxdApi& a) { return a.ZB_writedeviceval(nullptr); }},
        {"ZB_writedeviceobj", [](CHxdApi& a) { return a.ZB_writedeviceobj(nullptr); }},
        {"SOE_Write", [](CHxdApi& a) { return a.SOE_Write(&soe); }},
        {"SOE_UpdateWrite", [](CHxdApi& a) { return a.SOE_UpdateWrite(&soe); }},
        {"SOE_subscription", [](CHxdApi& a) { return a.SOE_subscription(3); }},
        {"ZB_manual_set", [](CHxdApi& a) { return a.ZB_manual_set(nullptr); }},
        {"ZB_manual_del", [](CHxdApi& a) { return a.ZB_manual_del(nullptr); }},
        {"Heart_TestConnect", [](CHxdApi& a) { return a.Heart_TestConnect(); }},
        {"ZB_setslavedb", [](CHxdApi& a) { return a.ZB_setslavedb("h", 1, "u", "p"); }},
        {"ZB_ConnectAsyn", [](CHxdApi& a) { return a.ZB_ConnectAsyn("h", 1, "u", "p"); }},
        {"ZB_DisConnnect", [](CHxdApi& a) { return a.ZB_DisConnnect(); }},
    };
}

CDbConArgs LocalServer()
{
    // One entry in slot 0 and no backup. The connection itself is made later by StartConnect.
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    return args;
}

// A binding connected to the stand-in (or one of its flavours).
class Connected : public ::testing::Test
{
  protected:
    // The order matters: BindLibrary picks the DLL flavour first, and LoadClientLibrary then finds
    // a library already loaded and takes over just the connection arguments.
    void Connect(const char* dll)
    {
        UseConfig("core_db_binding_test", kConfig);
        ASSERT_EQ(1, m_api.BindLibrary(dll));
        m_hooks = HxdHooks(dll);
        ASSERT_NE(nullptr, m_hooks.HxdTest_Reset);
        // The wait at the end looks for exactly one subscription, so the counters have to start
        // from zero before StartConnect.
        m_hooks.HxdTest_Reset();
        ASSERT_TRUE(m_api.LoadClientLibrary(LocalServer()));
        m_api.StartConnect();
        // The connection callback empties the cache; the subscription that
        // follows it shows that it has come.
        ASSERT_TRUE(WaitFor([&] { return m_api.IsConnected() && Calls("SOE_subscription") == 1; }));
    }
    // Counts calls that reached the library, so a request answered from the cache or refused by
    // the binding does not show up here.
    int Calls(const char* fn)
    {
        return m_hooks.HxdTest_CallCount(fn);
    }
    // Asks for one tag by name. The record is the return value, so the result code goes out
    // through rc, and the tests check it themselves.
    t_zeltag Attr(const char* name, int* rc)
    {
        t_zeltag tag;
        // Zeroed so that two answers can be compared byte for byte: bytes the binding leaves alone
        // are then equal in both.
        memset(&tag, 0, sizeof tag);
        snprintf(tag.name, sizeof tag.name, "%s", name);
        *rc = m_api.ZB_TagGetAttr(&tag);
        return tag;
    }

    // Members are destroyed in reverse order, so the binding goes before the test clock it reads
    // its cache times from.
    TestClock m_clock;
    CHxdApi m_api;
    // A placeholder until Connect() knows which DLL is bound and takes the hooks from it.
    HxdHooks m_hooks{"none"};
};

// Loading and binding are judged apart: BindLibrary answers 1 because the DLL is there, and each
// function that was not found makes its own wrapper fail.
TEST(Binding, ALibraryThatExportsNothingLoadsAndEveryRequestFails)
{
    CHxdApi api;
    ASSERT_EQ(1, api.BindLibrary("hxdapi_empty.dll"));
    EXPECT_TRUE(api.IsLibraryLoaded());
    EXPECT_EQ(0, api.CreateClient());
    EXPECT_EQ(1, api.StartConnect());
    // The null and dummy arguments do no harm here, since each wrapper has to answer before it
    // calls anything. The first half of the pair just labels a failure.
    for (auto& w : Wrappers())
        EXPECT_EQ(ERR_FAILED, w.second(api)) << w.first;
    EXPECT_FALSE(api.IsConnected());
    EXPECT_EQ(0, api.ZB_Destory()) << "no client handle";
}

// With no module at all, the wrappers fail with the same code as with an empty library, so a
// caller needs no separate check for the two situations.
TEST(Binding, AMissingLibraryBindsNothing)
{
    CHxdApi api;
    EXPECT_EQ(0, api.BindLibrary("hxdapi_missing.dll"));
    EXPECT_FALSE(api.IsLibraryLoaded());
    for (auto& w : Wrappers())
        EXPECT_EQ(ERR_FAILED, w.second(api)) << w.first;
    EXPECT_FALSE(api.IsConnected());
    // A name with a folder is never loaded, so no planted copy can be.
    EXPECT_EQ(0, api.BindLibrary(".\\hxdapi.dll"));
}

// A global because the resolver is a plain function pointer and has no parameter through which a
// test could pass its own list.
std::vector<std::string> g_resolved;
// Notes the name and passes the request on to GetProcAddress, so the binding under test is a real
// one and the order of the names is the order of binding.
FARPROC RecordingResolve(HMODULE module, const char* name)
{
    g_resolved.push_back(name);
    return ::GetProcAddress(module, name);
}

TEST(Binding, FunctionsAreBoundByNameInTheirOrderAndOnlyOnce)
{
    g_resolved.clear();
    // The resolver belongs to the class, not to one object, so it has to be set before the binding
    // is made and taken back at the end.
    CHxdApi::SetResolverForTest(RecordingResolve);
    {
        CHxdApi api;
        EXPECT_EQ(1, api.BindLibrary("hxdapi.dll"));
        // Stops the test here on a wrong count, because the loop below indexes g_resolved up to
        // 44.
        ASSERT_EQ(45u, g_resolved.size());
        for (size_t i = 0; i < 45; ++i)
            EXPECT_EQ(kHxdApiFunctionNames[i], g_resolved[i]) << i;
        // A library already loaded: nothing is bound anew.
        EXPECT_EQ(1, api.BindLibrary("hxdapi_partial.dll"));
        // With a library loaded the name is not needed, so even a null one answers 1, and the
        // count of resolved names stays at 45.
        EXPECT_EQ(1, api.BindLibrary(nullptr));
        EXPECT_EQ(45u, g_resolved.size());
    }
    // Later tests share the class-wide resolver and would otherwise go on adding to g_resolved.
    CHxdApi::SetResolverForTest(nullptr);
}

TEST(Binding, ConnectionEntriesAreCopiedAndReadWithinTheirCount)
{
    CHxdApi api;
    CDbConArgs args;
    SetEntry(args, 0, "main", 1);
    SetEntry(args, 1, "backup", 2);
    ASSERT_TRUE(api.LoadClientLibrary(args));
    t_dbconitem out;
    // Entries 0 and 1 are set, so the count is 2: -1 lies below the range, 2 is the first index
    // past it and 8 is well beyond.
    for (int index : {-1, 2, 8})
    {
        // A fill pattern that no host name here begins with, so a write to the record on a refused
        // index would show.
        memset(&out, 0x5A, sizeof out);
        EXPECT_FALSE(api.GetConArg(&out, index)) << index;
        EXPECT_EQ(0x5A, static_cast<unsigned char>(out.host[0])) << "untouched";
    }
    ASSERT_TRUE(api.GetConArg(&out, 1));
    EXPECT_STREQ("backup", out.host);
    EXPECT_EQ(2, out.port);
    // A second load takes the new arguments and keeps the library as it is.
    CDbConArgs other;
    // The new arguments hold one entry. Index 1 must now be refused, although "backup" stood there
    // before: the old set is replaced, not merged.
    SetEntry(other, 0, "other", 3);
    ASSERT_TRUE(api.LoadClientLibrary(other));
    EXPECT_FALSE(api.GetConArg(&out, 1));
    ASSERT_TRUE(api.GetConArg(&out, 0));
    EXPECT_STREQ("other", out.host);
    EXPECT_TRUE(api.IsLibraryLoaded());
}

TEST_F(Connected, AFunctionMissingFromTheLibraryFailsWithoutACallAndTheOthersWork)
{
    Connect("hxdapi_partial.dll");
    rec_tagval rec;
    memset(&rec, 0, sizeof rec);
    snprintf(rec.name, sizeof rec.name, "AI_1");
    EXPECT_EQ(ERR_FAILED, m_api.ZB_ReadReal(&rec, 1));
    EXPECT_EQ(ERR_FAILED, m_api.Heart_TestConnect());
    // The record was zeroed, so a time of 0 shows that the refused read left it alone.
    EXPECT_EQ(0, rec.val.time);
    EXPECT_EQ(0, Calls("ZB_ReadReal"));
    // This function is present in the partial library, so it works although ZB_ReadReal, which
    // would read the same tag, is missing.
    EXPECT_EQ(0, m_api.ZB_ReadHis_EX(&rec, 17981856000LL, 1));
    EXPECT_DOUBLE_EQ(21.5, rec.val.value.f64);
}

// An entry is served while its age is below 60 seconds. Age 59 leaves the call count at 1, age 60
// raises it to 2, and the two requests for the unknown tag bring it to 4.
TEST_F(Connected, TheCacheAnswersWithin60SecondsAndAsksTheLibraryAfterwards)
{
    Connect("hxdapi.dll");
    int rc = -1;
    // A copy, although Now() gives access to the clock itself: t0 has to stay put while the test
    // moves the time.
    const int64_t t0 = TestClock::Now();
    t_zeltag first = Attr("AI_1", &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(1, Calls("ZB_TagGetAttr"));
    // The binding stamps the record with the time of the fetch, and the age is counted from there.
    EXPECT_EQ(t0, first.cachetime);
    EXPECT_STREQ("temperature", first.description);

    TestClock::Now() = t0 + 59;
    t_zeltag second = Attr("AI_1", &rc);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(1, Calls("ZB_TagGetAttr"));
    EXPECT_EQ(0, memcmp(&first, &second, sizeof first)) << "the cached record, cache time included";

    TestClock::Now() = t0 + 60;
    t_zeltag third = Attr("AI_1", &rc);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(2, Calls("ZB_TagGetAttr"));
    EXPECT_EQ(t0 + 60, third.cachetime);

    // Unknown tags are not cached: every request asks again.
    Attr("NOPE", &rc);
    EXPECT_EQ(1, rc);
    Attr("NOPE", &rc);
    EXPECT_EQ(4, Calls("ZB_TagGetAttr"));
}

TEST_F(Connected, AFailedRefreshAnswers1AndTheNextRequestTriesAgain)
{
    Connect("hxdapi.dll");
    int rc = -1;
    const int64_t t0 = TestClock::Now();
    Attr("AI_2", &rc);
    ASSERT_EQ(0, rc);
    // Past the 60 seconds, as a fresh entry would answer from the cache and the planted failure
    // would not be reached.
    TestClock::Now() = t0 + 61;
    m_hooks.HxdTest_FailFunction("ZB_TagGetAttr", 48);
    Attr("AI_2", &rc);
    EXPECT_EQ(1, rc) << "only 0 or 1, never the library's own code";
    Attr("AI_2", &rc);
    EXPECT_EQ(1, rc) << "the stale entry is not served";
    // One successful fetch and two failed ones: a failure is not remembered, so the second request
    // went to the library again.
    EXPECT_EQ(3, Calls("ZB_TagGetAttr"));
    // Code 0 lifts the planted failure.
    m_hooks.HxdTest_FailFunction("ZB_TagGetAttr", 0);
    t_zeltag tag = Attr("AI_2", &rc);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(t0 + 61, tag.cachetime);
}

// The age here is -3600 seconds. A bare "younger than 60" check would accept it and keep serving
// the entry until the clock had caught up, so a negative age has to count as expired too.
TEST_F(Connected, AnEntryFromTheFutureCountsAsExpired)
{
    Connect("hxdapi.dll");
    int rc = -1;
    const int64_t t0 = TestClock::Now();
    Attr("AI_1", &rc);
    TestClock::Now() = t0 - 3600; // the clock was set back an hour
    t_zeltag tag = Attr("AI_1", &rc);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(2, Calls("ZB_TagGetAttr"));
    EXPECT_EQ(t0 - 3600, tag.cachetime);
}

// The planted code 98 is not zero, so taking the library's answer straight as a truth value would
// report a connection.
TEST_F(Connected, AFailingConnectionQueryCountsAsNotConnected)
{
    Connect("hxdapi.dll");
    m_hooks.HxdTest_FailFunction("ZB_IsConnnect", 98);
    EXPECT_FALSE(m_api.IsConnected());
    m_hooks.HxdTest_FailFunction("ZB_IsConnnect", 0);
    EXPECT_TRUE(m_api.IsConnected());
}

TEST_F(Connected, HistoryByTimePresetsEveryRecordAsNoData)
{
    Connect("hxdapi.dll");
    rec_tagval recs[2];
    // The pattern tells preset fields from untouched ones: what the binding writes turns into 0 or
    // ERR_NODATA, the rest stays 0xAB.
    memset(recs, 0xAB, sizeof recs);
    snprintf(recs[0].name, sizeof recs[0].name, "AI_2");
    snprintf(recs[1].name, sizeof recs[1].name, "NOPE");
    ASSERT_EQ(0, m_api.ZB_ReadHis_EX(recs, 17981856000LL, 2));
    EXPECT_EQ(7, recs[0].val.value.i32);
    EXPECT_EQ(0, recs[0].val.status);
    // The library has no such tag and fills nothing in, so what is seen here is the preset alone.
    EXPECT_EQ(0, recs[1].val.value.i64);
    EXPECT_EQ(ERR_NODATA, recs[1].val.status);
    // quality is signed: the byte 0xAB reads as -85 and would not equal the plain literal 171,
    // hence the cast.
    EXPECT_EQ(static_cast<int8_t>(0xAB), recs[1].val.quality) << "only the value and the status are preset";

    // Count 0: the library is asked with 0 and nothing is preset.
    memset(recs, 0xAB, sizeof recs);
    ASSERT_EQ(0, m_api.ZB_ReadHis_EX(recs, 5, 0));
    int64_t args[4];
    // The recorded arguments start with the client handle, then come the record pointer, the time
    // and the count, so 2 and 3 are the last two.
    ASSERT_EQ(4, m_hooks.HxdTest_LastArgs("ZB_ReadHis_EX", args, 4));
    EXPECT_EQ(5, args[2]);
    EXPECT_EQ(0, args[3]);
    EXPECT_EQ(0xAB, recs[0].val.status);
}

// Codes up to 255 are known and fall back to "error code N" where no fixed text exists. From 256
// on the answer is false with an empty text, and the table has cases on both sides of that limit.
TEST(ErrorTexts, FixedTextsReplaceTheFormattedDefault)
{
    struct Case
    {
        unsigned code;
        bool known;
        const char* text;
    };
    const Case kCases[] = {
        {0, true, "error code 0"},
        {2, true, "error code 2"},
        {18, true, "表达式引用变量太多,最多允许4个不同引用标签"},
        {31, true, "没有连接实时数据库!"},
        {67, true, "无数据!"},
        {251, true, "备份服务器，不支持此操作"},
        {255, true, "无此命令!"},
        {256, false, ""},
        {0xFFFFFFFFu, false, ""},
    };
    CHxdApi api;
    for (const Case& c : kCases)
    {
        char out[80];
        // Filled without a terminator, so the comparison below also shows that the text, even the
        // empty one, is terminated by the binding.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(c.known, api.GetErrorText(c.code, out)) << c.code;
        EXPECT_STREQ(c.text, out) << c.code;
    }
    // The texts are GBK in the binary: "错" is 0xB4 0xED.
    char one[80];
    // Literals compiled with the same setting as the binding's texts would match in whatever
    // encoding that is. Comparing two raw bytes pins it to GBK.
    api.GetErrorText(1, one);
    EXPECT_EQ('\xB4', one[0]);
    EXPECT_EQ('\xED', one[1]);
}

} // namespace
