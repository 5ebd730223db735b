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

bool Writable(int access)
{
    return access == TAG_ACCESS_WRITE || access == TAG_ACCESS_READWRITE;
}

// A write that failed because the connection failed, not because the server
// refused it.
bool IsConnectionFailure(UA_StatusCode s, UA_Client* client)
{
    switch (s)
    {
    case UA_STATUSCODE_BADCONNECTIONCLOSED:
    case UA_STATUSCODE_BADTIMEOUT:
    case UA_STATUSCODE_BADSESSIONIDINVALID:
    case UA_STATUSCODE_BADSESSIONCLOSED:
    case UA_STATUSCODE_BADSECURECHANNELIDINVALID:
    case UA_STATUSCODE_BADCOMMUNICATIONERROR:
    case UA_STATUSCODE_BADDISCONNECT:
    case UA_STATUSCODE_BADINVALIDSTATE:
        return true;
    default:
        return !ua_client_isconnected(client);
    }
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

void COpcUaDrv::WriteValues()
{
    int64_t start = NowMs();
    int64_t used = 0;
    int n = 10;
    int written = 0;
    for (;;)
    {
        rec_tagval rec;
        if (m_heldval)
        {
            rec = m_held;
            m_heldval = false;
        }
        else
        {
            wz::spinguard guard(&m_queuelock);
            if (!m_valq.pop(rec))
                break;
        }
        t_tagcfgitem tag;
        if (!m_cfg.GetTag(rec.name, tag))
        {
            _Log(2, true, "Write HXD tag %s failed, no opcua tagname", rec.name);
            continue;
        }
        UA_Variant v;
        t_value8 storage;
        if (!acq::BuildWriteVariant(rec.val, tag.uatype, v, storage))
        {
            _Log(2, true, "Write value tag %s failed, datatype error", tag.nodeid);
            return;
        }
        UA_NodeId node = acq::ResolveNodeId(tag.ns, tag.nodeid);
        UA_StatusCode rc = UA_Client_writeValueAttribute(m_client, node, &v);
        if (rc != UA_STATUSCODE_GOOD)
        {
            _Log(2, true, "Write opcua value tag %s failed 0x%x", tag.nodeid, rc);
            if (IsConnectionFailure(rc, m_client))
            {
                m_held = rec;
                m_heldval = true;
            }
            return;
        }
        --n;
        ++written;
        _Log(0, true, "Write opcua value tag %s success", tag.nodeid);
        used = NowMs() - start;
        if (used > 100 || n <= 0)
            break;
    }
    if (written)
        _Log(0, true, "Write opcua %d vaule tags, use time %jd ms", written, static_cast<intmax_t>(used));
}

void COpcUaDrv::writeobj()
{
    int64_t start = NowMs();
    int64_t used = 0;
    int n = 10;
    int written = 0;
    for (;;)
    {
        rec_tagobj rec;
        if (m_heldobjset)
        {
            rec = m_heldobj;
            m_heldobjset = false;
        }
        else
        {
            wz::spinguard guard(&m_queuelock);
            if (!m_objq.pop(rec))
                break;
        }
        t_tagcfgitem tag;
        if (!m_cfg.GetTag(rec.name, tag))
        {
            _Log(2, true, "Write HXD object tag %s failed, no opcua tagname", rec.name);
            continue;
        }
        UA_Variant v;
        UA_String s;
        // the host's texts are GBK; an OPC UA String is UTF-8
        char text[999 * 3 / 2 + 2];
        if (rec.val.type == TT_STRING)
        {
            rec.val.data[sizeof(rec.val.data) - 1] = '\0';
            if (!wz::str::gbk2utf8_s(rec.val.data, 0, text, sizeof(text), false))
                text[0] = '\0';
            s.length = strlen(text);
            s.data = reinterpret_cast<UA_Byte*>(text);
            UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_STRING]);
        }
        else
        {
            s.length = rec.val.length;
            s.data = reinterpret_cast<UA_Byte*>(rec.val.data);
            UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_BYTESTRING]);
        }
        UA_NodeId node = acq::ResolveNodeId(tag.ns, tag.nodeid);
        UA_StatusCode rc = UA_Client_writeValueAttribute(m_client, node, &v);
        if (rc != UA_STATUSCODE_GOOD)
        {
            _Log(2, true, "Write object tag %s failed 0x%x", tag.nodeid, rc);
            if (IsConnectionFailure(rc, m_client))
            {
                m_heldobj = rec;
                m_heldobjset = true;
            }
            return;
        }
        --n;
        ++written;
        _Log(0, true, "Write object tag %s success", tag.nodeid);
        used = NowMs() - start;
        if (used > 100 || n <= 0)
            break;
    }
    if (written)
        _Log(0, true, "Write opcua %d object tags, use time %jd ms", written, static_cast<intmax_t>(used));
}
