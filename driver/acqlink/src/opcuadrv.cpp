/*
 * Keeps one OPC UA client per instance and runs it on a worker thread that calls dojob over and
 * over. A pass connects if needed, lets the client process its traffic, then sends queued writes.
 * An opened session makes stateCallback subscribe the whole tag table; from then on
 * on_data_changed turns notifications into records for the host. Callbacks that find the
 * subscription dead merely set m_reconnect, and dojob acts on it. Init must succeed before
 * StartDrv, and apart from start and stop the client is handled on the worker.
 */
#include "opcuadrv.h"

#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "uaconvert.h"
#include "wz_str.h"

namespace
{

// Cuts a long source to size - 1 characters and terminates the result.
void CopyCut(char* dst, size_t size, const char* src)
{
    snprintf(dst, size, "%s", src);
}

// The instance whose worker runs on this thread, if any.
thread_local const COpcUaDrv* t_worker = nullptr;

int64_t MonoMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Discards the client library's own messages; the host gets the driver's through _Log.
void SilentLogger(UA_LogLevel, UA_LogCategory, const char*, va_list)
{
}

} // namespace

// status starts at 1, not connected. Both write queues share m_queuelock, and the batch vectors
// get their full kMonitorBatch size here because CreateItems indexes them without growing them.
COpcUaDrv::COpcUaDrv()
    : m_name{}, m_cfgfile{}, m_ids(kIdBuckets, &m_idlock), status(1), m_client(nullptr), m_log(nullptr),
      m_loguser(nullptr), m_values(nullptr), m_valuesuser(nullptr), m_objects(nullptr), m_objectsuser(nullptr),
      m_param1(0), m_param2(0), m_valq(kValSlots, &m_queuelock), m_objq(kObjSlots, &m_queuelock),
      reconnects(0), m_heldvals{}, m_heldvalcount(0), m_heldobjs{}, m_heldobjcount(0), m_objbatch{}, m_objtexts{},
      m_maxNodesPerWrite(0), m_maxItemsPerCall(0), m_batch(kMonitorBatch), m_batchreqs(kMonitorBatch),
      m_batchcallbacks(kMonitorBatch), m_writems(0), m_reconnect(false), m_deleting(false)
{
}

COpcUaDrv::~COpcUaDrv()
{
    // The worker has to be gone before the members it uses are destroyed.
    StopDrv();
    // the password leaves no copy behind in freed memory
    wz::str::wipe(m_cfg.m_pswd, sizeof(m_cfg.m_pswd));
}

bool COpcUaDrv::Init(const char* name, const char* cfgfile, dac_log_fn log, void* loguser, dac_values_fn values,
                     void* valuesuser, dac_objects_fn objects, void* objectsuser, uint64_t p1, uint64_t p2)
{
    // values is required because on_data_changed calls it unchecked; log and objects may be null
    // and are tested where they are used.
    if (!name || !*name || !cfgfile || !*cfgfile || !values)
        return false;
    // The containers report a failed setup through ok(), as a constructor has no return value for
    // it.
    if (!m_ids.ok() || !m_valq.ok() || !m_objq.ok() || !m_cfg.m_tags.ok())
        return false;
    CopyCut(m_name, sizeof(m_name), name);
    CopyCut(m_cfgfile, sizeof(m_cfgfile), cfgfile);
    m_log = log;
    m_loguser = loguser;
    m_values = values;
    m_valuesuser = valuesuser;
    m_objects = objects;
    m_objectsuser = objectsuser;
    m_param1 = p1;
    m_param2 = p2;
    // Has to precede Load, which reads the tag table too and looks for it relative to this
    // directory.
    m_cfg.SetDirFromPath(cfgfile);
    if (!m_cfg.Load(cfgfile) || !m_cfg.MakeEndpoint())
    {
        _Log(2, true, "load opcua config %s failed", cfgfile);
        return false;
    }
    _Log(0, true, "load opcua config %s success,tagfile %s is %s", cfgfile, m_cfg.m_tagfile,
         m_cfg.m_utf8 ? "UTF8" : "GBK");
    return true;
}

void COpcUaDrv::_Log(int level, bool flag, const char* format, ...)
{
    if (!m_log)
        return;
    char text[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    // A message of 512 characters or more is dropped whole rather than passed on cut; 511 is the
    // longest that reaches the host.
    if (n <= 0 || n >= static_cast<int>(sizeof(text)))
        return;
    m_log(m_name, level, text, flag, m_loguser);
}

// Times are in milliseconds: 4 s for a request and 2 h for a secure channel. clientContext is how
// the static callbacks find their instance again.
UA_ClientConfig COpcUaDrv::ClientConfig()
{
    UA_ClientConfig cfg = UA_ClientConfig_default;
    cfg.timeout = 4000;
    cfg.secureChannelLifeTime = 7200000;
    cfg.logger = SilentLogger;
    cfg.stateCallback = &COpcUaDrv::stateCallback;
    cfg.subscriptionInactivityCallback = &COpcUaDrv::subscriptionInactivityCallback;
    cfg.clientContext = this;
    return cfg;
}

void COpcUaDrv::NewClient()
{
    DeleteClient();
    m_client = UA_Client_new(ClientConfig());
}

void COpcUaDrv::DeleteClient()
{
    if (!m_client)
        return;
    // Deleting a client closes its session and may invoke the callbacks. The flag keeps
    // RequestReconnect from taking this teardown for a lost subscription.
    m_deleting.store(true);
    UA_Client_delete(m_client);
    m_client = nullptr;
    m_deleting.store(false);
}

int COpcUaDrv::StartDrv()
{
    // Starting twice is harmless to the running instance: the second call returns 0 and leaves
    // client and worker as they are.
    if (IsRunning())
        return 0;
    _Log(0, true, "start run opcua %s, driver acqlink file version 1.0.1.5, build 2024-9-24 ", m_cfgfile);
    NewClient();
    SetEvent(nullptr);
    SetJob(nullptr, nullptr);
    // Drops a request left from an earlier run before the worker can see it.
    m_reconnect.store(false);
    if (!m_client || !Start(1024 * 1024))
    {
        _Log(2, true, "start run opcua %s failed", m_cfgfile);
        DeleteClient();
        return -1;
    }
    return 0;
}

int COpcUaDrv::StopDrv()
{
    if (t_worker == this)
    {
        // asked from inside a callback on the worker: waiting here would
        // wait for this very thread
        m_stop.store(1);
        return 0;
    }
    // The worker must have ended before the client is touched from this thread. OnStop has
    // normally deleted it by then, and DeleteClient does nothing on null.
    Stop();
    DeleteClient();
    status.store(1);
    return 0;
}

int COpcUaDrv::OnStart()
{
    // Marks this thread as the instance's worker: StopDrv uses it to recognise a call from a
    // callback, on_data_changed to refuse notifications on other threads.
    t_worker = this;
    return 1;
}

void COpcUaDrv::OnStop()
{
    // Closing the session dispatches what is still buffered: here it runs
    // on the worker, where the host expects its callbacks.
    DeleteClient();
    t_worker = nullptr;
}

// Sleeps in slices of 100 ms so that a stop request is noticed soon: Pause(1000) is up to ten
// slices, and Pause(250) rounds up to 300 ms.
void COpcUaDrv::Pause(int ms)
{
    for (int waited = 0; waited < ms && m_stop.load() == 0; waited += 100)
        usleep(100 * 1000);
}

// Sets a flag instead of disconnecting, since it is called from within the client's own callbacks,
// where the client is still in use.
void COpcUaDrv::RequestReconnect()
{
    if (!m_deleting.load())
        m_reconnect.store(true);
}

// One pass of the worker. Early returns end the pass, not the worker, and whatever is still queued
// stays for a later one.
void COpcUaDrv::dojob()
{
    // exchange() takes the request and clears it in one step, so a request raised afterwards is
    // not lost. If the client is not connected, the branch below reconnects anyway.
    if (m_reconnect.exchange(false) && m_client && ua_client_isconnected(m_client))
    {
        // the session is left without data: take it down and subscribe anew
        m_deleting.store(true);
        UA_Client_disconnect(m_client);
        m_deleting.store(false);
        Pause(1000);
        return;
    }
    if (!m_client || !ua_client_isconnected(m_client))
    {
        NewClient();
        // Whatever the old client asked for no longer applies to the new one.
        m_reconnect.store(false);
        // Stands as the result when no client could be created, so that case takes the same retry
        // path as a refused connection.
        UA_StatusCode rc = UA_STATUSCODE_BADOUTOFMEMORY;
        if (m_client)
            rc = m_cfg.m_user[0] ? UA_Client_connect_username(m_client, m_cfg.m_endpoint, m_cfg.m_user, m_cfg.m_pswd)
                                 : UA_Client_connect(m_client, m_cfg.m_endpoint);
        if (rc != UA_STATUSCODE_GOOD)
        {
            // Logged for the first failure of a series; the later attempts, one about each second,
            // stay quiet until a success resets the counter.
            if (reconnects == 0)
            {
                _Log(2, false, "Not connected. Retrying to connect in 1 second");
                status.store(1);
            }
            Pause(1000);
            ++reconnects;
            return;
        }
        // Zero means connected and 1 not connected.
        status.store(0);
        reconnects = 0;
    }
    // With writes waiting, the pass keeps to its 10 ms: the processing gets
    // what the last pass's writes left of it.
    bool waiting;
    {
        // Holds the spinlock just for the look at the queue, not during the network calls that
        // follow.
        wz::spinguard guard(&m_queuelock);
        waiting = !m_valq.empty();
    }
    int wait = 10;
    // Example: if the last writes took 4 ms, processing gets 6; if they took 15, it gets 0 and
    // handles what is already there. With nothing waiting it stays at 10.
    if ((waiting || m_heldvalcount > 0) && m_writems > 0)
        wait = m_writems < 10 ? 10 - static_cast<int>(m_writems) : 0;
    // On an error nothing is taken from the queues; the next pass checks the connection first.
    if (UA_Client_runAsync(m_client, static_cast<UA_UInt16>(wait)) != UA_STATUSCODE_GOOD)
        return;
    // The measured time sets the wait of the next pass.
    int64_t t0 = MonoMs();
    WriteValues();
    m_writems = MonoMs() - t0;
    bool objects;
    {
        wz::spinguard guard(&m_queuelock);
        objects = !m_objq.empty();
    }
    // String writes come after the values and get a further round of processing first, so incoming
    // data is also served between the two kinds of write.
    if ((objects || m_heldobjcount > 0) && UA_Client_runAsync(m_client, 10) == UA_STATUSCODE_GOOD)
        writeobj();
}

// Client callbacks

void COpcUaDrv::stateCallback(UA_Client* client, UA_ClientState state)
{
    auto* self = static_cast<COpcUaDrv*>(getclientContext(client));
    if (!self)
        return;
    // Subscribing happens inside this callback, so during a connect the tags are set up before the
    // connect call returns to dojob.
    if (state == UA_CLIENTSTATE_SESSION)
    {
        self->_Log(0, true, "%s A session with the server is open", self->m_cfg.m_endpoint);
        self->monitortags(client);
        return;
    }
    self->OnState(state);
}

void COpcUaDrv::OnState(UA_ClientState state)
{
    const char* url = m_cfg.m_endpoint;
    switch (state)
    {
    case UA_CLIENTSTATE_DISCONNECTED:
        // With the server down, reconnects is 0 on the first attempt, 1 on the second and higher
        // later, so a long outage logs this line for the second attempt and not for each retry.
        if (reconnects == 1)
            _Log(2, true, "disconnected,%s", url);
        break;
    case UA_CLIENTSTATE_CONNECTED:
        _Log(0, true, "%s is open", url);
        break;
    case UA_CLIENTSTATE_SECURECHANNEL:
        _Log(0, true, "%s SecureChannel is open", url);
        break;
    case UA_CLIENTSTATE_SESSION_RENEWED:
        _Log(0, true, "%s A session with the server is open (renewed)", url);
        break;
    default:
        break;
    }
}

void COpcUaDrv::subscriptionInactivityCallback(UA_Client* client, UA_UInt32 subId, void*)
{
    auto* self = static_cast<COpcUaDrv*>(getclientContext(client));
    if (!self)
        return;
    // The session may still be up without delivering data, so it is taken down and set up again.
    self->_Log(0, false, "Inactivity for subscription %u", subId);
    self->RequestReconnect();
}

void COpcUaDrv::deleteSubscriptionCallback(UA_Client* client, UA_UInt32 subId, void*)
{
    auto* self = static_cast<COpcUaDrv*>(getclientContext(client));
    if (!self)
        return;
    // Also reached while the driver closes its own client; RequestReconnect then ignores it
    // because m_deleting is set.
    self->_Log(0, false, "Subscription Id %u was deleted", subId);
    self->RequestReconnect();
}

void COpcUaDrv::handler_data_changed(UA_Client* client, UA_UInt32 subId, void* subContext, UA_UInt32 monId,
                                     void* monContext, UA_DataValue* value)
{
    auto* self = static_cast<COpcUaDrv*>(getclientContext(client));
    if (self)
        self->on_data_changed(subId, subContext, monId, monContext, value);
}

// Monitoring

void COpcUaDrv::monitortags(UA_Client* client)
{
    // a new session's item ids replace the old session's, which died with it
    m_ids.clear();
    UA_CreateSubscriptionResponse resp = UA_Client_Subscriptions_create(
        client, UA_CreateSubscriptionRequest_default(), nullptr, nullptr, &COpcUaDrv::deleteSubscriptionCallback);
    // Both fields are copied out before the response is cleared.
    UA_UInt32 subId = resp.subscriptionId;
    UA_StatusCode rc = resp.responseHeader.serviceResult;
    UA_CreateSubscriptionResponse_clear(&resp);
    if (rc != UA_STATUSCODE_GOOD)
    {
        _Log(2, false, "Create subscription failed");
        RequestReconnect();
        return;
    }
    // Read anew for each session, before the batch size is chosen from it.
    ReadOperationLimits(client);
    size_t limit = kMonitorBatch;
    // Zero means the server named no limit, and the batch vectors cap the size in any case.
    if (m_maxItemsPerCall > 0 && m_maxItemsPerCall < limit)
        limit = m_maxItemsPerCall;
    int ok = 0, failed = 0;
    tagmap_t::cursor c;
    bool more = true;
    while (more)
    {
        size_t n = 0;
        // With a limit of 400, 1000 tags go out as 400, 400 and 200. For 800 the second batch
        // fills before the table's end is noticed, so a third round finds n at 0 and sends
        // nothing.
        while (n < limit && (more = m_cfg.m_tags.next(c, m_batch[n])))
            ++n;
        if (n > 0)
            CreateItems(client, subId, 0, n, limit, ok, failed);
    }
    // Tests and tools may wait for this wording, as the bench does; it is logged even when tags
    // failed.
    _Log(0, true, "monitor %d tags success, %d tags failed!", ok, failed);
}

namespace
{

// A limit the server reports in its operation limits; 0 when it has none.
size_t ReadLimit(UA_Client* client, UA_UInt32 id)
{
    UA_Variant v;
    if (UA_Client_readValueAttribute(client, UA_NODEID_NUMERIC(0, id), &v) != UA_STATUSCODE_GOOD)
        return 0;
    size_t n = 0;
    // The value is read through a UInt32 pointer, so any other type or an array counts as no
    // limit.
    if (UA_Variant_hasScalarType(&v, &UA_TYPES[UA_TYPES_UINT32]))
        n = *static_cast<UA_UInt32*>(v.data);
    // The variant owns the value it received and has to be released on the path where the read
    // succeeded.
    UA_Variant_clear(&v);
    return n;
}

} // namespace

void COpcUaDrv::ReadOperationLimits(UA_Client* client)
{
    m_maxItemsPerCall = ReadLimit(client, UA_NS0ID_OPERATIONLIMITS_MAXMONITOREDITEMSPERCALL);
    m_maxNodesPerWrite = ReadLimit(client, UA_NS0ID_OPERATIONLIMITS_MAXNODESPERWRITE);
}

// Creates the items of m_batch[first, first + count) in one request (or in
// halves, for a server that finds the request too large), keeping every
// tag's own result.
void COpcUaDrv::CreateItems(UA_Client* client, UA_UInt32 subId, size_t first, size_t count, size_t& limit, int& ok,
                            int& failed)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Only the tag is offset by first; requests, callbacks and results count from 0, so both
        // halves of a split reuse the same front of the vectors.
        const t_tagcfgitem& tag = m_batch[first + i];
        UA_MonitoredItemCreateRequest& req = m_batchreqs[i];
        req = UA_MonitoredItemCreateRequest_default(acq::ResolveNodeId(tag.ns, tag.nodeid));
        req.requestedParameters.samplingInterval = 250;
        // A queue of one with discardOldest keeps just the newest sample between two publishes: a
        // tag changing faster than that delivers its latest state, not each step.
        req.requestedParameters.queueSize = 1;
        req.requestedParameters.discardOldest = true;
        m_batchcallbacks[i] = &COpcUaDrv::handler_data_changed;
    }
    UA_CreateMonitoredItemsRequest request;
    UA_CreateMonitoredItemsRequest_init(&request);
    request.subscriptionId = subId;
    request.timestampsToReturn = UA_TIMESTAMPSTORETURN_BOTH;
    request.itemsToCreateSize = count;
    request.itemsToCreate = m_batchreqs.data();
    UA_CreateMonitoredItemsResponse resp =
        UA_Client_MonitoredItems_createDataChanges(client, request, nullptr, m_batchcallbacks.data(), nullptr);
    UA_StatusCode service = resp.responseHeader.serviceResult;
    // Example: 1000 items at a server that takes 300 are split to 500 and then 250. limit is a
    // reference, so monitortags builds its next batches with 250 straight away. A single refused
    // item is not split further but counted as failed, which ends the recursion.
    if (service == UA_STATUSCODE_BADTOOMANYOPERATIONS && count > 1 && ua_client_isconnected(client))
    {
        UA_CreateMonitoredItemsResponse_clear(&resp);
        size_t half = count / 2;
        limit = half;
        CreateItems(client, subId, first, half, limit, ok, failed);
        CreateItems(client, subId, first + half, count - half, limit, ok, failed);
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const t_tagcfgitem& tag = m_batch[first + i];
        // When the whole service failed there may be no results array, so its code stands for each
        // item and results is not read.
        UA_StatusCode st = service != UA_STATUSCODE_GOOD ? service : resp.results[i].statusCode;
        if (st != UA_STATUSCODE_GOOD)
        {
            ++failed;
            _Log(2, true, "monitor tag %d.%s failed!", tag.ns, tag.nodeid);
            continue;
        }
        // Links the server's item id to the tag name, since a notification brings just the id.
        t_id2name e{};
        e.id = resp.results[i].monitoredItemId;
        memcpy(e.nodeid, tag.nodeid, sizeof(e.nodeid));
        memcpy(e.tagname, tag.name, sizeof(e.tagname));
        m_ids.set(e.id, e);
        ++ok;
    }
    UA_CreateMonitoredItemsResponse_clear(&resp);
}

void COpcUaDrv::on_data_changed(UA_UInt32 subId, void*, UA_UInt32 monId, void*, UA_DataValue* value)
{
    t_id2name e;
    // a client closed on another thread (a failed start) reaches no host callback
    if (t_worker != this || !value || !m_ids.get(monId, e))
        return;
    t_tagcfgitem tag;
    // The id entry holds names alone; the tag type that governs the conversion comes from the
    // table.
    if (!m_cfg.GetTag(e.tagname, tag))
    {
        printf("ondatachange subId %u, monId %u,tagname %s no tag define\n", subId, monId, e.nodeid);
        return;
    }
    int64_t ts;
    // Prefers the source's time, then the server's, then the local clock, all in tenths of a
    // second: 1700000000 s becomes 17000000000.
    if (value->hasSourceTimestamp)
        ts = acq::UaTimeToTenths(value->sourceTimestamp);
    else if (value->hasServerTimestamp)
        ts = acq::UaTimeToTenths(value->serverTimestamp);
    else
        ts = static_cast<int64_t>(time(nullptr)) * 10;
    if (!value->hasValue)
        return;
    const UA_Variant& v = value->value;
    // Arrays and empty variants are ignored, because a record carries one value.
    if (!v.type || !UA_Variant_isScalar(&v) || !v.data)
        return;
    if (v.type->typeIndex == UA_TYPES_STRING)
    {
        const UA_String* s = static_cast<const UA_String*>(v.data);
        // Length is checked before the copy: 998 bytes and the terminator fill text exactly. Empty
        // strings are not reported.
        if (s->length < 1 || s->length > 998 || !m_objects)
            return;
        rec_tagobj rec;
        memset(&rec, 0, sizeof(rec));
        // The record was zeroed, so leaving out the last byte keeps the name terminated.
        memcpy(rec.name, e.tagname, sizeof(rec.name) - 1);
        rec.val.time = ts;
        rec.val.type = static_cast<int8_t>(tag.type);
        char text[998 + 1];
        memcpy(text, s->data, s->length);
        text[s->length] = '\0';
        // The host receives GBK. If the conversion fails, the record still goes out, with an empty
        // text and length 0.
        if (!wz::str::utf82gbk_s(text, s->length, rec.val.data, 1000))
            rec.val.data[0] = '\0';
        // Measured after the conversion, as the size changes: two Chinese characters are usually 6
        // bytes in UTF-8 and 4 in GBK.
        rec.val.length = static_cast<uint16_t>(strlen(rec.val.data));
        m_objects(&rec, 1, m_objectsuser);
        return;
    }
    rec_tagval rec;
    memset(&rec, 0, sizeof(rec));
    // A value that does not convert to the tag's type produces no record.
    if (!acq::ConvertDataValue(v, tag.type, rec.val.value))
        return;
    memcpy(rec.name, e.tagname, sizeof(rec.name) - 1);
    rec.val.time = ts;
    rec.val.type = static_cast<int8_t>(tag.type);
    if (ts != 0)
        m_values(&rec, 1, m_valuesuser);
}

// Status and tags

int COpcUaDrv::getinfo(char* buffer, size_t* length)
{
    // A null buffer is not an error: it yields length 0 and status 0.
    if (!buffer)
    {
        if (length)
            *length = 0;
        return 0;
    }
    if (!length)
        return 2;
    // length is the capacity on entry and the number of characters written, without the
    // terminator, on return.
    size_t cap = *length;
    if (cap == 0)
        return 0;
    buffer[0] = '\0';
    char pieces[4][64];
    snprintf(pieces[0], sizeof(pieces[0]), "\"status\":\"%s\",", IsRunning() ? "running" : "stop");
    // tags_ok counts the items the server accepted, tags_all the rows of the tag table.
    snprintf(pieces[1], sizeof(pieces[1]), "\"tags_ok\":%zu,", m_ids.size());
    snprintf(pieces[2], sizeof(pieces[2]), "\"tags_all\":%zu", m_cfg.TagCount());
    snprintf(pieces[3], sizeof(pieces[3]), "}");
    size_t len = 0;
    auto add = [&](const char* piece) {
        size_t n = strlen(piece);
        // A piece goes in whole or not at all: with a capacity of 64 the text ends at 62
        // characters at most. The test for cap below 2 comes first because the unsigned
        // subtraction would wrap.
        if (cap < 2 || len + n > cap - 2)
            return;
        memcpy(buffer + len, piece, n + 1);
        len += n;
    };
    if (cap >= 3)
        add("{");
    for (auto& p : pieces)
        add(p);
    *length = len;
    return 0;
}

int COpcUaDrv::GetAllTags(dac_tag_fn callback, void* user)
{
    // The cursor belongs to this call, so walks do not share a position. The name passed to the
    // callback lies in a local copy that the next row overwrites, so the host must copy what it
    // keeps. A null callback visits nothing and still returns 0.
    tagmap_t::cursor c;
    t_tagcfgitem tag;
    while (callback && m_cfg.m_tags.next(c, tag))
        callback(tag.name, tag.type, tag.access, user);
    return 0;
}

int COpcUaDrv::GetAllTagsEx(dac_tagex_fn callback, void* user)
{
    tagmap_t::cursor c;
    t_tagcfgitem tag;
    // The callback's bool result is ignored here as in GetAllTags: returning false does not end
    // the walk.
    while (callback && m_cfg.m_tags.next(c, tag))
        callback(tag.name, tag.type, tag.access, tag.text1, tag.text2, user);
    return 0;
}
