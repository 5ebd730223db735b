// Worker-thread base. The starter and the thread talk only through the
// running and stop words and the join.
#pragma once

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include <atomic>

namespace wz
{

// Optional wake-up of a worker, owned by whoever attaches it.
struct event
{
    bool signalled;
    bool manual_reset;
    pthread_mutex_t mutex;
    pthread_cond_t cond;

    explicit event(bool manual = false);
    ~event();
    event(const event&) = delete;
    event& operator=(const event&) = delete;

    void set();
    void reset();
    // True when signalled within ms milliseconds; an automatic event is
    // cleared by the wait that sees it.
    bool wait(int ms);
};

class cThread
{
  public:
    using job_fn = bool (*)(void* user);

    cThread();
    // A derived class whose thread uses its members must call Stop() in its
    // own destructor; this one only stops a thread still left running.
    virtual ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    virtual int OnStart()
    {
        return 1;
    }
    virtual void OnStop()
    {
    }
    virtual void dojob();
    virtual void On100msTimer()
    {
    }

    static void* ThreadProcess(void* thread);

    // Starts the thread on ThreadProcess (stack 0 = the system's default);
    // true when it runs afterwards.
    bool Start(size_t stack = 0);
    // Sets stop, polls running every 100 ms until it clears, and joins.
    void Stop();
    bool IsRunning() const
    {
        return m_running.load() != 0;
    }

    void SetEvent(event* ev)
    {
        m_event = ev;
    }
    void SetJob(job_fn job, void* user)
    {
        m_job = job;
        m_user = user;
    }

  protected:
    std::atomic<uint32_t> m_pass; // cleared at the start of every pass
    uint32_t m_reserved;
    std::atomic<uint32_t> m_running;
    std::atomic<int32_t> m_stop;
    pthread_t m_tid; // 0 while no thread exists
    event* m_event;
    void* m_user;
    job_fn m_job;
};

} // namespace wz
