// OPC UA TCP chunks: splitting the byte stream into chunks and reassembling
// the chunks of one message. All sizes come from the network and are checked
// against the negotiated limits before anything is allocated.
#pragma once

#include "ua_codec.h"

namespace ua
{

enum MessageKind
{
    MSG_ACK,
    MSG_ERR,
    MSG_OPN,
    MSG_MSG,
    MSG_CLO,
    MSG_HEL,
    MSG_RHE
};

struct CMessage
{
    MessageKind kind = MSG_MSG;
    UA_UInt32 channelId = 0;
    UA_UInt32 tokenId = 0;
    UA_UInt32 requestId = 0;
    bool aborted = false; // an 'A' chunk: body holds the error and reason
    CBuffer body;         // the payload: service body, or the ACK/ERR fields
};

struct Limits
{
    UA_UInt32 maxChunkSize = 65535;       // our receive buffer
    UA_UInt32 maxMessageSize = 64u << 20; // reassembled
    UA_UInt32 maxChunkCount = 0;          // 0: only the size bounds it
};

enum class ChunkStatus
{
    NeedMore, // no complete chunk in the input
    Partial,  // a chunk was consumed; its message goes on
    Message,  // a chunk was consumed and completed a message
    Error     // the stream is malformed; the connection must close
};

class CChunkReader
{
  public:
    Limits m_limits;

    // Looks at the front of [data, data+len). Sets *consumed to the chunk's
    // size when one was taken.
    ChunkStatus Next(const UA_Byte* data, size_t len, size_t* consumed, CMessage& out, UA_StatusCode* error);
    // Forgets the message in progress and the sequence numbers: a new
    // connection.
    void Reset();

  private:
    void ResetMessage();
    // Every secured chunk's sequence number follows the last one's (or
    // wraps below 1024 near the top).
    bool SequenceFollows(UA_UInt32 seq);
    bool m_haveSeq = false;
    UA_UInt32 m_lastSeq = 0;
    bool m_inProgress = false;
    MessageKind m_kind = MSG_MSG;
    UA_UInt32 m_requestId = 0;
    UA_UInt32 m_chunks = 0;
    CBuffer m_partial;
};

// Header of one chunk: type, chunk flag and size.
void WriteChunkHeader(CWriter& w, const char* type, char flag);

} // namespace ua
