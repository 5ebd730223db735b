// Hand-made archive bytes for the cases that the store side never writes.
#pragma once

#include "projectfixture.h"

#include <gtest/gtest.h>

#include <string.h>

// The writing calls append in call order and return the object, so a stream reads as one chain.
// Nothing checks that the result is a valid project.
class CRawFile
{
  public:
    CRawFile() : m_ar(new CArchive(&m_file, CArchive::store))
    {
    }
    ~CRawFile()
    {
        // The archive goes first, while m_file, which it writes to, is still alive.
        delete m_ar;
    }
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    CArchive& ar()
    {
        return *m_ar;
    }
    CRawFile& U32(uint32_t v)
    {
        *m_ar << v;
        return *this;
    }
    CRawFile& I32(int32_t v)
    {
        *m_ar << v;
        return *this;
    }
    CRawFile& Text(const char* s)
    {
        *m_ar << CString(s);
        return *this;
    }
    CRawFile& Raw(const void* p, size_t n)
    {
        // Only the bytes are written, with no length or count before them; the caller adds those
        // with I32.
        m_ar->Write(p, static_cast<UINT>(n));
        return *this;
    }
    CRawFile& Fill(BYTE b, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            *m_ar << b;
        return *this;
    }
    // Magic, version and two empty header texts.
    CRawFile& Header(uint32_t version, uint32_t magic = CProjectData::kMagic)
    {
        return U32(magic).U32(version).Text("").Text("");
    }

    qnfix::Bytes Finish()
    {
        // Closing flushes the archive's buffer into the file, so the length is complete only
        // afterwards. Nothing can be written once Finish has run.
        m_ar->Close();
        qnfix::Bytes out(static_cast<size_t>(m_file.GetLength()));
        // Writing left the position at the end, where a read would return nothing.
        m_file.SeekToBegin();
        if (!out.empty())
            m_file.Read(out.data(), static_cast<UINT>(out.size()));
        return out;
    }

  private:
    CMemFile m_file;
    CArchive* m_ar;
};

// The cause of the archive exception that Load raises, or -1 for none.
inline int LoadCause(CProjectData& project, const qnfix::Bytes& bytes, bool direct = true)
{
    try
    {
        // The result is dropped, so a file rejected for its magic or version also gives -1.
        qnfix::LoadBytes(project, bytes, direct);
    }
    catch (CArchiveException* e)
    {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

inline int LoadCause(const qnfix::Bytes& bytes, bool direct = true)
{
    CProjectData project;
    return LoadCause(project, bytes, direct);
}
