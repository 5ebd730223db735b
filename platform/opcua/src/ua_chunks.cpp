/*
 * Takes one chunk at a time from the front of a received byte buffer, joins chunk payloads into
 * whole messages, and writes the header that outgoing chunks start with. Next checks the 8-byte
 * header, then the channel fields and sequence number, then collects the payload in m_partial
 * until a final chunk hands it over in a CMessage. The caller keeps the bytes and must drop
 * *consumed of them before calling again. Sequence state lasts for a connection, while the partial
 * message is dropped at each completion or abort.
 */
#include "ua_chunks.h"

#include <string.h>

namespace ua
{

// The type needs at least three characters, since exactly three are copied without a terminator.
// The caller patches the total size in at offset 4 once the chunk is complete.
void WriteChunkHeader(CWriter& w, const char* type, char flag)
{
    w.Raw(type, 3);
    w.U8((UA_Byte)flag);
    w.U32(0); // patched with the size
}

void CChunkReader::ResetMessage()
{
    m_inProgress = false;
    m_chunks = 0;
    m_partial.Clear();
}

void CChunkReader::Reset()
{
    ResetMessage();
    m_haveSeq = false;
    m_lastSeq = 0;
}

// The first number after Reset is accepted whatever it is. After 4294967290, both 4294967291 and
// any number from 0 to 1023 pass, because the last value lies within 1024 of the top.
bool CChunkReader::SequenceFollows(UA_UInt32 seq)
{
    bool follows = !m_haveSeq || seq == m_lastSeq + 1 || (m_lastSeq > 0xFFFFFFFFu - 1024 && seq < 1024);
    m_haveSeq = true;
    m_lastSeq = seq;
    return follows;
}

static bool KindOf(const UA_Byte* h, MessageKind* kind)
{
    static const struct
    {
        const char* name;
        MessageKind kind;
    } kKinds[] = {{"ACK", MSG_ACK}, {"ERR", MSG_ERR}, {"OPN", MSG_OPN}, {"MSG", MSG_MSG},
                  {"CLO", MSG_CLO}, {"HEL", MSG_HEL}, {"RHE", MSG_RHE}};
    for (const auto& k : kKinds)
        if (memcmp(h, k.name, 3) == 0)
        {
            *kind = k.kind;
            return true;
        }
    return false;
}

ChunkStatus CChunkReader::Next(const UA_Byte* data, size_t len, size_t* consumed, CMessage& out, UA_StatusCode* error)
{
    *consumed = 0;
    *error = UA_STATUSCODE_GOOD;
    if (len < 8)
        return ChunkStatus::NeedMore;
    MessageKind kind;
    UA_Byte flag = data[3];
    UA_UInt32 size =
        (UA_UInt32)data[4] | ((UA_UInt32)data[5] << 8) | ((UA_UInt32)data[6] << 16) | ((UA_UInt32)data[7] << 24);
    if (!KindOf(data, &kind) || (flag != 'F' && flag != 'C' && flag != 'A') || size < 8)
    {
        *error = UA_STATUSCODE_BADDECODINGERROR;
        return ChunkStatus::Error;
    }
    // Checked before waiting for the rest, so an oversized chunk is refused from its first 8 bytes
    // alone instead of being buffered.
    if (size > m_limits.maxChunkSize)
    {
        *error = UA_STATUSCODE_BADTCPMESSAGETOOLARGE;
        return ChunkStatus::Error;
    }
    if (len < size)
        return ChunkStatus::NeedMore;
    *consumed = size;

    CReader r(data + 8, size - 8);
    UA_UInt32 channelId = 0, tokenId = 0, requestId = 0;
    bool secured = kind == MSG_OPN || kind == MSG_MSG || kind == MSG_CLO;
    if (!secured && flag != 'F')
    {
        *error = UA_STATUSCODE_BADDECODINGERROR;
        return ChunkStatus::Error;
    }
    if (secured)
    {
        channelId = r.U32();
        if (kind == MSG_OPN)
        {
            // Asymmetric header: policy, sender certificate, receiver thumbprint.
            r.SkipString();
            r.SkipString();
            r.SkipString();
        }
        else
        {
            tokenId = r.U32();
        }
        UA_UInt32 seq = r.U32();
        requestId = r.U32();
        if (!r.Ok())
        {
            *error = UA_STATUSCODE_BADDECODINGERROR;
            return ChunkStatus::Error;
        }
        // a lost, repeated or injected chunk: the channel cannot go on
        if (!SequenceFollows(seq))
        {
            *error = UA_STATUSCODE_BADSEQUENCENUMBERINVALID;
            return ChunkStatus::Error;
        }
    }
    const UA_Byte* payload = r.Here();
    size_t payloadLen = r.Left();

    if (m_inProgress && (kind != m_kind || requestId != m_requestId))
    {
        // Chunks of different messages never interleave on one channel.
        *error = UA_STATUSCODE_BADDECODINGERROR;
        return ChunkStatus::Error;
    }
    if (m_partial.Size() + payloadLen > m_limits.maxMessageSize ||
        (m_limits.maxChunkCount && m_chunks + 1 > m_limits.maxChunkCount))
    {
        *error = UA_STATUSCODE_BADRESPONSETOOLARGE;
        return ChunkStatus::Error;
    }

    // An abort replaces whatever was collected: its own payload goes out and the earlier chunks
    // are dropped.
    if (flag == 'A')
    {
        out.kind = kind;
        out.channelId = channelId;
        out.tokenId = tokenId;
        out.requestId = requestId;
        out.aborted = true;
        out.body.Clear();
        out.body.Append(payload, payloadLen);
        ResetMessage();
        return out.body.Failed() ? (*error = UA_STATUSCODE_BADOUTOFMEMORY, ChunkStatus::Error) : ChunkStatus::Message;
    }
    if (!m_partial.Append(payload, payloadLen))
    {
        *error = UA_STATUSCODE_BADOUTOFMEMORY;
        return ChunkStatus::Error;
    }
    m_chunks++;
    if (flag == 'C')
    {
        m_inProgress = true;
        m_kind = kind;
        m_requestId = requestId;
        return ChunkStatus::Partial;
    }
    out.kind = kind;
    out.channelId = channelId;
    out.tokenId = tokenId;
    out.requestId = requestId;
    out.aborted = false;
    // The swap hands over the collected bytes without copying and leaves out's old body in
    // m_partial, which is why it is cleared next.
    out.body.Swap(m_partial);
    m_partial.Clear();
    m_inProgress = false;
    m_chunks = 0;
    return ChunkStatus::Message;
}

} // namespace ua
