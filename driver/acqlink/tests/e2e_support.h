// End-to-end support: libacqlink.so loaded once per process, one driver
// instance with its recorder and its files.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "acqlib.h"
#include "drv_fixture.h"
#include "test_server.h"

// The static object is built once per process. Loading is tried again on each call until a handle
// exists, and a failure is recorded in the running test while the object is still returned.
inline CAcqLib& Lib()
{
    static CAcqLib lib;
    if (!lib.handle && !lib.Load(ACQLINK_SO))
        ADD_FAILURE() << "cannot load " << ACQLINK_SO << ": " << dlerror();
    return lib;
}

// Ties a driver handle to the recorder and folder it uses. The destructor body destroys the driver
// before the members go, so callbacks do not outlive rec.
class CDriver
{
  public:
    ~CDriver()
    {
        Destroy();
    }
    // The driver keeps the address of rec as its user pointer, so the object must stay where it
    // is. A handle above 0 means success.
    bool Create(int port, const std::vector<std::string>& rows, const std::string& extra = "")
    {
        std::string ini = m_dir.Config(port, rows, extra);
        m_h = Lib().create("e2e", ini.c_str(), &CRecorder::OnLog, &rec, &CRecorder::OnValues, &rec,
                           &CRecorder::OnObjects, &rec, 0, 0);
        return m_h > 0;
    }
    int Start()
    {
        return Lib().start(m_h);
    }
    int Stop()
    {
        return Lib().stop(m_h);
    }
    // Resetting the handle makes a second call harmless, so a test may destroy early and still
    // leave the destructor to run.
    void Destroy()
    {
        if (m_h > 0)
            Lib().destroy(m_h);
        m_h = -1;
    }
    bool Connected()
    {
        return Lib().isrun(m_h);
    }
    std::string Info()
    {
        char buf[256];
        size_t len = sizeof(buf);
        return Lib().getinfo(m_h, buf, &len) == 0 ? std::string(buf) : std::string();
    }
    int WriteVal(const char* tag, int8_t type, t_value8 v)
    {
        rec_tagval r = ValRec(tag, type);
        r.val.value = v;
        return Lib().devicewriteval(m_h, &r);
    }
    int WriteObj(const char* tag, int8_t type, const std::string& data)
    {
        rec_tagobj r = ObjRec(tag, type, data);
        return Lib().devicewriteobj(m_h, &r);
    }
    // Waits for a log line count of at least n.
    bool WaitLog(const std::string& needle, size_t n = 1, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        // Lines that arrived before the call count too, so waiting for a repeated message needs a
        // higher n.
        return rec.Wait([&] { return rec.CountLogs(needle) >= n; }, limit);
    }

    CRecorder rec;

  private:
    CTempDir m_dir;
    int m_h = -1;
};

inline t_value8 V32(int32_t v)
{
    t_value8 x{};
    x.i32 = v;
    return x;
}
inline t_value8 V64(int64_t v)
{
    t_value8 x{};
    x.i64 = v;
    return x;
}
inline t_value8 VF(float v)
{
    t_value8 x{};
    x.f32 = v;
    return x;
}
inline t_value8 VD(double v)
{
    t_value8 x{};
    x.f64 = v;
    return x;
}

// The values a server's write events carried for one node, in order.
inline std::vector<std::string> WrittenValues(CTestServer& server, const std::string& node)
{
    std::vector<std::string> out;
    // The optional quote lets numbers and quoted values come out alike: 42 gives 42 and "-9" gives
    // -9. The node text is used as a pattern, not escaped.
    std::regex re("\"ev\":\"write\",\"node\":\"" + node + "\",\"dataType\":\"[A-Za-z0-9]+\",\"value\":\"?([^\"}]*)");
    for (const auto& l : server.Lines())
    {
        std::smatch m;
        if (std::regex_search(l, m, re))
            out.push_back(m[1]);
    }
    return out;
}
