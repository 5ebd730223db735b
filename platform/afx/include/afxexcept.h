// Exceptions in the class library's model: thrown by pointer, and the
// catcher ends them with Delete().
#pragma once

#include "afxobj.h"
#include "afxstr.h"

// Defines the exception classes the library raises and the functions that throw them. Since the
// base derives from CObject, a catcher holding a CException pointer can ask for its run-time
// class, and CObject's deleted copy operations keep exceptions from being copied. Archive and file
// exceptions add a cause code and a file name, which are public for the catcher to read.
class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
  public:
    CException();
    explicit CException(BOOL bAutoDelete);
    ~CException() override = default;

    // Frees the exception unless it is a static one (the memory exception).
    void Delete();

    // nMaxError is the caller's buffer size. The overrides repeat the null default because a
    // default argument comes from the static type of the call, not from the object.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

  protected:
    BOOL m_bAutoDelete;
};

class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
  public:
    CMemoryException();
    // With FALSE an instance can have static storage, so that reporting exhausted memory needs no
    // allocation.
    explicit CMemoryException(BOOL bAutoDelete);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException
{
    DECLARE_DYNAMIC(CNotSupportedException)
  public:
    CNotSupportedException();
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
  public:
    // Cause codes have meaning only together with their class: endOfFile is 3 here but 14 in
    // CFileException. CArchive raises readOnly for << on a loading archive and writeOnly for >> on
    // a storing one.
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
  public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The cause for an operating-system error code (GetLastError, or errno).
    static int PASCAL OsErrorToException(LONG lOsError);
    // Takes just the system's code, whereas AfxThrowFileException has the caller name the cause.
    [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// Callers rely on noreturn: CArchive::WriteValue goes straight on to its memcpy after the mode
// check, with no else branch.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
