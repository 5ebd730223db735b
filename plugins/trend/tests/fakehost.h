// A table of tags that answers the trend's three engine requests as an
// engine would, and keeps what the pens asked for.
#pragma once

#include <map>
#include <string>
#include <string.h>
#include <vector>

#include "chartconfig.h"
#include "trendhost.h"

namespace trendtest
{

struct FakeTag
{
    int8_t type = TT_FLOAT64;
    std::string description;
    std::string unit;
    int infoResult = 0;
    int historyResult = 0;
    std::vector<CBaseVal> history;
    int reportedCount = -1000; // else the count reported instead of history's size
    bool updated = false;      // answers a current-value request
    CBaseVal current = {};
};

// The fifth argument of ReadTagHistory is not kept. The name is copied, so an entry stays readable
// after the caller's text is gone.
struct HistoryRequest
{
    std::string name;
    int64_t start, end, step;
    int capacity;
};

// The time goes in as given; the window tests use tenths of a second. A digital or int32 sample
// drops the fraction, so 2.9 becomes 2, and a type outside these three keeps a value of zero.
inline CBaseVal MakeSample(int64_t time, double v, int8_t type = TT_FLOAT64)
{
    CBaseVal s = {};
    s.time = time;
    s.type = type;
    if (type == TT_FLOAT64)
        s.value.f64 = v;
    else if (type == TT_INT32 || type == TT_DIGITAL)
        s.value.i32 = static_cast<int32_t>(v);
    return s;
}

class FakeHost : public CTrendHost
{
  public:
    std::map<std::string, FakeTag> m_tags;
    std::vector<std::string> m_infoRequests;
    std::vector<HistoryRequest> m_historyRequests;
    int m_valueRequests = 0;
    int m_valueResult = 0;
    std::string m_longDescription; // when set, sent in full without an end

    int GetTagInfo(t_zeltag* tag) override
    {
        // Noted before the lookup, so requests for unknown tags and refused ones are in the log
        // too.
        m_infoRequests.push_back(tag->name);
        auto it = m_tags.find(tag->name);
        if (it == m_tags.end())
            return 1;
        if (it->second.infoResult != 0)
            return it->second.infoResult;
        tag->type = it->second.type;
        // Both fields are filled to their last byte with no terminating zero, for each tag the
        // table knows, in place of its own texts. A reader that looks for the end would run past
        // the field.
        if (!m_longDescription.empty())
        {
            memset(tag->description, 'D', sizeof tag->description);
            memset(tag->unit, 'U', sizeof tag->unit);
        }
        else
        {
            // At most size - 1 bytes are written, so a text that is too long is cut and ends
            // properly only if the caller zeroed the last byte.
            strncpy(tag->description, it->second.description.c_str(), sizeof tag->description - 1);
            strncpy(tag->unit, it->second.unit.c_str(), sizeof tag->unit - 1);
        }
        return 0;
    }
    int ReadTagValues(rec_tagval* records, int count) override
    {
        ++m_valueRequests;
        if (m_valueResult != 0)
            return m_valueResult;
        for (int i = 0; i < count; ++i)
        {
            auto it = m_tags.find(records[i].name);
            // A skipped record keeps whatever the caller put in it, status included. The updated
            // flag is not cleared here, so a tag goes on answering until the test resets it.
            if (it == m_tags.end() || !it->second.updated)
                continue;
            records[i].val = it->second.current;
            records[i].val.status = 0;
        }
        return 0;
    }
    int ReadTagHistory(const char* name, int64_t start, int64_t end, int64_t step, int, CBaseVal* buffer, int capacity,
                       int* count, int* flag) override
    {
        m_historyRequests.push_back({name, start, end, step, capacity});
        *count = 0;
        *flag = 0;
        auto it = m_tags.find(name);
        if (it == m_tags.end())
            return 1;
        if (it->second.historyResult != 0)
            return it->second.historyResult;
        int n = 0;
        // Start, end and step do not filter the samples; only the capacity limits them. Five
        // samples and a capacity of 3 give 3 copied and 3 reported, unless reportedCount overrides
        // the number.
        for (const CBaseVal& s : it->second.history)
            if (n < capacity)
                buffer[n++] = s;
        *count = it->second.reportedCount != -1000 ? it->second.reportedCount : n;
        return 0;
    }
};

inline PlugTagRecord MakeRecord(const char* name, bool autoRange = true, const char* lower = "", const char* upper = "",
                                bool ownAxis = false)
{
    PlugTagRecord r;
    // Clearing the whole record first gives the cut texts below their terminating zero.
    memset(&r, 0, sizeof r);
    strncpy(r.name, name, sizeof r.name - 1);
    strncpy(r.lowerLimit, lower, sizeof r.lowerLimit - 1);
    strncpy(r.upperLimit, upper, sizeof r.upperLimit - 1);
    r.color = 255;
    r.autoRange = autoRange ? 1 : 0;
    r.ownAxis = ownAxis ? 1 : 0;
    return r;
}

} // namespace trendtest
