#include "projectdata.h"

#include "ownedmap.h"
#include "timestamp.h"

#include <limits.h>
#include <new>
#include <stdlib.h>
#include <string.h>

namespace
{
// Records come from the class library's allocation: no memory raises its
// memory exception rather than giving null.
template <class T> T* NewObject()
{
    T* p = new (std::nothrow) T();
    if (!p)
        AfxThrowMemoryException();
    return p;
}

// Deletes an object that has not reached its owner yet, on every path out.
template <class T> class CPending
{
  public:
    explicit CPending(T* p) : m_p(p)
    {
    }
    ~CPending()
    {
        delete m_p;
    }
    CPending(const CPending&) = delete;
    CPending& operator=(const CPending&) = delete;
    T* Get() const
    {
        return m_p;
    }
    T* Release()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

  private:
    T* m_p;
};

// The conversions of the Windows C library. Elsewhere (tests, fuzzing) the
// 32-bit one is given the same saturation at the ends of its range.
int32_t AtoLong(const char* text)
{
#ifdef _WIN32
    return static_cast<int32_t>(atol(text));
#else
    long long v = strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
#endif
}

int64_t AtoInt64(const char* text)
{
#ifdef _WIN32
    return _atoi64(text);
#else
    return strtoll(text, nullptr, 10);
#endif
}

// The row's initial value as a terminated text, whatever its 80 bytes hold.
struct CInitialText
{
    explicit CInitialText(const t_localtag& row)
    {
        memcpy(text, row.initial, sizeof(row.initial));
        text[sizeof(row.initial)] = '\0';
    }
    char text[sizeof(t_localtag::initial) + 1];
};

// The row's name as a map key: at most its 31 characters.
CString KeyOf(const t_localtag& row)
{
    return CString(row.name, static_cast<int>(strnlen(row.name, sizeof(row.name) - 1)));
}

void FillNumeric(CBaseVal* rec, int8_t type, const char* text)
{
    rec->type = type;
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        rec->value.i32 = AtoLong(text);
        break;
    case TT_FLOAT32:
        rec->value.f32 = static_cast<float>(atof(text));
        break;
    case TT_INT64:
        rec->value.i64 = AtoInt64(text);
        break;
    case TT_FLOAT64:
        rec->value.f64 = atof(text);
        break;
    default: // no type: the value stays 0 and the type byte is kept
        break;
    }
}

// Puts a record under its name; one that was there before is deleted.
template <class T> void Insert(CMap<CString, LPCSTR, T*, T*>& map, const CString& key, CPending<T>& rec)
{
    T*& slot = map[key];
    delete slot;
    slot = rec.Release();
}
} // namespace

CProjectData::CProjectData() : m_magic(kMagic), m_version(kVersionBase), m_globalScripts(8)
{
    m_numericValues.InitHashTable(kNumericBuckets);
    m_textValues.InitHashTable(kTextBuckets);
}

CProjectData::~CProjectData()
{
    DeleteValues();
    DeleteScripts();
}

void CProjectData::DeleteValues()
{
    DeleteMapValues(m_textValues);
    DeleteMapValues(m_numericValues);
}

void CProjectData::DeleteScripts()
{
    for (int32_t i = 0; i < m_globalScripts.GetCount(); ++i)
        delete static_cast<CGlobalScript*>(m_globalScripts.GetAt(i));
    m_globalScripts.RemoveAll();
}

int CProjectData::Load(CFile* file)
{
    CArchive ar(file, CArchive::load, 4096);
    int result = Serialize(ar);
    if (result == loadOk)
    {
        m_localTags.Serialize(ar);
        m_dbConArgs.Serialize(ar);
    }
    ar.Close();
    return result;
}

int CProjectData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        m_magic = kMagic;
        m_version = kVersionScripts;
        ar << m_magic << m_version << m_header1 << m_header2;
        ar << static_cast<int32_t>(m_globalScripts.GetCount());
        for (int32_t i = 0; i < m_globalScripts.GetCount(); ++i)
            static_cast<CGlobalScript*>(m_globalScripts.GetAt(i))->Serialize(ar);
        return loadOk;
    }

    DeleteScripts();
    ar >> m_magic;
    if (m_magic != kMagic)
        return loadBadMagic;
    ar >> m_version;
    if (m_version < kVersionBase)
        return loadOldVersion;
    ar >> m_header1 >> m_header2;
    // Only 0x30001 has a script section; a later version reads as 0x30000.
    if (m_version != kVersionScripts)
        return loadOk;
    int32_t n = 0;
    ar >> n;
    for (int32_t i = 0; i < n; ++i)
    {
        CPending<CGlobalScript> script(NewObject<CGlobalScript>());
        script.Get()->Serialize(ar);
        if (m_globalScripts.Append(script.Get()))
            script.Release();
        // otherwise the list is full or out of memory: the script is dropped
    }
    return loadOk;
}

void CProjectData::BuildLocalValues(const CLocalTagTab& table)
{
    for (int32_t i = 0; i < table.GetCount(); ++i)
    {
        const t_localtag& row = *table.GetRow(i);
        const int8_t type = row.type;
        const CInitialText initial(row);
        const CString key = KeyOf(row);
        if (type != TT_STRING && type != TT_BLOB)
        {
            CPending<CBaseVal> rec(NewObject<CBaseVal>());
            FillNumeric(rec.Get(), type, initial.text);
            rec.Get()->time = GetTimeStamp();
            Insert(m_numericValues, key, rec);
            continue;
        }
        CPending<CVarVal> rec(NewObject<CVarVal>());
        CVarVal* v = rec.Get();
        v->time = GetTimeStamp();
        v->type = TT_STRING; // a blob row holds its initial value as text too
        v->quality = 0;
        size_t length = strlen(initial.text);
        if (length > 999)
            length = 999;
        v->length = static_cast<uint16_t>(length);
        memcpy(v->data, initial.text, length);
        Insert(m_textValues, key, rec);
    }
}
