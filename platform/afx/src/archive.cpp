#include "afx.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "afxconv_.h"

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(nBufSize < 16 ? 16 : nBufSize), m_bUserBuf(lpBuf != nullptr),
      m_bDirect(FALSE), m_lpBufStart(static_cast<BYTE*>(lpBuf)), m_lpBufCur(nullptr), m_lpBufMax(nullptr)
{
    if (IsLoading() && pFile && (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect))
    {
        m_bDirect = TRUE;
        m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr; // an empty window
        return;
    }
    if (!m_lpBufStart)
    {
        m_lpBufStart = static_cast<BYTE*>(malloc(static_cast<size_t>(m_nBufSize)));
        if (!m_lpBufStart)
            AfxThrowMemoryException();
    }
    m_lpBufCur = m_lpBufStart;
    // Loading: the buffer is empty. Storing: all of it is free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete))
    {
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    if (!m_bUserBuf && !m_bDirect)
        free(m_lpBufStart);
}

// Direct loading: a new window of up to nWant bytes that starts at the first
// unread byte. Returns the bytes it holds.
UINT CArchive::NextWindow(UINT nWant)
{
    const size_t nUnused = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (nUnused)
        m_pFile->Seek(-static_cast<LONGLONG>(nUnused), CFile::current);
    void* pStart = nullptr;
    void* pMax = nullptr;
    UINT nGot = m_pFile->GetBufferPtr(CFile::bufferRead, nWant, &pStart, &pMax);
    m_lpBufStart = m_lpBufCur = static_cast<BYTE*>(pStart);
    m_lpBufMax = nGot ? static_cast<BYTE*>(pMax) : m_lpBufCur;
    return nGot;
}

void CArchive::CheckLoading() const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    CheckLoading();
    size_t nUnused = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (nUnused >= nBytesNeeded)
        return;
    if (nBytesNeeded > static_cast<UINT>(m_nBufSize))
        AfxThrowArchiveException(CArchiveException::genericException);
    if (m_bDirect)
    {
        if (NextWindow(static_cast<UINT>(m_nBufSize)) < nBytesNeeded)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        return;
    }
    if (nUnused && m_lpBufCur != m_lpBufStart)
        memmove(m_lpBufStart, m_lpBufCur, nUnused);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nUnused;
    // Read ahead a whole buffer where the file has it; a file may hand out
    // fewer bytes than asked, so keep reading until it gives none.
    while (static_cast<size_t>(m_lpBufMax - m_lpBufStart) < nBytesNeeded)
    {
        UINT nRoom = static_cast<UINT>(m_lpBufStart + m_nBufSize - m_lpBufMax);
        UINT nRead = m_pFile->Read(m_lpBufMax, nRoom);
        if (nRead == 0)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_lpBufMax += nRead;
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    if (nMax == 0)
        return 0;
    BYTE* pDest = static_cast<BYTE*>(lpBuf);
    UINT nLeft = nMax;

    // What the buffer holds first.
    UINT nTemp = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (nTemp > nLeft)
        nTemp = nLeft;
    if (nTemp)
    {
        memcpy(pDest, m_lpBufCur, nTemp);
        m_lpBufCur += nTemp;
        pDest += nTemp;
        nLeft -= nTemp;
    }
    if (nLeft == 0)
        return nMax;

    if (m_bDirect)
    {
        // The window is used up: the rest comes from the file's memory.
        UINT nWant = nLeft > static_cast<UINT>(m_nBufSize) ? nLeft : static_cast<UINT>(m_nBufSize);
        UINT nGot = NextWindow(nWant);
        nTemp = nGot < nLeft ? nGot : nLeft;
        if (nTemp)
        {
            memcpy(pDest, m_lpBufCur, nTemp);
            m_lpBufCur += nTemp;
            nLeft -= nTemp;
        }
        return nMax - nLeft;
    }

    // A large remainder goes straight from the file, the rest through the buffer.
    UINT nDirect = nLeft - nLeft % static_cast<UINT>(m_nBufSize);
    if (nDirect)
    {
        UINT nRead = m_pFile->Read(pDest, nDirect);
        pDest += nRead;
        nLeft -= nRead;
        if (nRead < nDirect)
            return nMax - nLeft;
    }
    while (nLeft)
    {
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart;
        UINT nRead = m_pFile->Read(m_lpBufStart, static_cast<UINT>(m_nBufSize));
        if (nRead == 0)
            break;
        m_lpBufMax = m_lpBufStart + nRead;
        nTemp = nRead < nLeft ? nRead : nLeft;
        memcpy(pDest, m_lpBufCur, nTemp);
        m_lpBufCur += nTemp;
        pDest += nTemp;
        nLeft -= nTemp;
    }
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* pSrc = static_cast<const BYTE*>(lpBuf);
    while (nMax)
    {
        UINT nRoom = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nRoom == 0)
        {
            Flush();
            // Whole buffers' worth go to the file without a copy.
            if (nMax >= static_cast<UINT>(m_nBufSize))
            {
                UINT nDirect = nMax - nMax % static_cast<UINT>(m_nBufSize);
                m_pFile->Write(pSrc, nDirect);
                pSrc += nDirect;
                nMax -= nDirect;
                continue;
            }
            nRoom = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        }
        UINT n = nRoom < nMax ? nRoom : nMax;
        memcpy(m_lpBufCur, pSrc, n);
        m_lpBufCur += n;
        pSrc += n;
        nMax -= n;
    }
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsLoading())
    {
        // Give the read-ahead back, so that the file stands after the last
        // byte this archive handed out.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        return;
    }
    if (m_lpBufCur != m_lpBufStart)
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    try
    {
        Flush();
    }
    catch (...)
    {
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

ULONGLONG CArchive::BytesLeft() const
{
    ULONGLONG nFile = m_pFile->GetLength();
    ULONGLONG nPos = m_pFile->GetPosition();
    return static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur) + (nFile > nPos ? nFile - nPos : 0);
}

// One byte below 0xFF; else 0xFF and a uint16 below 0xFFFE; else 0xFF,
// 0xFFFF and a uint32; a uint32 of 0xFFFFFFFF is followed by a uint64.
// 0xFF 0xFFFE marks a wide text and starts the prefix over.
ULONGLONG CArchive::ReadStringLength(int& nCharSize)
{
    nCharSize = 1;
    BYTE bLength = 0;
    WORD wLength = 0;
    *this >> bLength;
    if (bLength < 0xFF)
        return bLength;
    *this >> wLength;
    if (wLength == 0xFFFE)
    {
        nCharSize = 2;
        *this >> bLength;
        if (bLength < 0xFF)
            return bLength;
        *this >> wLength;
        if (wLength == 0xFFFE) // a second wide mark is no length
            AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (wLength < 0xFFFE)
        return wLength;
    DWORD dwLength = 0;
    *this >> dwLength;
    if (dwLength != 0xFFFFFFFF)
        return dwLength;
    ULONGLONG qwLength = 0;
    *this >> qwLength;
    if (qwLength > static_cast<ULONGLONG>(INT_MAX))
        AfxThrowArchiveException(CArchiveException::genericException);
    return qwLength;
}

CArchive& CArchive::operator>>(CString& str)
{
    CheckLoading();
    int nCharSize = 1;
    const ULONGLONG nLength = ReadStringLength(nCharSize);
    // A length from the file is checked against what the file still holds
    // before any memory is taken for it.
    if (nLength * static_cast<ULONGLONG>(nCharSize) > BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (nLength > static_cast<ULONGLONG>(nCharSize == 1 ? INT_MAX - 1 : INT_MAX / 2))
        AfxThrowArchiveException(CArchiveException::genericException);
    const int n = static_cast<int>(nLength);
    if (nCharSize == 1)
    {
        CString s;
        LPSTR p = s.GetBufferSetLength(n);
        if (Read(p, static_cast<UINT>(n)) != static_cast<UINT>(n))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        str = static_cast<CString&&>(s);
        return *this;
    }
    WCHAR* wide = static_cast<WCHAR*>(malloc(n ? static_cast<size_t>(n) * sizeof(WCHAR) : 1));
    if (!wide)
        AfxThrowMemoryException();
    try
    {
        const UINT nWide = static_cast<UINT>(n) * 2;
        BYTE* raw = reinterpret_cast<BYTE*>(wide);
        if (Read(raw, nWide) != nWide)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        CString s;
        AfxWideToNarrow(wide, n, s);
        str = static_cast<CString&&>(s);
    }
    catch (...)
    {
        free(wide);
        throw;
    }
    free(wide);
    return *this;
}

CArchive& CArchive::operator<<(const CString& str)
{
    CheckStoring();
    const int n = str.GetLength();
    if (n < 0xFF)
    {
        *this << static_cast<BYTE>(n);
    }
    else if (n < 0xFFFE)
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(n);
    }
    else
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(n);
    }
    Write(str.GetString(), static_cast<UINT>(n));
    return *this;
}
