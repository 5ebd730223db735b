/*
 * Implements the exception objects that the runtime throws by pointer, together with the functions
 * that throw them. A handler asks the object for its text through GetErrorMessage and ends its
 * life with Delete, which frees heap objects and leaves static ones alone. File errors can start
 * as a raw system code: ThrowOsError maps it to a portable cause and hands both on, so the
 * exception keeps the original code next to the cause. The message is then picked from a table
 * indexed by that cause.
 */
#include "afx.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace
{
// The help context is cleared before the buffer test, so a caller who passes one gets a defined
// value even when the result is FALSE.
BOOL CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // snprintf keeps the terminator inside nMaxError bytes, so a long message is cut and TRUE is
    // still returned. With nMaxError 4, "Out of memory." arrives as "Out".
    snprintf(lpszError, nMaxError, "%s", text);
    return TRUE;
}
} // namespace

CException::CException() : m_bAutoDelete(TRUE)
{
}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{
}

// Handlers call this in place of delete, since the pointer they catch may refer to a static
// object. When m_bAutoDelete is TRUE the object is gone afterwards and must not be touched.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The base class has no text of its own. It leaves an empty string and reports FALSE, so a caller
// that ignores the result still reads a terminated buffer.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = '\0';
    return FALSE;
}

CMemoryException::CMemoryException() : CException(TRUE)
{
}

CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete)
{
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

CNotSupportedException::CNotSupportedException() : CException(TRUE)
{
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage("Unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "Tried to write to an archive opened for loading.",
        "Reached the end of the file while reading an object.",
        "Tried to read from an archive opened for storing.",
        "Invalid file format.",
        "Tried to read an object into an object of the wrong type.",
        "Tried to read an object with a mismatched version of the class.",
    };
    const int n = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    // The cause is the index into kTexts, so the order of the entries must follow the cause
    // values. A cause outside 0 to 7 falls back to entry 1, the unspecified error.
    return CopyMessage(m_cause >= 0 && m_cause < n ? kTexts[m_cause] : kTexts[1], lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "A sharing violation occurred.",
        "A locking violation occurred.",
        "The disk is full.",
        "The end of file was reached.",
    };
    const int n = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    // The table has 15 entries: cause 14 selects the last one, while 15 or -1 selects entry 1.
    LPCSTR text = m_cause >= 0 && m_cause < n ? kTexts[m_cause] : kTexts[1];
    if (m_strFileName.IsEmpty())
        return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
    CString s;
    // The result reads like "a.txt: The disk is full.", and CopyMessage copies it out before s is
    // destroyed.
    s.Format("%s: %s", m_strFileName.GetString(), text);
    return CopyMessage(s, lpszError, nMaxError, pnHelpContext);
}

// Several system codes share one cause, so the mapping cannot be reversed; a handler that needs
// the exact code reads m_lOsError. Codes without a case of their own become genericException.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
#ifdef _WIN32
    switch (static_cast<DWORD>(lOsError))
    {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_NO_MORE_FILES:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
#else
    switch (lOsError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    // ETXTBSY reports a clash between writing a program file and executing it, which is treated as
    // a sharing conflict.
    case ETXTBSY:
        return sharingViolation;
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
#endif
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AFXAPI AfxThrowMemoryException()
{
    // A static object: there may be no memory left for a new one.
    static CMemoryException s_memoryException(FALSE);
    // The object was built with FALSE, so a handler's Delete leaves it in place for the next
    // throw.
    throw &s_memoryException;
}

void AFXAPI AfxThrowNotSupportedException()
{
    // CObject's operator new throws the static memory exception when the allocation fails, so in
    // that case the caller receives that one instead.
    throw new CNotSupportedException;
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
