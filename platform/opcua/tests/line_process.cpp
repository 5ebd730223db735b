/*
 * Runs a child process with pipes on its standard input and output and turns its output into a
 * list of lines that callers can wait on. Start spawns the child and launches a reader thread;
 * that thread appends complete lines under m_mutex and signals m_cv, which is what WaitFor sleeps
 * on. m_taken marks how far earlier waits have consumed the list. The process id and the input
 * descriptor are not covered by the mutex, so the controlling calls belong on one thread.
 */
#include "line_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool CLineProcess::Start(const std::vector<std::string>& args, const char* stderrPath)
{
    Kill();
    if (args.empty())
        return false;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    // The spawn call wants mutable char pointers, so they point into the local copy. The copy must
    // not change size after this loop, or the pointers would dangle.
    for (auto& a : copy)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting our pipe ends. If it held the write end of its
    // own input, it would not see end of file when we close ours. The dup2 actions below give it
    // descriptors 0 and 1 without that flag.
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (pipe2(out, O_CLOEXEC) != 0)
    {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    if (stderrPath)
        posix_spawn_file_actions_addopen(&fa, 2, stderrPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The child has its own copies by now. Keeping out[1] open here would stop ReadLoop from
    // reaching end of file, and the join in Kill would hang.
    close(in[0]);
    close(out[1]);
    if (rc != 0)
    {
        close(in[1]);
        close(out[0]);
        return false;
    }
    m_pid = pid;
    m_stdin = in[1];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
        m_taken = 0;
        m_eof = false;
    }
    m_reader = std::thread(&CLineProcess::ReadLoop, this, out[0]);
    return true;
}

void CLineProcess::ReadLoop(int fd)
{
    std::string partial;
    char buf[4096];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0)
            break;
        partial.append(buf, (size_t)n);
        size_t nl;
        // One read may hold several lines or part of one: "ab\ncd" publishes "ab" and keeps "cd"
        // for the next read. Text after the last newline is not published at end of output.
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
}

void CLineProcess::Kill()
{
    if (m_pid > 0)
    {
        // a stopped process is woken first so that it can be reaped at once
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_stdin >= 0)
    {
        close(m_stdin);
        m_stdin = -1;
    }
    // This also runs when Wait has already reaped the child, because a std::thread that is still
    // joinable may be neither destroyed nor assigned over by the next Start.
    if (m_reader.joinable())
        m_reader.join();
}

void CLineProcess::Signal(int sig)
{
    if (m_pid > 0)
        kill(m_pid, sig);
}

int CLineProcess::Wait()
{
    if (m_pid <= 0)
        return -1;
    int status = -1;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

ssize_t CLineProcess::Send(const std::string& line)
{
    if (m_stdin < 0)
        return -1;
    std::string l = line + "\n";
    return write(m_stdin, l.data(), l.size());
}

bool CLineProcess::FindLocked(const std::vector<std::string>& needles, size_t from, size_t* index) const
{
    for (size_t i = from; i < m_lines.size(); i++)
    {
        bool all = true;
        for (const auto& n : needles)
            all = all && m_lines[i].find(n) != std::string::npos;
        if (all)
        {
            *index = i;
            return true;
        }
    }
    return false;
}

std::string CLineProcess::WaitFor(const std::vector<std::string>& needles, std::chrono::milliseconds deadline,
                                  bool fromMark)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The end time is fixed once, so wake-ups for lines that do not match cannot stretch the wait.
    auto until = std::chrono::steady_clock::now() + deadline;
    size_t from = fromMark ? m_taken : 0;
    size_t found = 0;
    for (;;)
    {
        if (FindLocked(needles, from, &found))
            break;
        if (m_eof || m_cv.wait_until(lock, until) == std::cv_status::timeout)
        {
            // one last look after the wake-up
            if (!FindLocked(needles, from, &found))
                return "";
            break;
        }
    }
    // The mark moves past the match, so skipped lines count as taken too: with m_taken at 3 and a
    // match at index 5, the next marked wait starts at 6.
    if (fromMark)
        m_taken = found + 1;
    return m_lines[found];
}

std::vector<std::string> CLineProcess::Lines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}
