// TagList: a chart's list of at most 32 tag items, kept in insertion order
// without gaps. The items are the chart's own type (the trend's pens, the
// bar's tags), created and deleted only by the list. An item type has
//   PlugTagRecord m_record;   the persisted record
//   void Reset();             the item's own reset, run before the record is copied in
// and, for ResolveAll, an int m_resolved and int Resolve(engine).
#pragma once

#include <new>
#include <string.h>

#include "chartconfig.h"

template <class Item> class TagList
{
  public:
    // The one reset of the fields; a filled list is emptied with RemoveAll,
    // since clearing the pointers would lose the items.
    TagList() : m_count(0)
    {
        for (Item*& item : m_items)
            item = nullptr;
    }
    ~TagList()
    {
        RemoveAll();
    }
    TagList(const TagList&) = delete;
    TagList& operator=(const TagList&) = delete;

    int GetCount() const
    {
        return m_count;
    }
    // The item at index, or null outside 0 .. count - 1.
    Item* GetAt(int index) const
    {
        // m_count never exceeds 32; the second bound lets the compiler see it.
        return index >= 0 && index < m_count && index < CHART_MAX_TAGS ? m_items[index] : nullptr;
    }
    int IndexOf(const char* name) const
    {
        if (!name)
            return -1;
        for (int i = 0; i < m_count; ++i)
            if (strcmp(m_items[i]->m_record.name, name) == 0)
                return i;
        return -1;
    }
    // The first item of exactly that name (byte for byte), or null.
    Item* Find(const char* name) const
    {
        return GetAt(IndexOf(name));
    }

    // Appends a new item holding a copy of the record, its texts terminated;
    // 0 when the list is full or no item can be had. Duplicates are the
    // caller's to look for.
    int Add(const PlugTagRecord& record)
    {
        if (m_count >= CHART_MAX_TAGS)
            return 0;
        Item* item = new (std::nothrow) Item;
        if (!item)
            return 0;
        item->Reset();
        memcpy(&item->m_record, &record, sizeof(PlugTagRecord));
        TerminateRecordTexts(&item->m_record);
        m_items[m_count++] = item;
        return 1;
    }
    int Remove(const char* name)
    {
        return RemoveAt(IndexOf(name));
    }
    // Deletes the item, moves the later ones forward and clears the freed
    // last place; 0 for an index outside the list.
    int RemoveAt(int index)
    {
        if (index < 0 || index >= m_count)
            return 0;
        delete m_items[index];
        for (int i = index; i + 1 < m_count; ++i)
            m_items[i] = m_items[i + 1];
        m_items[--m_count] = nullptr;
        return 1;
    }
    void RemoveAll()
    {
        for (int i = 0; i < m_count; ++i)
        {
            delete m_items[i];
            m_items[i] = nullptr;
        }
        m_count = 0;
    }
    // Empties the list, then takes records 0 .. min(n, 32) - 1 in order,
    // stopping at the first item that cannot be had.
    void Load(const PlugTagRecord* records, int n)
    {
        RemoveAll();
        if (!records)
            return;
        for (int i = 0; i < n && i < CHART_MAX_TAGS; ++i)
            if (!Add(records[i]))
                return;
    }
    // The records of the first min(count, max) items; their number.
    int GetRecords(PlugTagRecord* out, int max) const
    {
        if (!out)
            return 0;
        int n = 0;
        for (; n < m_count && n < max; ++n)
            memcpy(&out[n], &m_items[n]->m_record, sizeof(PlugTagRecord));
        return n;
    }
    // The records of every item, back to back at dst; count × 256.
    int SaveRecords(char* dst) const
    {
        if (!dst)
            return 0;
        for (int i = 0; i < m_count; ++i)
            memcpy(dst + static_cast<size_t>(i) * CHART_RECORD_SIZE, &m_items[i]->m_record, CHART_RECORD_SIZE);
        return m_count * CHART_RECORD_SIZE;
    }
    // The hidden flag becomes 1 when it was 0, else 0; 0 for an index
    // outside the list.
    int ToggleHidden(int index)
    {
        Item* item = GetAt(index);
        if (!item)
            return 0;
        item->m_record.hidden = item->m_record.hidden == 0 ? 1 : 0;
        return 1;
    }
    // Every item in list order resolved anew through the engine window.
    template <class Engine> void ResolveAll(Engine engine)
    {
        for (int i = 0; i < m_count; ++i)
        {
            m_items[i]->m_resolved = 0;
            m_items[i]->Resolve(engine);
        }
    }

  protected:
    int m_count;
    Item* m_items[CHART_MAX_TAGS];
};
