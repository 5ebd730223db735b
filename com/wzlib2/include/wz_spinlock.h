// A spin lock for the short critical sections of the allocator and the
// containers: one list operation or one copy, never a call out, never a
// wait for another lock.
#pragma once

#include <atomic>

namespace wz
{

class spinlock
{
  public:
    spinlock() = default;
    ~spinlock() = default;
    spinlock(const spinlock&) = delete;
    spinlock& operator=(const spinlock&) = delete;

    // Inline, so that an uncontended allocation costs one atomic exchange
    // and no call; waiters spin on a plain load to keep the line shared.
    void lock()
    {
        while (m_locked.exchange(true, std::memory_order_acquire))
        {
            while (m_locked.load(std::memory_order_relaxed))
                relax();
        }
    }
    void unlock()
    {
        m_locked.store(false, std::memory_order_release);
    }

  private:
    static void relax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<bool> m_locked{false};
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
