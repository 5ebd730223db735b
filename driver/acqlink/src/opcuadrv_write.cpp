// Control-output writes: queued on the server's thread, sent by the worker.
#include <inttypes.h>
#include <string.h>
#include <time.h>

#include "opcuadrv.h"
#include "uaconvert.h"
#include "wz_str.h"

namespace
{

int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Only a tag marked read-only refuses writes: tables written before the
// column was enforced leave it blank.
bool Writable(int access)
{
    return access != TAG_ACCESS_READ;
}

// One Write request for the records of a pass, each with its own node.
struct CWriteBatch
{
    UA_WriteValue nodes[COpcUaDrv::kWritesPerPass];
    size_t count = 0;

    void Add(const t_tagcfgitem& tag, const UA_Variant& v)
    {
        UA_WriteValue& w = nodes[count++];
        memset(&w, 0, sizeof(w));
        w.nodeId = acq::ResolveNodeId(tag.ns, tag.nodeid);
        w.attributeId = UA_ATTRIBUTEID_VALUE;
        w.value.value = v;
        w.value.hasValue = true;
    }
    UA_WriteResponse Send(UA_Client* client)
    {
        UA_WriteRequest req;
        UA_WriteRequest_init(&req);
        req.nodesToWriteSize = count;
        req.nodesToWrite = nodes;
        return UA_Client_Service_write(client, req);
    }
};

// Puts records back in front of those still held, keeping their order: they
// are older than any record left behind a lower limit of the server.
template <class T> void HoldAgain(T* held, size_t& count, const T* again, size_t n)
{
    memmove(held + n, held, count * sizeof(T));
    memcpy(held, again, n * sizeof(T));
    count += n;
}

} // namespace

int COpcUaDrv::WriteVal(rec_tagval* rec)
{
    int type = rec->val.type; // signed: 0xFF is -1, not a type
    if (type < TT_DIGITAL || type > TT_FLOAT64)
        return 2;
    size_t queued;
    {
        wz::spinguard guard(&m_queuelock);
        queued = m_valq.count();
    }
    _Log(0, true, "WriteVal ctrl out buffer size=%zu", queued);
    rec->name[79] = '\0';
    t_tagcfgitem tag;
    if (!m_cfg.GetTag(rec->name, tag))
    {
        _Log(2, true, "Write HXD value tag %s failed, No Opcua nodeid", rec->name);
        return 3;
    }
    if (!Writable(tag.access))
    {
        _Log(2, true, "Write HXD value tag %s failed, no write access", rec->name);
        return 2;
    }
    acq::ConvertWriteValue(rec->val, tag.type);
    bool pushed;
    {
        wz::spinguard guard(&m_queuelock);
        pushed = m_valq.push(*rec);
    }
    if (!pushed)
    {
        _Log(2, true, "Write HXD value tag %s failed, write buffer full", rec->name);
        return 1;
    }
    return 0;
}

int COpcUaDrv::WriteObj(rec_tagobj* rec)
{
    int type = rec->val.type;
    if (type <= 4 || rec->val.length > 999)
        return 2;
    size_t queued;
    {
        wz::spinguard guard(&m_queuelock);
        queued = m_objq.count();
    }
    _Log(0, true, "WriteObj ctrl out buffer size=%zu", queued);
    rec->val.data[rec->val.length] = '\0';
    rec->name[79] = '\0';
    t_tagcfgitem tag;
    if (!m_cfg.GetTag(rec->name, tag))
    {
        _Log(2, true, "Write HXD object tag %s failed, No Opcua nodeid", rec->name);
        return 3;
    }
    if (!Writable(tag.access))
    {
        _Log(2, true, "Write HXD object tag %s failed, no write access", rec->name);
        return 2;
    }
    rec->val.type = static_cast<int8_t>(tag.type);
    bool pushed;
    {
        wz::spinguard guard(&m_queuelock);
        pushed = m_objq.push(*rec);
    }
    if (!pushed)
    {
        _Log(2, true, "Write HXD object tag %s failed, write buffer full", rec->name);
        return 1;
    }
    return 0;
}

size_t COpcUaDrv::WritesPerPass() const
{
    size_t n = kWritesPerPass;
    if (m_maxNodesPerWrite > 0 && m_maxNodesPerWrite < n)
        n = m_maxNodesPerWrite;
    return n;
}

void COpcUaDrv::WriteValues()
{
    int64_t start = NowMs();
    size_t limit = WritesPerPass();
    t_heldval batch[kWritesPerPass];
    t_tagcfgitem tags[kWritesPerPass];
    t_value8 storage[kWritesPerPass];
    CWriteBatch req;
    size_t held = 0;
    for (;;)
    {
        if (req.count >= limit)
            break;
        t_heldval item;
        if (held < m_heldvalcount)
            item = m_heldvals[held++];
        else
        {
            wz::spinguard guard(&m_queuelock);
            if (!m_valq.pop(item.rec))
                break;
            item.attempts = 0;
        }
        size_t k = req.count;
        if (!m_cfg.GetTag(item.rec.name, tags[k]))
        {
            _Log(2, true, "Write HXD tag %s failed, no opcua tagname", item.rec.name);
            continue;
        }
        UA_Variant v;
        if (!acq::BuildWriteVariant(item.rec.val, tags[k].uatype, v, storage[k]))
        {
            _Log(2, true, "Write value tag %s failed, datatype error", tags[k].nodeid);
            continue;
        }
        batch[k] = item;
        req.Add(tags[k], v);
    }
    // held records beyond a lower limit of the server wait for the next pass
    m_heldvalcount -= held;
    memmove(m_heldvals, m_heldvals + held, m_heldvalcount * sizeof(m_heldvals[0]));
    if (req.count == 0)
        return;
    UA_WriteResponse resp = req.Send(m_client);
    UA_StatusCode service = resp.responseHeader.serviceResult;
    // No answer, or the session or channel went: the connection failed,
    // not the writes. The client has closed it; they go first after the
    // reconnection, unless they have used up their attempts.
    bool lost = !ua_client_isconnected(m_client);
    int written = 0;
    t_heldval again[kWritesPerPass];
    size_t nagain = 0;
    for (size_t i = 0; i < req.count; ++i)
    {
        UA_StatusCode rc = service != UA_STATUSCODE_GOOD ? service : resp.results[i];
        if (rc == UA_STATUSCODE_GOOD)
        {
            ++written;
            _Log(0, true, "Write opcua value tag %s success", tags[i].nodeid);
            continue;
        }
        _Log(2, true, "Write opcua value tag %s failed 0x%x", tags[i].nodeid, rc);
        if (!lost)
            continue;
        if (++batch[i].attempts >= kWriteAttempts)
            _Log(2, true, "Write opcua value tag %s dropped after %d attempts", tags[i].nodeid, batch[i].attempts);
        else
            again[nagain++] = batch[i];
    }
    HoldAgain(m_heldvals, m_heldvalcount, again, nagain);
    UA_WriteResponse_clear(&resp);
    if (written)
        _Log(0, true, "Write opcua %d vaule tags, use time %jd ms", written, static_cast<intmax_t>(NowMs() - start));
}

void COpcUaDrv::writeobj()
{
    int64_t start = NowMs();
    size_t limit = WritesPerPass();
    t_tagcfgitem tags[kWritesPerPass];
    UA_String strings[kWritesPerPass];
    CWriteBatch req;
    size_t held = 0;
    size_t count = 0;
    // the batch refers into these records and texts until the request is sent
    for (;;)
    {
        if (count >= limit)
            break;
        t_heldobj& item = m_objbatch[count];
        if (held < m_heldobjcount)
            item = m_heldobjs[held++];
        else
        {
            wz::spinguard guard(&m_queuelock);
            if (!m_objq.pop(item.rec))
                break;
            item.attempts = 0;
        }
        if (!m_cfg.GetTag(item.rec.name, tags[count]))
        {
            _Log(2, true, "Write HXD object tag %s failed, no opcua tagname", item.rec.name);
            continue;
        }
        UA_Variant v;
        UA_String& s = strings[count];
        if (item.rec.val.type == TT_STRING)
        {
            // the host's texts are GBK, always; an OPC UA String is UTF-8
            char* text = m_objtexts[count];
            item.rec.val.data[sizeof(item.rec.val.data) - 1] = '\0';
            if (!ConvertHostText(item.rec.val.data, text, kTextSize))
            {
                _Log(2, true, "Write object tag %s failed, text is not GBK or too long", tags[count].nodeid);
                continue;
            }
            s.length = strlen(text);
            s.data = reinterpret_cast<UA_Byte*>(text);
            UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_STRING]);
        }
        else
        {
            s.length = item.rec.val.length;
            s.data = reinterpret_cast<UA_Byte*>(item.rec.val.data);
            UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_BYTESTRING]);
        }
        req.Add(tags[count], v);
        ++count;
    }
    m_heldobjcount -= held;
    memmove(m_heldobjs, m_heldobjs + held, m_heldobjcount * sizeof(m_heldobjs[0]));
    if (count == 0)
        return;
    UA_WriteResponse resp = req.Send(m_client);
    UA_StatusCode service = resp.responseHeader.serviceResult;
    bool lost = !ua_client_isconnected(m_client);
    int written = 0;
    t_heldobj again[kWritesPerPass];
    size_t nagain = 0;
    for (size_t i = 0; i < count; ++i)
    {
        UA_StatusCode rc = service != UA_STATUSCODE_GOOD ? service : resp.results[i];
        if (rc == UA_STATUSCODE_GOOD)
        {
            ++written;
            _Log(0, true, "Write object tag %s success", tags[i].nodeid);
            continue;
        }
        _Log(2, true, "Write object tag %s failed 0x%x", tags[i].nodeid, rc);
        if (!lost)
            continue;
        if (++m_objbatch[i].attempts >= kWriteAttempts)
            _Log(2, true, "Write object tag %s dropped after %d attempts", tags[i].nodeid, m_objbatch[i].attempts);
        else
            again[nagain++] = m_objbatch[i];
    }
    HoldAgain(m_heldobjs, m_heldobjcount, again, nagain);
    UA_WriteResponse_clear(&resp);
    if (written)
        _Log(0, true, "Write opcua %d object tags, use time %jd ms", written, static_cast<intmax_t>(NowMs() - start));
}

bool COpcUaDrv::ConvertHostText(const char* gbk, char* out, size_t outsize)
{
    if (!wz::str::gbk2utf8_s(gbk, 0, out, outsize, true))
        return false;
    // The conversion skips what it cannot read; a text that does not come
    // back the same had bytes that are not GBK.
    char back[sizeof(CVarVal::data) + 1];
    if (!wz::str::utf82gbk_s(out, 0, back, sizeof(back)))
        return false;
    return strcmp(back, gbk) == 0;
}
