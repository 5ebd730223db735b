// The client's state, shared by the connection, session and subscription
// sources. Not part of the interface.
#pragma once

#include "ua_chunks.h"

#include <new>
#include <string.h>
#include <type_traits>

namespace ua
{

// Encoding ids (namespace 0) of the services the client speaks.
enum : UA_UInt32
{
    ID_SERVICEFAULT = 397,
    ID_ANONYMOUSIDENTITYTOKEN = 321,
    ID_USERNAMEIDENTITYTOKEN = 324,
    ID_GETENDPOINTS_REQ = 428,
    ID_GETENDPOINTS_RESP = 431,
    ID_OPENSECURECHANNEL_REQ = 446,
    ID_OPENSECURECHANNEL_RESP = 449,
    ID_CLOSESECURECHANNEL_REQ = 452,
    ID_CREATESESSION_REQ = 461,
    ID_CREATESESSION_RESP = 464,
    ID_ACTIVATESESSION_REQ = 467,
    ID_ACTIVATESESSION_RESP = 470,
    ID_CLOSESESSION_REQ = 473,
    ID_CLOSESESSION_RESP = 476,
    ID_READ_REQ = 631,
    ID_READ_RESP = 634,
    ID_WRITE_REQ = 673,
    ID_WRITE_RESP = 676,
    ID_CREATEMONITOREDITEMS_REQ = 751,
    ID_CREATEMONITOREDITEMS_RESP = 754,
    ID_CREATESUBSCRIPTION_REQ = 787,
    ID_CREATESUBSCRIPTION_RESP = 790,
    ID_DATACHANGENOTIFICATION = 811,
    ID_STATUSCHANGENOTIFICATION = 820,
    ID_PUBLISH_REQ = 826,
    ID_PUBLISH_RESP = 829,
    ID_DELETESUBSCRIPTIONS_REQ = 847,
    ID_DELETESUBSCRIPTIONS_RESP = 850,
    ID_EVENTNOTIFICATIONLIST = 916,
};

extern const char* const kPolicyNone;

// A vector of trivially copyable records on the UA heap.
template <class T> class CVec
{
    static_assert(std::is_trivially_copyable<T>::value, "records only");

  public:
    CVec() = default;
    ~CVec()
    {
        UA_free(m_data);
    }
    CVec(const CVec&) = delete;
    CVec& operator=(const CVec&) = delete;
    bool Push(const T& v)
    {
        if (m_size == m_cap)
        {
            size_t cap = m_cap ? m_cap * 2 : 8;
            T* p = (T*)UA_realloc(m_data, cap * sizeof(T));
            if (!p)
                return false;
            m_data = p;
            m_cap = cap;
        }
        m_data[m_size++] = v;
        return true;
    }
    void RemoveAt(size_t i)
    {
        memmove(m_data + i, m_data + i + 1, (m_size - i - 1) * sizeof(T));
        m_size--;
    }
    void Clear()
    {
        m_size = 0;
    }
    void Swap(CVec& o)
    {
        T* d = m_data;
        size_t s = m_size, c = m_cap;
        m_data = o.m_data, m_size = o.m_size, m_cap = o.m_cap;
        o.m_data = d, o.m_size = s, o.m_cap = c;
    }
    size_t Size() const
    {
        return m_size;
    }
    T& operator[](size_t i)
    {
        return m_data[i];
    }

  private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_cap = 0;
};

struct Subscription
{
    UA_UInt32 id;
    void* context;
    UA_Client_StatusChangeNotificationCallback statusChange;
    UA_Client_DeleteSubscriptionCallback deleteCallback;
    UA_Double publishingInterval;
    UA_UInt32 keepAliveCount;
    UA_Int64 lastActivityMs;
};

// Indexed by client handle - 1.
struct MonitoredItem
{
    UA_UInt32 subscriptionId;
    UA_UInt32 monitoredItemId;
    void* context;
    UA_Client_DataChangeNotificationCallback callback;
    UA_Client_DeleteMonitoredItemCallback deleteCallback;
    bool live;
};

struct Ack
{
    UA_UInt32 subscriptionId;
    UA_UInt32 sequenceNumber;
};

// A synchronous call waiting for its response. Calls nest when a callback
// calls into the client, so they form a stack.
struct PendingCall
{
    UA_UInt32 requestId;
    bool done;
    UA_StatusCode error; // set when the connection failed or the message was aborted
    CMessage* response;
    PendingCall* next;
};

// One token policy chosen from the server's endpoints.
struct TokenChoice
{
    UA_String policyId;              // owned
    UA_String securityPolicyUri;     // owned; null or None: the secret goes in clear
    UA_ByteString serverCertificate; // owned, from the endpoint
};

UA_Int64 NowMs();

} // namespace ua

struct UA_Client
{
    UA_ClientConfig m_config;
    UA_ClientState m_state = UA_CLIENTSTATE_DISCONNECTED;
    int m_fd = -1;
    // Bumped on every close, so that code resuming after a callback can see
    // that the connection it was working on is gone.
    UA_UInt32 m_generation = 0;

    ua::CBuffer m_recv;
    ua::CChunkReader m_reader;
    ua::CBuffer m_send;

    // Limits of the server's side, from its ACK.
    UA_UInt32 m_peerRecvBuffer = 8192;
    UA_UInt32 m_peerMaxMessage = 0;
    UA_UInt32 m_peerMaxChunks = 0;

    UA_UInt32 m_channelId = 0;
    UA_UInt32 m_tokenId = 0;
    UA_UInt32 m_tokenLifetimeMs = 0;
    UA_Int64 m_tokenSetMs = 0;
    UA_UInt32 m_renewRequestId = 0; // 0: no renewal in flight

    UA_UInt32 m_sequenceNumber = 0;
    UA_UInt32 m_requestId = 0;
    UA_UInt32 m_requestHandle = 0;

    UA_NodeId m_authToken;
    UA_ByteString m_serverNonce = {0, nullptr};
    UA_ByteString m_serverCertificate = {0, nullptr};

    ua::CVec<ua::Subscription> m_subscriptions;
    ua::CVec<ua::MonitoredItem> m_items;
    ua::CVec<ua::Ack> m_acks;
    ua::CVec<UA_UInt32> m_publishIds; // request ids of Publish requests in flight
    UA_UInt16 m_publishTarget = 0;    // lowered when the server refuses more

    ua::PendingCall* m_pending = nullptr;

    explicit UA_Client(const UA_ClientConfig& config) : m_config(config)
    {
        memset(&m_authToken, 0, sizeof(m_authToken));
        m_send.SetSecret(); // it carries the identity token once
    }

    // Connection (ua_client.cpp).
    UA_StatusCode Connect(const char* url, const char* user, const char* password);
    void CloseConnection(UA_StatusCode reason);
    UA_StatusCode Disconnect();
    void Log(UA_LogLevel level, UA_LogCategory category, const char* fmt, ...) __attribute__((format(printf, 4, 5)));

    // Requests. The body writer writes the structure after the type id.
    template <class F> UA_StatusCode SendRequest(UA_UInt32 typeId, UA_UInt32* requestId, F body);
    UA_StatusCode SendBody(const char* kind, UA_UInt32 requestId, const ua::CBuffer& body);
    void WriteRequestHeader(ua::CWriter& w, UA_UInt32 timeoutHint);
    // Waits for the response to requestId; on success msg holds its body and
    // *offset the position after the response header (a ServiceFault or a
    // Bad service result is returned as its status).
    UA_StatusCode Await(UA_UInt32 requestId, UA_UInt32 respType, ua::CMessage& msg, size_t* offset);
    template <class Enc, class Dec> UA_StatusCode Call(UA_UInt32 reqType, UA_UInt32 respType, Enc enc, Dec dec);
    UA_StatusCode ReadSome(int timeoutMs, bool* got = nullptr);
    UA_StatusCode ProcessBuffered(ua::PendingCall* stopAt);
    UA_StatusCode HandleMessage(ua::CMessage& msg);
    UA_StatusCode ApplyChannelToken(ua::CReader& r);
    UA_StatusCode RenewIfDue();
    UA_StatusCode RunIterate(UA_UInt16 timeoutMs);

    // Session (ua_session.cpp).
    UA_StatusCode OpenSession(const char* url, const char* user, const char* password);
    // CloseSession, waiting at most a second for the answer.
    void CloseSession();

    // Subscriptions (ua_subscriptions.cpp).
    UA_StatusCode HandlePublishResponse(ua::CMessage& msg);
    UA_StatusCode SendPublishRequests();
    void CheckInactivity();
    void DropSubscriptions();
    bool RemovePublishId(UA_UInt32 requestId);
};

namespace ua
{

// Picks the token policy for an anonymous (user == false) or user-name login
// out of a GetEndpointsResponse body (after its response header). Prefers an
// encrypted user-name policy over a clear one.
UA_StatusCode ChooseTokenPolicy(CReader& r, const char* url, bool user, TokenChoice* out);
// Reads past an ApplicationDescription of an endpoint; false when the body
// ended or was malformed.
bool SkipApplicationDescription(CReader& r);
void TokenChoiceClear(TokenChoice* c);

// Encrypts length ‖ secret ‖ nonce with the certificate's RSA key as the
// security policy asks. *algorithm is the algorithm URI to name in the token.
UA_StatusCode EncryptSecret(const UA_ByteString& certificate, const UA_String& policyUri, const UA_Byte* secret,
                            size_t secretLen, const UA_ByteString& nonce, CBuffer& out, const char** algorithm);
bool PolicyIsNone(const UA_String& policyUri);

bool IsSessionLoss(UA_StatusCode s);

// What the client accepts from the server (its HEL states the same).
Limits ReceiveLimits(const UA_ConnectionConfig& config);

} // namespace ua

namespace ua
{
// Reads a ResponseHeader; the diagnostics, string table and additional
// header are checked and skipped.
bool ReadResponseHeader(CReader& r, UA_ResponseHeader* h);
} // namespace ua

template <class F> UA_StatusCode UA_Client::SendRequest(UA_UInt32 typeId, UA_UInt32* requestId, F body)
{
    ua::CBuffer buf;
    if (typeId == ua::ID_ACTIVATESESSION_REQ)
        buf.SetSecret();
    ua::CWriter w(buf);
    w.NumericNodeId(typeId);
    body(w);
    if (!w.Ok())
        return buf.Failed() ? UA_STATUSCODE_BADOUTOFMEMORY : UA_STATUSCODE_BADENCODINGERROR;
    *requestId = ++m_requestId;
    if (*requestId == 0)
        *requestId = ++m_requestId;
    const char* kind = typeId == ua::ID_OPENSECURECHANNEL_REQ    ? "OPN"
                       : typeId == ua::ID_CLOSESECURECHANNEL_REQ ? "CLO"
                                                                 : "MSG";
    UA_StatusCode rc = SendBody(kind, *requestId, buf);
    return rc;
}

template <class Enc, class Dec> UA_StatusCode UA_Client::Call(UA_UInt32 reqType, UA_UInt32 respType, Enc enc, Dec dec)
{
    if (m_fd < 0)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    // A long run of calls (the items at connect) must not outlive the token.
    UA_StatusCode rc = reqType == ua::ID_OPENSECURECHANNEL_REQ ? UA_STATUSCODE_GOOD : RenewIfDue();
    if (rc != UA_STATUSCODE_GOOD)
        return rc;
    UA_UInt32 id = 0;
    rc = SendRequest(reqType, &id, [&](ua::CWriter& w) {
        WriteRequestHeader(w, m_config.timeout);
        enc(w);
    });
    if (rc != UA_STATUSCODE_GOOD)
        return rc;
    ua::CMessage msg;
    size_t offset = 0;
    rc = Await(id, respType, msg, &offset);
    if (rc != UA_STATUSCODE_GOOD)
        return rc;
    ua::CReader r(msg.body.Data() + offset, msg.body.Size() - offset);
    rc = dec(r);
    if (rc == UA_STATUSCODE_GOOD && !r.Ok())
        rc = UA_STATUSCODE_BADDECODINGERROR;
    return rc;
}
