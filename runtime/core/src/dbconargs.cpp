#include "dbconargs.h"

#include "afx.h"

#include <string.h>

CDbConArgs::CDbConArgs() : m_count(0), m_reserved(0)
{
    memset(m_entries, 0, sizeof(m_entries));
}

void CDbConArgs::Copy(const CDbConArgs& from)
{
    memcpy(m_entries, from.m_entries, sizeof(m_entries));
    m_count = from.m_count;
    m_reserved = 0;
}

void CDbConArgs::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        int32_t n = m_count < 0 ? 0 : m_count > kMaxEntries ? kMaxEntries : m_count;
        ar << n;
        for (int32_t i = 0; i < n; ++i)
            ar.Write(&m_entries[i], sizeof(t_dbconitem));
        return;
    }
    memset(m_entries, 0, sizeof(m_entries));
    m_count = 0;
    m_reserved = 0;
    int32_t n = 0;
    ar >> n;
    // Only 8 entries fit: the others are read past, so that the stream stays
    // in step, and the count is held at 8.
    for (int32_t i = 0; i < n; ++i)
    {
        t_dbconitem entry;
        if (ar.Read(&entry, sizeof(entry)) != sizeof(entry))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        if (i < kMaxEntries)
        {
            m_entries[i] = entry;
            m_count = i + 1;
        }
    }
}
