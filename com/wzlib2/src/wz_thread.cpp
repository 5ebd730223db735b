#include "wz_thread.h"

#include <errno.h>
#include <time.h>

namespace wz
{

namespace
{

void sleep_ms(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
    {
    }
}

} // namespace

event::event(bool manual) : signalled(false), manual_reset(manual)
{
    pthread_mutex_init(&mutex, nullptr);
    // waits are measured on the monotonic clock: a change of the wall clock
    // does not stretch them
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&cond, &attr);
    pthread_condattr_destroy(&attr);
}

event::~event()
{
    pthread_cond_destroy(&cond);
    pthread_mutex_destroy(&mutex);
}

void event::set()
{
    pthread_mutex_lock(&mutex);
    signalled = true;
    pthread_cond_broadcast(&cond);
    pthread_mutex_unlock(&mutex);
}

void event::reset()
{
    pthread_mutex_lock(&mutex);
    signalled = false;
    pthread_mutex_unlock(&mutex);
}

bool event::wait(int ms)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&mutex);
    while (!signalled)
    {
        if (pthread_cond_timedwait(&cond, &mutex, &deadline) == ETIMEDOUT)
            break;
    }
    bool got = signalled;
    if (got && !manual_reset)
        signalled = false;
    pthread_mutex_unlock(&mutex);
    return got;
}

cThread::cThread()
    : m_pass(0), m_reserved(0), m_running(0), m_stop(0), m_tid(0), m_event(nullptr), m_user(nullptr), m_job(nullptr)
{
}

cThread::~cThread()
{
    Stop();
}

void cThread::dojob()
{
    sleep_ms(100);
}

void* cThread::ThreadProcess(void* thread)
{
    auto* self = static_cast<cThread*>(thread);
    self->OnStart();
    // stop is cleared by the starter before the thread exists: a stop
    // requested right after the start must not be lost
    self->m_running.store(1);
    while (self->m_stop.load() == 0)
    {
        self->m_pass.store(0);
        bool run = true;
        if (self->m_event)
            run = self->m_event->wait(200);
        if (run)
        {
            if (self->m_job)
            {
                if (!self->m_job(self->m_user))
                    break;
            }
            else
            {
                self->dojob();
            }
        }
        if (self->m_event)
            self->On100msTimer();
    }
    self->OnStop();
    self->m_running.store(0);
    self->m_stop.store(0);
    return nullptr;
}

bool cThread::Start(size_t stack)
{
    if (m_running.load())
        return true;
    if (m_tid)
    {
        // the thread ended by itself (its job said so); collect it first
        pthread_join(m_tid, nullptr);
        m_tid = 0;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stack)
        pthread_attr_setstacksize(&attr, stack);
    // running is raised here, not only by the thread, so that a Stop() right
    // after Start() waits for the thread instead of joining a loop forever
    m_stop.store(0);
    m_running.store(1);
    pthread_t tid;
    int rc = pthread_create(&tid, &attr, &cThread::ThreadProcess, this);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        m_running.store(0);
        return false;
    }
    m_tid = tid;
    return true;
}

void cThread::Stop()
{
    if (!m_tid)
        return;
    m_stop.store(1);
    while (m_running.load())
        sleep_ms(100);
    pthread_join(m_tid, nullptr);
    m_tid = 0;
}

} // namespace wz
