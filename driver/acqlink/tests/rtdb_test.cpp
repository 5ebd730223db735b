// The driver under the stand-in database server: JSON lines out, commands in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "drv_fixture.h"
#include "line_process.h"
#include "test_server.h"

namespace
{

// The stand-in as a child process with its standard input and output piped.
class CHost
{
  public:
    bool Start(const std::vector<std::string>& args)
    {
        // The program and the driver library come first, then the arguments of the test.
        std::vector<std::string> all = {RTDB_EXE, "--lib", ACQLINK_SO};
        all.insert(all.end(), args.begin(), args.end());
        return m_process.Start(all);
    }
    void Send(const std::string& line)
    {
        // The expected count is one more than the text because the line end is sent too. A failed
        // ASSERT leaves only this function; the test goes on.
        ASSERT_EQ(m_process.Send(line), ssize_t(line.size() + 1));
    }
    // The first line holding every needle; "" at the deadline.
    std::string WaitFor(const std::vector<std::string>& needles, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        return m_process.WaitFor(needles, limit, false);
    }
    int Exit()
    {
        // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS.
        return m_process.Wait();
    }

  private:
    CLineProcess m_process;
};

TEST(StandIn, RunsAnInstancePrintsRecordsAndTakesWrites)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({}));
    // Set before the host starts, so the text arrives as the initial value of the tag.
    ASSERT_FALSE(server.Command("set", "\"node\":\"s=String\",\"value\":\"中文\"").empty());
    CTempDir dir;
    // The server has no node named Nope, so one of the three tags fails while the other two must
    // keep working.
    std::string ini =
        dir.Config(server.Port(), {"h_i32,1,s=Int32,int32,rw", "h_str,1,s=String,string,rw", "h_x,1,s=Nope,int32,r"});
    CHost host;
    ASSERT_TRUE(host.Start({"plant", ini}));
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"re\"", "\"cmd\":\"create\"", "\"rc\":1"}).empty());
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"log\"", "\"text\":\"monitor 2 tags success, 1 tags failed!\""}).empty());
    // 2 is the type code of an int32 tag here; the write command below passes the same code.
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"val\"", "\"name\":\"h_i32\"", "\"type\":2"}).empty());
    // The host prints the text as UTF-8, while hex shows the bytes the driver delivered: d6d0 and
    // cec4 are the same two characters in GBK.
    EXPECT_FALSE(
        host.WaitFor({"\"ev\":\"obj\"", "\"name\":\"h_str\"", "\"text\":\"中文\"", "\"hex\":\"d6d0cec4\""}).empty());

    host.Send("write plant h_i32 2 -77");
    // A result of 0 says only that the driver took the write; the line from the server below shows
    // that it was carried out.
    EXPECT_FALSE(host.WaitFor({"\"cmd\":\"write\"", "\"rc\":0"}).empty());
    EXPECT_FALSE(
        server.WaitFor({"\"ev\":\"write\"", "\"node\":\"s=Int32\"", "\"value\":-77}"}, std::chrono::seconds(20))
            .empty());
    // The value is the rest of the line, so the space before the last letter belongs to it. It has
    // to reach the server in UTF-8.
    host.Send("writeobj plant h_str 6 text 汉字 a");
    EXPECT_FALSE(
        server.WaitFor({"\"ev\":\"write\"", "\"node\":\"s=String\"", "\"value\":\"汉字 a\""}, std::chrono::seconds(20))
            .empty());
    // The name is among the needles because the earlier write has left a reply line of its own.
    host.Send("write plant h_x 2 1");
    EXPECT_FALSE(host.WaitFor({"\"cmd\":\"write\"", "\"name\":\"h_x\"", "\"rc\":2"}).empty());
    host.Send("info plant");
    // The information is JSON text inside a JSON line, so its quotes appear escaped in the output.
    EXPECT_FALSE(
        host.WaitFor({"\"cmd\":\"info\"", "\\\"status\\\":\\\"running\\\",\\\"tags_ok\\\":2,\\\"tags_all\\\":3"})
            .empty());
    host.Send("tagsex plant");
    // The tag that could not be monitored is still listed, with the access from its row.
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"tag\"", "\"name\":\"h_x\"", "\"access\":1"}).empty());
    host.Send("quit");
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"bye\""}).empty());
    int status = host.Exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
