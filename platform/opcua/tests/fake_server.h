// A small in-process OPC UA server on 127.0.0.1 for what node-opcua cannot
// be made to send: it answers the connect sequence by itself and lets a test
// script every other response byte for byte.
#pragma once

#include "ua_codec.h"
#include "ua_chunks.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FakeRequest
{
    UA_UInt32 typeId = 0; // request encoding id
    UA_UInt32 requestId = 0;
    UA_UInt32 tokenId = 0;
    char kind = 'M';           // 'M' MSG, 'O' OPN, 'C' CLO
    std::vector<UA_Byte> body; // after the type id
    size_t chunks = 1;
};

class CFakeServer
{
  public:
    // Returns true when it answered the request itself.
    using Handler = std::function<bool(CFakeServer&, const FakeRequest&)>;

    CFakeServer();
    ~CFakeServer();

    std::string Url() const
    {
        return "opc.tcp://127.0.0.1:" + std::to_string(m_port) + "/fake";
    }

    // Script: called for every request on the server's thread, before the
    // default answers (the connect sequence, subscriptions, items, writes).
    void OnRequest(Handler h);
    // Sends a chunk header ('F', no split) and body, or split into chunks of
    // at most chunkPayload bytes.
    void SendResponse(UA_UInt32 requestId, UA_UInt32 typeId, const std::function<void(ua::CWriter&)>& body,
                      size_t chunkPayload = 0, const char* kind = "MSG");
    void SendRaw(const std::vector<UA_Byte>& bytes);
    // Writes the response to a byte vector instead of sending it.
    std::vector<UA_Byte> Encode(UA_UInt32 requestId, UA_UInt32 typeId, const std::function<void(ua::CWriter&)>& body,
                                size_t chunkPayload = 0, const char* kind = "MSG");
    void CloseClient();

    static void ResponseHeader(ua::CWriter& w, UA_StatusCode result = UA_STATUSCODE_GOOD);
    // Reads past the request header at the start of a request body.
    static void SkipRequestHeader(ua::CReader& rd);

    // What the server saw.
    std::vector<FakeRequest> Requests();
    bool WaitForRequest(UA_UInt32 typeId, size_t count, int timeoutMs);
    size_t Count(UA_UInt32 typeId);

    std::atomic<UA_UInt32> m_revisedLifetime{600000}; // what OPN answers
    std::atomic<UA_UInt32> m_recvBuffer{65535};       // what ACK announces
    std::atomic<UA_UInt32> m_tokenId{1};
    std::atomic<int> m_connections{0};
    std::vector<UA_UInt32> m_heldPublishes; // request ids of Publish requests not answered (server thread)

  private:
    void Run();
    bool Default(const FakeRequest& r);

    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<FakeRequest> m_requests;
    Handler m_handler;
    UA_UInt32 m_seq = 0;
    UA_UInt32 m_nextItem = 100;
};
