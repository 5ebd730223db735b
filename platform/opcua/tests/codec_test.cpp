// Binary codec, chunk reassembly and the identity helpers.
#include "publishwriter.h"
#include "ua_client_internal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <string>
#include <vector>

using namespace ua;

namespace
{

// Checks the wire format against captured messages, round trips and malformed input, then chunk
// reassembly, the choice of an identity token and the encryption of its secret. Input is written
// as hex or built with CWriter, then goes through CChunkReader for framing and CReader for fields;
// DispatchFixture carries a message on into the client's HandleMessage and records the callback.
// No socket is opened. Many values borrow literals or locals, so only what a decoder or a library
// call produced is cleared.
std::vector<UA_Byte> Hex(const char* hex)
{
    std::vector<UA_Byte> v;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        v.push_back((UA_Byte)std::stoi(std::string(hex + i, 2), nullptr, 16));
    return v;
}

// Copies into a vector so that two encodings can be compared by content with EXPECT_EQ.
std::vector<UA_Byte> Bytes(const CBuffer& b)
{
    return std::vector<UA_Byte>(b.Data(), b.Data() + b.Size());
}

// Messages captured on loopback between this client and node-opcua 2.182.2,
// checked once with tshark's OPC UA dissector (tshark -d tcp.port==P,opcua -V),
// which decoded every field as the tests below expect.
const char kOpenResponse[] = // OPN response from node-opcua
    "4f504e4687000000010000002f000000687474703a2f2f6f7063666f756e646174696f6e2e6f72672f55412f53656375726974"
    "79506f6c696379234e6f6e65ffffffffffffffff01000000010000000100c101505b2d921299dd01010000000000000000000000"
    "00000000000000000100000001000000505b2d921299dd01c0270900ffffffff";
const char kWriteRequest[] = // our WriteRequest of Boolean true to ns=1;s=Boolean
    "4d5347466b000000020000000100000005000000050000000100a10205000010000000bb64e743a9f59bfaabc0f97c538fc54e"
    "a6aa3b921299dd010500000000000000ffffffffa00f00000000000100000003010007000000426f6f6c65616e0d000000ffff"
    "ffff010101";
const char kWriteResponse[] = // node-opcua's answer: one Good result
    "4d53474640000000020000000100000005000000050000000100a40260283c921299dd0105000000000000000000000000000000"
    "010000000000000000000000";

const char kPublishResponse[] = // node-opcua: the initial Int32 value of client handle 1
    "4d534746880000000100000001000000070000000700000001003d03a0e35f611599dd010700000000000000000000000000000081"
    "4806000100000001000000000100000000000000000000000100000001002b03012600000001000000010000003d060000000"
    "0b4d74e611599dd016022b4d74e611599dd016022000000000000000000000000";
const char kSessionClosedFault[] = // node-opcua's answer to a Publish after its session was closed
    "4d534746340000000100000001000000080000000800000001008d0110f560611599dd010800000000002680000000000000000"
    "0";

// A client in session state, with no socket, that has the subscription and
// item of the captured Publish response.
struct DispatchFixture
{
    // What the callback last reported. x starts at -1 so that a delivered 0 can be told from no
    // delivery.
    struct Seen
    {
        UA_UInt32 subId = 0, monId = 0;
        UA_DataValue value{};
        UA_Int32 x = -1;
        int calls = 0;
    };
    // Static because the callback is a plain function without access to the fixture; the
    // constructor resets it so that one test's result does not reach the next.
    static Seen s_seen;
    static void OnChange(UA_Client*, UA_UInt32 subId, void*, UA_UInt32 monId, void*, UA_DataValue* v)
    {
        s_seen.calls++;
        s_seen.subId = subId;
        s_seen.monId = monId;
        // This struct copy shares the pointers of v, so the number is taken out below while the
        // callback runs. Later checks read only the flat fields of value.
        s_seen.value = *v;
        if (UA_Variant_hasScalarType(&v->value, &UA_TYPES[UA_TYPES_INT32]))
            s_seen.x = *(UA_Int32*)v->value.data;
    }
    UA_Client* c;
    DispatchFixture()
    {
        s_seen = Seen();
        UA_ClientConfig cfg = UA_ClientConfig_default;
        cfg.logger = nullptr;
        c = UA_Client_new(cfg);
        // Set by hand, since no connection or session handshake takes place here.
        c->m_state = UA_CLIENTSTATE_SESSION;
        // The id must be the one in the captured response, or the notification would not belong to
        // a known subscription.
        c->m_subscriptions.Push(Subscription{411777, nullptr, nullptr, nullptr, 500.0, 10, NowMs()});
        // The notification names client handle 1, while the callback is expected to report 55, so
        // the test also covers the way from handle to item.
        c->m_items.Push(MonitoredItem{411777, 55, nullptr, OnChange, nullptr, true});
    }
    ~DispatchFixture()
    {
        // Takes back the forced state before deletion, as there is no socket over which a session
        // could be closed.
        c->m_state = UA_CLIENTSTATE_DISCONNECTED;
        UA_Client_delete(c);
    }
    // Sends one message through the same two steps as received data, framing and then dispatch.
    // The input must be one complete chunk; anything else returns a decoding error before the
    // client sees it.
    UA_StatusCode Feed(const char* hex)
    {
        std::vector<UA_Byte> in = Hex(hex);
        CChunkReader reader;
        CMessage msg;
        size_t used = 0;
        UA_StatusCode err;
        if (reader.Next(in.data(), in.size(), &used, msg, &err) != ChunkStatus::Message)
            return UA_STATUSCODE_BADDECODINGERROR;
        // No Publish request was sent, so the id carried by the response is entered as outstanding
        // by hand.
        c->m_publishIds.Push(msg.requestId);
        return c->HandleMessage(msg);
    }
};
DispatchFixture::Seen DispatchFixture::s_seen;

TEST(CodecGolden, PublishResponseFromNodeOpcuaIsDispatched)
{
    DispatchFixture f;
    ASSERT_EQ(UA_STATUSCODE_GOOD, f.Feed(kPublishResponse));
    const auto& s = DispatchFixture::s_seen;
    // An ASSERT, because the fields below mean nothing unless the callback has run.
    ASSERT_EQ(1, s.calls);
    EXPECT_EQ(411777u, s.subId);
    EXPECT_EQ(55u, s.monId);
    // Differs from the initial -1, so this zero was really decoded.
    EXPECT_EQ(0, s.x);
    EXPECT_TRUE(s.value.hasSourceTimestamp && s.value.hasServerTimestamp);
    EXPECT_EQ(134431880996902836LL, s.value.sourceTimestamp); // 2026-12-31 10:54:59.6902836 UTC, as tshark shows
    // The field counts steps of 10 ps within a 100 ns tick, so 8800 is 88 ns.
    EXPECT_EQ(8800, s.value.sourcePicoseconds);
    EXPECT_EQ(8800, s.value.serverPicoseconds);
    // Sequence number 1 is to be acknowledged with the next Publish request.
    ASSERT_EQ(1u, f.c->m_acks.Size());
    EXPECT_EQ(411777u, f.c->m_acks[0].subscriptionId);
    EXPECT_EQ(1u, f.c->m_acks[0].sequenceNumber);
}

// A fault that answers a Publish has no notification to deliver: its status must come out of
// HandleMessage as the result, and the callback must stay silent.
TEST(CodecGolden, SessionClosedFaultToAPublishIsAConnectionFailure)
{
    DispatchFixture f;
    EXPECT_EQ(UA_STATUSCODE_BADSESSIONCLOSED, f.Feed(kSessionClosedFault));
    EXPECT_EQ(0, DispatchFixture::s_seen.calls);
}

TEST(CodecGolden, OpenSecureChannelResponseFromNodeOpcua)
{
    std::vector<UA_Byte> in = Hex(kOpenResponse);
    CChunkReader reader;
    CMessage msg;
    size_t used = 0;
    UA_StatusCode err;
    ASSERT_EQ(ChunkStatus::Message, reader.Next(in.data(), in.size(), &used, msg, &err));
    // The whole input is one chunk, so the reader must report every byte as consumed.
    EXPECT_EQ(in.size(), used);
    EXPECT_EQ(MSG_OPN, msg.kind);
    EXPECT_EQ(1u, msg.channelId);
    EXPECT_EQ(1u, msg.requestId);
    // The body begins after the chunk, security and sequence headers, with the node id that names
    // the message type. From here the reads must follow the field order on the wire, as each one
    // moves the reader on.
    CReader r(msg.body.Data(), msg.body.Size());
    UA_UInt32 type = 0;
    UA_ResponseHeader h;
    ASSERT_TRUE(r.NumericNodeId(&type));
    EXPECT_EQ(ID_OPENSECURECHANNEL_RESP, type);
    ASSERT_TRUE(ReadResponseHeader(r, &h));
    EXPECT_EQ(UA_STATUSCODE_GOOD, h.serviceResult);
    EXPECT_EQ(1u, h.requestHandle);
    EXPECT_EQ(0u, r.U32()); // server protocol version
    EXPECT_EQ(1u, r.U32()); // channel id
    EXPECT_EQ(1u, r.U32()); // token id
    // In this capture the token's creation time equals the header's timestamp, so a shift by a few
    // bytes would show here.
    EXPECT_EQ(h.timestamp, r.I64());
    EXPECT_EQ(600000u, r.U32()); // revised lifetime
    UA_ByteString nonce;
    ASSERT_TRUE(r.String(&nonce));
    // The nonce is null rather than empty, and the decoder must keep that difference by leaving
    // data null.
    EXPECT_EQ(nullptr, nonce.data);
    // Nothing left over means that the fields read above add up to the body's exact length.
    EXPECT_EQ(0u, r.Left());
}

// Builds the captured request field by field and compares the bytes, so each constant below has to
// equal the one in the capture and the calls have to keep the wire order.
TEST(CodecGolden, WriteRequestEncodesAsCaptured)
{
    std::vector<UA_Byte> want = Hex(kWriteRequest);
    CBuffer buf;
    CWriter w(buf);
    // Writes the type, the flag and a size that is not known yet; PatchU32 fills it in once the
    // message is complete.
    WriteChunkHeader(w, "MSG", 'F');
    w.U32(2); // channel
    w.U32(1); // token
    w.U32(5); // sequence number
    w.U32(5); // request id
    w.NumericNodeId(ID_WRITE_REQ);
    UA_NodeId auth;
    memset(&auth, 0, sizeof(auth));
    auth.identifierType = UA_NODEIDTYPE_BYTESTRING;
    std::vector<UA_Byte> token = Hex("bb64e743a9f59bfaabc0f97c538fc54e");
    // Points into token, which must stay alive until the id has been written. It is not cleared,
    // because the vector owns the bytes.
    auth.identifier.byteString = {token.size(), token.data()};
    w.NodeId(auth);
    // The captured timestamp, not the current time, which would make the bytes differ on every
    // run.
    w.I64(0x01dd9912923baaa6LL);
    // From here to the empty extension object comes the rest of the request header: handle,
    // diagnostics mask, audit id, timeout hint in milliseconds and additional header.
    w.U32(5);
    w.U32(0);
    w.NullString();
    w.U32(4000);
    w.EmptyExtensionObject();
    // Number of nodes to write; the node id, attribute, index range and value of the single one
    // follow.
    w.I32(1);
    w.NodeId(UA_NODEID_STRING(1, const_cast<char*>("Boolean")));
    w.U32(UA_ATTRIBUTEID_VALUE);
    // A null index range addresses the whole value.
    w.NullString();
    UA_Boolean b = true;
    UA_DataValue dv;
    UA_DataValue_init(&dv);
    // Only this flag is set, so status and timestamps are left out of the encoding.
    dv.hasValue = true;
    UA_Variant_setScalar(&dv.value, &b, &UA_TYPES[UA_TYPES_BOOLEAN]);
    w.DataValue(dv);
    // Offset 4 follows the three type letters and the flag. The size covers the whole chunk with
    // its header, so it is patched last.
    w.PatchU32(4, (UA_UInt32)buf.Size());
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ(want, Bytes(buf));
}

// Reads as far as the first result; the array after the results is not looked at.
TEST(CodecGolden, WriteResponseFromNodeOpcua)
{
    std::vector<UA_Byte> in = Hex(kWriteResponse);
    CChunkReader reader;
    CMessage msg;
    size_t used = 0;
    UA_StatusCode err;
    ASSERT_EQ(ChunkStatus::Message, reader.Next(in.data(), in.size(), &used, msg, &err));
    EXPECT_EQ(5u, msg.requestId);
    CReader r(msg.body.Data(), msg.body.Size());
    UA_UInt32 type = 0;
    UA_ResponseHeader h;
    ASSERT_TRUE(r.NumericNodeId(&type));
    EXPECT_EQ(ID_WRITE_RESP, type);
    ASSERT_TRUE(ReadResponseHeader(r, &h));
    EXPECT_EQ(5u, h.requestHandle);
    size_t n = 0;
    // The count is checked before a result is read, so that the status below is known to be an
    // element of the array.
    ASSERT_TRUE(r.ArrayLength(&n));
    ASSERT_EQ(1u, n);
    EXPECT_EQ(UA_STATUSCODE_GOOD, r.U32());
}

// A two-byte id needs namespace 0 and a number up to 255, a four-byte id a namespace up to 255 and
// a number up to 65535. So 85 takes the first form and 300 the second, while namespace 300 or
// number 70000 forces the full form. String and GUID ids have their own encodings.
TEST(CodecNodeId, PicksTheShortestForm)
{
    // The first three GUID fields are written little-endian and the last eight bytes as they
    // stand; distinct digits make a swapped byte visible.
    UA_Guid g = {0x01020304, 0x0506, 0x0708, {1, 2, 3, 4, 5, 6, 7, 8}};
    UA_NodeId guid;
    memset(&guid, 0, sizeof(guid));
    guid.namespaceIndex = 3;
    guid.identifierType = UA_NODEIDTYPE_GUID;
    guid.identifier.guid = g;
    struct Case
    {
        UA_NodeId id;
        const char* hex;
    };
    const Case kCases[] = {
        {UA_NODEID_NUMERIC(0, 85), "0055"},
        {UA_NODEID_NUMERIC(1, 1001), "0101e903"},
        {UA_NODEID_NUMERIC(0, 300), "01002c01"},
        {UA_NODEID_NUMERIC(300, 5), "022c0105000000"},
        {UA_NODEID_NUMERIC(1, 70000), "02010070110100"},
        {UA_NODEID_STRING(2, const_cast<char*>("ab")), "030200020000006162"},
        {guid, "0403000403020106050807"
               "0102030405060708"},
    };
    for (const auto& k : kCases)
    {
        CBuffer buf;
        CWriter w(buf);
        w.NodeId(k.id);
        EXPECT_EQ(Hex(k.hex), Bytes(buf)) << k.hex;
        CReader r(buf.Data(), buf.Size());
        UA_NodeId back;
        ASSERT_TRUE(r.NodeId(&back));
        // Checks the meaning as well as the bytes: a decoder that misread the short forms would
        // return a different namespace or number.
        EXPECT_TRUE(UA_NodeId_equal(&k.id, &back)) << k.hex;
        EXPECT_EQ(0u, r.Left());
        // Only the decoded id is cleared; the ids in kCases borrow literals.
        UA_NodeId_clear(&back);
    }
}

// Encodes a variant and decodes it back; the bytes of the second encoding
// must equal the first.
void RoundTrip(const UA_Variant& v, const char* what)
{
    // Comparing encodings avoids a comparison by hand for each type, with its nested pointers. The
    // ASSERTs leave only this helper, so a calling loop goes on to its next type.
    CBuffer a, b;
    CWriter wa(a);
    wa.Variant(v);
    ASSERT_TRUE(wa.Ok()) << what;
    CReader r(a.Data(), a.Size());
    UA_Variant back;
    ASSERT_TRUE(r.Variant(&back)) << what;
    EXPECT_EQ(0u, r.Left()) << what;
    // Compares addresses: the decoder has to hand out the row of UA_TYPES itself, as
    // UA_Variant_hasScalarType relies on it.
    EXPECT_EQ(v.type, back.type) << what;
    EXPECT_EQ(v.arrayLength, back.arrayLength) << what;
    CWriter wb(b);
    wb.Variant(back);
    EXPECT_EQ(Bytes(a), Bytes(b)) << what;
    // The decoded side owns its memory and is freed here, while v stays with the caller.
    UA_Variant_clear(&back);
}

TEST(CodecVariant, EveryBuiltInTypeRoundTrips)
{
    // Stands in as the value of each flat type, so it must be at least as large as the biggest of
    // them.
    UA_Byte zeros[96] = {};
    UA_String s = UA_STRING(const_cast<char*>("text"));
    UA_NodeId nid = UA_NODEID_STRING(4, const_cast<char*>("n"));
    UA_ExpandedNodeId en = {UA_NODEID_NUMERIC(2, 7), UA_STRING(const_cast<char*>("urn:x")), 3};
    UA_QualifiedName qn = {1, s};
    UA_LocalizedText lt = {UA_STRING(const_cast<char*>("en")), s};
    UA_Byte bodyBytes[] = {1, 2, 3};
    UA_ExtensionObject eo = {UA_EXTENSIONOBJECT_ENCODED_BYTESTRING, UA_NODEID_NUMERIC(0, 811), {3, bodyBytes}};
    UA_Int32 inner = -7;
    UA_DataValue dv;
    UA_DataValue_init(&dv);
    // All optional parts are switched on, each with a different value below, so that a dropped or
    // exchanged field changes the bytes.
    dv.hasValue = dv.hasStatus = dv.hasSourceTimestamp = dv.hasServerTimestamp = true;
    dv.hasSourcePicoseconds = dv.hasServerPicoseconds = true;
    UA_Variant_setScalar(&dv.value, &inner, &UA_TYPES[UA_TYPES_INT32]);
    dv.status = 0x80340000u;
    dv.sourceTimestamp = 1;
    dv.serverTimestamp = 2;
    dv.sourcePicoseconds = 3;
    dv.serverPicoseconds = 4;
    // An inner record on the stack gives the chain two levels. Neither record may be passed to
    // UA_clear, which would free this one.
    UA_DiagnosticInfo di2 = {};
    di2.hasInnerStatusCode = true;
    di2.innerStatusCode = 5;
    UA_DiagnosticInfo di = {};
    di.hasSymbolicId = di.hasLocale = di.hasAdditionalInfo = di.hasInnerDiagnosticInfo = true;
    di.symbolicId = 1;
    di.locale = 2;
    di.additionalInfo = s;
    di.innerDiagnosticInfo = &di2;

    // Runs over the whole table, so a type added to it is tested too; if it is not flat, it needs
    // a case here instead of the zero bytes.
    for (int t = 0; t < UA_TYPES_COUNT; t++)
    {
        void* p = zeros;
        switch (t)
        {
        case UA_TYPES_STRING:
        case UA_TYPES_BYTESTRING:
        case UA_TYPES_XMLELEMENT:
            p = &s;
            break;
        case UA_TYPES_NODEID:
            p = &nid;
            break;
        case UA_TYPES_EXPANDEDNODEID:
            p = &en;
            break;
        case UA_TYPES_QUALIFIEDNAME:
            p = &qn;
            break;
        case UA_TYPES_LOCALIZEDTEXT:
            p = &lt;
            break;
        case UA_TYPES_EXTENSIONOBJECT:
            p = &eo;
            break;
        case UA_TYPES_DATAVALUE:
            p = &dv;
            break;
        case UA_TYPES_DIAGNOSTICINFO:
            p = &di;
            break;
        case UA_TYPES_VARIANT:
            // Inside the switch this continues the for loop, so nothing is encoded for the type.
            continue; // only allowed in arrays, below
        }
        UA_Variant v;
        UA_Variant_setScalar(&v, p, &UA_TYPES[t]);
        RoundTrip(v, UA_TYPES[t].typeName);
    }
    // Arrays, with dimensions, an empty array and an array of variants.
    UA_Int32 ints[6] = {1, -2, 3, -4, 5, -6};
    // The product of the dimensions, 2 x 3, has to match the arrayLength of 6.
    UA_UInt32 dims[2] = {2, 3};
    UA_Variant arr;
    UA_Variant_init(&arr);
    arr.type = &UA_TYPES[UA_TYPES_INT32];
    arr.data = ints;
    arr.arrayLength = 6;
    arr.arrayDimensions = dims;
    arr.arrayDimensionsSize = 2;
    arr.storageType = UA_VARIANT_DATA_NODELETE;
    RoundTrip(arr, "Int32[2][3]");
    UA_Variant empty;
    UA_Variant_init(&empty);
    empty.type = &UA_TYPES[UA_TYPES_STRING];
    // With arrayLength 0 the sentinel is what makes this an empty array; a null pointer would
    // carry no such mark.
    empty.data = UA_EMPTY_ARRAY_SENTINEL;
    RoundTrip(empty, "String[0]");
    // Shallow copies: the elements still refer to ints, dims and the sentinel, so the array must
    // not be cleared.
    UA_Variant vars[2] = {arr, empty};
    UA_Variant ofVariants;
    UA_Variant_init(&ofVariants);
    ofVariants.type = &UA_TYPES[UA_TYPES_VARIANT];
    ofVariants.data = vars;
    ofVariants.arrayLength = 2;
    ofVariants.storageType = UA_VARIANT_DATA_NODELETE;
    RoundTrip(ofVariants, "Variant[2]");
}

// On the wire each timestamp is followed by its own picoseconds. The four values 1, 3, 2 and 4
// differ, so a decoder that read both timestamps first would fail.
TEST(CodecDataValue, FieldsKeepTheirOrderAndMeaning)
{
    // mask 0x3f: value Int32 5, status, source 1 + picos 3, server 2 + picos 4
    std::vector<UA_Byte> in = Hex("3f060500000000003480"
                                  "0100000000000000"
                                  "0300"
                                  "0200000000000000"
                                  "0400");
    CReader r(in.data(), in.size());
    UA_DataValue dv;
    ASSERT_TRUE(r.DataValue(&dv));
    EXPECT_EQ(0u, r.Left());
    EXPECT_TRUE(UA_Variant_hasScalarType(&dv.value, &UA_TYPES[UA_TYPES_INT32]));
    // Only reached in a meaningful way if the type check above holds, since data is read as an
    // Int32.
    EXPECT_EQ(5, *(UA_Int32*)dv.value.data);
    EXPECT_EQ(0x80340000u, dv.status);
    EXPECT_EQ(1, dv.sourceTimestamp);
    EXPECT_EQ(3, dv.sourcePicoseconds);
    EXPECT_EQ(2, dv.serverTimestamp);
    EXPECT_EQ(4, dv.serverPicoseconds);
    // The decoded value lies in its own block, which the data value releases through its variant.
    UA_DataValue_clear(&dv);
}

// In each case the decoder must return false and also leave the variant without type or data,
// because a caller does not clear it after a failure.
TEST(CodecMalformed, RefusedWithoutOverreadOrLeak)
{
    struct Case
    {
        const char* what;
        const char* hex;
    };
    // Each level takes 5 bytes, one for the type and four for the count, so 40 levels make a short
    // input that only a limit on depth can refuse. The string must outlive kCases, which keeps its
    // c_str().
    std::string deep;
    for (int i = 0; i < 40; i++)
        deep += "98"
                "01000000"; // Variant[1] holding a Variant[1] ...
    deep += "00";           // ... and at the bottom a null variant
    // The type byte is the type's number plus 0x80 for an array and 0x40 for dimensions: 0x86 is
    // an array of Int32, number 6, and 0xc6 the same with dimensions. 0x1a is 26, one past the
    // last type. Counts and lengths are little-endian.
    const Case kCases[] = {
        {"truncated Int32", "0605"},
        {"string longer than the input", "0cffffff7f41"},
        {"string length just past the end", "0c0300000041 42"},
        {"array count past the input", "86ffffff7f"},
        {"array of strings truncated", "8c020000000100000041"},
        {"unknown type id", "1a"},
        {"scalar variant in a variant", "18"},
        {"node id encoding 6", "1106"},
        {"extension object encoding 3", "16000003"},
        {"extension object body too long", "1600000110000000"},
        {"dimensions past the input", "c6010000000100000005000000"},
        {"nested too deep", deep.c_str()},
        {"empty", ""},
    };
    for (const auto& k : kCases)
    {
        std::string hex;
        // Spaces are dropped first because Hex takes its digits strictly in pairs.
        for (const char* p = k.hex; *p; p++)
            if (*p != ' ')
                hex += *p;
        std::vector<UA_Byte> in = Hex(hex.c_str());
        CReader r(in.data(), in.size());
        // Left uninitialised on purpose of the checks below: the null pointers can only come from
        // the decoder.
        UA_Variant v;
        EXPECT_FALSE(r.Variant(&v)) << k.what;
        EXPECT_EQ(nullptr, v.type) << k.what; // nothing left to free
        EXPECT_EQ(nullptr, v.data) << k.what;
    }
}

// Peak resident memory of the process so far, in KiB.
long PeakRssKb()
{
    // On Linux ru_maxrss is in KiB and is a high-water mark: it does not fall when memory is
    // freed, so only growth between two calls tells something.
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

TEST(CodecMalformed, NullVariantsNearTheMessageCapAreRefusedWithinTheBudget)
{
    // A Publish response whose one data change is an array of null variants:
    // one byte each on the wire, 48 in memory. Under the 64 MiB cap it asks
    // for about 2.9 GiB.
    const size_t kCount = 60u << 20;
    // Holds the message body alone, beginning with the type id, because it goes straight to
    // HandleMessage without passing the chunk reader.
    CBuffer body;
    CWriter w(body);
    w.NumericNodeId(ID_PUBLISH_RESP);
    w.I64(UA_DateTime_now()); // response header
    // The rest of the response header: request handle, result, empty diagnostics mask, null string
    // table (-1) and no additional header.
    w.U32(1);
    w.U32(UA_STATUSCODE_GOOD);
    w.U8(0);
    w.I32(-1);
    w.EmptyExtensionObject();
    // A null variant is a single zero byte, so this block is the complete content of the array.
    std::vector<UA_Byte> nulls(kCount, 0);
    WriteDataChangeResponse(w, 411777, 1, 1, [&](CWriter& item, UA_Int32) {
        item.U32(1);                            // client handle
        item.U8(0x01);                          // data value with a value
        // The number on the wire is the table index plus one; for variants that gives 0x80 | 24 =
        // 0x98.
        item.U8(0x80 | (UA_TYPES_VARIANT + 1)); // array of variants
        item.I32((UA_Int32)kCount);
        item.Raw(nulls.data(), nulls.size());
    });
    ASSERT_TRUE(w.Ok());
    // The message has to stay below the cap, so that the refusal comes from the memory it would
    // need and not from its size.
    ASSERT_LT(body.Size(), size_t(64u << 20));
    // Assigning a new vector gives the memory back, whereas clear() would keep the capacity.
    nulls = std::vector<UA_Byte>();

    DispatchFixture f;
    CMessage msg;
    msg.kind = MSG_MSG;
    msg.requestId = 9;
    // Exchanges the buffers instead of duplicating some 60 MiB of input.
    msg.body.Swap(body);
    // Must equal msg.requestId, so that the message counts as the answer to an outstanding
    // Publish.
    f.c->m_publishIds.Push(9);
    // Taken after the message was built, so the peak already includes that work and the difference
    // shows only what decoding adds beyond it.
    long before = PeakRssKb();
    EXPECT_EQ(UA_STATUSCODE_BADDECODINGERROR, f.c->HandleMessage(msg)) << "malformed: the connection closes";
    long grown = PeakRssKb() - before;
    EXPECT_EQ(0, DispatchFixture::s_seen.calls);
    // Both sides are in KiB, so the bound is 65,536 KiB or 64 MiB.
    EXPECT_LT(grown, 64L * 1024) << "peak RSS grew by " << grown << " KiB";
}

// The counterpart to the refusals: a limit on memory must still let ordinary large arrays through.
TEST(CodecVariant, ArraysWithinTheBudgetStillDecode)
{
    // 100,000 Int32 and 10,000 empty strings: memory close to their size
    struct Case
    {
        UA_Byte type;
        size_t count;
        size_t bytes;
    };
    const Case kCases[] = {{UA_TYPES_INT32 + 1, 100000, 4}, {UA_TYPES_STRING + 1, 10000, 4}};
    for (const Case& c : kCases)
    {
        CBuffer buf;
        CWriter w(buf);
        w.U8(0x80 | c.type);
        w.I32((UA_Int32)c.count);
        // Four zero bytes serve both cases, as the Int32 value 0 and as the length of an empty
        // string.
        for (size_t i = 0; i < c.count; i++)
            w.I32(0);
        CReader r(buf.Data(), buf.Size());
        UA_Variant v;
        ASSERT_TRUE(r.Variant(&v)) << int(c.type);
        EXPECT_EQ(c.count, v.arrayLength);
        UA_Variant_clear(&v);
    }
    // a count that the bytes left cannot hold at the element's smallest size
    CBuffer buf;
    CWriter w(buf);
    // The count of 100 doubles needs 800 bytes. It is less than the 400 bytes present, so a check
    // that compared the count with the bytes left, without the element size, would let it pass.
    w.U8(0x80 | (UA_TYPES_DOUBLE + 1));
    w.I32(100);
    for (int i = 0; i < 100; i++)
        w.U32(0); // 400 bytes: room for 50 doubles
    CReader r(buf.Data(), buf.Size());
    UA_Variant v;
    EXPECT_FALSE(r.Variant(&v));
}

TEST(Chunks, ReassemblesAndEnforcesLimits)
{
    // Captured by reference, so the order in which chunks are built is the order of their numbers.
    // Braced lists are evaluated from left to right, which keeps the chunks of one case
    // consecutive.
    UA_UInt32 seq = 0; // each chunk's sequence number follows the last
    // Builds a complete chunk: 8 bytes of header, 16 for channel, token, sequence number and
    // request id, then the payload. The payload "ab" thus gives a size of 26.
    auto chunk = [&seq](const char* type, char flag, UA_UInt32 requestId, const std::string& payload) {
        CBuffer b;
        CWriter w(b);
        WriteChunkHeader(w, type, flag);
        w.U32(7);
        w.U32(1);
        w.U32(++seq);
        w.U32(requestId);
        w.Raw(payload.data(), payload.size());
        w.PatchU32(4, (UA_UInt32)b.Size());
        return Bytes(b);
    };
    {
        // Two chunks and a final one make one message.
        std::vector<UA_Byte> s;
        for (auto* part : {"ab", "cd", "ef"})
        {
            // Only the last part starts with 'e' and gets the final flag; the others announce a
            // continuation.
            auto c = chunk("MSG", part[0] == 'e' ? 'F' : 'C', 9, part);
            s.insert(s.end(), c.begin(), c.end());
        }
        CChunkReader rd;
        CMessage m;
        size_t used, off = 0;
        UA_StatusCode err;
        // Partial means that a whole chunk was consumed but the message goes on. The caller has to
        // advance by used before it calls again.
        EXPECT_EQ(ChunkStatus::Partial, rd.Next(s.data(), s.size(), &used, m, &err));
        off += used;
        EXPECT_EQ(ChunkStatus::Partial, rd.Next(s.data() + off, s.size() - off, &used, m, &err));
        off += used;
        // Five bytes are less than a chunk header. off is not moved afterwards, so the next call
        // offers the same bytes again together with the rest.
        EXPECT_EQ(ChunkStatus::NeedMore, rd.Next(s.data() + off, 5, &used, m, &err));
        ASSERT_EQ(ChunkStatus::Message, rd.Next(s.data() + off, s.size() - off, &used, m, &err));
        // The payloads are joined in order, without the headers that stood between them.
        EXPECT_EQ(std::string("abcdef"), std::string((const char*)m.body.Data(), m.body.Size()));
        EXPECT_EQ(9u, m.requestId);
    }
    struct Case
    {
        const char* what;
        std::vector<std::vector<UA_Byte>> chunks;
        Limits limits;
        UA_StatusCode want;
    };
    // With its 24 bytes of headers this chunk is 9024 bytes long, above the 8192 set in small.
    std::vector<UA_Byte> big = chunk("MSG", 'F', 1, std::string(9000, 'x'));
    std::vector<UA_Byte> badType = chunk("XYZ", 'F', 1, "a");
    std::vector<UA_Byte> badFlag = chunk("MSG", 'Q', 1, "a");
    // The size field says 4, less than the 8 bytes of the header it belongs to.
    std::vector<UA_Byte> tiny = Hex("4d53474604000000");
    Limits small;
    small.maxChunkSize = 8192;
    Limits msg10;
    // Two payloads of 6 bytes add up to 12. Each one fits alone, so the limit must apply to the
    // running total.
    msg10.maxMessageSize = 10;
    Limits two;
    // The third chunk is one too many, even though it is the final one and the payload is tiny.
    two.maxChunkCount = 2;
    const Case kCases[] = {
        {"chunk above the receive buffer", {big}, small, UA_STATUSCODE_BADTCPMESSAGETOOLARGE},
        {"unknown message type", {badType}, Limits(), UA_STATUSCODE_BADDECODINGERROR},
        {"unknown chunk flag", {badFlag}, Limits(), UA_STATUSCODE_BADDECODINGERROR},
        {"size below the header", {tiny}, Limits(), UA_STATUSCODE_BADDECODINGERROR},
        {"message above the limit",
         {chunk("MSG", 'C', 1, "123456"), chunk("MSG", 'F', 1, "123456")},
         msg10,
         UA_STATUSCODE_BADRESPONSETOOLARGE},
        {"too many chunks",
         {chunk("MSG", 'C', 1, "a"), chunk("MSG", 'C', 1, "a"), chunk("MSG", 'F', 1, "a")},
         two,
         UA_STATUSCODE_BADRESPONSETOOLARGE},
        {"interleaved messages",
         {chunk("MSG", 'C', 1, "a"), chunk("MSG", 'F', 2, "a")},
         Limits(),
         UA_STATUSCODE_BADDECODINGERROR},
    };
    for (const auto& k : kCases)
    {
        // A new reader for each case, because an unfinished message or a sequence number from the
        // last one would affect the result. The limits must be set before the first chunk.
        CChunkReader rd;
        rd.m_limits = k.limits;
        UA_StatusCode err = UA_STATUSCODE_GOOD;
        ChunkStatus st = ChunkStatus::NeedMore;
        for (const auto& c : k.chunks)
        {
            CMessage m;
            size_t used;
            st = rd.Next(c.data(), c.size(), &used, m, &err);
            // Stops at the first error so that err and st keep the verdict on the chunk that
            // caused it.
            if (st == ChunkStatus::Error)
                break;
        }
        EXPECT_EQ(ChunkStatus::Error, st) << k.what;
        EXPECT_EQ(k.want, err) << k.what;
    }
}

// ---- identity

struct Token
{
    const char* id;
    // Kind of token: 0 is anonymous, 1 is user name and password.
    UA_Int32 type;
    const char* policy; // nullptr: inherits the endpoint's
};
struct Endpoint
{
    // Message security mode: 1 is none, 3 is sign and encrypt.
    UA_Int32 mode;
    const char* policy;
    std::vector<Token> tokens;
};

// Encodes the endpoint array as a server lists it, starting at the count and without a response
// header. Every field has to be written, even where its content does not matter to the tests,
// because a reader finds mode, policy and tokens only by passing the fields before them.
std::vector<UA_Byte> EndpointsBody(const std::vector<Endpoint>& eps)
{
    CBuffer b;
    CWriter w(b);
    w.I32((UA_Int32)eps.size());
    for (const auto& e : eps)
    {
        w.CStr("opc.tcp://127.0.0.1:4840/ua");
        w.CStr("urn:s");
        w.CStr("urn:p");
        // The locale is null and only the text is set.
        UA_LocalizedText t = {{0, nullptr}, UA_STRING(const_cast<char*>("server"))};
        w.LocalizedText(t);
        w.U32(0);
        w.NullString();
        w.NullString();
        // A length of -1 is a null array, here for the discovery URLs.
        w.I32(-1);
        w.CStr("CERT");
        w.I32(e.mode);
        w.CStr(e.policy);
        w.I32((UA_Int32)e.tokens.size());
        for (const auto& k : e.tokens)
        {
            w.CStr(k.id);
            w.I32(k.type);
            w.NullString();
            w.NullString();
            w.CStr(k.policy);
        }
        w.CStr("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
        w.U8(0);
    }
    return Bytes(b);
}

TEST(Identity, TokenPolicyChoice)
{
    const char* kB256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    const char* kUnknown = "http://example.org/Policy#Rot13";
    // Offers a user token, but on an encrypted endpoint. It comes first in the anonymous case and
    // stands alone in the last one, to show that a choice is made only from endpoints with policy
    // None.
    Endpoint secured = {3, kB256, {{"secured_user", 1, nullptr}}};
    struct Case
    {
        const char* what;
        std::vector<Endpoint> eps;
        bool user;
        UA_StatusCode want;
        const char* policyId;
        bool encrypted;
    };
    // A token without a policy takes its endpoint's, so user_clear counts as clear text. It is
    // listed before user_enc in the second case, which shows that encryption decides and not the
    // order. A policy that is not known must lead to a refusal, never to a password in clear.
    const Case kCases[] = {
        {"anonymous",
         {secured, {1, kPolicyNone, {{"anon", 0, nullptr}, {"user_clear", 1, nullptr}}}},
         false,
         UA_STATUSCODE_GOOD,
         "anon",
         false},
        {"encrypted preferred over clear",
         {secured, {1, kPolicyNone, {{"user_clear", 1, nullptr}, {"user_enc", 1, kB256}, {"anon", 0, nullptr}}}},
         true,
         UA_STATUSCODE_GOOD,
         "user_enc",
         true},
        {"clear when it is the only one",
         {{1, kPolicyNone, {{"anon", 0, nullptr}, {"user_clear", 1, kPolicyNone}}}},
         true,
         UA_STATUSCODE_GOOD,
         "user_clear",
         false},
        {"unknown algorithm is not sent in clear",
         {{1, kPolicyNone, {{"user_x", 1, kUnknown}}}},
         true,
         UA_STATUSCODE_BADIDENTITYTOKENREJECTED,
         "",
         false},
        {"anonymous not offered",
         {{1, kPolicyNone, {{"user_clear", 1, nullptr}}}},
         false,
         UA_STATUSCODE_BADIDENTITYTOKENREJECTED,
         "",
         false},
        {"no None endpoint", {secured}, true, UA_STATUSCODE_BADSECURITYPOLICYREJECTED, "", false},
    };
    for (const auto& k : kCases)
    {
        std::vector<UA_Byte> body = EndpointsBody(k.eps);
        CReader r(body.data(), body.size());
        TokenChoice c;
        EXPECT_EQ(k.want, ChooseTokenPolicy(r, "opc.tcp://x", k.user, &c)) << k.what;
        // After a refusal only the returned status is checked, as no choice was made.
        if (k.want == UA_STATUSCODE_GOOD)
        {
            // The strings are compared by length because they carry no terminating zero.
            EXPECT_EQ(k.policyId, std::string((const char*)c.policyId.data, c.policyId.length)) << k.what;
            EXPECT_EQ(k.encrypted, !PolicyIsNone(c.securityPolicyUri)) << k.what;
            EXPECT_EQ("CERT", std::string((const char*)c.serverCertificate.data, c.serverCertificate.length));
        }
        TokenChoiceClear(&c);
    }
}

// A self-signed certificate and its key, to check what EncryptSecret sends.
struct TestCert
{
    // Owned by this object and freed in its destructor; the private half is needed for Decrypt. At
    // 2048 bits an RSA block is 256 bytes.
    EVP_PKEY* key = nullptr;
    std::vector<UA_Byte> der;
    TestCert()
    {
        key = EVP_RSA_gen(2048);
        X509* x = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), 0);
        // Valid from now for 3600 seconds, which is ample for one run.
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, key);
        // Signing comes last, since the signature covers the serial number, the dates and the
        // public key set above.
        X509_sign(x, key, EVP_sha256());
        // The first call, with a null buffer, only returns the encoded length.
        int n = i2d_X509(x, nullptr);
        der.resize((size_t)n);
        // The second call moves the pointer it is given past the data, so it gets a copy of the
        // address.
        UA_Byte* p = der.data();
        i2d_X509(x, &p);
        X509_free(x);
    }
    ~TestCert()
    {
        EVP_PKEY_free(key);
    }
    // Decrypts block by block and joins the plain texts. A block that fails adds nothing, so an
    // error shows up as a mismatch in the caller's comparison. Padding and hash must be those used
    // for encryption.
    std::vector<UA_Byte> Decrypt(const CBuffer& in, int padding, bool sha256)
    {
        std::vector<UA_Byte> out;
        size_t k = (size_t)EVP_PKEY_size(key);
        for (size_t off = 0; off + k <= in.Size(); off += k)
        {
            EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
            EVP_PKEY_decrypt_init(ctx);
            // The padding can only be set after decrypt_init, and the OAEP hashes below only once
            // the padding is OAEP.
            EVP_PKEY_CTX_set_rsa_padding(ctx, padding);
            if (sha256)
            {
                // Both hashes are set to SHA-256; without these calls OAEP would use SHA-1.
                EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256());
                EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256());
            }
            std::vector<UA_Byte> block(k);
            // Goes in as the room in block and comes back as the length of the plain text, which
            // is shorter than k because of the padding.
            size_t len = k;
            if (EVP_PKEY_decrypt(ctx, block.data(), &len, in.Data() + off, k) > 0)
                out.insert(out.end(), block.begin(), block.begin() + (long)len);
            EVP_PKEY_CTX_free(ctx);
        }
        return out;
    }
};

// RSA padding is random, so the cipher text cannot be compared with a fixed value. The test
// decrypts it with the private key and checks the layout inside.
TEST(Identity, PasswordIsEncryptedAsThePolicyNames)
{
    TestCert cert;
    ASSERT_FALSE(cert.der.empty());
    UA_ByteString der = {cert.der.size(), cert.der.data()};
    std::vector<UA_Byte> nonce(32, 0xA5);
    UA_ByteString n = {nonce.size(), nonce.data()};
    struct Case
    {
        const char* policy;
        int padding;
        bool sha256;
        const char* algorithm;
        size_t secretLen;
    };
    // With a secret of 6 bytes the plain text is 4 + 6 + 32 = 42 bytes and fits one block. With
    // 400 it is 436 bytes; OAEP with SHA-1 leaves 256 - 42 = 214 per block, so three blocks are
    // needed.
    const Case kCases[] = {
        {"http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256", RSA_PKCS1_OAEP_PADDING, false,
         "http://www.w3.org/2001/04/xmlenc#rsa-oaep", 6},
        {"http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15", RSA_PKCS1_PADDING, false,
         "http://www.w3.org/2001/04/xmlenc#rsa-1_5", 6},
        {"http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss", RSA_PKCS1_OAEP_PADDING, true,
         "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256", 6},
        // longer than one RSA block: several blocks
        {"http://opcfoundation.org/UA/SecurityPolicy#Basic256", RSA_PKCS1_OAEP_PADDING, false,
         "http://www.w3.org/2001/04/xmlenc#rsa-oaep", 400},
    };
    for (const auto& k : kCases)
    {
        std::string secret(k.secretLen, 's');
        CBuffer out;
        const char* alg = nullptr;
        UA_String policy = UA_STRING(const_cast<char*>(k.policy));
        ASSERT_EQ(UA_STATUSCODE_GOOD,
                  EncryptSecret(der, policy, (const UA_Byte*)secret.data(), secret.size(), n, out, &alg))
            << k.policy;
        EXPECT_STREQ(k.algorithm, alg);
        // The output must consist of whole RSA blocks, as Decrypt would skip a shorter tail.
        EXPECT_EQ(0u, out.Size() % (size_t)EVP_PKEY_size(cert.key));
        std::vector<UA_Byte> plain = cert.Decrypt(out, k.padding, k.sha256);
        std::vector<UA_Byte> want;
        // The length counts the secret and the nonce but not its own four bytes: 6 + 32 = 38.
        UA_UInt32 len = (UA_UInt32)(secret.size() + nonce.size());
        // The length goes first in little-endian order, so 38 becomes 26 00 00 00 in hex.
        for (int i = 0; i < 4; i++)
            want.push_back((UA_Byte)(len >> (8 * i)));
        want.insert(want.end(), secret.begin(), secret.end());
        want.insert(want.end(), nonce.begin(), nonce.end());
        EXPECT_EQ(want, plain) << k.policy;
    }
    CBuffer out;
    const char* alg = nullptr;
    // Four bytes that are no DER certificate. The policy is a supported one, so the error can only
    // come from the certificate.
    UA_ByteString junk = {4, (UA_Byte*)"junk"};
    UA_String policy = UA_STRING(const_cast<char*>("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"));
    EXPECT_EQ(UA_STATUSCODE_BADIDENTITYTOKENINVALID,
              EncryptSecret(junk, policy, (const UA_Byte*)"pw", 2, n, out, &alg));
}

} // namespace
