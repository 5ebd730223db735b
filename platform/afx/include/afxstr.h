// CString: a narrow string in the program's multi-byte code page (GBK for
// the Windows deliverables). Lengths count bytes; comparisons are byte by
// byte. Allocation failures raise CMemoryException.
#pragma once

#include "afxdefs.h"

#include <stdarg.h>

class CString
{
  public:
    CString() noexcept;
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept;
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength); // nLength bytes, which may hold any value
    CString(char ch, int nRepeat = 1);
    ~CString();

    CString& operator=(const CString& stringSrc);
    CString& operator=(CString&& stringSrc) noexcept;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(char ch);

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);

    int GetLength() const
    {
        return m_nDataLength;
    }
    BOOL IsEmpty() const
    {
        return m_nDataLength == 0;
    }
    void Empty();

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const
    {
        return GetAt(nIndex);
    }

    operator LPCSTR() const
    {
        return m_pchData;
    }
    LPCSTR GetString() const
    {
        return m_pchData;
    }

    // Byte-by-byte comparison as unsigned bytes: <0, 0 or >0.
    int Compare(LPCSTR lpsz) const;

    // A writable buffer of at least nMinBufLength bytes plus a terminator;
    // ReleaseBuffer(-1) takes the length up to the first zero byte.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBuffer()
    {
        return GetBuffer(0);
    }
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);

    // White space (blank, tab, CR, LF, VT, FF) removed at the start, the end
    // or both. GBK bytes are never white space, so a double-byte character is
    // kept whole.
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim()
    {
        return TrimRight().TrimLeft();
    }

    // C99 printf forms.
    void Format(LPCSTR lpszFormat, ...);
    void FormatV(LPCSTR lpszFormat, va_list argList);

  private:
    void AllocBuffer(int nLen);
    void AssignCopy(LPCSTR lpch, int nLen);
    void ConcatInPlace(LPCSTR lpch, int nLen);
    void Release() noexcept;

    char* m_pchData;    // always terminated; points to a shared "" when empty and unallocated
    int m_nDataLength;  // bytes before the terminator
    int m_nAllocLength; // 0 when m_pchData is the shared empty string
};

CString operator+(const CString& string1, const CString& string2);
CString operator+(const CString& string, LPCSTR lpsz);
CString operator+(LPCSTR lpsz, const CString& string);
CString operator+(const CString& string, char ch);

inline bool operator==(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) == 0;
}
inline bool operator==(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) == 0;
}
inline bool operator==(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) == 0;
}
inline bool operator!=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) != 0;
}
inline bool operator!=(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) != 0;
}
inline bool operator!=(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) != 0;
}
inline bool operator<(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) < 0;
}
inline bool operator<(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) < 0;
}
inline bool operator>(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) > 0;
}
inline bool operator>(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) > 0;
}
inline bool operator<=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) <= 0;
}
inline bool operator>=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) >= 0;
}
