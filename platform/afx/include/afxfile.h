// CFile (a file on disk) and CMemFile (a file in memory). Failures raise
// CFileException; a memory file that cannot grow raises CMemoryException.
#pragma once

#include "afxexcept.h"
#include "afxobj.h"
#include "afxstr.h"

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
  public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };
    enum BufferCommand
    {
        bufferRead,
        bufferWrite,
        bufferCommit,
        bufferCheck
    };
    enum BufferFlags
    {
        bufferDirect = 0x01,
        bufferBlocking = 0x02
    };

    CFile();
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags); // raises CFileException
    ~CFile() override;                            // closes without raising

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    virtual UINT Read(void* lpBuf, UINT nCount); // fewer bytes at the end of the file
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin()
    {
        Seek(0, begin);
    }
    ULONGLONG SeekToEnd()
    {
        return Seek(0, end);
    }
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    virtual void Close();
    virtual void Abort(); // closes, ignoring errors

    virtual CString GetFilePath() const
    {
        return m_strFileName;
    }
    BOOL IsOpen() const;

    // Direct access to a file's memory. bufferCheck gives bufferDirect when
    // the file offers it (a disk file does not: 0); bufferRead hands out up
    // to nCount bytes at the position, moves the position past them and
    // gives their number.
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr);

  protected:
    CString m_strFileName;

  private:
#ifdef _WIN32
    HANDLE m_hFile;
#else
    int m_fd;
#endif
};

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
  public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's bytes. With nGrowBytes 0 the file holds all
    // nBufferSize bytes and cannot grow; otherwise it starts empty and may
    // grow by reallocating the buffer, which must then come from malloc.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach(); // the buffer, now the caller's; the file is empty afterwards

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr) override;

  protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete; // the buffer is ours to free
};
