/*
 * Keeps a file's contents in one block of memory behind the CFile interface, with separate counts
 * for position, file length and buffer size. Writes and length changes call GrowFile when they
 * pass the end of the buffer, and reads stop at the file length. The length does not exceed the
 * buffer size, but a seek may put the position beyond both. m_bAutoDelete tells whether the object
 * frees the block itself or leaves that to whoever attached it.
 */
#include "afx.h"

#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_bAutoDelete && m_lpBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// A 64-byte buffer gives length 64 with nGrowBytes 0, and length 0 with nGrowBytes 16. A block
// that may grow must come from the allocator behind Realloc, since GrowFile passes it there.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_bAutoDelete && m_lpBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    // A buffer that cannot grow holds the file's bytes; one that can grow is
    // storage for a file that starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    // The caller now owns the returned block. A block that the object allocates later is its own
    // again, so the flag goes back to TRUE.
    m_bAutoDelete = TRUE;
    return p;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException*)
{
    AfxThrowNotSupportedException();
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return static_cast<BYTE*>(malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return static_cast<BYTE*>(realloc(lpMem, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    free(lpMem);
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException(); // a fixed buffer
    SIZE_T nNew = m_nBufferSize;
    while (nNew < dwNewLen)
    {
        if (nNew > static_cast<SIZE_T>(-1) - m_nGrowBytes)
            AfxThrowMemoryException();
        // Doubling keeps a long run of small writes linear.
        SIZE_T step = nNew > m_nGrowBytes ? nNew : m_nGrowBytes;
        // With m_nGrowBytes 1024 and no buffer yet, a request for 3000 bytes steps through 1024
        // and 2048 to 4096. If doubling would overflow, the smaller step is taken, which the check
        // above has shown to fit.
        nNew = nNew > static_cast<SIZE_T>(-1) - step ? nNew + m_nGrowBytes : nNew + step;
    }
    BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, nNew) : Alloc(nNew);
    // The members are still unchanged here, and a failed realloc keeps the old block, so the
    // file's contents survive the exception.
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nNew;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount)
        n = nCount;
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Tested before the addition, so nEnd cannot wrap to a small number and slip past GrowFile.
    if (m_nPosition > static_cast<SIZE_T>(-1) - nCount)
        AfxThrowMemoryException();
    const SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    if (m_nPosition > m_nFileSize) // a seek past the end leaves a gap of zeros
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == end       ? static_cast<LONGLONG>(m_nFileSize)
                    : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                       : 0;
    // From position 10, offset -10 reaches 0 and -11 is refused. Targets past the end are accepted
    // up to the largest signed size, and comparing by subtraction keeps base + lOff from
    // overflowing.
    if ((lOff < 0 && lOff < -base) || (lOff > 0 && lOff > static_cast<LONGLONG>(static_cast<SIZE_T>(-1) >> 1) - base))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > static_cast<SIZE_T>(-1))
        AfxThrowMemoryException();
    const SIZE_T n = static_cast<SIZE_T>(dwNewLen);
    if (n > m_nBufferSize)
        GrowFile(n);
    // Bytes cut off by an earlier, shorter length are still in the buffer, so they must be cleared
    // before they count as contents again.
    if (n > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n)
        m_nPosition = n;
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    m_nPosition = 0;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    if (m_bAutoDelete && m_lpBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Abort()
{
    Close();
}

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    if (nCommand == bufferCheck)
        return bufferDirect;
    if (nCommand != bufferRead)
        AfxThrowNotSupportedException();
    SIZE_T n = m_nPosition < m_nFileSize ? m_nFileSize - m_nPosition : 0;
    if (n > nCount)
        n = nCount;
    BYTE* p = n ? m_lpBuffer + m_nPosition : nullptr;
    if (ppBufStart)
        *ppBufStart = p;
    if (ppBufMax)
        *ppBufMax = n ? p + n : nullptr;
    // Lending the bytes counts as reading them, so a caller that uses fewer must seek back. The
    // pointers hold only until the block is reallocated or freed.
    m_nPosition += n;
    return static_cast<UINT>(n);
}
