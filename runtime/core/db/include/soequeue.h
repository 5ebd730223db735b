// The SOE queue: records delivered by the client library's SOE callback,
// kept newest first, at most 8192, until the engine or the SOE window takes
// them from the oldest end.
#pragma once

#include "safelock.h"
#include "soeevent.h"

#define SOE_QUEUE_MAX 8192

class CSoeQueue
{
  public:
    CSoeQueue() = default;
    ~CSoeQueue();
    CSoeQueue(const CSoeQueue&) = delete;
    CSoeQueue& operator=(const CSoeQueue&) = delete;

    // One callback's records: an acknowledgement replaces the queued event
    // with its time and autokey in place, everything else is appended; then
    // the queue is ordered newest first and cut to the newest 8192.
    void Merge(const t_soeevent* records, int count);
    // Moves the oldest record out; false when the queue is empty.
    bool PopOldest(t_soeevent* out);
    int GetCount();

    // For readers that take several steps under one lock.
    CDbCriticalSection& GetLock()
    {
        return m_lock;
    }

  private:
    bool Append(const t_soeevent& rec);
    void MergeTail(int sorted);

    CDbCriticalSection m_lock;
    t_soeevent* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

// The SOE callback registered with the library; user is the CSoeQueue.
void OnSoeRecords(t_soeevent* records, int count, void* user);

// Orders records newest first: time descending (signed), then autokey
// descending (unsigned); equal keys keep no defined order.
void SortSoeEvents(t_soeevent* first, t_soeevent* last);
// The order of SortSoeEvents: true when a is newer than b and so comes first.
bool SoeEventNewer(const t_soeevent& a, const t_soeevent& b);
