// A spin lock for the short critical sections of the allocator and the
// containers: one list operation or one copy, never a call out.
#pragma once

#include <pthread.h>

namespace wz
{

class spinlock
{
  public:
    spinlock()
    {
        pthread_spin_init(&m_lock, PTHREAD_PROCESS_PRIVATE);
    }
    ~spinlock()
    {
        pthread_spin_destroy(&m_lock);
    }
    spinlock(const spinlock&) = delete;
    spinlock& operator=(const spinlock&) = delete;

    void lock()
    {
        pthread_spin_lock(&m_lock);
    }
    void unlock()
    {
        pthread_spin_unlock(&m_lock);
    }

  private:
    pthread_spinlock_t m_lock;
};

// Holds a spin lock for a scope; a null lock means the owner runs unlocked.
class spinguard
{
  public:
    explicit spinguard(spinlock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->lock();
    }
    ~spinguard()
    {
        if (m_lock)
            m_lock->unlock();
    }
    spinguard(const spinguard&) = delete;
    spinguard& operator=(const spinguard&) = delete;

  private:
    spinlock* m_lock;
};

} // namespace wz
