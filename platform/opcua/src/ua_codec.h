// OPC UA binary encoding of the built-in types (little endian), over a
// buffer on the UA heap. Decoding is bounded: every length is checked
// against the bytes left, nesting is capped, and a failure leaves nothing
// allocated behind.
#pragma once

#include "ua_client.h"

namespace ua
{

// Growable byte buffer on the UA heap. A failed growth sets m_failed and
// turns further writes into no-ops.
class CBuffer
{
  public:
    CBuffer() = default;
    ~CBuffer()
    {
        Free();
    }
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    bool Reserve(size_t cap);
    // A buffer for secrets: growing it wipes the old block instead of
    // leaving a copy in freed memory.
    void SetSecret()
    {
        m_secret = true;
    }
    bool IsSecret() const
    {
        return m_secret;
    }
    bool Append(const void* p, size_t n);
    void Consume(size_t n); // drops n bytes from the front (moves nothing)
    void Clear()
    {
        m_off = m_size = 0;
        m_failed = false;
    }
    void Wipe(); // zeroes the contents (secrets) and clears
    void Free();
    void Swap(CBuffer& other);

    UA_Byte* Data()
    {
        return m_data + m_off;
    }
    const UA_Byte* Data() const
    {
        return m_data + m_off;
    }
    size_t Size() const
    {
        return m_size;
    }
    void Resize(size_t n)
    {
        if (m_off + n <= m_cap)
            m_size = n;
    }
    bool Failed() const
    {
        return m_failed;
    }

  private:
    UA_Byte* m_data = nullptr;
    size_t m_off = 0; // consumed bytes at the front, dropped when the buffer must grow
    size_t m_size = 0;
    size_t m_cap = 0;
    bool m_failed = false;
    bool m_secret = false;
};

class CWriter
{
  public:
    explicit CWriter(CBuffer& buf) : m_buf(buf)
    {
    }
    bool Ok() const
    {
        return !m_buf.Failed() && m_ok;
    }
    void Fail()
    {
        m_ok = false;
    }
    size_t Pos() const
    {
        return m_buf.Size();
    }
    void PatchU32(size_t at, UA_UInt32 v);

    void Raw(const void* p, size_t n)
    {
        m_buf.Append(p, n);
    }
    void U8(UA_Byte v)
    {
        Raw(&v, 1);
    }
    void Bool(UA_Boolean v)
    {
        U8(v ? 1 : 0);
    }
    void U16(UA_UInt16 v);
    void U32(UA_UInt32 v);
    void U64(UA_UInt64 v);
    void I32(UA_Int32 v)
    {
        U32((UA_UInt32)v);
    }
    void I64(UA_Int64 v)
    {
        U64((UA_UInt64)v);
    }
    void F32(UA_Float v);
    void F64(UA_Double v);
    void String(const UA_String& s);
    void NullString()
    {
        I32(-1);
    }
    void CStr(const char* s);
    void Guid(const UA_Guid& g);
    void NodeId(const UA_NodeId& id);
    void NumericNodeId(UA_UInt32 id); // namespace 0
    void ExpandedNodeId(const UA_ExpandedNodeId& id);
    void QualifiedName(const UA_QualifiedName& q);
    void LocalizedText(const UA_LocalizedText& t);
    void ExtensionObject(const UA_ExtensionObject& e);
    void EmptyExtensionObject();
    void DataValue(const UA_DataValue& v);
    void Variant(const UA_Variant& v);
    void DiagnosticInfo(const UA_DiagnosticInfo& d);
    void Value(const void* p, const UA_DataType* type);

  private:
    CBuffer& m_buf;
    bool m_ok = true;
};

class CReader
{
  public:
    CReader(const UA_Byte* p, size_t n) : m_p(p), m_n(n), m_budget(n * kBudgetFactor + kBudgetFloor)
    {
    }
    // What one message may allocate while it is decoded: a small multiple
    // of its size, so that counts that fit the bytes cannot ask for
    // gigabytes (a null variant takes one byte and 48 in memory).
    static constexpr size_t kBudgetFactor = 8;
    static constexpr size_t kBudgetFloor = 64 * 1024;
    size_t Budget() const
    {
        return m_budget;
    }
    bool Ok() const
    {
        return m_ok;
    }
    bool Fail()
    {
        m_ok = false;
        return false;
    }
    size_t Left() const
    {
        return m_n - m_pos;
    }
    size_t Pos() const
    {
        return m_pos;
    }
    const UA_Byte* Here() const
    {
        return m_p + m_pos;
    }
    bool Skip(size_t n);

    bool Raw(void* out, size_t n);
    UA_Byte U8();
    UA_Boolean Bool()
    {
        return U8() != 0;
    }
    UA_UInt16 U16();
    UA_UInt32 U32();
    UA_UInt64 U64();
    UA_Int32 I32()
    {
        return (UA_Int32)U32();
    }
    UA_Int64 I64()
    {
        return (UA_Int64)U64();
    }
    UA_Float F32();
    UA_Double F64();
    // Decoders that allocate: on failure the output is left cleared.
    bool String(UA_String* out);
    bool SkipString();
    bool Guid(UA_Guid* out);
    bool NodeId(UA_NodeId* out);
    bool ExpandedNodeId(UA_ExpandedNodeId* out);
    bool QualifiedName(UA_QualifiedName* out);
    bool LocalizedText(UA_LocalizedText* out);
    bool ExtensionObject(UA_ExtensionObject* out);
    bool DataValue(UA_DataValue* out, void* scratch = nullptr);
    // With scratch (16 bytes, 8-aligned), a fixed-size scalar is decoded
    // into it and not allocated; the variant then does not own its data.
    bool Variant(UA_Variant* out, void* scratch = nullptr);
    bool DiagnosticInfo(UA_DiagnosticInfo* out);
    bool SkipDiagnosticInfo();
    bool Value(void* out, const UA_DataType* type);
    // An array length: -1 (null) gives 0; refused when more elements are
    // announced than bytes are left (every element takes at least one).
    bool ArrayLength(size_t* count);
    // The same with the element's smallest encoding: refused when that many
    // elements could not fit in the bytes left.
    bool ArrayLength(size_t* count, size_t minElementSize);
    bool SkipStringArray();
    bool SkipDiagnosticInfoArray();
    // Reads a namespace-0 numeric node id; false when it is anything else.
    bool NumericNodeId(UA_UInt32* id);

  private:
    bool Enter();
    // Charges an allocation to the budget; false (and failed) beyond it.
    bool Take(size_t bytes);
    void Leave()
    {
        m_depth--;
    }

    const UA_Byte* m_p;
    size_t m_n;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_ok = true;
    size_t m_budget;
};

// Deepest nesting of variants, data values and diagnostic infos accepted.
constexpr int kMaxDepth = 16;

} // namespace ua
