/*
 * Encodes UA values into the little-endian OPC UA binary form and decodes them again, over a
 * growable byte buffer. The writer appends to a CBuffer, and the reader walks a fixed byte range
 * and copies what it keeps to the UA heap. Value is the hub in both directions: it picks the
 * encoder or decoder by type index, and containers such as Variant and DataValue come back through
 * it. Errors stick on both sides, so a caller can run a series of reads or writes and test once at
 * the end. The reader also checks lengths against the bytes left, the memory against a budget and
 * the nesting against a depth limit, as its input comes from the peer.
 */
#include "ua_codec.h"

#include <string.h>

namespace ua
{

// Makes room for cap live bytes counted from m_off, first in place, then by moving the data down,
// and last by growing. With a capacity of 256, an offset of 100 and 50 live bytes, a request for
// 200 does not fit behind the offset, but does once the 50 bytes sit at the start. Pointers taken
// from Data() earlier may be stale afterwards.
bool CBuffer::Reserve(size_t cap)
{
    if (m_off + cap <= m_cap)
        return true;
    if (m_off > 0)
    {
        // The ranges can overlap, hence memmove. From here on m_off is 0, which the copy in the
        // secret branch relies on.
        memmove(m_data, m_data + m_off, m_size);
        m_off = 0;
        if (cap <= m_cap)
            return true;
    }
    // Capacity doubles from 256, so a request for 1000 bytes gives 1024 and a run of small appends
    // costs few reallocations.
    size_t next = m_cap ? m_cap : 256;
    while (next < cap)
    {
        // Doubling past this point would wrap around and the loop might not end.
        if (next > ((size_t)-1) / 2)
            return !(m_failed = true);
        next *= 2;
    }
    UA_Byte* p;
    if (m_secret)
    {
        // realloc may move the block and release the old one with its contents intact, so a secret
        // buffer is copied by hand and the old block cleared before it is freed.
        p = (UA_Byte*)UA_malloc(next);
        if (p && m_data)
        {
            memcpy(p, m_data, m_size);
            volatile UA_Byte* old = m_data;
            // Clears the full capacity, not just m_size, because consumed or moved data can remain
            // outside the live range. The volatile pointer keeps the compiler from dropping writes
            // to memory about to be freed.
            for (size_t i = 0; i < m_cap; i++)
                old[i] = 0;
            UA_free(m_data);
        }
    }
    else
        p = (UA_Byte*)UA_realloc(m_data, next);
    // On failure the old block is still owned and its data unchanged, but the flag makes later
    // appends fail.
    if (!p)
        return !(m_failed = true);
    m_data = p;
    m_cap = next;
    return true;
}

// Adds n bytes behind the live data. p must not point into this same buffer, since Reserve may
// move or free the storage before the copy.
bool CBuffer::Append(const void* p, size_t n)
{
    // After one failed append the content has a gap, so nothing more is accepted.
    if (m_failed)
        return false;
    // Returns before memcpy, so p may be null when n is 0.
    if (n == 0)
        return true;
    // The first test keeps m_size + n from wrapping to a small number that Reserve would accept.
    if (n > ((size_t)-1) - m_size || !Reserve(m_size + n))
        return !(m_failed = true);
    memcpy(m_data + m_off + m_size, p, n);
    m_size += n;
    return true;
}

// Drops n bytes from the front by advancing the offset, without moving data. With 100 live bytes,
// consuming 30 leaves offset 30 and size 70; Reserve reclaims the gap when it needs the space.
// Asking for more than is there empties the buffer.
void CBuffer::Consume(size_t n)
{
    if (n >= m_size)
    {
        // Going back to the start when empty gives the next append the full capacity without a
        // memmove.
        m_off = m_size = 0;
        return;
    }
    m_off += n;
    m_size -= n;
}

// Overwrites the whole allocation, including bytes outside the live range, and keeps the block for
// reuse.
void CBuffer::Wipe()
{
    if (m_data)
    {
        volatile UA_Byte* p = m_data;
        for (size_t i = 0; i < m_cap; i++)
            p[i] = 0;
    }
    Clear();
}

void CBuffer::Free()
{
    // Must come before UA_free. The secret flag itself is left set, so a buffer filled again after
    // Free is still wiped.
    if (m_secret)
        Wipe();
    UA_free(m_data);
    m_data = nullptr;
    m_off = m_size = m_cap = 0;
    m_failed = false;
}

void CBuffer::Swap(CBuffer& o)
{
    UA_Byte* d = m_data;
    size_t s = m_size, c = m_cap, off = m_off;
    bool f = m_failed;
    m_data = o.m_data;
    m_off = o.m_off;
    o.m_off = off;
    m_size = o.m_size;
    m_cap = o.m_cap;
    m_failed = o.m_failed;
    o.m_data = d;
    o.m_size = s;
    o.m_cap = c;
    o.m_failed = f;
    // The flag has to travel with the storage; otherwise secret bytes would end up in a buffer
    // that frees them without wiping.
    bool sec = m_secret;
    m_secret = o.m_secret;
    o.m_secret = sec;
}

// ---- writer

void CWriter::PatchU32(size_t at, UA_UInt32 v)
{
    if (m_buf.Failed() || at + 4 > m_buf.Size())
        return;
    UA_Byte* p = m_buf.Data() + at;
    for (int i = 0; i < 4; i++)
        p[i] = (UA_Byte)(v >> (8 * i));
}

void CWriter::U16(UA_UInt16 v)
{
    UA_Byte b[2] = {(UA_Byte)v, (UA_Byte)(v >> 8)};
    Raw(b, 2);
}

// Shifting the bytes out makes the result independent of the host's byte order: 0x12345678 goes
// out as 78 56 34 12.
void CWriter::U32(UA_UInt32 v)
{
    UA_Byte b[4];
    for (int i = 0; i < 4; i++)
        b[i] = (UA_Byte)(v >> (8 * i));
    Raw(b, 4);
}

void CWriter::U64(UA_UInt64 v)
{
    UA_Byte b[8];
    for (int i = 0; i < 8; i++)
        b[i] = (UA_Byte)(v >> (8 * i));
    Raw(b, 8);
}

void CWriter::F32(UA_Float v)
{
    UA_UInt32 u;
    // Copies the bit pattern; a pointer cast would break the aliasing rules.
    memcpy(&u, &v, 4);
    U32(u);
}

void CWriter::F64(UA_Double v)
{
    UA_UInt64 u;
    memcpy(&u, &v, 8);
    U64(u);
}

void CWriter::String(const UA_String& s)
{
    // The pointer alone decides between null and empty: a non-null pointer with length 0 is
    // written as an empty string.
    if (!s.data)
        return NullString();
    // The length travels as a signed 32-bit number in which negative means null, so anything
    // larger cannot be expressed.
    if (s.length > 0x7FFFFFFF)
        return Fail();
    I32((UA_Int32)s.length);
    Raw(s.data, s.length);
}

void CWriter::CStr(const char* s)
{
    if (!s)
        return NullString();
    UA_String t;
    t.length = strlen(s);
    t.data = (UA_Byte*)s;
    String(t);
}

void CWriter::Guid(const UA_Guid& g)
{
    U32(g.data1);
    U16(g.data2);
    U16(g.data3);
    Raw(g.data4, 8);
}

// Numeric ids take the shortest of three forms: two bytes for namespace 0 up to 255, four for
// namespaces up to 255 with ids up to 65535, otherwise seven. Id 631 in namespace 0 becomes 01 00
// 77 02.
void CWriter::NodeId(const UA_NodeId& id)
{
    switch (id.identifierType)
    {
    case UA_NODEIDTYPE_NUMERIC:
        if (id.namespaceIndex == 0 && id.identifier.numeric <= 0xFF)
        {
            U8(0x00);
            U8((UA_Byte)id.identifier.numeric);
        }
        else if (id.namespaceIndex <= 0xFF && id.identifier.numeric <= 0xFFFF)
        {
            U8(0x01);
            U8((UA_Byte)id.namespaceIndex);
            U16((UA_UInt16)id.identifier.numeric);
        }
        else
        {
            U8(0x02);
            U16(id.namespaceIndex);
            U32(id.identifier.numeric);
        }
        break;
    case UA_NODEIDTYPE_STRING:
        U8(0x03);
        U16(id.namespaceIndex);
        String(id.identifier.string);
        break;
    case UA_NODEIDTYPE_GUID:
        U8(0x04);
        U16(id.namespaceIndex);
        Guid(id.identifier.guid);
        break;
    case UA_NODEIDTYPE_BYTESTRING:
        U8(0x05);
        U16(id.namespaceIndex);
        String(id.identifier.byteString);
        break;
    default:
        Fail();
    }
}

void CWriter::NumericNodeId(UA_UInt32 id)
{
    NodeId(UA_NODEID_NUMERIC(0, id));
}

// Writes the plain node id first and then adds the flags for URI and server index to its leading
// encoding byte. An id in the four-byte form with a URI thus starts with 0x81 instead of 0x01.
void CWriter::ExpandedNodeId(const UA_ExpandedNodeId& id)
{
    size_t at = Pos();
    NodeId(id.nodeId);
    // If the node id could not be written there may be no byte at this position to change.
    if (!Ok())
        return;
    UA_Byte flags = 0;
    if (id.namespaceUri.data)
        flags |= 0x80;
    if (id.serverIndex)
        flags |= 0x40;
    // Data() is fetched only now because writing the node id may have moved the storage.
    m_buf.Data()[at] |= flags;
    if (flags & 0x80)
        String(id.namespaceUri);
    if (flags & 0x40)
        U32(id.serverIndex);
}

void CWriter::QualifiedName(const UA_QualifiedName& q)
{
    U16(q.namespaceIndex);
    String(q.name);
}

void CWriter::LocalizedText(const UA_LocalizedText& t)
{
    // Tests pointers, not lengths, so an empty text is still sent while a null one is left out.
    UA_Byte mask = (t.locale.data ? 0x01 : 0) | (t.text.data ? 0x02 : 0);
    U8(mask);
    if (mask & 0x01)
        String(t.locale);
    if (mask & 0x02)
        String(t.text);
}

// The body is taken as bytes that are already encoded and goes out with a length in front.
void CWriter::ExtensionObject(const UA_ExtensionObject& e)
{
    NodeId(e.typeId);
    U8((UA_Byte)e.encoding);
    if (e.encoding == UA_EXTENSIONOBJECT_ENCODED_NOBODY)
        return;
    UA_ByteString body = e.body;
    // String would write a null string for a null pointer; a non-null pointer makes it write the
    // length field instead.
    if (!body.data)
        body.data = (UA_Byte*)"";
    String(body);
}

void CWriter::EmptyExtensionObject()
{
    // Two bytes for the null node id in its short form, then encoding 0 for no body.
    U8(0x00);
    U8(0x00);
    U8(0x00);
}

// The mask announces which fields follow, so a value with only a source timestamp starts with
// 0x05. Fields do not follow in bit order: source picoseconds (0x10) come before the server
// timestamp (0x08), and the reader expects the same.
void CWriter::DataValue(const UA_DataValue& v)
{
    UA_Byte mask = 0;
    if (v.hasValue)
        mask |= 0x01;
    if (v.hasStatus)
        mask |= 0x02;
    if (v.hasSourceTimestamp)
        mask |= 0x04;
    if (v.hasServerTimestamp)
        mask |= 0x08;
    if (v.hasSourcePicoseconds)
        mask |= 0x10;
    if (v.hasServerPicoseconds)
        mask |= 0x20;
    U8(mask);
    if (mask & 0x01)
        Variant(v.value);
    if (mask & 0x02)
        U32(v.status);
    if (mask & 0x04)
        I64(v.sourceTimestamp);
    if (mask & 0x10)
        U16(v.sourcePicoseconds);
    if (mask & 0x08)
        I64(v.serverTimestamp);
    if (mask & 0x20)
        U16(v.serverPicoseconds);
}

// Writes one byte with the type id in the low six bits, 0x80 for an array and 0x40 for dimensions,
// then the content. Three Int32 values (type id 6) give 0x86, the length 3 and twelve bytes. A
// variant without a type is the single byte 0.
void CWriter::Variant(const UA_Variant& v)
{
    if (!v.type)
        return U8(0);
    UA_Byte mask = (UA_Byte)v.type->typeId;
    // The sentinel tells an array of no elements from a scalar, as both have arrayLength 0.
    bool array = v.arrayLength > 0 || v.data == UA_EMPTY_ARRAY_SENTINEL;
    if (array)
        mask |= 0x80;
    if (array && v.arrayDimensionsSize > 0)
        mask |= 0x40;
    // A scalar needs data, and a variant may hold other variants only as an array; the reader
    // refuses the same case.
    if (!array && (!v.data || v.type->typeIndex == UA_TYPES_VARIANT))
        return Fail();
    U8(mask);
    if (!array)
        return Value(v.data, v.type);
    if (v.arrayLength > 0x7FFFFFFF)
        return Fail();
    I32((UA_Int32)v.arrayLength);
    // Elements lie memSize apart in memory. Testing Ok() stops a long array at the first error.
    for (size_t i = 0; i < v.arrayLength && Ok(); i++)
        Value((const UA_Byte*)v.data + i * v.type->memSize, v.type);
    if (mask & 0x40)
    {
        I32((UA_Int32)v.arrayDimensionsSize);
        for (size_t i = 0; i < v.arrayDimensionsSize; i++)
            U32(v.arrayDimensions[i]);
    }
}

// The locale (0x08) is written before the localized text (0x04), against the order of the bits.
// The inner info is announced only when its pointer is set, as it is dereferenced below.
void CWriter::DiagnosticInfo(const UA_DiagnosticInfo& d)
{
    UA_Byte mask = (d.hasSymbolicId ? 0x01 : 0) | (d.hasNamespaceUri ? 0x02 : 0) | (d.hasLocalizedText ? 0x04 : 0) |
                   (d.hasLocale ? 0x08 : 0) | (d.hasAdditionalInfo ? 0x10 : 0) | (d.hasInnerStatusCode ? 0x20 : 0) |
                   (d.hasInnerDiagnosticInfo && d.innerDiagnosticInfo ? 0x40 : 0);
    U8(mask);
    if (mask & 0x01)
        I32(d.symbolicId);
    if (mask & 0x02)
        I32(d.namespaceUri);
    if (mask & 0x08)
        I32(d.locale);
    if (mask & 0x04)
        I32(d.localizedText);
    if (mask & 0x10)
        String(d.additionalInfo);
    if (mask & 0x20)
        U32(d.innerStatusCode);
    if (mask & 0x40)
        DiagnosticInfo(*d.innerDiagnosticInfo);
}

// p must point to an object of the given type. Signed and unsigned integers of one width share a
// case because their bits are written unchanged, and the three string-like types share the
// UA_String layout.
void CWriter::Value(const void* p, const UA_DataType* type)
{
    switch (type->typeIndex)
    {
    case UA_TYPES_BOOLEAN:
        return Bool(*(const UA_Boolean*)p);
    case UA_TYPES_SBYTE:
    case UA_TYPES_BYTE:
        return Raw(p, 1);
    case UA_TYPES_INT16:
    case UA_TYPES_UINT16:
        return U16(*(const UA_UInt16*)p);
    case UA_TYPES_INT32:
    case UA_TYPES_UINT32:
    case UA_TYPES_STATUSCODE:
        return U32(*(const UA_UInt32*)p);
    case UA_TYPES_INT64:
    case UA_TYPES_UINT64:
    case UA_TYPES_DATETIME:
        return U64(*(const UA_UInt64*)p);
    case UA_TYPES_FLOAT:
        return F32(*(const UA_Float*)p);
    case UA_TYPES_DOUBLE:
        return F64(*(const UA_Double*)p);
    case UA_TYPES_STRING:
    case UA_TYPES_BYTESTRING:
    case UA_TYPES_XMLELEMENT:
        return String(*(const UA_String*)p);
    case UA_TYPES_GUID:
        return Guid(*(const UA_Guid*)p);
    case UA_TYPES_NODEID:
        return NodeId(*(const UA_NodeId*)p);
    case UA_TYPES_EXPANDEDNODEID:
        return ExpandedNodeId(*(const UA_ExpandedNodeId*)p);
    case UA_TYPES_QUALIFIEDNAME:
        return QualifiedName(*(const UA_QualifiedName*)p);
    case UA_TYPES_LOCALIZEDTEXT:
        return LocalizedText(*(const UA_LocalizedText*)p);
    case UA_TYPES_EXTENSIONOBJECT:
        return ExtensionObject(*(const UA_ExtensionObject*)p);
    case UA_TYPES_DATAVALUE:
        return DataValue(*(const UA_DataValue*)p);
    case UA_TYPES_VARIANT:
        return Variant(*(const UA_Variant*)p);
    case UA_TYPES_DIAGNOSTICINFO:
        return DiagnosticInfo(*(const UA_DiagnosticInfo*)p);
    default:
        return Fail();
    }
}

// ---- reader

bool CReader::Skip(size_t n)
{
    if (!m_ok || n > Left())
        return Fail();
    m_pos += n;
    return true;
}

bool CReader::Raw(void* out, size_t n)
{
    if (!m_ok || n > Left())
    {
        // Zeroing the output gives the number readers a defined 0 after an error, so callers can
        // read several fields before they test m_ok.
        memset(out, 0, n);
        return Fail();
    }
    memcpy(out, m_p + m_pos, n);
    m_pos += n;
    return true;
}

UA_Byte CReader::U8()
{
    UA_Byte b = 0;
    Raw(&b, 1);
    return b;
}

UA_UInt16 CReader::U16()
{
    UA_Byte b[2];
    Raw(b, 2);
    return (UA_UInt16)(b[0] | (b[1] << 8));
}

UA_UInt32 CReader::U32()
{
    UA_Byte b[4];
    Raw(b, 4);
    return (UA_UInt32)b[0] | ((UA_UInt32)b[1] << 8) | ((UA_UInt32)b[2] << 16) | ((UA_UInt32)b[3] << 24);
}

UA_UInt64 CReader::U64()
{
    // Two statements fix the order, low half first. Within one expression the compiler could make
    // the two calls in either order.
    UA_UInt64 lo = U32();
    UA_UInt64 hi = U32();
    return lo | (hi << 32);
}

UA_Float CReader::F32()
{
    UA_UInt32 u = U32();
    UA_Float f;
    memcpy(&f, &u, 4);
    return f;
}

UA_Double CReader::F64()
{
    UA_UInt64 u = U64();
    UA_Double d;
    memcpy(&d, &u, 8);
    return d;
}

// Counts one level of nesting, so that hostile or broken input cannot recurse until the stack runs
// out. A successful Enter needs a matching Leave on every way out; a failed one has already undone
// its count and must not get one.
bool CReader::Enter()
{
    if (++m_depth > kMaxDepth)
    {
        m_depth--;
        return Fail();
    }
    return true;
}

// Returns a heap copy that the caller must clear. The output is set to null first, so it can also
// be cleared after a failure.
bool CReader::String(UA_String* out)
{
    out->length = 0;
    out->data = nullptr;
    UA_Int32 n = I32();
    if (!m_ok)
        return false;
    if (n < 0)
        return true; // null string
    // The length is checked against the remaining bytes and the budget before memory is allocated
    // for it. An empty string is charged one byte, the same as it allocates.
    if ((size_t)n > Left() || !Take(n ? (size_t)n : 1))
        return Fail();
    // An empty string keeps a non-null pointer so that it stays distinct from null.
    out->data = (UA_Byte*)UA_malloc(n ? (size_t)n : 1);
    if (!out->data)
        return Fail();
    memcpy(out->data, m_p + m_pos, (size_t)n);
    out->length = (size_t)n;
    m_pos += (size_t)n;
    return true;
}

bool CReader::SkipString()
{
    UA_Int32 n = I32();
    if (!m_ok)
        return false;
    // A negative length means null and has no bytes to pass over.
    return n < 0 || Skip((size_t)n);
}

bool CReader::Guid(UA_Guid* out)
{
    out->data1 = U32();
    out->data2 = U16();
    out->data3 = U16();
    Raw(out->data4, 8);
    return m_ok;
}

bool CReader::NodeId(UA_NodeId* out)
{
    memset(out, 0, sizeof(*out));
    // Masks out the two top bits, which ExpandedNodeId uses as flags, so that method can decode
    // its first part here.
    UA_Byte enc = U8() & 0x3F;
    if (!m_ok)
        return false;
    switch (enc)
    {
    case 0x00:
        out->identifierType = UA_NODEIDTYPE_NUMERIC;
        out->identifier.numeric = U8();
        break;
    case 0x01:
        out->identifierType = UA_NODEIDTYPE_NUMERIC;
        out->namespaceIndex = U8();
        out->identifier.numeric = U16();
        break;
    case 0x02:
        out->identifierType = UA_NODEIDTYPE_NUMERIC;
        out->namespaceIndex = U16();
        out->identifier.numeric = U32();
        break;
    case 0x03:
        out->namespaceIndex = U16();
        out->identifierType = UA_NODEIDTYPE_STRING;
        String(&out->identifier.string);
        break;
    case 0x04:
        out->namespaceIndex = U16();
        out->identifierType = UA_NODEIDTYPE_GUID;
        Guid(&out->identifier.guid);
        break;
    case 0x05:
        out->namespaceIndex = U16();
        out->identifierType = UA_NODEIDTYPE_BYTESTRING;
        String(&out->identifier.byteString);
        break;
    default:
        return Fail();
    }
    // Releases whatever a half-read id holds and leaves the caller nothing to free.
    if (!m_ok)
        UA_NodeId_clear(out);
    return m_ok;
}

bool CReader::ExpandedNodeId(UA_ExpandedNodeId* out)
{
    memset(out, 0, sizeof(*out));
    if (!m_ok || Left() < 1)
        return Fail();
    // Peeks at the encoding byte without consuming it, because NodeId reads it again and drops the
    // flags.
    UA_Byte flags = *Here();
    if (!NodeId(&out->nodeId))
        return false;
    if (flags & 0x80)
        String(&out->namespaceUri);
    if (flags & 0x40)
        out->serverIndex = U32();
    if (!m_ok)
        UA_clear(out, &UA_TYPES[UA_TYPES_EXPANDEDNODEID]);
    return m_ok;
}

bool CReader::QualifiedName(UA_QualifiedName* out)
{
    out->namespaceIndex = U16();
    // Set before the result is tested, so the name can be cleared even when the namespace index
    // could not be read.
    out->name.data = nullptr;
    out->name.length = 0;
    return m_ok && String(&out->name);
}

bool CReader::LocalizedText(UA_LocalizedText* out)
{
    memset(out, 0, sizeof(*out));
    UA_Byte mask = U8();
    if (mask & 0x01)
        String(&out->locale);
    if (mask & 0x02)
        String(&out->text);
    if (!m_ok)
        UA_clear(out, &UA_TYPES[UA_TYPES_LOCALIZEDTEXT]);
    return m_ok;
}

// Keeps the body as raw bytes with its type id; decoding it is left to the caller. Encoding 0 has
// no body, 1 and 2 both carry a length in front, and higher numbers are refused.
bool CReader::ExtensionObject(UA_ExtensionObject* out)
{
    memset(out, 0, sizeof(*out));
    if (!NodeId(&out->typeId))
        return false;
    UA_Byte enc = U8();
    if (m_ok && enc > 2)
        Fail();
    out->encoding = (UA_ExtensionObjectEncoding)enc;
    if (m_ok && enc != 0)
        String(&out->body);
    if (!m_ok)
        UA_clear(out, &UA_TYPES[UA_TYPES_EXTENSIONOBJECT]);
    return m_ok;
}

// Reads the fields in the order CWriter::DataValue writes them. If scratch is given, a small
// fixed-size value may be placed there instead of on the heap, so the result must not be used
// after scratch is reused.
bool CReader::DataValue(UA_DataValue* out, void* scratch)
{
    UA_DataValue_init(out);
    if (!Enter())
        return false;
    UA_Byte mask = U8();
    // A failed mask read yields 0, so no field is taken as present.
    if (mask & 0x01)
        out->hasValue = Variant(&out->value, scratch);
    if (mask & 0x02)
    {
        out->hasStatus = true;
        out->status = U32();
    }
    if (mask & 0x04)
    {
        out->hasSourceTimestamp = true;
        out->sourceTimestamp = I64();
    }
    if (mask & 0x10)
    {
        out->hasSourcePicoseconds = true;
        out->sourcePicoseconds = U16();
    }
    if (mask & 0x08)
    {
        out->hasServerTimestamp = true;
        out->serverTimestamp = I64();
    }
    if (mask & 0x20)
    {
        out->hasServerPicoseconds = true;
        out->serverPicoseconds = U16();
    }
    Leave();
    // One test covers all the reads above, and a failure also drops a value that was decoded
    // before it.
    if (!m_ok)
        UA_DataValue_clear(out);
    return m_ok;
}

bool CReader::ArrayLength(size_t* count)
{
    return ArrayLength(count, 1);
}

// Reads a count and refuses one that the remaining bytes cannot hold. With 100 bytes left and at
// least 8 per element, 12 is accepted and 13 fails. Null (negative) and empty arrays both give 0.
bool CReader::ArrayLength(size_t* count, size_t minElementSize)
{
    *count = 0;
    UA_Int32 n = I32();
    if (!m_ok)
        return false;
    if (n <= 0)
        return true;
    if (minElementSize == 0)
        minElementSize = 1;
    if ((size_t)n > Left() / minElementSize)
        return Fail();
    *count = (size_t)n;
    return true;
}

// Charges decoded memory to the reader's budget before it is allocated. The bytes left are not
// enough of a limit, because an element of one byte on the wire can need a whole structure in
// memory.
bool CReader::Take(size_t bytes)
{
    if (bytes > m_budget)
        return Fail();
    m_budget -= bytes;
    return true;
}

// The fewest bytes one value of the type takes on the wire.
static size_t MinEncodedSize(const UA_DataType* t)
{
    // A number above the true minimum would make Variant refuse valid arrays. Strings count their
    // length field, node ids their two-byte form, and a qualified name the index plus a length (2
    // + 4).
    switch (t->typeIndex)
    {
    case UA_TYPES_INT16:
    case UA_TYPES_UINT16:
        return 2;
    case UA_TYPES_INT32:
    case UA_TYPES_UINT32:
    case UA_TYPES_FLOAT:
    case UA_TYPES_STRING:
    case UA_TYPES_BYTESTRING:
    case UA_TYPES_XMLELEMENT:
    case UA_TYPES_STATUSCODE:
        return 4;
    case UA_TYPES_INT64:
    case UA_TYPES_UINT64:
    case UA_TYPES_DOUBLE:
    case UA_TYPES_DATETIME:
        return 8;
    case UA_TYPES_GUID:
        return 16;
    case UA_TYPES_NODEID:
    case UA_TYPES_EXPANDEDNODEID:
        return 2;
    case UA_TYPES_QUALIFIEDNAME:
        return 6;
    case UA_TYPES_EXTENSIONOBJECT:
        return 3;
    default: // Boolean, SByte, Byte, LocalizedText, DataValue, Variant, DiagnosticInfo
        return 1;
    }
}

static bool FixedSize(const UA_DataType* t)
{
    // True for types that hold no heap pointers, which is what lets Variant put them in scratch.
    // The first comparison relies on the type indices up to Double being the plain number types.
    return t->typeIndex <= UA_TYPES_DOUBLE || t->typeIndex == UA_TYPES_DATETIME || t->typeIndex == UA_TYPES_GUID ||
           t->typeIndex == UA_TYPES_STATUSCODE;
}

// Decodes a scalar into scratch or a heap block, or an array into one heap block. On failure the
// output owns nothing. Scratch must have room for 16 bytes, aligned for the types stored there.
bool CReader::Variant(UA_Variant* out, void* scratch)
{
    UA_Variant_init(out);
    if (!Enter())
        return false;
    UA_Byte mask = U8();
    UA_Byte id = mask & 0x3F;
    // Id 0 is a valid null variant, so this returns success unless the mask itself could not be
    // read.
    if (!m_ok || id == 0)
    {
        Leave();
        return m_ok;
    }
    if (id > UA_TYPES_COUNT)
    {
        Leave();
        return Fail();
    }
    // Type ids on the wire start at 1, the table at 0.
    const UA_DataType* type = &UA_TYPES[id - 1];
    out->type = type;
    out->storageType = UA_VARIANT_DATA;
    if (!(mask & 0x80))
    {
        // A variant in a variant is only allowed inside arrays.
        if (type->typeIndex == UA_TYPES_VARIANT)
        {
            out->type = nullptr;
            Leave();
            return Fail();
        }
        if (scratch && FixedSize(type) && type->memSize <= 16)
        {
            memset(scratch, 0, 16);
            out->data = scratch;
            // Marks the data as borrowed, so that clearing the variant does not free the caller's
            // scratch.
            out->storageType = UA_VARIANT_DATA_NODELETE;
            Value(scratch, type);
            Leave();
            if (!m_ok)
                UA_Variant_init(out);
            return m_ok;
        }
        out->data = Take(type->memSize) ? UA_calloc(1, type->memSize) : nullptr;
        if (!out->data || !Value(out->data, type))
        {
            // Freeing the block is enough, because the decoders called by Value release their own
            // contents when they fail.
            UA_free(out->data);
            out->data = nullptr;
            out->type = nullptr;
            Leave();
            return Fail();
        }
        Leave();
        return true;
    }
    UA_Int32 n = I32();
    size_t count = 0;
    if (m_ok && n >= 0)
    {
        count = (size_t)n;
        // Both limits come before the allocation. With 40 bytes left, an Int32 array may claim at
        // most 10 elements; the budget then covers their size in memory.
        if (count > Left() / MinEncodedSize(type) || !Take(count * type->memSize))
            Fail();
    }
    if (m_ok)
    {
        // Null and empty arrays both end up as the sentinel, which keeps them distinct from a
        // scalar and from a null variant.
        if (count == 0)
            out->data = UA_EMPTY_ARRAY_SENTINEL;
        else
        {
            out->data = UA_calloc(count, type->memSize);
            if (!out->data)
                Fail();
            size_t i = 0;
            // When element 2 of 5 fails, i is 3 on leaving the loop. The failed element is counted
            // too, but it has already released its contents, and the rest are still zero from
            // calloc.
            for (; m_ok && i < count; i++)
                Value((UA_Byte*)out->data + i * type->memSize, type);
            out->arrayLength = m_ok ? count : i; // only decoded elements are cleared
        }
    }
    if (m_ok && (mask & 0x40))
    {
        size_t dims = 0;
        if (ArrayLength(&dims) && dims > 0)
        {
            // ArrayLength assumed one byte per entry, but each dimension takes four, so the count
            // is checked again.
            if (dims > Left() / 4 || !Take(dims * sizeof(UA_UInt32)))
                Fail();
            else
            {
                out->arrayDimensions = (UA_UInt32*)UA_calloc(dims, sizeof(UA_UInt32));
                if (!out->arrayDimensions)
                    Fail();
                else
                {
                    out->arrayDimensionsSize = dims;
                    for (size_t i = 0; i < dims; i++)
                        out->arrayDimensions[i] = U32();
                }
            }
        }
    }
    Leave();
    // Handles the array failures above together, freeing the elements and the dimensions.
    if (!m_ok)
        UA_Variant_clear(out);
    return m_ok;
}

// Reads the fields in the writer's order, with the locale before the localized text. Each inner
// info is a heap block of its own and takes another nesting level, so a long chain ends at the
// depth limit or the budget.
bool CReader::DiagnosticInfo(UA_DiagnosticInfo* out)
{
    memset(out, 0, sizeof(*out));
    if (!Enter())
        return false;
    UA_Byte mask = U8();
    if ((out->hasSymbolicId = (mask & 0x01)))
        out->symbolicId = I32();
    if ((out->hasNamespaceUri = (mask & 0x02)))
        out->namespaceUri = I32();
    if ((out->hasLocale = (mask & 0x08)))
        out->locale = I32();
    if ((out->hasLocalizedText = (mask & 0x04)))
        out->localizedText = I32();
    if ((out->hasAdditionalInfo = (mask & 0x10)))
        String(&out->additionalInfo);
    if ((out->hasInnerStatusCode = (mask & 0x20)))
        out->innerStatusCode = U32();
    // Testing m_ok first avoids an allocation after a failed field.
    if (m_ok && (mask & 0x40))
    {
        out->innerDiagnosticInfo =
            Take(sizeof(UA_DiagnosticInfo)) ? (UA_DiagnosticInfo*)UA_calloc(1, sizeof(UA_DiagnosticInfo)) : nullptr;
        if (!out->innerDiagnosticInfo)
            Fail();
        else
        {
            // Set before the recursion, so that after an inner failure the block is still recorded
            // as present for the UA_clear below.
            out->hasInnerDiagnosticInfo = true;
            DiagnosticInfo(out->innerDiagnosticInfo);
        }
    }
    Leave();
    if (!m_ok)
        UA_clear(out, &UA_TYPES[UA_TYPES_DIAGNOSTICINFO]);
    return m_ok;
}

// Nested infos have no length in front, so the only way past one is to decode it. This uses up
// budget even though the result is dropped.
bool CReader::SkipDiagnosticInfo()
{
    UA_DiagnosticInfo d;
    bool ok = DiagnosticInfo(&d);
    UA_clear(&d, &UA_TYPES[UA_TYPES_DIAGNOSTICINFO]);
    return ok;
}

bool CReader::SkipStringArray()
{
    size_t n = 0;
    if (!ArrayLength(&n))
        return false;
    // Stops at the first error rather than running through the rest of a large count.
    for (size_t i = 0; i < n && m_ok; i++)
        SkipString();
    return m_ok;
}

bool CReader::SkipDiagnosticInfoArray()
{
    size_t n = 0;
    if (!ArrayLength(&n))
        return false;
    for (size_t i = 0; i < n && m_ok; i++)
        SkipDiagnosticInfo();
    return m_ok;
}

// Accepts only numeric ids in namespace 0, the form the service type ids use. Any other id sets
// *id to 0 and fails the reader.
bool CReader::NumericNodeId(UA_UInt32* id)
{
    UA_NodeId n;
    if (!NodeId(&n))
        return false;
    bool numeric = n.namespaceIndex == 0 && n.identifierType == UA_NODEIDTYPE_NUMERIC;
    *id = numeric ? n.identifier.numeric : 0;
    // String and byte-string ids own memory, so the id is cleared even when it is refused.
    UA_NodeId_clear(&n);
    return numeric || Fail();
}

// Decodes one value into memory the caller provides, which must fit the type. Nested data values
// and variants are read without scratch, so array elements do not overwrite each other's data.
bool CReader::Value(void* out, const UA_DataType* type)
{
    switch (type->typeIndex)
    {
    case UA_TYPES_BOOLEAN:
        *(UA_Boolean*)out = Bool();
        return m_ok;
    case UA_TYPES_SBYTE:
    case UA_TYPES_BYTE:
        return Raw(out, 1);
    case UA_TYPES_INT16:
    case UA_TYPES_UINT16:
        *(UA_UInt16*)out = U16();
        return m_ok;
    case UA_TYPES_INT32:
    case UA_TYPES_UINT32:
    case UA_TYPES_STATUSCODE:
        *(UA_UInt32*)out = U32();
        return m_ok;
    case UA_TYPES_INT64:
    case UA_TYPES_UINT64:
    case UA_TYPES_DATETIME:
        *(UA_UInt64*)out = U64();
        return m_ok;
    case UA_TYPES_FLOAT:
        *(UA_Float*)out = F32();
        return m_ok;
    case UA_TYPES_DOUBLE:
        *(UA_Double*)out = F64();
        return m_ok;
    case UA_TYPES_STRING:
    case UA_TYPES_BYTESTRING:
    case UA_TYPES_XMLELEMENT:
        return String((UA_String*)out);
    case UA_TYPES_GUID:
        return Guid((UA_Guid*)out);
    case UA_TYPES_NODEID:
        return NodeId((UA_NodeId*)out);
    case UA_TYPES_EXPANDEDNODEID:
        return ExpandedNodeId((UA_ExpandedNodeId*)out);
    case UA_TYPES_QUALIFIEDNAME:
        return QualifiedName((UA_QualifiedName*)out);
    case UA_TYPES_LOCALIZEDTEXT:
        return LocalizedText((UA_LocalizedText*)out);
    case UA_TYPES_EXTENSIONOBJECT:
        return ExtensionObject((UA_ExtensionObject*)out);
    case UA_TYPES_DATAVALUE:
        return DataValue((UA_DataValue*)out);
    case UA_TYPES_VARIANT:
        return Variant((UA_Variant*)out);
    case UA_TYPES_DIAGNOSTICINFO:
        return DiagnosticInfo((UA_DiagnosticInfo*)out);
    default:
        return Fail();
    }
}

} // namespace ua
