// Test support for the driver: a temporary folder with the INI file and the
// tag table, and a recorder of every callback that tests wait on.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "acqlink.h"
#include "tempfolder.h"

// The driver's INI file and tag table in a temporary folder.
class CTempDir : public CTempFolder
{
  public:
    // An INI for 127.0.0.1:port/ua and a tag table of the given rows
    // (name,ns,nodeid,type,access).
    std::string Config(int port, const std::vector<std::string>& rows, const std::string& extra = "")
    {
        std::string csv = "acqlink\nname,ns,nodeid,type,access\n";
        for (const auto& r : rows)
            csv += r + "\n";
        Write("tags.csv", csv);
        return Write("drv.ini", "[opcua]\nip=127.0.0.1\nport=" + std::to_string(port) + "\nurlpath=/ua\n" + extra +
                                    "[tag]\ntagfile=tags.csv\n");
    }
};

struct LogLine
{
    int level;
    bool flag;
    std::string text;
};

// Everything the driver hands to its host, in arrival order.
class CRecorder
{
  public:
    std::vector<LogLine> logs;
    std::vector<rec_tagval> values;
    std::vector<rec_tagobj> objects;

    static int OnLog(const char*, int level, const char* text, bool flag, void* user)
    {
        auto* self = static_cast<CRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->logs.push_back({level, flag, text});
        self->m_cv.notify_all();
        return 0;
    }
    static int OnValues(rec_tagval* recs, int count, void* user)
    {
        auto* self = static_cast<CRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->values.insert(self->values.end(), recs, recs + count);
        self->m_cv.notify_all();
        return 0;
    }
    static int OnObjects(rec_tagobj* recs, int count, void* user)
    {
        auto* self = static_cast<CRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->objects.insert(self->objects.end(), recs, recs + count);
        self->m_cv.notify_all();
        return 0;
    }

    // Waits until pred (called under the lock) holds; false at the deadline.
    bool Wait(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, pred);
    }
    template <class F> auto Locked(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

    // Under the lock, from inside Wait or Locked.
    size_t CountLogs(const std::string& needle) const
    {
        size_t n = 0;
        for (const auto& l : logs)
            n += l.text.find(needle) != std::string::npos;
        return n;
    }
    std::vector<const rec_tagval*> ValuesOf(const std::string& tag) const
    {
        std::vector<const rec_tagval*> out;
        for (const auto& v : values)
            if (tag == v.name)
                out.push_back(&v);
        return out;
    }
    std::vector<const rec_tagobj*> ObjectsOf(const std::string& tag) const
    {
        std::vector<const rec_tagobj*> out;
        for (const auto& v : objects)
            if (tag == v.name)
                out.push_back(&v);
        return out;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        logs.clear();
        values.clear();
        objects.clear();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

inline rec_tagval ValRec(const char* name, int8_t type)
{
    rec_tagval r;
    memset(&r, 0, sizeof(r));
    snprintf(r.name, sizeof(r.name), "%s", name);
    r.val.type = type;
    return r;
}

inline rec_tagobj ObjRec(const char* name, int8_t type, const std::string& data)
{
    rec_tagobj r;
    memset(&r, 0, sizeof(r));
    snprintf(r.name, sizeof(r.name), "%s", name);
    r.val.type = type;
    memcpy(r.val.data, data.data(), data.size() < 1000 ? data.size() : 1000);
    r.val.length = static_cast<uint16_t>(data.size());
    return r;
}
