// CArchive: the class library's binary serialisation through a buffer over
// a CFile. Integers are written little-endian in their own width; strings in
// the length-prefixed form of CString. Reading past the end of the file
// raises CArchiveException::endOfFile. A loading archive over a file that
// offers its memory (CMemFile) reads from that memory without a copy.
#pragma once

#include "afxexcept.h"
#include "afxfile.h"
#include "afxstr.h"

#include <string.h>

class CArchive
{
  public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive(); // a storing archive still open is flushed; errors are dropped
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const
    {
        return (m_nMode & load) != 0;
    }
    BOOL IsStoring() const
    {
        return (m_nMode & load) == 0;
    }
    BOOL IsBufferEmpty() const
    {
        return m_lpBufCur == m_lpBufMax;
    }
    CFile* GetFile() const
    {
        return m_pFile;
    }

    // Raw bytes: Read gives fewer than nMax only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    void Flush();
    void Close(); // a loading archive gives its unread bytes back to the file
    void Abort(); // closes without flushing

    CArchive& operator<<(bool b)
    {
        return WriteValue(static_cast<BYTE>(b ? 1 : 0));
    }
    CArchive& operator<<(char ch)
    {
        return WriteValue(ch);
    }
    CArchive& operator<<(signed char ch)
    {
        return WriteValue(ch);
    }
    CArchive& operator<<(unsigned char by)
    {
        return WriteValue(by);
    }
    CArchive& operator<<(short w)
    {
        return WriteValue(w);
    }
    CArchive& operator<<(unsigned short w)
    {
        return WriteValue(w);
    }
    CArchive& operator<<(int i)
    {
        return WriteValue(i);
    }
    CArchive& operator<<(unsigned int u)
    {
        return WriteValue(u);
    }
    CArchive& operator<<(long l)
    {
        return WriteValue(l);
    }
    CArchive& operator<<(unsigned long l)
    {
        return WriteValue(l);
    }
    CArchive& operator<<(long long ll)
    {
        return WriteValue(ll);
    }
    CArchive& operator<<(unsigned long long ull)
    {
        return WriteValue(ull);
    }
    CArchive& operator<<(float f)
    {
        return WriteValue(f);
    }
    CArchive& operator<<(double d)
    {
        return WriteValue(d);
    }
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(bool& b)
    {
        BYTE by = 0;
        ReadValue(by);
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(char& ch)
    {
        return ReadValue(ch);
    }
    CArchive& operator>>(signed char& ch)
    {
        return ReadValue(ch);
    }
    CArchive& operator>>(unsigned char& by)
    {
        return ReadValue(by);
    }
    CArchive& operator>>(short& w)
    {
        return ReadValue(w);
    }
    CArchive& operator>>(unsigned short& w)
    {
        return ReadValue(w);
    }
    CArchive& operator>>(int& i)
    {
        return ReadValue(i);
    }
    CArchive& operator>>(unsigned int& u)
    {
        return ReadValue(u);
    }
    CArchive& operator>>(long& l)
    {
        return ReadValue(l);
    }
    CArchive& operator>>(unsigned long& l)
    {
        return ReadValue(l);
    }
    CArchive& operator>>(long long& ll)
    {
        return ReadValue(ll);
    }
    CArchive& operator>>(unsigned long long& ull)
    {
        return ReadValue(ull);
    }
    CArchive& operator>>(float& f)
    {
        return ReadValue(f);
    }
    CArchive& operator>>(double& d)
    {
        return ReadValue(d);
    }
    CArchive& operator>>(CString& str);

    // Needs nBytesNeeded unread bytes in the buffer, or raises endOfFile.
    void FillBuffer(UINT nBytesNeeded);

  private:
    // Both targets are little-endian, so a value's bytes are its file form.
    template <class T> CArchive& WriteValue(T v)
    {
        if (IsLoading())
            AfxThrowArchiveException(CArchiveException::readOnly);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
            Flush();
        memcpy(m_lpBufCur, &v, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class T> CArchive& ReadValue(T& v)
    {
        if (IsStoring())
            AfxThrowArchiveException(CArchiveException::writeOnly);
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
            FillBuffer(static_cast<UINT>(sizeof(T)));
        memcpy(&v, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    ULONGLONG ReadStringLength(int& nCharSize);
    UINT NextWindow(UINT nWant);
    ULONGLONG BytesLeft() const;
    void CheckLoading() const;
    void CheckStoring() const;

    CFile* m_pFile;
    UINT m_nMode;
    int m_nBufSize;
    BOOL m_bUserBuf;
    BOOL m_bDirect; // loading straight from the file's memory: the buffer is a window into it
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
};
