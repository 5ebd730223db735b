#include "soequeue.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

bool SoeEventNewer(const t_soeevent& a, const t_soeevent& b)
{
    if (a.time != b.time)
        return a.time > b.time;
    return a.autokey > b.autokey;
}

void SortSoeEvents(t_soeevent* first, t_soeevent* last)
{
    if (first && last && first < last)
        std::sort(first, last, SoeEventNewer);
}

CSoeQueue::~CSoeQueue()
{
    free(m_items);
}

bool CSoeQueue::Append(const t_soeevent& rec)
{
    if (m_count == m_capacity)
    {
        int grown = m_capacity ? m_capacity * 2 : 256;
        void* p = realloc(m_items, static_cast<size_t>(grown) * sizeof(t_soeevent));
        if (!p)
            return false; // the record is left out
        m_items = static_cast<t_soeevent*>(p);
        m_capacity = grown;
    }
    m_items[m_count++] = rec;
    return true;
}

// Merges the ordered tail [sorted, count) into the ordered head [0, sorted):
// from the oldest new record on, each one's place is found by binary search
// and the old records behind it move in one block.
void CSoeQueue::MergeTail(int sorted)
{
    int k = m_count - sorted;
    if (k <= 0 || sorted == 0)
        return;
    t_soeevent* tail = static_cast<t_soeevent*>(malloc(static_cast<size_t>(k) * sizeof(t_soeevent)));
    if (!tail)
    {
        std::inplace_merge(m_items, m_items + sorted, m_items + m_count, SoeEventNewer);
        return;
    }
    memcpy(tail, m_items + sorted, static_cast<size_t>(k) * sizeof(t_soeevent));
    int end = sorted; // old records not yet moved: [0, end)
    int write = m_count;
    for (int j = k - 1; j >= 0; --j)
    {
        int at = static_cast<int>(std::upper_bound(m_items, m_items + end, tail[j], SoeEventNewer) - m_items);
        int run = end - at;
        write -= run;
        memmove(m_items + write, m_items + at, static_cast<size_t>(run) * sizeof(t_soeevent));
        end = at;
        m_items[--write] = tail[j];
    }
    free(tail);
}

void CSoeQueue::Merge(const t_soeevent* records, int count)
{
    CSafeLock lock(&m_lock);
    if (!records || count <= 0)
        return;
    int sorted = m_count;
    for (int i = 0; i < count; ++i)
    {
        const t_soeevent& rec = records[i];
        int at = -1;
        if (rec.ack)
            for (int k = 0; k < m_count; ++k)
                if (m_items[k].time == rec.time && m_items[k].autokey == rec.autokey)
                {
                    at = k;
                    break;
                }
        if (at >= 0)
            m_items[at] = rec; // same keys: the order stays as it was
        else
            Append(rec);
    }
    // The queue was in order before this call, so ordering the new tail and
    // merging it in gives the same order as sorting everything.
    SortSoeEvents(m_items + sorted, m_items + m_count);
    MergeTail(sorted);
    if (m_count > SOE_QUEUE_MAX)
        m_count = SOE_QUEUE_MAX; // the oldest go
}

bool CSoeQueue::PopOldest(t_soeevent* out)
{
    CSafeLock lock(&m_lock);
    if (!out || m_count == 0)
        return false;
    *out = m_items[m_count - 1];
    --m_count;
    return true;
}

int CSoeQueue::GetCount()
{
    CSafeLock lock(&m_lock);
    return m_count;
}

void OnSoeRecords(t_soeevent* records, int count, void* user)
{
    try
    {
        if (user)
            static_cast<CSoeQueue*>(user)->Merge(records, count);
    }
    catch (...)
    {
    }
}
