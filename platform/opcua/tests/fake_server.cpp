/*
 * Plays the server side of the OPC UA binary protocol on a loopback port, for one client
 * connection at a time. A thread started by the constructor accepts the client, joins its chunks
 * into requests and records each one before offering it to the test's handler; what the handler
 * declines goes to a set of fixed answers. Encoded answers share one routine that splits, frames
 * and numbers the chunks. The request list and the handler are shared with the test's thread under
 * one mutex, while the connection and the held Publish ids are used on the server thread.
 */
#include "fake_server.h"

#include "ua_client_internal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ua;

// The socket is already listening when this returns, so a test can connect to Url() at once; a
// connection made before the thread polls waits in the backlog.
CFakeServer::CFakeServer()
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    bind(m_listen, (sockaddr*)&a, sizeof(a));
    listen(m_listen, 4);
    // sin_port was left 0, so the kernel picked a free port; it is read back here for Url().
    // Several fake servers can thus run side by side.
    getsockname(m_listen, (sockaddr*)&a, &len);
    m_port = ntohs(a.sin_port);
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    // Started last, because Run uses the sockets and the pipe set up above.
    m_thread = std::thread(&CFakeServer::Run, this);
}

// The byte in the pipe wakes poll, and Run returns when it sees it. The join comes before the
// closes, so the thread cannot poll a descriptor that is already closed; it also waits for a
// handler that is still running.
CFakeServer::~CFakeServer()
{
    char c = 'q';
    ssize_t n = write(m_wake[1], &c, 1);
    (void)n;
    m_thread.join();
    if (m_client >= 0)
        close(m_client);
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

// Takes effect with the next request: Run calls a copy, so a handler already started finishes
// undisturbed. An empty handler brings back the default answers.
void CFakeServer::OnRequest(Handler h)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(h);
}

// Has to be the first thing a response body writes. The request handle is a fixed 1, not the one
// the client sent.
void CFakeServer::ResponseHeader(CWriter& w, UA_StatusCode result)
{
    w.I64(UA_DateTime_now());
    w.U32(1);
    w.U32(result);
    w.U8(0);   // diagnostics
    w.I32(-1); // string table
    w.EmptyExtensionObject();
}

// Builds the whole message first, type id included, then cuts it up. With chunkPayload 1000, a
// message of 2500 bytes becomes chunks of 1000, 1000 and 500 bytes, marked C, C and F. Sequence
// numbers are handed out here and not on sending, so messages must be sent in the order they were
// encoded.
std::vector<UA_Byte> CFakeServer::Encode(UA_UInt32 requestId, UA_UInt32 typeId,
                                         const std::function<void(CWriter&)>& body, size_t chunkPayload,
                                         const char* kind)
{
    CBuffer b;
    CWriter w(b);
    w.NumericNodeId(typeId);
    body(w);
    // For chunkPayload 0 the room is larger than the message, so it goes out as a single F chunk.
    size_t room = chunkPayload ? chunkPayload : b.Size() + 1;
    std::vector<UA_Byte> out;
    for (size_t off = 0; off < b.Size() || off == 0;)
    {
        size_t n = b.Size() - off < room ? b.Size() - off : room;
        bool last = off + n >= b.Size();
        CBuffer c;
        CWriter cw(c);
        WriteChunkHeader(cw, kind, last ? 'F' : 'C');
        cw.U32(1); // channel id
        // An OPN chunk names the security policy, with null certificate and thumbprint, where the
        // other kinds carry the token id.
        if (kind[0] == 'O')
        {
            cw.CStr(kPolicyNone);
            cw.NullString();
            cw.NullString();
        }
        else
            cw.U32(m_tokenId);
        cw.U32(++m_seq);
        cw.U32(requestId);
        cw.Raw(b.Data() + off, n);
        // The size field sits behind the three letters and the chunk mark, and counts the header
        // too, so it is known only now.
        cw.PatchU32(4, (UA_UInt32)c.Size());
        out.insert(out.end(), c.Data(), c.Data() + c.Size());
        off += n;
        if (last)
            break;
    }
    return out;
}

// send may take just a part of the bytes, hence the loop. MSG_NOSIGNAL keeps a client that has
// gone away from killing the test process with SIGPIPE; the rest of the bytes is then dropped.
void CFakeServer::SendRaw(const std::vector<UA_Byte>& bytes)
{
    size_t off = 0;
    while (m_client >= 0 && off < bytes.size())
    {
        ssize_t k = send(m_client, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (k <= 0)
            return;
        off += (size_t)k;
    }
}

void CFakeServer::SendResponse(UA_UInt32 requestId, UA_UInt32 typeId, const std::function<void(CWriter&)>& body,
                               size_t chunkPayload, const char* kind)
{
    SendRaw(Encode(requestId, typeId, body, chunkPayload, kind));
}

// Can be called twice, and from a handler: Run looks at m_client after each answer and stops
// reading when it is -1.
void CFakeServer::CloseClient()
{
    if (m_client >= 0)
        close(m_client);
    m_client = -1;
}

// Returns a copy, so the test can walk through it while the server thread adds more.
std::vector<FakeRequest> CFakeServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Includes the request being handled, since Run records it before calling the handler. A handler
// that sees 1 is looking at the first of its type.
size_t CFakeServer::Count(UA_UInt32 typeId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const auto& r : m_requests)
        n += r.typeId == typeId;
    return n;
}

// Requests that came before the call count as well. Returns false if the count is not reached in
// time.
bool CFakeServer::WaitForRequest(UA_UInt32 typeId, size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const auto& r : m_requests)
            n += r.typeId == typeId;
        return n >= count;
    });
}

// The answers a well-behaved server gives.
// The count of the array that follows the request header and skip bytes.
void CFakeServer::SkipRequestHeader(CReader& rd)
{
    // The token's identifier may own memory, so it is cleared after reading. The fields are passed
    // over in wire order.
    UA_NodeId auth;
    if (rd.NodeId(&auth))
        UA_NodeId_clear(&auth);
    rd.Skip(8 + 4 + 4); // timestamp, handle, diagnostics
    rd.SkipString();    // audit entry
    rd.U32();           // timeout hint
    rd.Skip(2 + 1);     // empty additional header
}

// skip is the number of bytes between the request header and the array's count. A count that is
// missing, null or zero gives 1.
static UA_Int32 ArrayCount(const FakeRequest& r, size_t skip)
{
    CReader rd(r.body.data(), r.body.size());
    CFakeServer::SkipRequestHeader(rd);
    rd.Skip(skip);
    UA_Int32 n = rd.I32();
    return rd.Ok() && n > 0 ? n : 1;
}

// Returns true when the request is dealt with, which for Publish means held without an answer. A
// type not listed here gets false and no reply.
bool CFakeServer::Default(const FakeRequest& r)
{
    switch (r.typeId)
    {
    case ID_OPENSECURECHANNEL_REQ:
        if (r.requestId > 1)
            m_tokenId++; // a renewal issues a new token
        SendResponse(
            r.requestId, ID_OPENSECURECHANNEL_RESP,
            [&](CWriter& w) {
                ResponseHeader(w);
                w.U32(0);
                // The channel id, the same 1 that Encode writes into each chunk.
                w.U32(1);
                w.U32(m_tokenId);
                w.I64(UA_DateTime_now());
                w.U32(m_revisedLifetime);
                w.NullString();
            },
            0, "OPN");
        return true;
    case ID_GETENDPOINTS_REQ:
        SendResponse(r.requestId, ID_GETENDPOINTS_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            w.I32(1);
            w.CStr(Url().c_str());
            w.CStr("urn:fake");
            w.NullString();
            w.U8(0);
            w.U32(0);
            w.NullString();
            w.NullString();
            w.I32(-1);
            w.NullString(); // certificate
            // Security mode None, to go with the policy below; the single user token policy is
            // anonymous (type 0).
            w.U32(1);
            w.CStr(kPolicyNone);
            w.I32(1);
            w.CStr("anon");
            w.I32(0);
            w.NullString();
            w.NullString();
            w.NullString();
            w.NullString();
            w.U8(0);
        });
        return true;
    case ID_CREATESESSION_REQ:
        SendResponse(r.requestId, ID_CREATESESSION_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            // The session id comes first, then the authentication token.
            w.NodeId(UA_NODEID_NUMERIC(1, 77));
            w.NodeId(UA_NODEID_NUMERIC(1, 78));
            w.F64(60000);
            w.NullString();
            w.NullString();
            w.I32(-1);
            w.I32(-1);
            w.NullString();
            w.NullString();
            w.U32(0);
        });
        return true;
    case ID_ACTIVATESESSION_REQ:
        SendResponse(r.requestId, ID_ACTIVATESESSION_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            w.NullString();
            w.I32(0);
            w.I32(-1);
        });
        return true;
    case ID_CREATESUBSCRIPTION_REQ:
        SendResponse(r.requestId, ID_CREATESUBSCRIPTION_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            // Subscription 1, publishing each 50 ms, with lifetime count 100 and keep-alive count
            // 2. Tests compute their silence limits from the 50 and the 2.
            w.U32(1);
            w.F64(50);
            w.U32(100);
            w.U32(2);
        });
        return true;
    case ID_CREATEMONITOREDITEMS_REQ: {
        // as many results as items asked for: after the header, the
        // subscription and the time stamps
        UA_Int32 n = ArrayCount(r, 8);
        SendResponse(r.requestId, ID_CREATEMONITOREDITEMS_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            w.I32(n);
            for (UA_Int32 i = 0; i < n; i++)
            {
                w.U32(UA_STATUSCODE_GOOD);
                // Ids run on from 100 over all calls, so tests can predict them.
                w.U32(m_nextItem++);
                w.F64(250);
                w.U32(1);
                w.EmptyExtensionObject();
            }
            w.I32(-1);
        });
        return true;
    }
    case ID_WRITE_REQ: {
        UA_Int32 n = ArrayCount(r, 0);
        SendResponse(r.requestId, ID_WRITE_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            w.I32(n);
            for (UA_Int32 i = 0; i < n; i++)
                w.U32(UA_STATUSCODE_GOOD);
            w.I32(-1);
        });
        return true;
    }
    case ID_READ_REQ: {
        // no node of ours is readable: each result is a Bad status
        UA_Int32 n = ArrayCount(r, 12);
        SendResponse(r.requestId, ID_READ_RESP, [&](CWriter& w) {
            ResponseHeader(w);
            w.I32(n);
            for (UA_Int32 i = 0; i < n; i++)
            {
                w.U8(0x02); // status only
                w.U32(UA_STATUSCODE_BADNODEIDUNKNOWN);
            }
            w.I32(-1);
        });
        return true;
    }
    case ID_CLOSESESSION_REQ:
        SendResponse(r.requestId, ID_CLOSESESSION_RESP, [&](CWriter& w) { ResponseHeader(w); });
        return true;
    case ID_PUBLISH_REQ:
        // A handler can answer this id later. Ids stay in the list until a new client connects.
        m_heldPublishes.push_back(r.requestId);
        return true;
    default:
        return false;
    }
}

// Ends only through the wake pipe; a failed poll or a lost client just starts another round.
void CFakeServer::Run()
{
    CBuffer in;
    CChunkReader reader;
    reader.m_limits.maxChunkSize = 1 << 20;
    size_t chunks = 0; // of the message being reassembled
    for (;;)
    {
        pollfd p[3] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {m_client, POLLIN, 0}};
        if (poll(p, m_client >= 0 ? 3 : 2, 1000) < 0)
            continue;
        if (p[0].revents)
            return;
        if (p[1].revents & POLLIN)
        {
            int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                // The new client replaces the old one. Bytes and half-joined messages of the old
                // stream must go, or they would be taken for the start of the new one.
                CloseClient();
                m_client = fd;
                m_connections++;
                in.Clear();
                reader.Reset();
                m_heldPublishes.clear();
            }
        }
        if (m_client < 0 || !(p[2].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        UA_Byte buf[65536];
        ssize_t k = recv(m_client, buf, sizeof(buf), 0);
        if (k <= 0)
        {
            CloseClient();
            continue;
        }
        in.Append(buf, (size_t)k);
        // One recv can bring several messages or a part of one. The bytes of an incomplete chunk
        // stay in the buffer for the next round.
        for (;;)
        {
            CMessage msg;
            size_t used = 0;
            UA_StatusCode err;
            ChunkStatus st = reader.Next(in.Data(), in.Size(), &used, msg, &err);
            if (st == ChunkStatus::NeedMore || st == ChunkStatus::Error)
                break;
            chunks++;
            in.Consume(used);
            if (st == ChunkStatus::Partial)
                continue;
            FakeRequest r;
            r.chunks = chunks;
            chunks = 0;
            r.requestId = msg.requestId;
            r.tokenId = msg.tokenId;
            if (msg.kind == MSG_HEL)
            {
                CBuffer ack;
                CWriter w(ack);
                WriteChunkHeader(w, "ACK", 'F');
                w.U32(0);
                // The client has to cut its requests into chunks of this size.
                w.U32(m_recvBuffer);
                w.U32(65535);
                w.U32(0);
                w.U32(0);
                w.PatchU32(4, (UA_UInt32)ack.Size());
                // A Hello has no type id, so typeId stays 0 and handlers recognise it by this
                // kind.
                r.kind = 'H';
                r.body.assign(msg.body.Data(), msg.body.Data() + msg.body.Size());
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_requests.push_back(r);
                }
                Handler h;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    h = m_handler;
                }
                if (!(h && h(*this, r)))
                    SendRaw(std::vector<UA_Byte>(ack.Data(), ack.Data() + ack.Size()));
                m_cv.notify_all();
                continue;
            }
            r.kind = msg.kind == MSG_OPN ? 'O' : msg.kind == MSG_CLO ? 'C' : 'M';
            CReader rd(msg.body.Data(), msg.body.Size());
            rd.NumericNodeId(&r.typeId);
            // The body starts at the request header, which is where SkipRequestHeader expects it.
            r.body.assign(rd.Here(), rd.Here() + rd.Left());
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(r);
            }
            // The handler is copied and called without the lock, because it may call Count or
            // Requests, which take the same mutex.
            Handler h;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                h = m_handler;
            }
            if (!(h && h(*this, r)))
                Default(r);
            m_cv.notify_all();
            // A CLO message gets no default answer; the connection simply ends.
            if (r.kind == 'C')
                CloseClient();
            if (m_client < 0)
                break;
        }
    }
}
