/*
 * Both conversions call the Win32 function twice, first for the size and then for the text; one
 * size includes the terminator, the other doesn't.
 */
#include "afxdisp.h"

BSTR AfxAllocSysString(LPCSTR lpsz)
{
    if (!lpsz)
        lpsz = "";
    int n = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, nullptr, 0);
    // "abc" gives n = 4 and a length of 3; SysAllocStringLen adds room for the terminator.
    BSTR b = ::SysAllocStringLen(nullptr, n > 0 ? n - 1 : 0);
    if (!b)
        AfxThrowMemoryException();
    if (n > 1)
        ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, b, n);
    return b;
}

CString AfxStringFromBSTR(BSTR bstr)
{
    CString s;
    int len = bstr ? static_cast<int>(::SysStringLen(bstr)) : 0;
    if (len == 0)
        return s;
    int n = ::WideCharToMultiByte(CP_ACP, 0, bstr, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return s;
    char* p = s.GetBuffer(n);
    ::WideCharToMultiByte(CP_ACP, 0, bstr, len, p, n, nullptr, nullptr);
    s.ReleaseBuffer(n);
    return s;
}
