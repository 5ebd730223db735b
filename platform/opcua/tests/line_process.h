// A child process with its standard input and output piped: its output lines
// read on a thread, every wait bounded by a deadline, the process killed in
// the destructor unless it was waited for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class CLineProcess
{
  public:
    CLineProcess() = default;
    ~CLineProcess()
    {
        Kill();
    }
    CLineProcess(const CLineProcess&) = delete;
    CLineProcess& operator=(const CLineProcess&) = delete;

    // Spawns args[0] (searched in PATH when it has no slash) with the rest as
    // its arguments; standard error goes to stderrPath (appended) when given,
    // else stays ours. The lines of an earlier run are dropped.
    bool Start(const std::vector<std::string>& args, const char* stderrPath = nullptr);
    void Kill();          // SIGKILL and reap
    void Signal(int sig); // SIGSTOP, SIGCONT ...
    // Reaps a process that ends by itself; its wait status, -1 if none.
    int Wait();

    // Writes the line and a newline; the bytes written, -1 when not running.
    ssize_t Send(const std::string& line);
    // Waits for an output line that contains every needle; "" at the
    // deadline or at end of output. fromMark looks only after the lines
    // taken by earlier such waits and takes the one found; otherwise every
    // line is looked at and none is taken.
    std::string WaitFor(const std::vector<std::string>& needles, std::chrono::milliseconds deadline,
                        bool fromMark = true);
    std::vector<std::string> Lines();

  private:
    void ReadLoop(int fd);
    // Under m_mutex: the first line from 'from' holding every needle.
    bool FindLocked(const std::vector<std::string>& needles, size_t from, size_t* index) const;

    pid_t m_pid = -1;
    int m_stdin = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
    size_t m_taken = 0;
    bool m_eof = false;
};
