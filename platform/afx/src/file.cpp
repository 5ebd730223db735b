/*
 * Wraps an operating system file, a Win32 HANDLE or a POSIX descriptor, in one interface that
 * throws CFileException pointers on failure. The handle member doubles as the open state: its
 * invalid value means closed, and reading, writing, seeking and resizing test it first through
 * IsOpen. Open reports a failed system open through its result and an optional error object, while
 * the constructor that takes a name turns that failure into a throw. Close reports errors and
 * Abort drops them, which is why the destructor uses Abort.
 */
#include "afx.h"

#include <errno.h>
#include <limits.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace
{
#ifdef _WIN32
LONG LastOsError()
{
    return static_cast<LONG>(::GetLastError());
}
#else
LONG LastOsError()
{
    return static_cast<LONG>(errno);
}
#endif
} // namespace

#ifdef _WIN32
CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE)
{
}
#else
CFile::CFile() : m_fd(-1)
{
}
#endif

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // This object stays on the stack and only carries the values over to a new heap exception,
    // because a handler calls Delete on the pointer it catches.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (IsOpen())
        Abort();
}

BOOL CFile::IsOpen() const
{
#ifdef _WIN32
    return m_hFile != INVALID_HANDLE_VALUE;
#else
    return m_fd >= 0;
#endif
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // The old file is closed before the new name is stored, so an error from Close carries the old
    // name. It leaves as an exception, not as a FALSE result.
    if (IsOpen())
        Close();
    m_strFileName = lpszFileName ? lpszFileName : "";
    // The low two bits hold the access mode. A value that is neither modeWrite nor modeReadWrite
    // opens the file for reading.
    const UINT access = nOpenFlags & 3;
#ifdef _WIN32
    DWORD dwAccess = access == modeWrite       ? GENERIC_WRITE
                     : access == modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                                               : GENERIC_READ;
    DWORD dwShare = 0;
    switch (nOpenFlags & 0x70)
    {
    case shareDenyWrite:
        dwShare = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        dwShare = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    case shareExclusive:
        dwShare = 0;
        break;
    default: // compatibility mode
        dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }
    DWORD dwCreate = OPEN_EXISTING;
    // modeCreate alone empties an existing file. Together with modeNoTruncate it keeps the
    // contents and creates the file only when it is absent.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = ::CreateFileA(m_strFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
#else
    int flags = access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
    if (nOpenFlags & modeCreate)
        flags |= (nOpenFlags & modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
    if (nOpenFlags & modeNoInherit)
        flags |= O_CLOEXEC;
    // The process umask takes bits away from 0666, so a umask of 022 gives a new file mode 0644.
    int fd = ::open(m_strFileName, flags, 0666);
    if (fd < 0)
#endif
    {
        if (pError)
        {
            // The system code is fetched first, since later calls may overwrite it.
            pError->m_lOsError = LastOsError();
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
#ifdef _WIN32
    m_hFile = h;
#else
    m_fd = fd;
#endif
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    BYTE* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    // One system call may deliver less than was asked for, so the loop runs until the request is
    // met or the file ends. Asking for 100 bytes with 60 left gives 60, then 0, and the result is
    // 60 without an exception.
    while (nDone < nCount)
    {
#ifdef _WIN32
        DWORD n = 0;
        if (!::ReadFile(m_hFile, p + nDone, nCount - nDone, &n, nullptr))
            CFileException::ThrowOsError(LastOsError(), m_strFileName);
#else
        ssize_t n = ::read(m_fd, p + nDone, nCount - nDone);
        if (n < 0)
        {
            // A signal arrived before any byte was moved, so nDone is unchanged and the same
            // request is repeated.
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(LastOsError(), m_strFileName);
        }
#endif
        if (n == 0)
            break;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount)
    {
#ifdef _WIN32
        DWORD n = 0;
        if (!::WriteFile(m_hFile, p + nDone, nCount - nDone, &n, nullptr))
            CFileException::ThrowOsError(LastOsError(), m_strFileName);
#else
        ssize_t n = ::write(m_fd, p + nDone, nCount - nDone);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(LastOsError(), m_strFileName);
        }
#endif
        // A call that succeeds with zero bytes makes no progress, and without this throw the loop
        // could run forever. There is no system code to pass on, hence the -1.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        nDone += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
#ifdef _WIN32
    LARGE_INTEGER li;
    li.QuadPart = lOff;
    LARGE_INTEGER pos;
    DWORD method = nFrom == end ? FILE_END : nFrom == current ? FILE_CURRENT : FILE_BEGIN;
    if (!::SetFilePointerEx(m_hFile, li, &pos, method))
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
#else
    int whence = nFrom == end ? SEEK_END : nFrom == current ? SEEK_CUR : SEEK_SET;
    off_t pos = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
    // The cause is set directly, because a seek to a negative offset fails with EINVAL, which
    // OsErrorToException would turn into genericException.
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, LastOsError(), m_strFileName);
    return static_cast<ULONGLONG>(pos);
#endif
}

ULONGLONG CFile::GetLength() const
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
#ifdef _WIN32
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
#else
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
#endif
}

ULONGLONG CFile::GetPosition() const
{
    return const_cast<CFile*>(this)->Seek(0, current);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
#ifdef _WIN32
    ULONGLONG pos = GetPosition();
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    BOOL ok = ::SetEndOfFile(m_hFile);
    // The code is saved at once, because the Seek that follows makes a system call that may
    // replace it.
    LONG err = LastOsError();
    // The old position is restored, but no further than the new end: position 80 in a file cut to
    // 50 becomes 50.
    Seek(static_cast<LONGLONG>(pos < dwNewLen ? pos : dwNewLen), begin);
    if (!ok)
        CFileException::ThrowOsError(err, m_strFileName);
#else
    if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
#endif
}

void CFile::Flush()
{
    if (!IsOpen())
        return;
#ifdef _WIN32
    if (!::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
#endif
}

void CFile::Close()
{
    if (!IsOpen())
        return;
#ifdef _WIN32
    BOOL ok = ::CloseHandle(m_hFile);
    // The member is marked closed before a possible throw, so the destructor does not close the
    // same handle again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!ok)
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
#else
    int rc = ::close(m_fd);
    m_fd = -1;
    // On Linux the descriptor is released even when close reports EINTR, so that result is not
    // treated as a failure and the call is not repeated.
    if (rc != 0 && errno != EINTR)
        CFileException::ThrowOsError(LastOsError(), m_strFileName);
#endif
}

void CFile::Abort()
{
    if (!IsOpen())
        return;
#ifdef _WIN32
    ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
#else
    ::close(m_fd);
    m_fd = -1;
#endif
}

// A plain file has no memory to lend: bufferCheck yields 0 and null pointers, and other commands
// throw. A caller has to read through its own buffer.
UINT CFile::GetBufferPtr(UINT nCommand, UINT, void** ppBufStart, void** ppBufMax)
{
    if (nCommand != bufferCheck)
        AfxThrowNotSupportedException();
    if (ppBufStart)
        *ppBufStart = nullptr;
    if (ppBufMax)
        *ppBufMax = nullptr;
    return 0;
}
