// Connection and secure channel: TCP with time-outs, HEL/ACK, the None
// secure channel with renewal, chunked sends, and the wait for a response.
#include "ua_client_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

using namespace ua;

namespace ua
{

const char* const kPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

// Monotonic time, so deadlines and token ages are unaffected when the wall clock is set. Only
// differences between two results mean anything; timestamps sent to the server come from
// UA_DateTime_now instead.
UA_Int64 NowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (UA_Int64)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Builds the limits that the chunk reader enforces and that Connect states in HEL. A receive
// buffer of 4096 is raised to 8192, while 65535 stays. A zero maxMessageSize keeps the 64 MiB
// default from Limits.
Limits ReceiveLimits(const UA_ConnectionConfig& config)
{
    Limits l;
    l.maxChunkSize = config.recvBufferSize < 8192 ? 8192 : config.recvBufferSize;
    l.maxChunkCount = config.maxChunkCount;
    if (config.maxMessageSize)
        l.maxMessageSize = config.maxMessageSize;
    return l;
}

bool IsSessionLoss(UA_StatusCode s)
{
    return s == UA_STATUSCODE_BADSESSIONIDINVALID || s == UA_STATUSCODE_BADSESSIONCLOSED ||
           s == UA_STATUSCODE_BADSECURECHANNELIDINVALID;
}

bool ReadResponseHeader(CReader& r, UA_ResponseHeader* h)
{
    h->timestamp = r.I64();
    h->requestHandle = r.U32();
    h->serviceResult = r.U32();
    r.SkipDiagnosticInfo();
    r.SkipStringArray();
    UA_ExtensionObject e;
    if (r.ExtensionObject(&e))
        UA_clear(&e, &UA_TYPES[UA_TYPES_EXTENSIONOBJECT]);
    return r.Ok();
}

} // namespace ua

// Entries are positional and must keep the field order of UA_ClientConfig. The first two are in
// milliseconds: waits end after 5 seconds, and a token lifetime of 10 minutes is requested.
const UA_ClientConfig UA_ClientConfig_default = {
    5000,                    // timeout
    10 * 60 * 1000,          // secureChannelLifeTime
    UA_Log_Stdout,           // logger
    {0, 65535, 65535, 0, 0}, // localConnectionConfig
    nullptr,                 // stateCallback
    nullptr,                 // clientContext
    nullptr,                 // subscriptionInactivityCallback
    nullptr,                 // inactivityCallback
    0,                       // connectivityCheckInterval
    10,                      // outStandingPublishRequests
};

void UA_Log_Stdout(UA_LogLevel level, UA_LogCategory category, const char* msg, va_list args)
{
    static const char* const kLevels[] = {"trace", "debug", "info", "warn", "error", "fatal"};
    printf("[opcua %s/%d] ", kLevels[level <= UA_LOGLEVEL_FATAL ? level : UA_LOGLEVEL_FATAL], (int)category);
    vprintf(msg, args);
    printf("\n");
}

void UA_Client::Log(UA_LogLevel level, UA_LogCategory category, const char* fmt, ...)
{
    if (!m_config.logger)
        return;
    va_list args;
    va_start(args, fmt);
    m_config.logger(level, category, fmt, args);
    va_end(args);
}

// ---- sending

void UA_Client::WriteRequestHeader(CWriter& w, UA_UInt32 timeoutHint)
{
    w.NodeId(m_authToken);
    w.I64(UA_DateTime_now());
    w.U32(++m_requestHandle);
    w.U32(0);       // returnDiagnostics
    w.NullString(); // auditEntryId
    w.U32(timeoutHint);
    w.EmptyExtensionObject();
}

// Writes all n bytes to the non-blocking socket or fails. send may take only part, so p and n
// advance by what it took. The deadline is looked at only when the socket is full, and poll's
// result is ignored because the next send shows whether the socket is writable or broken. After a
// failure part of a chunk may already be on the wire, so the connection has to be dropped.
static UA_StatusCode SendAll(int fd, const UA_Byte* p, size_t n, UA_UInt32 timeoutMs)
{
    UA_Int64 deadline = NowMs() + timeoutMs;
    while (n > 0)
    {
        ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k > 0)
        {
            p += k;
            n -= (size_t)k;
            continue;
        }
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            UA_Int64 left = deadline - NowMs();
            if (left <= 0)
                return UA_STATUSCODE_BADTIMEOUT;
            struct pollfd pfd = {fd, POLLOUT, 0};
            poll(&pfd, 1, (int)left);
            continue;
        }
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    }
    return UA_STATUSCODE_GOOD;
}

// Splits the body into chunks that fit the server's receive buffer; each
// chunk carries its own sequence number and the message's request id.
UA_StatusCode UA_Client::SendBody(const char* kind, UA_UInt32 requestId, const CBuffer& body)
{
    if (m_fd < 0)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    bool opn = kind[0] == 'O';
    size_t policyLen = strlen(kPolicyNone);
    // Bytes before the body: 8 for the chunk header, 4 for the channel id, 4 for the token id or
    // the longer security header of OPN, and 8 for sequence number and request id. That gives 24
    // for a normal chunk and 79 for OPN, whose policy URI has 47 characters and whose strings each
    // carry a 4-byte length.
    size_t header = 8 + 4 + (opn ? 4 + policyLen + 4 + 4 : 4) + 8;
    size_t room = m_peerRecvBuffer > header ? m_peerRecvBuffer - header : 0;
    if (room < 64)
        return UA_STATUSCODE_BADINTERNALERROR;
    // Rounds up. With a peer buffer of 8192, room is 8168 for a normal message, so a body of 20000
    // bytes takes (20000 + 8167) / 8168 = 3 chunks of 8168, 8168 and 3664 bytes. An empty body
    // still needs one chunk to carry its headers.
    size_t chunks = (body.Size() + room - 1) / room;
    if (chunks == 0)
        chunks = 1;
    if (opn && chunks > 1)
        return UA_STATUSCODE_BADREQUESTTOOLARGE;
    // A peer limit of 0 means none. This refusal comes before anything is sent or numbered, so the
    // connection stays usable.
    if ((m_peerMaxChunks && chunks > m_peerMaxChunks) || (m_peerMaxMessage && body.Size() > m_peerMaxMessage))
        return UA_STATUSCODE_BADREQUESTTOOLARGE;
    size_t off = 0;
    UA_StatusCode rc = UA_STATUSCODE_GOOD;
    for (size_t i = 0; i < chunks && rc == UA_STATUSCODE_GOOD; i++)
    {
        size_t n = body.Size() - off < room ? body.Size() - off : room;
        m_send.Clear();
        CWriter w(m_send);
        WriteChunkHeader(w, kind, i + 1 == chunks ? 'F' : 'C');
        w.U32(m_channelId);
        if (opn)
        {
            w.CStr(kPolicyNone);
            w.NullString(); // sender certificate
            w.NullString(); // receiver thumbprint
        }
        else
        {
            w.U32(m_tokenId);
        }
        // Counts up before use, so the first chunk of a connection has number 1. The number
        // belongs to the chunk, not the message, and one series runs through both OPN and MSG.
        w.U32(++m_sequenceNumber);
        w.U32(requestId);
        w.Raw(body.Data() + off, n);
        w.PatchU32(4, (UA_UInt32)m_send.Size());
        if (!w.Ok())
            rc = UA_STATUSCODE_BADOUTOFMEMORY;
        else
            rc = SendAll(m_fd, m_send.Data(), m_send.Size(), m_config.timeout);
        off += n;
    }
    // m_send holds a copy of the body's bytes and outlives this call, so a secret body has to be
    // wiped from it too.
    if (body.IsSecret())
        m_send.Wipe();
    // A send that failed midway leaves a broken chunk or a gap in the sequence numbers, so the
    // connection cannot be used further.
    if (rc != UA_STATUSCODE_GOOD && rc != UA_STATUSCODE_BADREQUESTTOOLARGE)
        CloseConnection(rc);
    return rc;
}

// ---- receiving

// Waits up to timeoutMs for bytes and appends what is there. A closed or
// failed socket closes the connection.
UA_StatusCode UA_Client::ReadSome(int timeoutMs, bool* got)
{
    if (got)
        *got = false;
    if (m_fd < 0)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    struct pollfd pfd = {m_fd, POLLIN, 0};
    int n = poll(&pfd, 1, timeoutMs < 0 ? 0 : timeoutMs);
    // A signal or a time-out is not an error here: the result is good with got left false, and the
    // caller checks its own deadline.
    if (n < 0 && errno == EINTR)
        return UA_STATUSCODE_GOOD;
    if (n <= 0)
        return UA_STATUSCODE_GOOD;
    size_t want = m_reader.m_limits.maxChunkSize;
    if (!m_recv.Reserve(m_recv.Size() + want))
    {
        CloseConnection(UA_STATUSCODE_BADOUTOFMEMORY);
        return UA_STATUSCODE_BADOUTOFMEMORY;
    }
    ssize_t k = recv(m_fd, m_recv.Data() + m_recv.Size(), want, 0);
    if (k > 0)
    {
        m_recv.Resize(m_recv.Size() + (size_t)k);
        if (got)
            *got = true;
        return UA_STATUSCODE_GOOD;
    }
    if (k < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return UA_STATUSCODE_GOOD;
    CloseConnection(UA_STATUSCODE_BADCONNECTIONCLOSED);
    return UA_STATUSCODE_BADCONNECTIONCLOSED;
}

// Handles the complete chunks in the receive buffer in order, and stops
// right after the message that completes stopAt, so that a caller gets its
// response before anything that arrived behind it is dispatched.
UA_StatusCode UA_Client::ProcessBuffered(PendingCall* stopAt)
{
    // m_fd is tested again before each message, since handling the previous one may have closed
    // the connection. A call whose answer was already delivered ends the loop at once.
    while (m_fd >= 0 && !(stopAt && stopAt->done))
    {
        CMessage msg;
        size_t used = 0;
        UA_StatusCode err = UA_STATUSCODE_GOOD;
        ChunkStatus st = m_reader.Next(m_recv.Data(), m_recv.Size(), &used, msg, &err);
        if (st == ChunkStatus::NeedMore)
            return UA_STATUSCODE_GOOD;
        if (st == ChunkStatus::Error)
        {
            Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_NETWORK, "malformed chunk from the server (0x%08X)", err);
            CloseConnection(err);
            return err;
        }
        // Next has copied the payload, so its bytes can go now. They must go before HandleMessage:
        // a nested call made from there parses the same buffer and has to start at the following
        // chunk.
        m_recv.Consume(used);
        if (st == ChunkStatus::Partial)
            continue;
        UA_StatusCode rc = HandleMessage(msg);
        if (rc != UA_STATUSCODE_GOOD)
        {
            CloseConnection(rc);
            return rc;
        }
    }
    return m_fd >= 0 ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADCONNECTIONCLOSED;
}

// Reads the status at the front of an ERR or abort body. A value without the top bit, which marks
// a bad status, is replaced: 0 would otherwise be taken for success by the callers.
static UA_StatusCode ErrStatus(CMessage& msg)
{
    CReader r(msg.body.Data(), msg.body.Size());
    UA_StatusCode s = r.U32();
    if (!r.Ok() || (s & 0x80000000u) == 0)
        return UA_STATUSCODE_BADCOMMUNICATIONERROR;
    return s;
}

// Routes one complete message: first to a waiting call, then to the token renewal, then to the
// Publish requests. A result other than good makes ProcessBuffered close the connection, so the
// error of a single aborted call goes into its PendingCall instead.
UA_StatusCode UA_Client::HandleMessage(CMessage& msg)
{
    if (msg.kind == MSG_ERR)
    {
        UA_StatusCode s = ErrStatus(msg);
        Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_NETWORK, "the server sent an error 0x%08X", s);
        return s;
    }
    if (msg.kind != MSG_MSG && msg.kind != MSG_OPN)
        return UA_STATUSCODE_BADCOMMUNICATIONERROR;
    // m_channelId is 0 until the first OPN answer has been applied, so that answer passes with the
    // id the server has chosen.
    if (m_channelId && msg.channelId != m_channelId)
        return UA_STATUSCODE_BADSECURECHANNELIDINVALID;
    for (PendingCall* pc = m_pending; pc; pc = pc->next)
    {
        if (pc->requestId != msg.requestId || pc->done)
            continue;
        pc->done = true;
        if (msg.aborted)
            pc->error = ErrStatus(msg);
        else
            pc->response->body.Swap(msg.body);
        return UA_STATUSCODE_GOOD;
    }
    if (msg.aborted)
    {
        // An aborted Publish response: the request is gone, send another.
        RemovePublishId(msg.requestId);
        return UA_STATUSCODE_GOOD;
    }
    if (msg.kind == MSG_OPN)
    {
        // RenewIfDue does not wait for its answer, so it arrives here and is matched by the id
        // kept from sending.
        if (msg.requestId != m_renewRequestId)
            return UA_STATUSCODE_GOOD;
        m_renewRequestId = 0;
        CReader r(msg.body.Data(), msg.body.Size());
        UA_UInt32 type = 0;
        UA_ResponseHeader h;
        if (!r.NumericNodeId(&type) || type != ID_OPENSECURECHANNEL_RESP || !ReadResponseHeader(r, &h))
            return UA_STATUSCODE_BADSECURECHANNELIDINVALID;
        if (h.serviceResult != UA_STATUSCODE_GOOD)
            return h.serviceResult;
        return ApplyChannelToken(r);
    }
    if (RemovePublishId(msg.requestId))
        return HandlePublishResponse(msg);
    return UA_STATUSCODE_GOOD; // a late response to a call that timed out
}

// Waits for the response to requestId and leaves its payload in msg, with *offset at the first
// byte after the response header. The wait entry lives on this stack frame and is linked into
// m_pending, so it must be unlinked before returning. A nested call may deliver this answer from
// its own ProcessBuffered; the loop then ends on its next pass.
UA_StatusCode UA_Client::Await(UA_UInt32 requestId, UA_UInt32 respType, CMessage& msg, size_t* offset)
{
    PendingCall pc = {requestId, false, UA_STATUSCODE_GOOD, &msg, m_pending};
    m_pending = &pc;
    UA_Int64 deadline = NowMs() + m_config.timeout;
    UA_StatusCode rc = UA_STATUSCODE_GOOD;
    for (;;)
    {
        rc = ProcessBuffered(&pc);
        if (pc.done || m_fd < 0)
            break;
        UA_Int64 left = deadline - NowMs();
        if (left <= 0)
        {
            rc = UA_STATUSCODE_BADTIMEOUT;
            break;
        }
        rc = ReadSome((int)left);
        if (rc != UA_STATUSCODE_GOOD)
            break;
    }
    // Unlink: calls nest like a stack, but a close may have run in between.
    for (PendingCall** p = &m_pending; *p; p = &(*p)->next)
        if (*p == &pc)
        {
            *p = pc.next;
            break;
        }
    if (!pc.done)
    {
        // No answer in time: its late response could not be matched any
        // more, and the owner must learn that the connection failed.
        if (rc == UA_STATUSCODE_BADTIMEOUT)
            CloseConnection(rc);
        return rc != UA_STATUSCODE_GOOD ? rc : UA_STATUSCODE_BADCONNECTIONCLOSED;
    }
    if (pc.error != UA_STATUSCODE_GOOD)
        return pc.error;

    CReader r(msg.body.Data(), msg.body.Size());
    UA_UInt32 type = 0;
    UA_ResponseHeader h;
    if (!r.NumericNodeId(&type) || (type != respType && type != ID_SERVICEFAULT) || !ReadResponseHeader(r, &h))
        return UA_STATUSCODE_BADDECODINGERROR;
    // A fault must not be passed on as success, even when its header says good; the caller would
    // read a body of the wrong type.
    if (h.serviceResult == UA_STATUSCODE_GOOD && type == ID_SERVICEFAULT)
        h.serviceResult = UA_STATUSCODE_BADUNKNOWNRESPONSE;
    if (h.serviceResult != UA_STATUSCODE_GOOD)
    {
        if (IsSessionLoss(h.serviceResult))
            CloseConnection(h.serviceResult);
        return h.serviceResult;
    }
    *offset = r.Pos();
    return UA_STATUSCODE_GOOD;
}

// ---- channel

UA_StatusCode UA_Client::ApplyChannelToken(CReader& r)
{
    r.U32(); // server protocol version
    UA_UInt32 channelId = r.U32();
    UA_UInt32 tokenId = r.U32();
    r.I64(); // createdAt: the server's clock, not ours
    UA_UInt32 lifetime = r.U32();
    // Zero is refused because m_channelId uses it for no channel yet. A renewal has to keep the
    // channel id, since only the token changes.
    if (!r.Ok() || channelId == 0 || (m_channelId && channelId != m_channelId))
        return UA_STATUSCODE_BADSECURECHANNELIDINVALID;
    m_channelId = channelId;
    m_tokenId = tokenId;
    // A lifetime of 0 would make renewal due at once each time, so the requested one is used.
    m_tokenLifetimeMs = lifetime ? lifetime : m_config.secureChannelLifeTime;
    m_tokenSetMs = NowMs();
    return UA_STATUSCODE_GOOD;
}

static void WriteOpenRequest(CWriter& w, UA_UInt32 requestType, UA_UInt32 lifetime)
{
    w.U32(0); // client protocol version
    w.U32(requestType);
    w.U32(1);       // MessageSecurityMode None
    w.NullString(); // client nonce
    w.U32(lifetime);
}

// Renews the token at 75 % of its revised lifetime; the server refuses the
// old one a little after the lifetime ends.
UA_StatusCode UA_Client::RenewIfDue()
{
    if (m_state < UA_CLIENTSTATE_SECURECHANNEL || m_renewRequestId || m_fd < 0)
        return UA_STATUSCODE_GOOD;
    // Due 450000 ms after m_tokenSetMs for a lifetime of 600000. The 64-bit cast comes first
    // because three times a 32-bit lifetime above 1431655765 would overflow.
    if (NowMs() < m_tokenSetMs + (UA_Int64)m_tokenLifetimeMs * 3 / 4)
        return UA_STATUSCODE_GOOD;
    UA_UInt32 id = 0;
    UA_StatusCode rc = SendRequest(ID_OPENSECURECHANNEL_REQ, &id, [&](CWriter& w) {
        WriteRequestHeader(w, m_config.timeout);
        WriteOpenRequest(w, 1, m_config.secureChannelLifeTime);
    });
    // The answer is not awaited: requests go on under the old token id until HandleMessage applies
    // the new one.
    if (rc == UA_STATUSCODE_GOOD)
        m_renewRequestId = id;
    return rc;
}

// ---- connect

static UA_StatusCode ParseUrl(const char* url, char* host, size_t hostCap, char* port, size_t portCap)
{
    // What follows the scheme up to the first slash is host and port, so plc1:4841/line gives plc1
    // and 4841. The path is ignored here, but the whole URL still goes into HEL.
    static const char kScheme[] = "opc.tcp://";
    if (!url || strncmp(url, kScheme, sizeof(kScheme) - 1) != 0)
        return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
    const char* p = url + sizeof(kScheme) - 1;
    const char* end = p + strcspn(p, "/");
    const char* colon = nullptr;
    if (*p == '[')
    {
        // [IPv6]:port
        const char* close = (const char*)memchr(p, ']', (size_t)(end - p));
        if (!close)
            return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
        size_t n = (size_t)(close - p - 1);
        if (n == 0 || n >= hostCap)
            return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
        memcpy(host, p + 1, n);
        host[n] = 0;
        if (close + 1 < end && close[1] != ':')
            return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
        colon = close + 1 < end ? close + 1 : nullptr;
    }
    else
    {
        colon = (const char*)memchr(p, ':', (size_t)(end - p));
        const char* hend = colon ? colon : end;
        size_t n = (size_t)(hend - p);
        if (n == 0 || n >= hostCap)
            return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
        memcpy(host, p, n);
        host[n] = 0;
    }
    if (!colon)
    {
        snprintf(port, portCap, "4840");
        return UA_STATUSCODE_GOOD;
    }
    size_t n = (size_t)(end - colon - 1);
    // Only digits, at most five, may stand between the colon and the slash, so strtol cannot
    // overflow. Five digits still reach 99999, hence the range test below.
    if (n == 0 || n > 5 || n >= portCap || strspn(colon + 1, "0123456789") < n)
        return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
    memcpy(port, colon + 1, n);
    port[n] = 0;
    long v = strtol(port, nullptr, 10);
    if (v < 1 || v > 65535)
        return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
    return UA_STATUSCODE_GOOD;
}

// Tries the resolved addresses in turn and returns the first connected socket, which the caller
// then owns, or -1 with the reason in *rc. The socket stays non-blocking afterwards; SendAll
// relies on that and waits with poll.
static int ConnectTcp(const char* host, const char* port, UA_UInt32 timeoutMs, UA_StatusCode* rc)
{
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(host, port, &hints, &list) != 0 || !list)
    {
        *rc = UA_STATUSCODE_BADTCPENDPOINTURLINVALID;
        return -1;
    }
    // One deadline is shared by the whole address list, so several dead addresses do not multiply
    // the wait. Name resolution is finished by then and is not counted in it.
    UA_Int64 deadline = NowMs() + timeoutMs;
    int fd = -1;
    *rc = UA_STATUSCODE_BADCONNECTIONREJECTED;
    for (struct addrinfo* a = list; a && fd < 0; a = a->ai_next)
    {
        fd = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect ends with the socket writable whether it worked or not, so
        // SO_ERROR has the real result. If it reports an error, r is still -1 from connect and the
        // socket is closed below.
        if (r < 0 && errno == EINPROGRESS)
        {
            UA_Int64 left = deadline - NowMs();
            struct pollfd pfd = {fd, POLLOUT, 0};
            int n = left > 0 ? poll(&pfd, 1, (int)left) : 0;
            int err = 0;
            socklen_t len = sizeof(err);
            if (n <= 0)
            {
                *rc = UA_STATUSCODE_BADTIMEOUT;
                r = -1;
            }
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                r = 0;
        }
        if (r != 0)
        {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd >= 0)
        *rc = UA_STATUSCODE_GOOD;
    return fd;
}

// Sets the state and tells the host. False when the callback closed the
// connection in the meantime.
static bool EnterState(UA_Client* c, UA_ClientState s)
{
    // CloseConnection raises m_generation. Testing m_fd alone would miss a callback that closed
    // the connection and opened a new one, because a valid descriptor would be there again.
    UA_UInt32 gen = c->m_generation;
    c->m_state = s;
    if (c->m_config.stateCallback)
        c->m_config.stateCallback(c, s);
    return c->m_generation == gen && c->m_fd >= 0;
}

UA_StatusCode UA_Client::Connect(const char* url, const char* user, const char* password)
{
    if (m_state != UA_CLIENTSTATE_DISCONNECTED)
        return m_state >= UA_CLIENTSTATE_SESSION ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADINVALIDSTATE;
    char host[256], port[8];
    UA_StatusCode rc = ParseUrl(url, host, sizeof(host), port, sizeof(port));
    if (rc != UA_STATUSCODE_GOOD)
        return rc;
    size_t urlLen = strlen(url);
    if (urlLen > 4096)
        return UA_STATUSCODE_BADTCPENDPOINTURLINVALID;

    m_fd = ConnectTcp(host, port, m_config.timeout, &rc);
    if (m_fd < 0)
    {
        Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_NETWORK, "connecting to %s failed (0x%08X)", url, rc);
        return rc;
    }
    m_recv.Clear();
    m_reader.Reset();
    m_reader.m_limits = ReceiveLimits(m_config.localConnectionConfig);
    m_channelId = m_tokenId = 0;
    m_sequenceNumber = 0;
    m_renewRequestId = 0;
    m_publishTarget = m_config.outStandingPublishRequests;

    // HEL / ACK.
    {
        CBuffer buf;
        CWriter w(buf);
        // the limits stated are the ones the reader enforces
        WriteChunkHeader(w, "HEL", 'F');
        w.U32(0);
        w.U32(m_reader.m_limits.maxChunkSize);
        UA_UInt32 ourSend = m_config.localConnectionConfig.sendBufferSize;
        w.U32(ourSend < 8192 ? 8192 : ourSend);
        w.U32(m_reader.m_limits.maxMessageSize);
        w.U32(m_reader.m_limits.maxChunkCount);
        w.CStr(url);
        w.PatchU32(4, (UA_UInt32)buf.Size());
        rc = w.Ok() ? SendAll(m_fd, buf.Data(), buf.Size(), m_config.timeout) : UA_STATUSCODE_BADOUTOFMEMORY;
    }
    UA_Int64 deadline = NowMs() + m_config.timeout;
    CMessage ack;
    bool gotAck = false;
    while (rc == UA_STATUSCODE_GOOD && !gotAck)
    {
        size_t used = 0;
        UA_StatusCode err = UA_STATUSCODE_GOOD;
        ChunkStatus st = m_reader.Next(m_recv.Data(), m_recv.Size(), &used, ack, &err);
        if (st == ChunkStatus::Error || st == ChunkStatus::Partial)
            rc = st == ChunkStatus::Error ? err : UA_STATUSCODE_BADCOMMUNICATIONERROR;
        else if (st == ChunkStatus::Message)
        {
            m_recv.Consume(used);
            gotAck = true;
        }
        else if (NowMs() >= deadline)
            rc = UA_STATUSCODE_BADTIMEOUT;
        else
            rc = ReadSome((int)(deadline - NowMs()));
    }
    if (rc == UA_STATUSCODE_GOOD && ack.kind == MSG_ERR)
        rc = ErrStatus(ack);
    else if (rc == UA_STATUSCODE_GOOD && ack.kind != MSG_ACK)
        rc = UA_STATUSCODE_BADCOMMUNICATIONERROR;
    if (rc == UA_STATUSCODE_GOOD)
    {
        CReader r(ack.body.Data(), ack.body.Size());
        r.U32(); // protocol version
        UA_UInt32 peerRecv = r.U32();
        UA_UInt32 peerSend = r.U32();
        m_peerMaxMessage = r.U32();
        m_peerMaxChunks = r.U32();
        if (!r.Ok() || peerRecv < 8192 || peerSend < 8192)
            rc = UA_STATUSCODE_BADCOMMUNICATIONERROR;
        m_peerRecvBuffer = peerRecv;
    }
    if (rc != UA_STATUSCODE_GOOD)
    {
        Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_NETWORK, "the server did not acknowledge (0x%08X)", rc);
        // ReadSome may have closed the connection already, and then this call returns at once. The
        // state is still disconnected here, so the state callback is not told of the failure.
        CloseConnection(rc);
        return rc;
    }
    if (!EnterState(this, UA_CLIENTSTATE_CONNECTED))
        return UA_STATUSCODE_BADCONNECTIONCLOSED;

    // Secure channel.
    rc = Call(
        ID_OPENSECURECHANNEL_REQ, ID_OPENSECURECHANNEL_RESP,
        [&](CWriter& w) { WriteOpenRequest(w, 0, m_config.secureChannelLifeTime); },
        [&](CReader& r) { return ApplyChannelToken(r); });
    if (rc != UA_STATUSCODE_GOOD)
    {
        Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_SECURECHANNEL, "opening the secure channel failed (0x%08X)", rc);
        CloseConnection(rc);
        return rc;
    }
    if (!EnterState(this, UA_CLIENTSTATE_SECURECHANNEL))
        return UA_STATUSCODE_BADCONNECTIONCLOSED;

    rc = OpenSession(url, user, password);
    if (rc != UA_STATUSCODE_GOOD)
    {
        Log(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_SESSION, "opening the session failed (0x%08X)", rc);
        CloseConnection(rc);
        return rc;
    }
    if (!EnterState(this, UA_CLIENTSTATE_SESSION))
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    return UA_STATUSCODE_GOOD;
}

// Ends everything that belongs to the connection. Calls no network I/O and
// is safe to call again; callbacks run last, on consistent state.
void UA_Client::CloseConnection(UA_StatusCode reason)
{
    // Both tests matter: during HEL and ACK the state is still disconnected while the socket is
    // already open.
    if (m_fd < 0 && m_state == UA_CLIENTSTATE_DISCONNECTED)
        return;
    if (m_fd >= 0)
        close(m_fd);
    // The descriptor, generation and state change before anything that can call the host, so a
    // close from a callback returns at the test above and a connect in progress notices the
    // change.
    m_fd = -1;
    m_generation++;
    UA_ClientState was = m_state;
    m_state = UA_CLIENTSTATE_DISCONNECTED;
    m_recv.Clear();
    m_reader.Reset();
    // Entries are only marked, not unlinked: each belongs to an Await frame that is still running
    // and removes its own entry.
    for (PendingCall* pc = m_pending; pc; pc = pc->next)
        if (!pc->done)
        {
            pc->done = true;
            pc->error = reason != UA_STATUSCODE_GOOD ? reason : UA_STATUSCODE_BADCONNECTIONCLOSED;
        }
    m_publishIds.Clear();
    m_acks.Clear();
    m_channelId = m_tokenId = 0;
    m_renewRequestId = 0;
    UA_NodeId_clear(&m_authToken);
    UA_String_clear(&m_serverNonce);
    UA_String_clear(&m_serverCertificate);
    if (reason != UA_STATUSCODE_GOOD)
        Log(UA_LOGLEVEL_INFO, UA_LOGCATEGORY_CLIENT, "connection closed (0x%08X)", reason);
    DropSubscriptions();
    if (was != UA_CLIENTSTATE_DISCONNECTED && m_config.stateCallback)
        m_config.stateCallback(this, UA_CLIENTSTATE_DISCONNECTED);
}

UA_StatusCode UA_Client::Disconnect()
{
    // The session is closed first because its request needs the channel. m_fd is tested again
    // afterwards, since the connection may have been lost on the way.
    if (m_fd >= 0 && m_state >= UA_CLIENTSTATE_SESSION)
        CloseSession();
    if (m_fd >= 0 && m_state >= UA_CLIENTSTATE_SECURECHANNEL)
    {
        // A short wait here too: a hung server must not hold up a shutdown.
        UA_UInt32 id = 0;
        UA_UInt32 saved = m_config.timeout;
        m_config.timeout = saved < 1000 ? saved : 1000;
        SendRequest(ID_CLOSESECURECHANNEL_REQ, &id, [&](CWriter& w) { WriteRequestHeader(w, 0); });
        m_config.timeout = saved;
    }
    CloseConnection(UA_STATUSCODE_GOOD);
    return UA_STATUSCODE_GOOD;
}

// One round of background work: token renewal, Publish requests, incoming messages and the
// inactivity check. It waits for incoming data at most timeoutMs, but a send to a full socket
// waits under m_config.timeout instead.
UA_StatusCode UA_Client::RunIterate(UA_UInt16 timeoutMs)
{
    if (m_fd < 0 || m_state < UA_CLIENTSTATE_SECURECHANNEL)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    UA_StatusCode rc = RenewIfDue();
    if (rc == UA_STATUSCODE_GOOD)
        rc = SendPublishRequests();
    // Await stops right behind its own answer, so complete messages may be left in the buffer.
    // They are handled before the wait, or they would sit there until it ends.
    if (rc == UA_STATUSCODE_GOOD)
        rc = ProcessBuffered(nullptr);
    if (rc != UA_STATUSCODE_GOOD || m_fd < 0)
        return m_fd < 0 ? (rc != UA_STATUSCODE_GOOD ? rc : UA_STATUSCODE_BADCONNECTIONCLOSED) : rc;

    // Wait no longer than the next renewal.
    UA_Int64 wait = timeoutMs;
    // With a lifetime of 600000 ms and a token 448000 ms old, 2000 ms are left, so a timeoutMs of
    // 5000 is cut to 2000. An outstanding renewal does not shorten the wait, since a wait of 0
    // would only make the caller spin.
    UA_Int64 renewAt = m_tokenSetMs + (UA_Int64)m_tokenLifetimeMs * 3 / 4 - NowMs();
    if (!m_renewRequestId && renewAt < wait)
        wait = renewAt < 0 ? 0 : renewAt;
    bool got = false;
    rc = ReadSome((int)wait, &got);
    // Take what else is already there without blocking again; bounded, so
    // that a flooding server cannot keep the caller here.
    for (int i = 0; i < 64 && got && rc == UA_STATUSCODE_GOOD && m_fd >= 0; i++)
    {
        rc = ProcessBuffered(nullptr);
        if (rc == UA_STATUSCODE_GOOD && m_fd >= 0)
            rc = ReadSome(0, &got);
    }
    // The last read of the bounded loop may have brought bytes that no pass has handled yet.
    if (rc == UA_STATUSCODE_GOOD && m_fd >= 0)
        rc = ProcessBuffered(nullptr);
    if (m_fd < 0)
        return rc != UA_STATUSCODE_GOOD ? rc : UA_STATUSCODE_BADCONNECTIONCLOSED;
    CheckInactivity();
    if (m_fd < 0)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    if (rc == UA_STATUSCODE_GOOD)
        rc = RenewIfDue();
    if (rc == UA_STATUSCODE_GOOD)
        rc = SendPublishRequests();
    return m_fd < 0 ? UA_STATUSCODE_BADCONNECTIONCLOSED : rc;
}

// ---- the interface

UA_Client* UA_Client_new(UA_ClientConfig config)
{
    // UA_malloc and placement new go together with the explicit destructor call and UA_free in
    // UA_Client_delete; a plain delete would not match this allocation.
    void* p = UA_malloc(sizeof(UA_Client));
    if (!p)
        return nullptr;
    return new (p) UA_Client(config);
}

void UA_Client_delete(UA_Client* client)
{
    if (!client)
        return;
    // Disconnect can run callbacks that receive the client, so it comes while the object is still
    // whole.
    client->Disconnect();
    client->~UA_Client();
    UA_free(client);
}

UA_ClientState UA_Client_getState(UA_Client* client)
{
    return client ? client->m_state : UA_CLIENTSTATE_DISCONNECTED;
}

UA_StatusCode UA_Client_connect(UA_Client* client, const char* endpointUrl)
{
    if (!client)
        return UA_STATUSCODE_BADINTERNALERROR;
    return client->Connect(endpointUrl, nullptr, nullptr);
}

UA_StatusCode UA_Client_connect_username(UA_Client* client, const char* endpointUrl, const char* username,
                                         const char* password)
{
    // A null user is what UA_Client_connect passes for a login without a name, so it is refused
    // here instead of turning into that. A null password is passed on as an empty one.
    if (!client || !username)
        return UA_STATUSCODE_BADINTERNALERROR;
    return client->Connect(endpointUrl, username, password ? password : "");
}

UA_StatusCode UA_Client_disconnect(UA_Client* client)
{
    if (!client)
        return UA_STATUSCODE_BADINTERNALERROR;
    return client->Disconnect();
}

UA_StatusCode UA_Client_runAsync(UA_Client* client, UA_UInt16 timeoutMs)
{
    if (!client)
        return UA_STATUSCODE_BADINTERNALERROR;
    return client->RunIterate(timeoutMs);
}

UA_StatusCode UA_Client_run_iterate(UA_Client* client, UA_UInt16 timeoutMs)
{
    return UA_Client_runAsync(client, timeoutMs);
}

void* getclientContext(UA_Client* client)
{
    return client ? client->m_config.clientContext : nullptr;
}

// True from the ACK on, so a connection whose channel or session is still being opened counts as
// connected too.
bool ua_client_isconnected(UA_Client* client)
{
    return client && client->m_state != UA_CLIENTSTATE_DISCONNECTED;
}
