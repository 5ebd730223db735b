// The driver in process against the node-opcua test server: initial values,
// conversions, changes in order, writes of every type, user-name logins.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "e2e_support.h"

namespace
{

const char* const kStamp = "2001-02-03T04:05:06.789Z";
// kStamp in tenths of a second since 1970. Of its .789 seconds 7 tenths remain and 89 ms are
// dropped.
const int64_t kStampTenths = 9811731067LL;

// One server serves every test of this fixture, so node values and recorded write events carry
// over from one test to the next. Tests set the starting values they depend on, or look only at
// the newest events.
class Served : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        s_server = new CTestServer();
        ASSERT_TRUE(s_server->Start({"--bank", "200"}));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    // The value is pasted in as raw JSON, so callers add quotes themselves for texts, dates and
    // 64-bit integers. An empty stamp or status is left out of the command. A failed assertion
    // ends only this helper, and the calling test goes on with the failure recorded.
    static void Set(const std::string& node, const std::string& type, const std::string& value,
                    const std::string& stamp = "", const std::string& status = "")
    {
        std::string f = "\"node\":\"" + node + "\",\"type\":\"" + type + "\",\"value\":" + value;
        if (!stamp.empty())
            f += ",\"sourceTimestamp\":\"" + stamp + "\"";
        if (!status.empty())
            f += ",\"status\":\"" + status + "\"";
        ASSERT_FALSE(s_server->Command("set", f).empty()) << node;
    }
    static CTestServer* s_server;
};
CTestServer* Served::s_server = nullptr;

struct NumCase
{
    const char* tag;
    const char* node;
    const char* csvtype;
    int8_t type;
    int64_t i; // int32 / digital / int64 tags
    double d;  // float32 / float64 tags
};

// Each row is both a line of the tag table and its expected result. Some nodes appear under
// several tag types on purpose: UInt32 holds 4000000000 and is expected whole as int64 and double,
// but as its bit pattern in an int32.
const NumCase kNumeric[] = {
    {"c_bool", "s=Boolean", "digital", TT_DIGITAL, 1, 0},
    {"c_i16", "s=Int16", "digital", TT_DIGITAL, -3, 0},
    {"c_sb", "s=SByte", "int64", TT_INT64, -7, 0},
    {"c_byte", "s=Byte", "int32", TT_INT32, 200, 0},
    {"c_u16", "s=UInt16", "int32", TT_INT32, 65535, 0},
    {"c_u32_64", "s=UInt32", "int64", TT_INT64, 4000000000LL, 0},
    {"c_u32_32", "s=UInt32", "int32", TT_INT32, int32_t(0xEE6B2800u), 0},
    {"c_u32_d", "s=UInt32", "double", TT_FLOAT64, 0, 4e9},
    {"c_i32_f", "s=Int32", "float", TT_FLOAT32, 0, -5.0},
    {"c_i32", "s=Int32", "int32", TT_INT32, -5, 0},
    {"c_i64_32", "s=Int64", "int32", TT_INT32, -2, 0},
    {"c_u64_d", "s=UInt64", "double", TT_FLOAT64, 0, 1.8446744073709552e19},
    {"c_u64_64", "s=UInt64", "int64", TT_INT64, -1, 0},
    {"c_flt", "s=Float", "int32", TT_INT32, -2, 0},
    {"c_dbl", "s=Double", "int32", TT_INT32, 2, 0},
    {"c_dbl_f", "s=Double", "float", TT_FLOAT32, 0, double(2.9f)},
    {"c_dt", "s=DateTime", "int64", TT_INT64, kStampTenths, 0},
    {"c_num", "i=1001", "int32", TT_INT32, 1001, 0},
    {"c_bad", "s=BadStatus", "int32", TT_INT32, 7, 0}, // Bad status: delivered
};

// Starts one driver with convertible, silent and missing tags together, then checks that each
// convertible tag delivers its initial value once, with the tag's type and the server's source
// time.
TEST_F(Served, InitialValuesArriveOnceConvertedAndStamped)
{
    Set("s=Boolean", "Boolean", "true", kStamp);
    Set("s=Int16", "Int16", "-3", kStamp);
    Set("s=SByte", "SByte", "-7", kStamp);
    Set("s=Byte", "Byte", "200", kStamp);
    Set("s=UInt16", "UInt16", "65535", kStamp);
    Set("s=UInt32", "UInt32", "4000000000", kStamp);
    Set("s=Int32", "Int32", "-5", kStamp);
    Set("s=Int64", "Int64", "\"-2\"", kStamp);
    Set("s=UInt64", "UInt64", "\"18446744073709551615\"", kStamp);
    Set("s=Float", "Float", "-2.9", kStamp);
    Set("s=Double", "Double", "2.9", kStamp);
    Set("s=DateTime", "DateTime", std::string("\"") + kStamp + "\"", kStamp);
    Set("i=1001", "Int32", "1001", kStamp);
    Set("s=BadStatus", "Int32", "7", kStamp, "BadSensorFailure");
    Set("s=String", "String", "\"中文\"", kStamp);
    Set("s=ByteString", "ByteString", "\"00ff\"", kStamp);

    std::vector<std::string> rows;
    for (const NumCase& c : kNumeric)
        rows.push_back(std::string(c.tag) + ",1," + c.node + "," + c.csvtype + ",rw");
    // These tags are monitored successfully but must deliver nothing. The text of String999 is
    // refused where that of String998 arrives, and the others hold a byte string, a localized text
    // and an array.
    const char* const kSilent[] = {"c_s999", "c_bs", "c_lt", "c_arr"};
    rows.push_back("c_str,1,s=String,string,rw");
    rows.push_back("c_s998,1,s=String998,string,rw");
    rows.push_back("c_s999,1,s=String999,string,rw");
    rows.push_back("c_bs,1,s=ByteString,blob,rw");
    rows.push_back("c_lt,1,s=LocalizedText,string,rw");
    rows.push_back("c_arr,1,s=Int32Array,int32,rw");
    rows.push_back("m1,1,s=Missing1,int32,rw");
    rows.push_back("m2,1,s=Missing2,int32,rw");
    rows.push_back("m3,1,i=999999,int32,rw");
    const int kBank = 200;
    for (int i = 0; i < kBank; ++i)
        rows.push_back("b" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
    // Only the three tags on missing nodes fail. With 19 numeric rows, 6 text and silent ones, 3
    // missing and 200 bank rows there are 228 in all, so 225 succeed; the silent tags are among
    // them.
    const size_t ok = rows.size() - 3;

    CDriver drv;
    ASSERT_TRUE(drv.Create(s_server->Port(), rows));
    ASSERT_EQ(drv.Start(), 0);
    ASSERT_TRUE(drv.WaitLog("monitor " + std::to_string(ok) + " tags success, 3 tags failed!"));
    drv.rec.Locked([&] {
        EXPECT_EQ(drv.rec.CountLogs("monitor tag 1.s=Missing1 failed!"), 1u);
        EXPECT_EQ(drv.rec.CountLogs("monitor tag 1.s=Missing2 failed!"), 1u);
        EXPECT_EQ(drv.rec.CountLogs("monitor tag 1.i=999999 failed!"), 1u);
        return 0;
    });
    // the items are made inside the connection; it counts as up once that returns
    EXPECT_TRUE(drv.rec.Wait([&] { return drv.Connected(); }, std::chrono::seconds(5)));
    // Holds once every tag that should deliver has at least one record. Silent and missing tags
    // are left out, since waiting for them would run into the deadline.
    auto all = [&] {
        for (const NumCase& c : kNumeric)
            if (drv.rec.ValuesOf(c.tag).empty())
                return false;
        for (int i = 0; i < kBank; ++i)
            if (drv.rec.ValuesOf("b" + std::to_string(i)).empty())
                return false;
        return !drv.rec.ObjectsOf("c_str").empty() && !drv.rec.ObjectsOf("c_s998").empty();
    };
    ASSERT_TRUE(drv.rec.Wait(all));
    // two later changes, a publishing cycle apart: any duplicate of an
    // initial value would have come before them
    Set("s=Int16", "Int16", "9");
    // The next change is made only after this one has arrived, so the server cannot merge the two.
    ASSERT_TRUE(drv.rec.Wait([&] { return drv.rec.ValuesOf("c_i16").size() >= 2; }));
    Set("s=Int16", "Int16", "10");
    ASSERT_TRUE(drv.rec.Wait([&] { return drv.rec.ValuesOf("c_i16").size() >= 3; }));

    // The checks run under the recorder's lock because the driver may still be adding records.
    // They use EXPECT with explicit returns, since the bare return inside ASSERT does not fit a
    // lambda that returns int.
    drv.rec.Locked([&] {
        for (const NumCase& c : kNumeric)
        {
            SCOPED_TRACE(c.tag);
            auto v = drv.rec.ValuesOf(c.tag);
            // This tag also received the two later changes, so its count differs. Its first record
            // is still checked below like the others.
            if (std::string(c.tag) != "c_i16")
            {
                EXPECT_EQ(v.size(), 1u) << "exactly once";
            }
            if (v.empty())
            {
                ADD_FAILURE() << "no value";
                continue;
            }
            const CBaseVal& b = v[0]->val;
            EXPECT_EQ(b.type, c.type);
            EXPECT_EQ(b.time, kStampTenths);
            // Holds for c_bad too: its status on the server is BadSensorFailure, yet its value is
            // delivered with quality 0.
            EXPECT_EQ(b.quality, 0);
            if (c.type == TT_INT64)
            {
                EXPECT_EQ(b.value.i64, c.i);
            }
            else if (c.type == TT_FLOAT32)
            {
                EXPECT_EQ(b.value.f32, static_cast<float>(c.d));
            }
            else if (c.type == TT_FLOAT64)
            {
                EXPECT_EQ(b.value.f64, c.d);
            }
            else
            {
                EXPECT_EQ(b.value.i32, c.i);
            }
        }
        for (int i = 0; i < kBank; ++i)
        {
            auto v = drv.rec.ValuesOf("b" + std::to_string(i));
            EXPECT_EQ(v.size(), 1u) << "b" << i;
            // This test sets no source stamp on the bank nodes, so there is no exact time to
            // compare with.
            EXPECT_GT(v[0]->val.time, 0);
        }
        auto s = drv.rec.ObjectsOf("c_str");
        EXPECT_EQ(s.size(), 1u);
        if (s.empty())
            return 0;
        EXPECT_EQ(s[0]->val.type, TT_STRING);
        // The length counts GBK bytes, two for each of the two characters, not characters or UTF-8
        // bytes.
        EXPECT_EQ(s[0]->val.length, 4);
        EXPECT_EQ(std::string(s[0]->val.data), "\xD6\xD0\xCE\xC4"); // GBK
        EXPECT_EQ(s[0]->val.time, kStampTenths);
        auto l = drv.rec.ObjectsOf("c_s998");
        EXPECT_EQ(l.size(), 1u);
        // The 998 bytes must arrive uncut, which together with c_s999 below pins the limit from
        // both sides.
        EXPECT_EQ(l.empty() ? 0 : l[0]->val.length, 998);
        for (const char* t : kSilent)
        {
            // Both lists are searched, so a value delivered as the wrong kind of record is caught
            // as well.
            EXPECT_TRUE(drv.rec.ValuesOf(t).empty()) << t;
            EXPECT_TRUE(drv.rec.ObjectsOf(t).empty()) << t;
        }
        return 0;
    });
    // The comma after the number is part of the search, so that 225 does not match a longer number
    // starting with the same digits.
    EXPECT_NE(drv.Info().find("\"tags_ok\":" + std::to_string(ok) + ","), std::string::npos) << drv.Info();
    EXPECT_EQ(drv.Stop(), 0);
    EXPECT_FALSE(drv.Connected()) << "a stopped driver is not connected";
}

TEST_F(Served, EveryChangeArrivesInOrderWithItsSourceStamp)
{
    CDriver drv;
    // The nodes are set between Create and Start, so the initial values are known whatever an
    // earlier test left behind.
    ASSERT_TRUE(drv.Create(s_server->Port(), {"o_i,1,s=Int32,int32,rw", "o_s,1,s=String,string,rw"}));
    Set("s=Int32", "Int32", "0");
    Set("s=String", "String", "\"v0\"");
    ASSERT_EQ(drv.Start(), 0);
    // The initial values must be in before the first change. This puts them at index 0 and change
    // k at index k.
    ASSERT_TRUE(drv.rec.Wait([&] { return !drv.rec.ValuesOf("o_i").empty() && !drv.rec.ObjectsOf("o_s").empty(); }));
    const int kChanges = 8;
    // 800 ms apart: more than sampling plus publishing, so that the
    // server's queue of one does not merge two changes
    for (int k = 1; k <= kChanges; ++k)
    {
        char stamp[40];
        // k gives both the seconds and the tenths: k = 3 makes 07:08:03.300, expected as base +
        // 33. This works while k is a single digit.
        snprintf(stamp, sizeof(stamp), "2024-05-06T07:08:%02d.%d00Z", k, k);
        Set("s=Int32", "Int32", std::to_string(k * 11), stamp);
        Set("s=String", "String", "\"v" + std::to_string(k) + "\"", stamp);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    ASSERT_TRUE(drv.rec.Wait([&] {
        return drv.rec.ValuesOf("o_i").size() >= kChanges + 1 && drv.rec.ObjectsOf("o_s").size() >= kChanges + 1;
    }));
    const int64_t base = 17149792800LL; // 2024-05-06T07:08:00Z in tenths
    drv.rec.Locked([&] {
        auto v = drv.rec.ValuesOf("o_i");
        auto s = drv.rec.ObjectsOf("o_s");
        EXPECT_EQ(v.size(), size_t(kChanges + 1));
        EXPECT_EQ(s.size(), size_t(kChanges + 1));
        // The extra bounds keep the indexing valid when one of the size checks above has already
        // failed.
        for (int k = 1; k <= kChanges && k < int(v.size()) && k < int(s.size()); ++k)
        {
            EXPECT_EQ(v[k]->val.value.i32, k * 11);
            EXPECT_EQ(v[k]->val.time, base + k * 10 + k);
            EXPECT_EQ(std::string(s[k]->val.data), "v" + std::to_string(k));
            EXPECT_EQ(s[k]->val.time, base + k * 10 + k);
        }
        return 0;
    });
}

TEST_F(Served, WritesOfEveryTypeReachTheServer)
{
    CDriver drv;
    // The part after the colon in a type selects the OPC UA type used for writing, so an int tag
    // can feed a Byte or UInt16 node. The last row shares the Int32 node but is read-only.
    ASSERT_TRUE(drv.Create(s_server->Port(), {
                                                 "w_i32,1,s=Int32,int32,rw",
                                                 "w_byte,1,s=Byte,int:byte,w",
                                                 "w_sb,1,s=SByte,int:char,w",
                                                 "w_i16,1,s=Int16,int:short,w",
                                                 "w_u16,1,s=UInt16,int:word,w",
                                                 "w_u32,1,s=UInt32,int:dword,w",
                                                 "w_flt,1,s=Float,float,w",
                                                 "w_dbl,1,s=Double,double,w",
                                                 "w_i64,1,s=Int64,int64,w",
                                                 "w_u64,1,s=UInt64,int64:uint64,w",
                                                 "w_num,1,i=1001,int32,w",
                                                 "w_str,1,s=String,string,w",
                                                 "w_bs,1,s=ByteString,blob,w",
                                                 "w_ro,1,s=Int32,int32,r",
                                             }));
    ASSERT_EQ(drv.Start(), 0);
    ASSERT_TRUE(drv.WaitLog("monitor 14 tags success, 0 tags failed!"));
    struct Case
    {
        const char* tag;
        int8_t type;
        t_value8 value;
        const char* node;
        const char* dataType;
        const char* expect;
    };
    // The expected text is the JSON the server reports, with 64-bit integers in quotes. 300 sent
    // to a Byte keeps its low byte, 44, and -1 sent to a UInt32 becomes 4294967295. w_i16 sends a
    // digital record to an int tag, which needs no conversion.
    const Case kCases[] = {
        {"w_i32", TT_INT32, V32(42), "s=Int32", "Int32", "42"},
        {"w_byte", TT_INT32, V32(300), "s=Byte", "Byte", "44"},
        {"w_sb", TT_INT32, V32(-5), "s=SByte", "SByte", "-5"},
        {"w_i16", TT_DIGITAL, V32(-300), "s=Int16", "Int16", "-300"},
        {"w_u16", TT_INT32, V32(65535), "s=UInt16", "UInt16", "65535"},
        {"w_u32", TT_INT32, V32(-1), "s=UInt32", "UInt32", "4294967295"},
        {"w_flt", TT_FLOAT32, VF(1.5f), "s=Float", "Float", "1.5"},
        {"w_dbl", TT_FLOAT64, VD(2.25), "s=Double", "Double", "2.25"},
        {"w_i64", TT_INT64, V64(-9), "s=Int64", "Int64", "\"-9\""},
        {"w_u64", TT_INT64, V64(-1), "s=UInt64", "UInt64", "\"18446744073709551615\""},
        {"w_num", TT_FLOAT64, VD(12.7), "i=1001", "Int32", "12"}, // converted to the tag's int32
    };
    // A result of 0 means the write was accepted, not that the server has it. The arrivals are
    // therefore awaited in a second loop.
    for (const Case& c : kCases)
        ASSERT_EQ(drv.WriteVal(c.tag, c.type, c.value), 0) << c.tag;
    for (const Case& c : kCases)
    {
        // The closing brace ends the value, so an expected 42 cannot match a longer number such as
        // 421.
        std::string want =
            std::string("\"node\":\"") + c.node + "\",\"dataType\":\"" + c.dataType + "\",\"value\":" + c.expect + "}";
        EXPECT_FALSE(s_server->WaitFor({"\"ev\":\"write\"", want}, std::chrono::seconds(20)).empty()) << want;
    }
    // GBK from the host arrives as UTF-8; a blob with its exact bytes
    ASSERT_EQ(drv.WriteObj("w_str", TT_STRING, "\xD6\xD0\xCE\xC4 ok"), 0);
    // The length is given explicitly because the first byte is 0 and would end the string at once
    // if it were measured.
    ASSERT_EQ(drv.WriteObj("w_bs", TT_BLOB, std::string("\x00\xff\x10", 3)), 0);
    EXPECT_FALSE(
        s_server
            ->WaitFor({"\"node\":\"s=String\",\"dataType\":\"String\",\"value\":\"中文 ok\""}, std::chrono::seconds(20))
            .empty());
    EXPECT_FALSE(s_server
                     ->WaitFor({"\"node\":\"s=ByteString\",\"dataType\":\"ByteString\",\"value\":\"00ff10\""},
                               std::chrono::seconds(20))
                     .empty());
    // The missing write access is reported by the call itself, so nothing has to be awaited from
    // the server.
    EXPECT_EQ(drv.WriteVal("w_ro", TT_INT32, V32(1)), 2) << "not writable";
    ASSERT_TRUE(drv.WaitLog("Write object tag s=ByteString success"));
    drv.rec.Locked([&] {
        EXPECT_EQ(drv.rec.CountLogs("Write opcua value tag s=Byte success"), 1u);
        // This line names the tag, while the success lines name the node.
        EXPECT_EQ(drv.rec.CountLogs("Write HXD value tag w_ro failed, no write access"), 1u);
        return 0;
    });
}

// Sends GBK texts, one of them malformed, and checks that valid ones reach the server as UTF-8 and
// the malformed one is not written at all.
TEST_F(Served, TextWritesAreAlwaysConvertedFromGbk)
{
    CDriver drv;
    ASSERT_TRUE(drv.Create(s_server->Port(), {"t_str,1,s=String,string,rw"}));
    ASSERT_EQ(drv.Start(), 0);
    ASSERT_TRUE(drv.WaitLog("monitor 1 tags success, 0 tags failed!"));
    struct Case
    {
        const char* gbk;
        const char* utf8; // nullptr: refused
    };
    // CB B5 is also a valid UTF-8 pair (U+02F5); 81 20 is no GBK character
    const Case kCases[] = {
        {"\xCB\xB5", "说"},
        {"A\xCB\xB5-\xD6\xD0\xCE\xC4 ok 7", "A说-中文 ok 7"},
        {"x\x81 y", nullptr},
        {"plain", "plain"},
    };
    // Serves as the line count to wait for, so that a further refused case would wait for a new
    // line and not match an old one.
    int refused = 0;
    for (const Case& c : kCases)
    {
        // Even the malformed text is accepted by the call; its refusal shows only in the log.
        ASSERT_EQ(drv.WriteObj("t_str", TT_STRING, c.gbk), 0) << c.gbk;
        if (!c.utf8)
        {
            ++refused;
            ASSERT_TRUE(drv.WaitLog("Write object tag s=String failed, text is not GBK", refused));
            continue;
        }
        ASSERT_FALSE(
            s_server
                ->WaitFor({"\"ev\":\"write\"", std::string("\"value\":\"") + c.utf8 + "\""}, std::chrono::seconds(20))
                .empty())
            << c.utf8;
        // Reads the node back as well, to see that the text was stored and not merely reported in
        // a write event.
        std::string got = s_server->Command("get", "\"node\":\"s=String\"");
        EXPECT_NE(got.find(std::string("\"value\":\"") + c.utf8 + "\""), std::string::npos) << got;
    }
    // Includes texts written by earlier tests on the shared server, which is why the check looks
    // for a mark and not for an exact list.
    std::vector<std::string> all = WrittenValues(*s_server, "s=String");
    for (const auto& v : all)
        EXPECT_EQ(v.find('y'), std::string::npos) << "the refused text was written: " << v;
    // the server reports a write before it answers: the line follows the answer
    ASSERT_TRUE(drv.WaitLog("Write object tag s=String success", 3));
    drv.rec.Locked([&] {
        EXPECT_EQ(drv.rec.CountLogs("Write object tag s=String success"), 3u);
        return 0;
    });
}

TEST_F(Served, QueuedWritesDrainTenPerPass)
{
    CDriver drv;
    ASSERT_TRUE(drv.Create(s_server->Port(), {"q_i32,1,s=Int32,int32,rw"}));
    // Queued before Start, so all 25 writes are waiting when the connection comes up and can be
    // drained in full passes.
    for (int i = 1; i <= 25; ++i)
        ASSERT_EQ(drv.WriteVal("q_i32", TT_INT32, V32(1000 + i)), 0);
    ASSERT_EQ(drv.Start(), 0);
    // 1025 is the last value queued, so once it has arrived the earlier ones should have been
    // written too.
    ASSERT_FALSE(s_server->WaitFor({"\"node\":\"s=Int32\"", "\"value\":1025}"}, std::chrono::seconds(30)).empty());
    std::vector<std::string> got = WrittenValues(*s_server, "s=Int32");
    // Earlier tests may have written to the same node, so only the newest 25 events are compared.
    // The minimum keeps the iterator from moving before the start when fewer have arrived.
    std::vector<std::string> tail(got.end() - std::min<size_t>(got.size(), 25), got.end());
    std::vector<std::string> want;
    for (int i = 1; i <= 25; ++i)
        want.push_back(std::to_string(1000 + i));
    EXPECT_EQ(tail, want) << "oldest first";
    // The spelling "vaule" must match the driver's log text. Usually the last series has 5 writes;
    // if the series were split differently, three logged series are accepted instead.
    ASSERT_TRUE(drv.WaitLog("Write opcua 5 vaule tags", 1, std::chrono::seconds(10)) ||
                drv.WaitLog("vaule tags", 3, std::chrono::seconds(1)));
    drv.rec.Locked([&] {
        std::vector<int> counts;
        bool budget = false;
        for (const auto& l : drv.rec.logs)
        {
            int n = 0, ms = 0;
            // Both numbers must be read for a line to count, so other log lines are skipped. From
            // each series line the size and the duration are taken.
            if (sscanf(l.text.c_str(), "Write opcua %d vaule tags, use time %d ms", &n, &ms) == 2)
            {
                counts.push_back(n);
                // A series that took over 100 ms may have ended on time and not on count, which
                // makes the exact split unpredictable.
                budget = budget || ms > 100;
            }
        }
        int sum = 0;
        for (int n : counts)
        {
            // The limit of 10 and the total of 25 hold however the series were split; only the
            // exact 10, 10, 5 depends on timing.
            EXPECT_LE(n, 10);
            sum += n;
        }
        EXPECT_EQ(sum, 25);
        if (!budget) // a slow (instrumented) build may end a series on its time budget
        {
            EXPECT_EQ(counts, (std::vector<int>{10, 10, 5}));
        }
        return 0;
    });
}

// Monitors 2102 tags on a server of its own, as the shared one is started with only 200 bank
// nodes, and checks that results and values stay matched to their tags.
TEST(Monitor, ItemsCreatedInBatchesKeepEveryTagsOwnResult)
{
    // more than one request's worth, with failures in the first and last
    CTestServer server;
    ASSERT_TRUE(server.Start({"--bank", "2100"}));
    std::vector<std::string> rows;
    for (int i = 0; i < 2100; ++i)
        rows.push_back("m" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
    // The server has no nodes with these names. They must be reported by name without disturbing
    // the 2100 good tags before them.
    rows.push_back("gone1,1,s=Gone.1,int32,r");
    rows.push_back("gone2,1,s=Gone.2,int32,r");
    CDriver drv;
    ASSERT_TRUE(drv.Create(server.Port(), rows));
    ASSERT_EQ(drv.Start(), 0);
    ASSERT_TRUE(drv.WaitLog("monitor 2100 tags success, 2 tags failed!", 1, std::chrono::seconds(60)));
    ASSERT_TRUE(drv.rec.Wait(
        [&] {
            // Counts distinct names, so that a second value for one tag cannot stand in for a tag
            // that has none.
            std::set<std::string> names;
            for (const auto& v : drv.rec.values)
                names.insert(v.name);
            return names.size() == 2100;
        },
        std::chrono::seconds(60)))
        << "every item's initial value";
    drv.rec.Locked([&] {
        EXPECT_EQ(drv.rec.CountLogs("monitor tag 1.s=Gone.1 failed!"), 1u);
        EXPECT_EQ(drv.rec.CountLogs("monitor tag 1.s=Gone.2 failed!"), 1u);
        std::map<std::string, int> firsts;
        for (const auto& v : drv.rec.values)
            ++firsts[v.name];
        // A value assigned to the wrong tag would also show here, as a name that occurs twice.
        for (const auto& f : firsts)
            EXPECT_EQ(f.second, 1) << f.first << ": one initial value, mapped to its own tag";
        return 0;
    });
    EXPECT_NE(drv.Info().find("\"tags_ok\":2100,"), std::string::npos) << drv.Info();
}

// Counts the values callbacks and those made on a thread it was told to watch.
struct CThreadWatch
{
    // Guards the counters and gone, which the callbacks and the test thread both use. host is set
    // before the first driver is created and does not change after that.
    std::mutex mutex;
    std::thread::id host;
    size_t calls = 0;
    size_t onHost = 0;
    bool gone = false;
    size_t afterGone = 0;

    static int OnValues(rec_tagval*, int, void* user)
    {
        auto* self = static_cast<CThreadWatch*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->calls;
        // The comparison adds 1 or 0, so onHost counts the callbacks made on the host's own
        // thread.
        self->onHost += std::this_thread::get_id() == self->host;
        // Counts the callbacks that come in while gone is set, that is, after destroy has
        // returned.
        self->afterGone += self->gone;
        return 0;
    }
    size_t Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// Keeps values flowing while the host thread stops, restarts and destroys the driver, over four
// rounds. No callback may run on the host thread or arrive after destroy has returned.
TEST(Worker, HostCallbacksRunOnlyOnTheWorkerWhileTheHostStopsAndDestroys)
{
    CTestServer server;
    // The bank values keep changing, so callbacks are likely to be under way when stop and destroy
    // are called.
    ASSERT_TRUE(server.Start({"--bank", "100", "--bank-change-ms", "20"}));
    std::vector<std::string> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back("f" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
    // Uses the folder directly instead of CDriver, because the values callback here is the watch's
    // own and the log and object callbacks are null.
    CTempDir dir;
    std::string ini = dir.Config(server.Port(), rows);
    CThreadWatch watch;
    watch.host = std::this_thread::get_id();
    // Polls with a deadline, since the watch has nothing to signal on. The count is read once more
    // at the end, so calls that arrive during the last sleep still count.
    auto waitCalls = [&](size_t n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (watch.Calls() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return watch.Calls() >= n;
    };
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        int h = Lib().create("watch", ini.c_str(), nullptr, nullptr, &CThreadWatch::OnValues, &watch, nullptr, nullptr,
                             0, 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(Lib().start(h), 0);
        // Asks for 150 calls beyond the present count, so calls from earlier rounds or from before
        // the restart do not satisfy it.
        ASSERT_TRUE(waitCalls(watch.Calls() + 150)) << "values flow";
        ASSERT_EQ(Lib().stop(h), 0); // the session closes while changes keep coming
        ASSERT_EQ(Lib().start(h), 0);
        ASSERT_TRUE(waitCalls(watch.Calls() + 150));
        // Called on a running driver with no stop before it, so destroy has to end the callbacks
        // by itself.
        Lib().destroy(h);
        {
            // Set only after destroy has returned. A callback that was still waiting for this lock
            // would find gone set and be counted as late.
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.gone = true;
        }
        {
            // The lock is released and taken again so that such a late callback gets a chance to
            // run before gone is cleared for the next round.
            std::lock_guard<std::mutex> lock(watch.mutex);
            EXPECT_EQ(watch.onHost, 0u) << "a values callback ran inside the host's call";
            watch.gone = false;
        }
    }
    std::lock_guard<std::mutex> lock(watch.mutex);
    EXPECT_EQ(watch.afterGone, 0u) << "a values callback after destroy returned";
}

// The parameter is the user policy the server is started with, so each login test runs once per
// policy.
class Login : public testing::TestWithParam<const char*>
{
};

// Runs one driver with the right password and one with a wrong one against a server that refuses
// anonymous sessions, then searches the logs of both for the password.
TEST_P(Login, UserNameSessionWithoutThePasswordInAnyLogLine)
{
    const std::string pass = "pw-Secret-77";
    CTestServer server;
    ASSERT_TRUE(server.Start({"--anonymous", "0", "--user", "op", "--pass", pass, "--user-policy", GetParam()}));
    CDriver good;
    ASSERT_TRUE(good.Create(server.Port(), {"u_i32,1,s=Int32,int32,rw"}, "user=op\npswd=" + pass + "\n"));
    ASSERT_EQ(good.Start(), 0);
    ASSERT_TRUE(good.WaitLog("monitor 1 tags success, 0 tags failed!"));
    ASSERT_TRUE(good.rec.Wait([&] { return !good.rec.ValuesOf("u_i32").empty(); }));
    EXPECT_TRUE(good.Connected());

    CDriver bad;
    // The wrong password contains the right one, so a single search text finds either of them in a
    // log line.
    ASSERT_TRUE(bad.Create(server.Port(), {"u_i32,1,s=Int32,int32,rw"}, "user=op\npswd=wrong-" + pass + "\n"));
    ASSERT_EQ(bad.Start(), 0);
    ASSERT_TRUE(bad.WaitLog("Not connected. Retrying to connect in 1 second"));
    // it keeps retrying about once a second, logging the series once
    ASSERT_FALSE(server.WaitFor({"\"ev\":\"login\"", "\"ok\":false"}, std::chrono::seconds(20)).empty());
    ASSERT_FALSE(server.WaitFor({"\"ev\":\"login\"", "\"ok\":false"}, std::chrono::seconds(20)).empty());
    EXPECT_FALSE(bad.Connected());
    // Stopped before the statistics are read, so no further login attempt of this driver can
    // change the session count.
    bad.Stop();
    std::string stats = server.Command("stats");
    // The one session left is that of the good driver, which is still connected. The comma keeps 1
    // from matching 10 or more.
    EXPECT_NE(stats.find("\"sessions\":1,"), std::string::npos) << "refused sessions are not left open: " << stats;
    for (CDriver* d : {&good, &bad})
        d->rec.Locked([&] {
            // The good driver must not log the message at all, and the bad one exactly once in
            // spite of its repeated attempts.
            EXPECT_EQ(d->rec.CountLogs("Not connected"), d == &bad ? 1u : 0u);
            for (const auto& l : d->rec.logs)
                EXPECT_EQ(l.text.find(pass), std::string::npos) << l.text;
            return 0;
        });
}

// Each name is handed unchanged to the server's --user-policy option, and each run starts a server
// of its own.
INSTANTIATE_TEST_SUITE_P(Policies, Login, testing::Values("unsecure", "encrypted"));

} // namespace
