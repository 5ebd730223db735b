#include "wz_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "wait_until.h"

namespace
{

class Worker : public wz::cThread
{
  public:
    ~Worker() override
    {
        Stop(); // the thread uses members of this class
    }
    int OnStart() override
    {
        ++starts;
        return 1;
    }
    void OnStop() override
    {
        ++stops;
    }
    void dojob() override
    {
        ++jobs;
    }
    void On100msTimer() override
    {
        ++timers;
    }
    std::atomic<int> starts{0}, stops{0}, jobs{0}, timers{0};
};

bool count_down(void* user)
{
    return --*static_cast<std::atomic<int>*>(user) > 0;
}

} // namespace

TEST(Thread, RunsTheJobUntilStopped)
{
    Worker w;
    ASSERT_TRUE(w.Start());
    EXPECT_TRUE(w.IsRunning());
    ASSERT_TRUE(wait_until([&] { return w.jobs.load() > 10; }));
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.starts.load(), 1);
    EXPECT_EQ(w.stops.load(), 1);
    EXPECT_EQ(w.timers.load(), 0); // only passes with an event tick the timer
    const int jobs = w.jobs.load();
    EXPECT_EQ(w.jobs.load(), jobs);
    // and it can be started again
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(wait_until([&] { return w.jobs.load() > jobs; }));
    w.Stop();
    EXPECT_EQ(w.stops.load(), 2);
}

TEST(Thread, StopRightAfterStartNeverHangs)
{
    Worker w;
    for (int i = 0; i < 30; ++i)
    {
        ASSERT_TRUE(w.Start());
        w.Stop();
        ASSERT_FALSE(w.IsRunning());
    }
    EXPECT_EQ(w.starts.load(), 30);
    EXPECT_EQ(w.stops.load(), 30);
}

TEST(Thread, StartOnARunningThreadChangesNothing)
{
    Worker w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(w.Start());
    w.Stop();
    EXPECT_EQ(w.starts.load(), 1);
}

TEST(Thread, DestroyedWhileRunningStopsAndJoinsFirst)
{
    std::atomic<int> jobs{0};
    {
        struct Local : Worker
        {
            ~Local() override
            {
                Stop();
            }
            std::atomic<int>* outer = nullptr;
            void dojob() override
            {
                ++*outer;
            }
        } w;
        w.outer = &jobs;
        ASSERT_TRUE(w.Start());
        ASSERT_TRUE(wait_until([&] { return jobs.load() > 0; }));
    }
    const int after = jobs.load();
    EXPECT_GT(after, 0);
    // the base alone also stops a thread left running
    auto* base = new wz::cThread;
    ASSERT_TRUE(base->Start());
    delete base;
    EXPECT_EQ(jobs.load(), after);
}

TEST(Thread, EventRunsTheJobOnlyWhenSignalled)
{
    struct EventCase
    {
        bool manual;
    };
    for (EventCase c : {EventCase{false}, EventCase{true}})
    {
        SCOPED_TRACE(c.manual);
        wz::event ev(c.manual);
        Worker w;
        w.SetEvent(&ev);
        ASSERT_TRUE(w.Start());
        // unsignalled: passes time out after 200 ms, tick the timer, no job
        ASSERT_TRUE(wait_until([&] { return w.timers.load() >= 2; }));
        EXPECT_EQ(w.jobs.load(), 0);
        ev.set();
        ASSERT_TRUE(wait_until([&] { return w.jobs.load() >= 1; }));
        if (c.manual)
        {
            // a manual event stays signalled and keeps the job running
            ASSERT_TRUE(wait_until([&] { return w.jobs.load() >= 20; }));
            ev.reset();
        }
        w.Stop();
        if (!c.manual)
        {
            EXPECT_EQ(w.jobs.load(), 1);
            EXPECT_FALSE(ev.signalled);
        }
        EXPECT_GE(w.timers.load(), w.jobs.load());
    }
}

TEST(Thread, JobCallbackReturningFalseEndsTheLoop)
{
    std::atomic<int> left{5};
    Worker w;
    w.SetJob(count_down, &left);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(wait_until([&] { return !w.IsRunning(); }));
    EXPECT_EQ(left.load(), 0);
    EXPECT_EQ(w.jobs.load(), 0); // the callback replaces dojob
    EXPECT_EQ(w.stops.load(), 1);
    w.Stop(); // collects the ended thread
    left = 2;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(wait_until([&] { return !w.IsRunning(); }));
    EXPECT_EQ(w.starts.load(), 2);
}
