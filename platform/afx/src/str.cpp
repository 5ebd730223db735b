/*
 * Implements a byte string that owns a heap block or, while it has none, points at one shared
 * empty string. m_nAllocLength counts the usable bytes without the terminator, and 0 marks the
 * shared string, which must not be written or freed. Copies go through AssignCopy and appends
 * through ConcatInPlace; both work with explicit lengths and accept a source inside the string
 * itself. Moves hand over the block and leave the source empty. For direct writing, GetBuffer
 * gives out the block and ReleaseBuffer sets the length afterwards.
 */
#include "afx.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{
char s_emptyString[1] = {'\0'};

int SafeStrlen(LPCSTR lpsz)
{
    if (!lpsz)
        return 0;
    size_t n = strlen(lpsz);
    // The limit leaves room for the terminator, so the length plus one still fits in an int.
    if (n > static_cast<size_t>(INT_MAX - 1))
        AfxThrowMemoryException();
    return static_cast<int>(n);
}
} // namespace

CString::CString() noexcept : m_pchData(s_emptyString), m_nDataLength(0), m_nAllocLength(0)
{
}

CString::CString(const CString& stringSrc) : CString()
{
    AssignCopy(stringSrc.m_pchData, stringSrc.m_nDataLength);
}

CString::CString(CString&& stringSrc) noexcept
    : m_pchData(stringSrc.m_pchData), m_nDataLength(stringSrc.m_nDataLength), m_nAllocLength(stringSrc.m_nAllocLength)
{
    stringSrc.m_pchData = s_emptyString;
    stringSrc.m_nDataLength = 0;
    stringSrc.m_nAllocLength = 0;
}

CString::CString(LPCSTR lpsz) : CString()
{
    AssignCopy(lpsz, SafeStrlen(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : CString()
{
    // A null pointer or a negative length gives an empty string. No terminator is looked for, so
    // lpch must have nLength readable bytes.
    AssignCopy(lpch, lpch && nLength > 0 ? nLength : 0);
}

CString::CString(char ch, int nRepeat) : CString()
{
    if (nRepeat > 0)
    {
        AllocBuffer(nRepeat);
        memset(m_pchData, static_cast<unsigned char>(ch), static_cast<size_t>(nRepeat));
        m_nDataLength = nRepeat;
        m_pchData[nRepeat] = '\0';
    }
}

CString::~CString()
{
    Release();
}

void CString::Release() noexcept
{
    if (m_nAllocLength)
        free(m_pchData);
    m_pchData = s_emptyString;
    m_nDataLength = 0;
    m_nAllocLength = 0;
}

// Makes room for nLen bytes and a terminator; keeps the current contents.
void CString::AllocBuffer(int nLen)
{
    if (nLen < 0 || nLen > INT_MAX - 1)
        AfxThrowMemoryException();
    if (nLen <= m_nAllocLength)
        return;
    char* p = static_cast<char*>(malloc(static_cast<size_t>(nLen) + 1));
    if (!p)
        AfxThrowMemoryException();
    // The extra byte is the terminator. With no block yet, the length is 0 and just the zero of
    // the shared string is copied.
    memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength) + 1);
    if (m_nAllocLength)
        free(m_pchData);
    m_pchData = p;
    m_nAllocLength = nLen;
}

void CString::AssignCopy(LPCSTR lpch, int nLen)
{
    if (nLen <= 0)
    {
        // Empty keeps the block, so a later assignment can reuse it.
        Empty();
        return;
    }
    if (nLen > m_nAllocLength)
    {
        // The source may lie inside this string: copy before the old block goes.
        char* p = static_cast<char*>(malloc(static_cast<size_t>(nLen) + 1));
        if (!p)
            AfxThrowMemoryException();
        memcpy(p, lpch, static_cast<size_t>(nLen));
        p[nLen] = '\0';
        Release();
        m_pchData = p;
        m_nAllocLength = nLen;
    }
    else
    {
        // memmove, because the source may overlap the target, as when a string is assigned its own
        // tail.
        memmove(m_pchData, lpch, static_cast<size_t>(nLen));
        m_pchData[nLen] = '\0';
    }
    m_nDataLength = nLen;
}

void CString::ConcatInPlace(LPCSTR lpch, int nLen)
{
    if (nLen <= 0)
        return;
    if (nLen > INT_MAX - 1 - m_nDataLength)
        AfxThrowMemoryException();
    const int nNew = m_nDataLength + nLen;
    if (nNew > m_nAllocLength)
    {
        int nGrow = m_nDataLength / 2;
        // Half the current length is added as slack: appending 5 bytes to a full block of 10
        // allocates 20 for the 15 needed. Near the int limit the slack is dropped.
        int nAlloc = nNew > INT_MAX - 1 - nGrow ? nNew : nNew + nGrow;
        char* p = static_cast<char*>(malloc(static_cast<size_t>(nAlloc) + 1));
        if (!p)
            AfxThrowMemoryException();
        memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength));
        memcpy(p + m_nDataLength, lpch, static_cast<size_t>(nLen));
        p[nNew] = '\0';
        // The old block is freed only after both copies, since lpch may point into it.
        if (m_nAllocLength)
            free(m_pchData);
        m_pchData = p;
        m_nAllocLength = nAlloc;
    }
    else
    {
        memmove(m_pchData + m_nDataLength, lpch, static_cast<size_t>(nLen));
        m_pchData[nNew] = '\0';
    }
    m_nDataLength = nNew;
}

CString& CString::operator=(const CString& stringSrc)
{
    if (this != &stringSrc)
        AssignCopy(stringSrc.m_pchData, stringSrc.m_nDataLength);
    return *this;
}

CString& CString::operator=(CString&& stringSrc) noexcept
{
    if (this != &stringSrc)
    {
        Release();
        m_pchData = stringSrc.m_pchData;
        m_nDataLength = stringSrc.m_nDataLength;
        m_nAllocLength = stringSrc.m_nAllocLength;
        stringSrc.m_pchData = s_emptyString;
        stringSrc.m_nDataLength = 0;
        stringSrc.m_nAllocLength = 0;
    }
    return *this;
}

CString& CString::operator=(LPCSTR lpsz)
{
    AssignCopy(lpsz, SafeStrlen(lpsz));
    return *this;
}

CString& CString::operator=(char ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.m_pchData, string.m_nDataLength);
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    ConcatInPlace(lpsz, SafeStrlen(lpsz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(&ch, 1);
    return *this;
}

namespace
{

bool IsTrimSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

CString& CString::TrimLeft()
{
    int n = 0;
    while (n < m_nDataLength && IsTrimSpace(m_pchData[n]))
        ++n;
    // The temporary copies the tail into a block of its own before the move assignment frees the
    // one that the tail lies in.
    if (n > 0)
        *this = CString(m_pchData + n, m_nDataLength - n);
    return *this;
}

CString& CString::TrimRight()
{
    int n = m_nDataLength;
    while (n > 0 && IsTrimSpace(m_pchData[n - 1]))
        --n;
    if (n < m_nDataLength)
    {
        // A length above 0 means that the string owns its block, so this write cannot hit the
        // shared empty string.
        m_pchData[n] = '\0';
        m_nDataLength = n;
    }
    return *this;
}

void CString::Empty()
{
    if (m_nAllocLength)
    {
        m_pchData[0] = '\0';
        m_nDataLength = 0;
    }
}

char CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch)
{
    ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
    // This test also holds where ASSERT is compiled out. An index out of range then leaves the
    // string as it is, which protects the shared empty string too.
    if (nIndex >= 0 && nIndex < m_nDataLength)
        m_pchData[nIndex] = ch;
}

int CString::Compare(LPCSTR lpsz) const
{
    // A null argument compares as an empty string. strcmp stops at the first zero byte, so text
    // behind an embedded zero is ignored.
    return strcmp(m_pchData, lpsz ? lpsz : "");
}

// The block has room for at least nMinBufLength bytes plus a terminator and keeps the current
// text. The stored length stays as it was until ReleaseBuffer is called.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < m_nDataLength)
        nMinBufLength = m_nDataLength;
    if (nMinBufLength == 0 && m_nAllocLength == 0)
        nMinBufLength = 1; // the shared empty string is never handed out for writing
    AllocBuffer(nMinBufLength);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_nAllocLength == 0)
        return;
    // A negative length asks for a search for the terminator. It stops at the capacity, so a block
    // of 10 filled without a zero gets length 10.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(m_nAllocLength)));
    if (nNewLength > m_nAllocLength)
        nNewLength = m_nAllocLength;
    m_nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    GetBuffer(nNewLength);
    // The length is set at once, so when the string gets longer the caller must fill the new
    // bytes, which are not initialised here.
    m_nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    // FormatV may throw when memory runs out, and va_end has to run on that path as well.
    try
    {
        FormatV(lpszFormat, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    va_list copy;
    va_copy(copy, argList);
    // This pass only measures: "%d" with 42 gives n = 2, so 3 bytes are needed with the
    // terminator. vsnprintf uses up its va_list, so each pass works on a fresh copy.
    const int n = vsnprintf(nullptr, 0, lpszFormat, copy);
    va_end(copy);
    // An empty result and a formatting error are handled alike: the string ends up empty.
    if (n <= 0)
    {
        Empty();
        return;
    }
    // The arguments may point into this string: format into a new block.
    CString result;
    result.AllocBuffer(n);
    va_copy(copy, argList);
    vsnprintf(result.m_pchData, static_cast<size_t>(n) + 1, lpszFormat, copy);
    va_end(copy);
    result.m_nDataLength = n;
    *this = static_cast<CString&&>(result);
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s(string1);
    s += string2;
    return s;
}

CString operator+(const CString& string, LPCSTR lpsz)
{
    CString s(string);
    s += lpsz;
    return s;
}

CString operator+(LPCSTR lpsz, const CString& string)
{
    CString s(lpsz);
    s += string;
    return s;
}

CString operator+(const CString& string, char ch)
{
    CString s(string);
    s += ch;
    return s;
}
