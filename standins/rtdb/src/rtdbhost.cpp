#include "rtdbhost.h"

#include <dlfcn.h>
#include <inttypes.h>
#include <string.h>
#include <time.h>

#include <sstream>
#include <vector>

#include "wz_str.h"

namespace
{

int64_t MonoMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string Hex(const void* data, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
    {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

bool FromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        char byte[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = strtol(byte, &end, 16);
        if (*end)
            return false;
        out += static_cast<char>(v);
    }
    return true;
}

// The database's texts are GBK; the stand-in talks UTF-8.
std::string GbkToUtf8(const char* text)
{
    char buf[2048];
    if (!wz::str::gbk2utf8_s(text, 0, buf, sizeof(buf), false))
        return std::string();
    return buf;
}

std::string ValueJson(const CBaseVal& v)
{
    char buf[64];
    switch (v.type)
    {
    case TT_FLOAT32:
        snprintf(buf, sizeof(buf), "%.9g", static_cast<double>(v.value.f32));
        break;
    case TT_FLOAT64:
        snprintf(buf, sizeof(buf), "%.17g", v.value.f64);
        break;
    case TT_INT64:
        snprintf(buf, sizeof(buf), "\"%" PRId64 "\"", v.value.i64);
        break;
    default:
        snprintf(buf, sizeof(buf), "%d", v.value.i32);
        break;
    }
    std::string s = buf;
    if (s.find("nan") != std::string::npos || s.find("inf") != std::string::npos)
        s = "\"" + s + "\"";
    return s;
}

} // namespace

std::string JsonString(const char* text, size_t length)
{
    std::string s = "\"";
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            s += '\\';
            s += static_cast<char>(c);
        }
        else if (c < 0x20)
        {
            char esc[8];
            snprintf(esc, sizeof(esc), "\\u%04x", c);
            s += esc;
        }
        else
            s += static_cast<char>(c);
    }
    return s + "\"";
}

std::string JsonString(const std::string& text)
{
    return JsonString(text.data(), text.size());
}

CRtdbHost::CRtdbHost(FILE* out) : m_out(out)
{
}

CRtdbHost::~CRtdbHost()
{
    DestroyAll();
    m_dac.Unload();
}

bool CRtdbHost::Load(const char* path, std::string& error)
{
    if (!m_dac.Load(path))
    {
        const char* why = dlerror();
        error = why ? why : "missing dac_ export";
        return false;
    }
    Emit("{\"ev\":\"loaded\",\"version\":" + std::to_string(m_dac.getversion()) + "}");
    return true;
}

void CRtdbHost::Emit(const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_outlock);
    fprintf(m_out, "%s\n", json.c_str());
    fflush(m_out);
}

int CRtdbHost::Create(const std::string& name, const std::string& ini, bool start)
{
    int h = m_dac.create(name.c_str(), ini.c_str(), &CRtdbHost::OnLog, this, &CRtdbHost::OnValues, this,
                         &CRtdbHost::OnObjects, this, 0, 0);
    Reply("create", "\"inst\":" + JsonString(name) + ",\"rc\":" + std::to_string(h));
    if (h < 0)
        return h;
    m_handles[name] = h;
    if (start)
        Reply("start", "\"inst\":" + JsonString(name) + ",\"rc\":" + std::to_string(m_dac.start(h)));
    return h;
}

void CRtdbHost::DestroyAll()
{
    for (auto& e : m_handles)
        m_dac.destroy(e.second);
    m_handles.clear();
}

int CRtdbHost::HandleOf(const std::string& name) const
{
    auto it = m_handles.find(name);
    return it == m_handles.end() ? -1 : it->second;
}

void CRtdbHost::Reply(const std::string& cmd, const std::string& fields)
{
    Emit("{\"t\":" + std::to_string(MonoMs()) + ",\"ev\":\"re\",\"cmd\":\"" + cmd + "\"" +
         (fields.empty() ? "" : "," + fields) + "}");
}

int CRtdbHost::OnLog(const char* name, int level, const char* text, bool flag, void* user)
{
    auto* self = static_cast<CRtdbHost*>(user);
    self->Emit("{\"t\":" + std::to_string(MonoMs()) + ",\"ev\":\"log\",\"inst\":" + JsonString(name) +
               ",\"level\":" + std::to_string(level) + ",\"flag\":" + (flag ? "true" : "false") +
               ",\"text\":" + JsonString(text) + "}");
    return 0;
}

int CRtdbHost::OnValues(rec_tagval* recs, int count, void* user)
{
    auto* self = static_cast<CRtdbHost*>(user);
    for (int i = 0; i < count; ++i)
    {
        const rec_tagval& r = recs[i];
        self->Emit("{\"t\":" + std::to_string(MonoMs()) + ",\"ev\":\"val\",\"name\":" + JsonString(r.name) +
                   ",\"type\":" + std::to_string(r.val.type) + ",\"time\":" + std::to_string(r.val.time) +
                   ",\"value\":" + ValueJson(r.val) + "}");
    }
    return 0;
}

int CRtdbHost::OnObjects(rec_tagobj* recs, int count, void* user)
{
    auto* self = static_cast<CRtdbHost*>(user);
    for (int i = 0; i < count; ++i)
    {
        const rec_tagobj& r = recs[i];
        size_t n = r.val.length < sizeof(r.val.data) ? r.val.length : sizeof(r.val.data);
        std::string text = r.val.type == TT_STRING ? GbkToUtf8(r.val.data) : std::string();
        self->Emit("{\"t\":" + std::to_string(MonoMs()) + ",\"ev\":\"obj\",\"name\":" + JsonString(r.name) +
                   ",\"type\":" + std::to_string(r.val.type) + ",\"time\":" + std::to_string(r.val.time) +
                   ",\"len\":" + std::to_string(r.val.length) + ",\"text\":" + JsonString(text) + ",\"hex\":\"" +
                   Hex(r.val.data, n) + "\"}");
    }
    return 0;
}

bool CRtdbHost::OnTag(const char* name, int type, int access, void* user)
{
    auto* self = static_cast<CRtdbHost*>(user);
    self->Emit("{\"ev\":\"tag\",\"name\":" + JsonString(name) + ",\"type\":" + std::to_string(type) +
               ",\"access\":" + std::to_string(access) + "}");
    return true;
}

bool CRtdbHost::OnTagEx(const char* name, int type, int access, const char* t1, const char* t2, void* user)
{
    auto* self = static_cast<CRtdbHost*>(user);
    self->Emit("{\"ev\":\"tag\",\"name\":" + JsonString(name) + ",\"type\":" + std::to_string(type) + ",\"access\":" +
               std::to_string(access) + ",\"text1\":" + JsonString(t1) + ",\"text2\":" + JsonString(t2) + "}");
    return true;
}

bool CRtdbHost::Command(const std::string& line)
{
    std::istringstream in(line);
    std::string cmd, inst;
    in >> cmd;
    if (cmd.empty())
        return true;
    if (cmd == "quit")
        return false;
    in >> inst;
    std::string who = "\"inst\":" + JsonString(inst);
    if (cmd == "create")
    {
        std::string ini;
        in >> ini;
        Create(inst, ini, false);
        return true;
    }
    int h = HandleOf(inst);
    if (cmd == "start")
        Reply(cmd, who + ",\"rc\":" + std::to_string(m_dac.start(h)));
    else if (cmd == "stop")
        Reply(cmd, who + ",\"rc\":" + std::to_string(m_dac.stop(h)));
    else if (cmd == "isrun")
        Reply(cmd, who + ",\"connected\":" + (m_dac.isrun(h) ? "true" : "false"));
    else if (cmd == "destroy")
    {
        m_dac.destroy(h);
        m_handles.erase(inst);
        Reply(cmd, who);
    }
    else if (cmd == "info")
    {
        char buf[256];
        size_t len = sizeof(buf);
        int rc = m_dac.getinfo(h, buf, &len);
        Reply(cmd, who + ",\"rc\":" + std::to_string(rc) + ",\"info\":" + JsonString(rc == 0 ? buf : ""));
    }
    else if (cmd == "tags" || cmd == "tagsex")
    {
        int rc = cmd == "tags" ? m_dac.getalltags(h, &CRtdbHost::OnTag, this)
                               : m_dac.getalltagsex(h, &CRtdbHost::OnTagEx, this);
        Reply(cmd, who + ",\"rc\":" + std::to_string(rc));
    }
    else if (cmd == "write")
    {
        // write <inst> <tag> <type 1..5> <value>
        std::string tag, value;
        int type = 0;
        in >> tag >> type >> value;
        rec_tagval rec;
        memset(&rec, 0, sizeof(rec));
        snprintf(rec.name, sizeof(rec.name), "%s", tag.c_str());
        rec.val.type = static_cast<int8_t>(type);
        if (type == TT_FLOAT32)
            rec.val.value.f32 = strtof(value.c_str(), nullptr);
        else if (type == TT_FLOAT64)
            rec.val.value.f64 = strtod(value.c_str(), nullptr);
        else if (type == TT_INT64)
            rec.val.value.i64 = strtoll(value.c_str(), nullptr, 10);
        else
            rec.val.value.i32 = static_cast<int32_t>(strtol(value.c_str(), nullptr, 10));
        int rc = m_dac.devicewriteval(h, &rec);
        Reply(cmd, who + ",\"name\":" + JsonString(tag) + ",\"rc\":" + std::to_string(rc));
    }
    else if (cmd == "writeobj")
    {
        // writeobj <inst> <tag> <type> text <UTF-8 text to the line's end>
        // writeobj <inst> <tag> <type> hex <bytes>
        std::string tag, form, rest;
        int type = 0;
        in >> tag >> type >> form;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        rec_tagobj rec;
        memset(&rec, 0, sizeof(rec));
        snprintf(rec.name, sizeof(rec.name), "%s", tag.c_str());
        rec.val.type = static_cast<int8_t>(type);
        std::string data;
        bool ok = true;
        if (form == "hex")
            ok = FromHex(rest, data);
        else
        {
            char gbk[1024];
            ok = wz::str::utf82gbk_s(rest.c_str(), 0, gbk, sizeof(gbk)) || rest.empty();
            data = ok ? gbk : "";
        }
        if (!ok || data.size() > sizeof(rec.val.data) - 1)
        {
            Reply(cmd, who + ",\"name\":" + JsonString(tag) + ",\"error\":\"bad data\"");
            return true;
        }
        memcpy(rec.val.data, data.data(), data.size());
        rec.val.length = static_cast<uint16_t>(data.size());
        int rc = m_dac.devicewriteobj(h, &rec);
        Reply(cmd, who + ",\"name\":" + JsonString(tag) + ",\"rc\":" + std::to_string(rc));
    }
    else
        Reply("error", "\"error\":" + JsonString("unknown command " + cmd));
    return true;
}
