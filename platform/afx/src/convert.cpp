#include "afxconv_.h"

#include <string.h>

#ifndef _WIN32
#include <errno.h>
#include <iconv.h>
#endif

#ifdef _WIN32
void AfxWideToNarrow(const WCHAR* lpw, int nChars, CString& strOut)
{
    strOut.Empty();
    if (nChars <= 0)
        return;
    int n = ::WideCharToMultiByte(CP_THREAD_ACP, 0, lpw, nChars, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return;
    LPSTR p = strOut.GetBufferSetLength(n);
    n = ::WideCharToMultiByte(CP_THREAD_ACP, 0, lpw, nChars, p, n, nullptr, nullptr);
    strOut.ReleaseBuffer(n > 0 ? n : 0);
}
#else
namespace
{
// Owns an iconv descriptor; one per conversion, since a descriptor keeps
// state and must not be shared between threads.
class CIconv
{
  public:
    CIconv() : m_cd(iconv_open("GBK", "UTF-16LE"))
    {
    }
    ~CIconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    iconv_t Get() const
    {
        return m_cd;
    }

  private:
    iconv_t m_cd;
};
} // namespace

void AfxWideToNarrow(const WCHAR* lpw, int nChars, CString& strOut)
{
    strOut.Empty();
    if (nChars <= 0)
        return;
    CIconv cd;
    if (cd.Get() == reinterpret_cast<iconv_t>(-1))
        AfxThrowNotSupportedException();
    // A GBK character takes at most 2 bytes per UTF-16 unit, and the '?'
    // for a character it lacks takes 1.
    const size_t nOutMax = static_cast<size_t>(nChars) * 2;
    LPSTR pOut = strOut.GetBufferSetLength(static_cast<int>(nOutMax));
    char* in = const_cast<char*>(reinterpret_cast<const char*>(lpw));
    size_t inLeft = static_cast<size_t>(nChars) * 2;
    char* out = pOut;
    size_t outLeft = nOutMax;
    while (inLeft > 0)
    {
        if (iconv(cd.Get(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        if (outLeft == 0)
            break;
        // Each UTF-16 unit without a GBK form becomes one '?', as the
        // Windows conversion does with a surrogate pair.
        size_t skip = 2;
        if (skip > inLeft)
            skip = inLeft;
        in += skip;
        inLeft -= skip;
        *out++ = '?';
        --outLeft;
    }
    strOut.ReleaseBuffer(static_cast<int>(out - pOut));
}
#endif
