// Small blocks (16 to 1024 bytes) through one allocator, chosen when this
// program is built: the wz block allocator, or the C library's malloc, which
// jemalloc, tcmalloc or mimalloc replace when linked in. Each allocator runs
// in its own process, since the others replace malloc process-wide.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#ifdef BENCH_WZ
#include "wz_alloctor.h"
#endif

namespace
{

#if defined(BENCH_WZ)
const char* const kName = "wz";
inline void* alloc(size_t n)
{
    return get_wz_allocator()->malloc_(n);
}
inline void release(void* p)
{
    wz::allocator::free_(p);
}
#else
#if defined(BENCH_JEMALLOC)
const char* const kName = "jemalloc";
#define BENCH_PROBE "mallctl"
#elif defined(BENCH_TCMALLOC)
const char* const kName = "tcmalloc";
#define BENCH_PROBE "tc_malloc"
#elif defined(BENCH_MIMALLOC)
const char* const kName = "mimalloc";
#define BENCH_PROBE "mi_malloc"
#elif defined(BENCH_GLIBC_MALLOPT)
const char* const kName = "glibc+mallopt";
#else
const char* const kName = "glibc";
#endif
inline void* alloc(size_t n)
{
    return malloc(n);
}
inline void release(void* p)
{
    free(p);
}
#endif

constexpr int kBatch = 32;
constexpr int kSizes = 4096;

// One fixed sequence of sizes, the same for every allocator.
const std::vector<size_t>& sizes()
{
    static const std::vector<size_t> table = [] {
        std::mt19937 rng(42);
        std::uniform_int_distribution<size_t> d(16, 1024);
        std::vector<size_t> t(kSizes);
        for (size_t& s : t)
            s = d(rng);
        return t;
    }();
    return table;
}

// Each thread allocates a batch and frees it again.
void SameThread(benchmark::State& state)
{
    const std::vector<size_t>& sz = sizes();
    size_t k = static_cast<size_t>(state.thread_index()) * 977;
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            auto* p = static_cast<char*>(alloc(sz[k++ % kSizes]));
            p[0] = 1;
            blocks[i] = p;
        }
        for (int i = 0; i < kBatch; ++i)
            release(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Single-producer single-consumer ring of block pointers.
struct Ring
{
    static constexpr size_t kSlots = 1024;
    alignas(64) std::atomic<size_t> head{0};
    alignas(64) std::atomic<size_t> tail{0};
    void* slots[kSlots];

    void push(void* p)
    {
        size_t h = head.load(std::memory_order_relaxed);
        while (h - tail.load(std::memory_order_acquire) == kSlots)
            std::this_thread::yield();
        slots[h % kSlots] = p;
        head.store(h + 1, std::memory_order_release);
    }
    void* pop()
    {
        size_t t = tail.load(std::memory_order_relaxed);
        while (head.load(std::memory_order_acquire) == t)
            std::this_thread::yield();
        void* p = slots[t % kSlots];
        tail.store(t + 1, std::memory_order_release);
        return p;
    }
};

Ring g_rings[8];

// Threads pair up: even ones allocate and hand the blocks over, odd ones
// free them. Every thread runs the same number of iterations, so each pair
// moves the same number of blocks both ways.
void CrossThread(benchmark::State& state)
{
    const std::vector<size_t>& sz = sizes();
    const int index = state.thread_index();
    Ring& ring = g_rings[index / 2];
    const bool producer = index % 2 == 0;
    size_t k = static_cast<size_t>(index) * 977;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            if (producer)
            {
                auto* p = static_cast<char*>(alloc(sz[k++ % kSizes]));
                p[0] = 1;
                ring.push(p);
            }
            else
            {
                release(ring.pop());
            }
        }
    }
    if (producer)
        state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(SameThread)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(CrossThread)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
#if !defined(BENCH_WZ)
#if defined(BENCH_GLIBC_MALLOPT)
    // the settings the driver applies to its host process
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 0x100000);
    mallopt(M_TRIM_THRESHOLD, 0x100000);
#endif
#endif
#if defined(BENCH_PROBE)
    if (!dlsym(RTLD_DEFAULT, BENCH_PROBE))
    {
        fprintf(stderr, "%s is not linked in\n", kName);
        return 1;
    }
#endif
    benchmark::AddCustomContext("allocator", kName);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
