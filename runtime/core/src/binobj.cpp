/*
 * Keeps a private heap copy of a block of bytes and stores it in an archive as a 32-bit size
 * followed by the bytes. SetData and loading both drop the old block first, so a failure leaves
 * the object empty. Pointer and size are set together, only once the new block is complete.
 */
#include "binobj.h"

#include <stdlib.h>
#include <string.h>

IMPLEMENT_SERIAL(CBinObj, CObject, 0)

CBinObj::CBinObj() : m_data(nullptr), m_size(0)
{
}

CBinObj::~CBinObj()
{
    Free();
}

void CBinObj::Free()
{
    free(m_data);
    m_data = nullptr;
    m_size = 0;
}

bool CBinObj::SetData(const void* p, int32_t n)
{
    // The old block goes before p is read, so p must not point into it.
    Free();
    if (!p || n < 1 || n > kMaxSize)
        return false;
    m_data = malloc(static_cast<size_t>(n));
    if (!m_data)
        return false;
    memcpy(m_data, p, static_cast<size_t>(n));
    m_size = n;
    return true;
}

void CBinObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        if (m_data && m_size >= 1 && m_size <= kMaxSize)
        {
            ar << m_size;
            ar.Write(m_data, static_cast<UINT>(m_size));
        }
        else
        {
            ar << static_cast<int32_t>(0);
        }
        return;
    }
    Free();
    int32_t size = 0;
    ar >> size;
    // A size out of range reads no bytes: what follows it is the next item.
    if (size < 1 || size > kMaxSize)
        return;
    void* data = malloc(static_cast<size_t>(size));
    if (!data)
    {
        // Stay in step with the file and keep the empty blob.
        BYTE skip[4096];
        for (int32_t left = size; left > 0;)
        {
            // A size of 10000 is skipped as 4096, 4096 and 1808 bytes.
            UINT n = left < static_cast<int32_t>(sizeof(skip)) ? static_cast<UINT>(left) : sizeof(skip);
            if (ar.Read(skip, n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            left -= static_cast<int32_t>(n);
        }
        return;
    }
    if (ar.Read(data, static_cast<UINT>(size)) != static_cast<UINT>(size))
    {
        // No member owns this block yet, so it must be freed before the throw.
        free(data);
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    m_data = data;
    m_size = size;
}
