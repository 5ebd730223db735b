// Chart plug-ins inside the engine's pictures: loaded by path, proven by the
// handshake, created as child windows of their class, bound to the engine
// window and given their configuration; their requests go on to the host.
#include "engine.h"

#include "journal.h"
#include "plugcall.h"
#include "plugexports.h"
#include "safeload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace qnengine
{

namespace
{

const char* PlugRequestName(uint32_t code)
{
    switch (code)
    {
    case REQ_PLUG_CALL:
        return "PLUG_CALL";
    case REQ_PLUG_LOADCONFIG:
        return "PLUG_LOADCONFIG";
    case REQ_PLUG_CONFIGSIZE:
        return "PLUG_CONFIGSIZE";
    case REQ_PLUG_SAVECONFIG:
        return "PLUG_SAVECONFIG";
    case REQ_PLUG_BIND:
        return "PLUG_BIND";
    default:
        return "PLUG_OTHER";
    }
}

std::string PlugLine(HWND engine, const char* what, const std::string& fields)
{
    return JournalHex(engine) + " " + what + " " + fields;
}

// A bare name is looked for beside the engine and in the system's safe
// path, never in the current folder; a path is loaded as it stands.
HMODULE LoadPluginLibrary(const std::string& dll)
{
    if (dll.find_first_of("\\/:") == std::string::npos)
        return QnLoadLibrary(dll.c_str());
    return ::LoadLibraryExA(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Any challenge serves: the answer is computed here by the same rule.
void MakeChallenge(unsigned char* block)
{
    uint32_t seed = ::GetTickCount() ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    for (int i = 0; i < PLUG_HANDSHAKE_SIZE; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        block[i] = static_cast<unsigned char>(seed >> 16);
    }
}

// One call argument from its text: "i:-3" an int, "u:255" an unsigned int,
// "d:2.5" a double, "f:1,2.5,3" a float array; anything else is the text.
void SetPlugArg(PlugValue& entry, const std::string& arg, std::vector<float>& array)
{
    const std::string v = arg.size() > 2 && arg[1] == ':' ? arg.substr(2) : std::string();
    switch (v.empty() ? '\0' : arg[0])
    {
    case 'i':
        entry.type = PT_INT;
        entry.value.i32 = static_cast<int32_t>(strtol(v.c_str(), nullptr, 10));
        return;
    case 'u':
        entry.type = PT_UINT;
        entry.value.u32 = static_cast<uint32_t>(strtoul(v.c_str(), nullptr, 0));
        return;
    case 'd':
        entry.type = PT_DOUBLE;
        entry.value.f64 = strtod(v.c_str(), nullptr);
        return;
    case 'f':
        for (size_t start = 0; start <= v.size();)
        {
            size_t comma = v.find(',', start);
            array.push_back(strtof(v.substr(start, comma - start).c_str(), nullptr));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        entry.type = PT_PTR | PT_FLOAT;
        entry.value.ptr = array.data();
        return;
    default:
        entry.type = PT_CHAR | PT_PTR;
        entry.value.text = arg.c_str();
        return;
    }
}

} // namespace

void CEngineWnd::LoadPlugins()
{
    m_plugins.assign(m_picture.items.size(), CPlugin());
    const HWND hwnd = m_hwnd;
    const unsigned generation = m_generation;
    for (size_t k = 0; k < m_picture.items.size(); ++k)
    {
        if (m_picture.items[k].kind != EPicItem::Plugin)
            continue;
        CPlugin plugin;
        LoadPlugin(static_cast<int>(k), plugin);
        // A plug-in's request may make the host load another picture or
        // destroy this window; the new state has its own plug-ins then.
        if (!StillThere(hwnd, this) || generation != m_generation)
            return;
    }
    RunLoadScript();
}

// The picture's load script: its onload calls, in picture order.
void CEngineWnd::RunLoadScript()
{
    const HWND hwnd = m_hwnd;
    const unsigned generation = m_generation;
    for (size_t k = 0; k < m_picture.items.size(); ++k)
    {
        const CPicItem item = m_picture.items[k];
        if (item.action != EPicAction::PlugCall || !item.onload)
            continue;
        CallPlugin(item);
        if (!StillThere(hwnd, this) || generation != m_generation)
            return;
    }
}

bool CEngineWnd::LoadPlugin(int k, CPlugin& plugin)
{
    const CPicItem item = m_picture.items[k];
    std::string head = "item=" + std::to_string(k) + " dll=" + JournalQuote(item.dll.c_str());
    HMODULE module = LoadPluginLibrary(item.dll);
    if (!module)
    {
        JournalWrite(PlugLine(m_hwnd, "plugin", head + " -> not loaded"));
        return false;
    }
    PlugExports exports;
    unsigned char challenge[PLUG_HANDSHAKE_SIZE];
    MakeChallenge(challenge);
    if (!PlugBindExports(module, &exports) || !PlugHandshakeCheck(exports.checkPlugIn, challenge))
    {
        ::FreeLibrary(module);
        JournalWrite(PlugLine(m_hwnd, "plugin", head + " -> not a plug-in"));
        return false;
    }
    PlugInfo info = {};
    exports.getPlugInfo(&info);
    char objectName[sizeof info.objectName + 1] = {};
    memcpy(objectName, info.objectName, sizeof info.objectName);

    HWND hwnd = m_hwnd;
    HWND wnd = ::CreateWindowExA(0, objectName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, item.x, item.y, item.cx,
                                 item.cy, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonIdBase + k)),
                                 g_instance, nullptr);
    if (!wnd)
    {
        ::FreeLibrary(module);
        JournalWrite(PlugLine(m_hwnd, "plugin", head + " class=" + JournalQuote(objectName) + " -> no window"));
        return false;
    }
    JournalWrite(PlugLine(m_hwnd, "plugin",
                          head + " class=" + JournalQuote(objectName) + " window=" + JournalHex(wnd) + " -> created"));
    plugin.module = module;
    plugin.wnd = wnd;
    // Kept before the first command, so that whatever happens inside it
    // the window and library are released with the picture.
    m_plugins[k] = plugin;

    CRunCtrlArgs<2> bind;
    bind->SetPtr(0, m_hwnd);
    bind->SetInt(1, k);
    t_runctrlreq req = {};
    req.type = REQ_PLUG_BIND;
    req.params = bind.Get();
    SendToPlugin(wnd, req,
                 "window=" + JournalHex(wnd) + " engine=" + JournalHex(m_hwnd) + " value=" + std::to_string(k));
    if (!StillThere(hwnd, this) || !::IsWindow(wnd))
        return false;

    PlugBuffer buf = {};
    if (!item.config.empty() && PlugBuffer::Reserve(&buf, static_cast<int>(item.config.size())))
    {
        memcpy(buf.data, item.config.data(), item.config.size());
        buf.length = static_cast<int32_t>(item.config.size());
    }
    req = t_runctrlreq();
    req.type = REQ_PLUG_LOADCONFIG;
    req.params = &buf;
    SendToPlugin(wnd, req,
                 "window=" + JournalHex(wnd) + " length=" + std::to_string(buf.length) +
                     " config=" + JournalQuote(item.config.c_str()));
    PlugBuffer::Free(&buf);
    return true;
}

void CEngineWnd::UnloadPlugins()
{
    // The windows go before their libraries: the class's code lives there.
    std::vector<CPlugin> plugins;
    plugins.swap(m_plugins);
    for (CPlugin& p : plugins)
    {
        if (p.wnd && ::IsWindow(p.wnd))
            ::DestroyWindow(p.wnd);
        if (p.module)
            ::FreeLibrary(p.module);
    }
}

HWND CEngineWnd::PluginWindow(int k) const
{
    if (k < 0 || static_cast<size_t>(k) >= m_plugins.size())
        return nullptr;
    HWND wnd = m_plugins[k].wnd;
    return wnd && ::IsWindow(wnd) ? wnd : nullptr;
}

bool CEngineWnd::SendToPlugin(HWND wnd, t_runctrlreq& req, const std::string& fields)
{
    bool acked = RunCtrlSendReq(wnd, req);
    std::string line = JournalHex(m_hwnd) + " send " + std::to_string(req.type) + " " + PlugRequestName(req.type);
    if (!fields.empty())
        line += " " + fields;
    line += acked ? " -> ack" : " -> none";
    line += " result=" + std::to_string(req.result);
    JournalWrite(line);
    return acked;
}

void CEngineWnd::CallPlugin(const CPicItem& button)
{
    HWND wnd = PluginWindow(button.plugin);
    std::string fields = "item=" + std::to_string(button.plugin) + " iface=" + std::to_string(button.iface);
    if (!wnd)
    {
        JournalWrite(PlugLine(m_hwnd, "plugin", fields + " -> no plug-in window"));
        return;
    }
    // Header, return value, the text arguments.
    std::vector<PlugValue> entries(2 + button.args.size());
    memset(entries.data(), 0, entries.size() * sizeof(PlugValue));
    PlugCall* call = reinterpret_cast<PlugCall*>(entries.data());
    call->id = static_cast<uint16_t>(button.iface);
    call->count = static_cast<uint16_t>(1 + button.args.size());
    std::string args;
    std::vector<std::vector<float>> arrays(button.args.size()); // live during the call
    for (size_t i = 0; i < button.args.size(); ++i)
    {
        SetPlugArg(*call->Entry(2 + static_cast<int>(i)), button.args[i], arrays[i]);
        args += (i ? "," : "") + JournalQuote(button.args[i].c_str());
    }
    t_runctrlreq req = {};
    req.type = REQ_PLUG_CALL;
    req.params = call;
    // The return entry is only known after the call: journaled after it.
    bool acked = RunCtrlSendReq(wnd, req);
    fields += " args=" + args + " return=" + std::to_string(call->Entry(1)->value.i32);
    std::string line = JournalHex(m_hwnd) + " send " + std::to_string(req.type) + " PLUG_CALL " + fields;
    line += acked ? " -> ack" : " -> none";
    line += " result=" + std::to_string(req.result);
    JournalWrite(line);
}

bool CEngineWnd::SavePluginConfig(int k, std::string& out)
{
    HWND wnd = PluginWindow(k);
    if (!wnd)
        return false;
    int size = 0;
    t_runctrlreq req = {};
    req.type = REQ_PLUG_CONFIGSIZE;
    req.params = &size;
    if (!SendToPlugin(wnd, req, "window=" + JournalHex(wnd)) || req.result != 0 || size < 0)
        return false;
    // A plug-in asked for size 0 still gets a buffer to write nothing into.
    PlugBuffer buf = {};
    if (!PlugBuffer::Reserve(&buf, size > 0 ? size : 1))
        return false;
    req = t_runctrlreq();
    req.type = REQ_PLUG_SAVECONFIG;
    req.params = &buf;
    bool acked = RunCtrlSendReq(wnd, req);
    bool ok = acked && req.result == 0 && buf.length >= 0 && buf.length <= buf.capacity;
    if (ok)
        out.assign(buf.data, static_cast<size_t>(buf.length));
    std::string line = JournalHex(m_hwnd) + " send " + std::to_string(req.type) +
                       " PLUG_SAVECONFIG window=" + JournalHex(wnd) + " capacity=" + std::to_string(buf.capacity) +
                       " length=" + std::to_string(buf.length);
    if (ok)
        line += " config=" + JournalQuote(out.c_str());
    line += acked ? " -> ack" : " -> none";
    line += " result=" + std::to_string(req.result);
    JournalWrite(line);
    PlugBuffer::Free(&buf);
    return ok;
}

// A plug-in's tag-information, current-value or history request: passed to
// the host with the plug-in's own argument block, the answer copied back.
bool CEngineWnd::ForwardPluginRequest(t_runctrlreq& req, std::string& fields)
{
    const t_runctrlargs* args = static_cast<const t_runctrlargs*>(req.params);
    if (!args)
        return false;
    switch (req.type)
    {
    case REQ_TAGGETATTR: {
        const t_zeltag* tag = args->Ptr<const t_zeltag>(0);
        if (!tag)
            return false;
        fields = "tag=" + JournalQuote(std::string(tag->name, strnlen(tag->name, sizeof tag->name)).c_str());
        break;
    }
    case REQ_READREAL:
        fields = "count=" + std::to_string(args->Int(1));
        break;
    case REQ_READHIS:
        fields = "tag=" + JournalQuote(args->Text(0) ? args->Text(0) : "") +
                 " start=" + std::to_string(args->Int64(1)) + " end=" + std::to_string(args->Int64(2)) +
                 " step=" + std::to_string(args->Int64(3)) + " capacity=" + std::to_string(args->Int(6));
        break;
    default:
        return false;
    }
    t_runctrlreq fwd = {};
    fwd.type = req.type;
    fwd.params = req.params;
    bool acked = SendToHost(fwd, "from-plugin " + fields);
    if (!acked)
        return false;
    if (req.type == REQ_READHIS)
    {
        const int* count = args->Ptr<const int>(7);
        if (count)
            fields += " count=" + std::to_string(*count);
    }
    RunCtrlAnswer(&req, fwd.result);
    return true;
}

void CEngineWnd::OnPluginEvent(t_runctrlreq& req, std::string& fields)
{
    const PlugCall* call = static_cast<const PlugCall*>(req.params);
    fields = "id=" + std::to_string(req.param1) + " ctrl=" + std::to_string(req.param2);
    if (call)
        fields += " type=" + std::to_string(call->Entry(1)->type) + " arg=" + std::to_string(call->Entry(1)->value.i32);
    RunCtrlAnswer(&req, 0);
}

} // namespace qnengine
