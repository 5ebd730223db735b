// The driver under the stand-in database server: JSON lines out, commands in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "drv_fixture.h"
#include "test_server.h"

extern char** environ;

namespace
{

// The stand-in as a child process with its standard input and output piped.
class CHost
{
  public:
    ~CHost()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0)
            close(m_in);
        if (m_reader.joinable())
            m_reader.join();
    }
    bool Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {RTDB_EXE, "--lib", ACQLINK_SO};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC))
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        int rc = posix_spawn(&m_pid, RTDB_EXE, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_reader = std::thread([this, fd = out[0]] {
            std::string partial;
            char buf[4096];
            ssize_t n;
            while ((n = read(fd, buf, sizeof(buf))) > 0)
            {
                partial.append(buf, size_t(n));
                size_t nl;
                while ((nl = partial.find('\n')) != std::string::npos)
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_lines.push_back(partial.substr(0, nl));
                    partial.erase(0, nl + 1);
                    m_cv.notify_all();
                }
            }
            close(fd);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_eof = true;
            m_cv.notify_all();
        });
        return rc == 0;
    }
    void Send(const std::string& line)
    {
        std::string l = line + "\n";
        ASSERT_EQ(write(m_in, l.data(), l.size()), ssize_t(l.size()));
    }
    // The first line holding every needle; "" at the deadline.
    std::string WaitFor(const std::vector<std::string>& needles, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::string found;
        m_cv.wait_for(lock, limit, [&] {
            for (const auto& l : m_lines)
            {
                bool all = true;
                for (const auto& n : needles)
                    all = all && l.find(n) != std::string::npos;
                if (all)
                {
                    found = l;
                    return true;
                }
            }
            return m_eof;
        });
        return found;
    }
    int Exit()
    {
        int status = -1;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

  private:
    pid_t m_pid = -1;
    int m_in = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
    bool m_eof = false;
};

TEST(StandIn, RunsAnInstancePrintsRecordsAndTakesWrites)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({}));
    ASSERT_FALSE(server.Command("set", "\"node\":\"s=String\",\"value\":\"中文\"").empty());
    CTempDir dir;
    std::string ini =
        dir.Config(server.Port(), {"h_i32,1,s=Int32,int32,rw", "h_str,1,s=String,string,rw", "h_x,1,s=Nope,int32,r"});
    CHost host;
    ASSERT_TRUE(host.Start({"plant", ini}));
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"re\"", "\"cmd\":\"create\"", "\"rc\":1"}).empty());
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"log\"", "\"text\":\"monitor 2 tags success, 1 tags failed!\""}).empty());
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"val\"", "\"name\":\"h_i32\"", "\"type\":2"}).empty());
    EXPECT_FALSE(
        host.WaitFor({"\"ev\":\"obj\"", "\"name\":\"h_str\"", "\"text\":\"中文\"", "\"hex\":\"d6d0cec4\""}).empty());

    host.Send("write plant h_i32 2 -77");
    EXPECT_FALSE(host.WaitFor({"\"cmd\":\"write\"", "\"rc\":0"}).empty());
    EXPECT_FALSE(
        server.WaitFor({"\"ev\":\"write\"", "\"node\":\"s=Int32\"", "\"value\":-77}"}, std::chrono::seconds(20))
            .empty());
    host.Send("writeobj plant h_str 6 text 汉字 a");
    EXPECT_FALSE(
        server.WaitFor({"\"ev\":\"write\"", "\"node\":\"s=String\"", "\"value\":\"汉字 a\""}, std::chrono::seconds(20))
            .empty());
    host.Send("write plant h_x 2 1");
    EXPECT_FALSE(host.WaitFor({"\"cmd\":\"write\"", "\"name\":\"h_x\"", "\"rc\":2"}).empty());
    host.Send("info plant");
    EXPECT_FALSE(
        host.WaitFor({"\"cmd\":\"info\"", "\\\"status\\\":\\\"running\\\",\\\"tags_ok\\\":2,\\\"tags_all\\\":3"})
            .empty());
    host.Send("tagsex plant");
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"tag\"", "\"name\":\"h_x\"", "\"access\":1"}).empty());
    host.Send("quit");
    EXPECT_FALSE(host.WaitFor({"\"ev\":\"bye\""}).empty());
    int status = host.Exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
