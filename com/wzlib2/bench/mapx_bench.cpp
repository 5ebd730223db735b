// The driver's tag-map workload: 10,000 text keys in 8192 buckets, look-ups
// that copy the 272-byte row out, with and without the map's lock.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "wz_mapx.h"

namespace
{

// Six fields without padding: 80 + 80 + 3 x 4 + 16 + 80 + 4 = 272 bytes. The map copies a row
// bytewise, so this size sets the cost of a look-up.
struct Row // the size and layout class of a tag-table row
{
    char name[80];
    char nodeid[80];
    int32_t ns, type, access;
    char text1[16];
    char text2[80];
    int32_t uatype;
};
static_assert(sizeof(Row) == 272, "row size");

// The map stores no separate key: it compares the sought text with the name inside the stored row,
// so a key pointer need only live for the call.
struct RowName
{
    bool operator()(const char* key, const Row& r) const
    {
        return strcmp(key, r.name) == 0;
    }
};
using RowMap = wz::mapx<const char*, Row, RowName>;

constexpr int kKeys = 10000;
constexpr size_t kBuckets = 8192;

const std::vector<Row>& rows()
{
    // Built on the first call and kept, so later calls only return the reference. The names are
    // distinct: i = 1234 gives "Plant.Line01.Unit234.Value". A repeated name would replace a row
    // and leave fewer than kKeys entries.
    static const std::vector<Row> all = [] {
        std::vector<Row> v(kKeys);
        for (int i = 0; i < kKeys; ++i)
        {
            Row& r = v[static_cast<size_t>(i)];
            memset(&r, 0, sizeof(r));
            snprintf(r.name, sizeof(r.name), "Plant.Line%02d.Unit%03d.Value", i / 1000, i % 1000);
            snprintf(r.nodeid, sizeof(r.nodeid), "s=Line%d.Value%d", i / 1000, i);
            r.type = 2;
        }
        return v;
    }();
    return all;
}

// Look-up order: random, the same for every container.
const std::vector<int>& order()
{
    // A permutation of all row indices, so one pass looks up each key exactly once and every
    // look-up should hit. The fixed seed repeats the order from run to run.
    static const std::vector<int> o = [] {
        std::vector<int> v(kKeys);
        for (int i = 0; i < kKeys; ++i)
            v[static_cast<size_t>(i)] = i;
        std::shuffle(v.begin(), v.end(), std::mt19937(7));
        return v;
    }();
    return o;
}

void Mapx_Build(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The map is created and destroyed inside the timed loop, so the result includes
        // allocating the bucket array and freeing every node, not just the inserts.
        RowMap m(kBuckets);
        for (const Row& r : rows())
            m.set(r.name, r);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void Unordered_Build(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Here kBuckets is only a minimum. With the default maximum load factor of 1, the table
        // may rehash before it holds 10,000 rows, whereas mapx keeps its 8192 buckets and lets
        // chains grow.
        std::unordered_map<std::string, Row> m(kBuckets);
        for (const Row& r : rows())
            m[r.name] = r;
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

template <bool Locked> void Mapx_Get(benchmark::State& state)
{
    // Declared before the map so that it outlives it: the map's destructor calls clear(), which
    // takes this lock.
    wz::spinlock lock;
    RowMap m(kBuckets, Locked ? &lock : nullptr);
    for (const Row& r : rows())
        m.set(r.name, r);
    Row out;
    for (auto _ : state)
    {
        for (int i : order())
        {
            bool found = m.get(rows()[static_cast<size_t>(i)].name, out);
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(out);
        }
    }
    // One iteration is a full pass over the keys, so the item rate counts single look-ups.
    state.SetItemsProcessed(state.iterations() * kKeys);
}

// Looked up by the record's char array, as the driver holds names: each
// look-up builds its std::string key.
template <bool Locked> void Unordered_Get(benchmark::State& state)
{
    std::mutex mutex;
    std::unordered_map<std::string, Row> m(kBuckets);
    for (const Row& r : rows())
        m[r.name] = r;
    Row out;
    for (auto _ : state)
    {
        for (int i : order())
        {
            // Deferred, so the unlocked variant never touches the mutex and the guard has nothing
            // to release.
            std::unique_lock<std::mutex> guard(mutex, std::defer_lock);
            if (Locked)
                guard.lock();
            // The temporary std::string is built while the mutex is held. These names have 26
            // characters, more than common implementations store inline, so each look-up also pays
            // for a heap allocation.
            auto it = m.find(rows()[static_cast<size_t>(i)].name);
            bool found = it != m.end();
            if (found)
                out = it->second;
            // Released only after the row is copied, so the lock covers search and copy, as it
            // does in mapx::get.
            if (Locked)
                guard.unlock();
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

// The same with keys built beforehand: the container alone.
void Unordered_GetPrebuiltKeys(benchmark::State& state)
{
    std::unordered_map<std::string, Row> m(kBuckets);
    std::vector<std::string> keys;
    for (const Row& r : rows())
    {
        m[r.name] = r;
        keys.emplace_back(r.name);
    }
    Row out;
    for (auto _ : state)
    {
        for (int i : order())
        {
            auto it = m.find(keys[static_cast<size_t>(i)]);
            bool found = it != m.end();
            if (found)
                out = it->second;
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void Mapx_Iterate(benchmark::State& state)
{
    wz::spinlock lock;
    RowMap m(kBuckets, &lock);
    for (const Row& r : rows())
        m.set(r.name, r);
    Row out;
    for (auto _ : state)
    {
        // A fresh cursor starts each pass at bucket 0. Every step takes the lock and walks again
        // from the bucket's head to the saved position: in a chain of three, the values cost 0, 1
        // and 2 links to reach.
        RowMap::cursor c;
        while (m.next(c, out))
            benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(Mapx_Build);
BENCHMARK(Unordered_Build);
// No thread count is given, so these run on one thread and the locked variants show the price of
// an uncontended lock.
BENCHMARK_TEMPLATE(Mapx_Get, false);
BENCHMARK_TEMPLATE(Mapx_Get, true);
BENCHMARK_TEMPLATE(Unordered_Get, false);
BENCHMARK_TEMPLATE(Unordered_Get, true);
BENCHMARK(Unordered_GetPrebuiltKeys);
BENCHMARK(Mapx_Iterate);

} // namespace

BENCHMARK_MAIN();
