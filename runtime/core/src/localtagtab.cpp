#include "localtagtab.h"

#include "afx.h"

#include <string.h>

namespace
{
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Byte by byte as unsigned bytes, up to the first difference or the
// terminator, never beyond the field.
int CompareField(const char* a, const char* b, size_t n)
{
    return Sign(strncmp(a, b, n));
}
} // namespace

CLocalTagTab::CLocalTagTab() : ZEL::CSortArray(sizeof(t_localtag), kGrowStep)
{
}

int CLocalTagTab::Compare(const void* a, const void* b, int ascending, int key) const
{
    const t_localtag* ra = static_cast<const t_localtag*>(a);
    const t_localtag* rb = static_cast<const t_localtag*>(b);
    int r = 0;
    switch (key)
    {
    case keyName:
        r = CompareField(ra->name, rb->name, sizeof(ra->name));
        break;
    case keyText1:
        r = CompareField(ra->text1, rb->text1, sizeof(ra->text1));
        break;
    case keyText2:
        r = CompareField(ra->text2, rb->text2, sizeof(ra->text2));
        if (r == 0)
            r = CompareField(ra->name, rb->name, sizeof(ra->name));
        break;
    case keyType:
        r = Sign(static_cast<int>(ra->type) - static_cast<int>(rb->type));
        if (r == 0)
            r = CompareField(ra->name, rb->name, sizeof(ra->name));
        break;
    default:
        return 0;
    }
    return ascending ? r : -r;
}

void CLocalTagTab::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int32_t>(m_count);
        for (int32_t i = 0; i < m_count; ++i)
            ar.Write(GetAt(i), sizeof(t_localtag));
        return;
    }
    RemoveAll();
    int32_t n = 0;
    ar >> n;
    t_localtag spare; // where a row goes that no memory can be had for
    for (int32_t i = 0; i < n; ++i)
    {
        // Rows are read straight into the table's storage.
        t_localtag* slot = static_cast<t_localtag*>(PrepareAppend());
        t_localtag* row = slot ? slot : &spare;
        // A row is read whole: a table cut short ends the load here rather
        // than growing the table from an empty stream.
        if (ar.Read(row, sizeof(t_localtag)) != sizeof(t_localtag))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        row->flag = 0;
        if (slot)
            CommitAppend(); // a row for which no memory can be had is left out
    }
}
