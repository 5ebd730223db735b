/*
 * Exercises disk files and memory files through the same read, write, seek and length calls, and
 * checks the failures they report. Disk tests get their path from one helper, so each test passes
 * its own name and clears that file itself. Failures arrive as exception pointers; a handler
 * copies the cause out, then ends the object with Delete.
 */
#include "afx.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{
CString TempPath(const char* name)
{
    // TMPDIR wins, then TEMP on Windows, then /tmp. With neither variable set, "rw.bin" becomes
    // /tmp/afx_file_test_rw.bin.
    const char* dir = getenv("TMPDIR");
#ifdef _WIN32
    if (!dir)
        dir = getenv("TEMP");
#endif
    CString s;
    s.Format("%s/afx_file_test_%s", dir ? dir : "/tmp", name);
    return s;
}
} // namespace

TEST(CFile, WriteReadSeekLength)
{
    CString path = TempPath("rw.bin");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetLength(), 10u);
        file.Close();
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary));
    EXPECT_EQ(file.GetLength(), 10u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "0123");
    // Two bytes before the end of ten is offset 8, so the next read finds only "89".
    EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
    EXPECT_EQ(file.Read(buf, 16), 2u); // short at the end
    EXPECT_EQ(memcmp(buf, "89", 2), 0);
    EXPECT_EQ(file.Read(buf, 16), 0u);
    EXPECT_EQ(file.Seek(3, CFile::begin), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    file.Close();
    remove(path);
}

TEST(CFile, MissingFileFailsOpenAndRaisesFromTheConstructor)
{
    CString path = TempPath("does_not_exist.bin");
    // A file left behind by an earlier run would let the open succeed. The result is ignored
    // because the file is normally absent.
    remove(path);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_STREQ(error.m_strFileName, path);

    // Stays -1 when nothing is thrown, which makes the final comparison fail.
    int cause = -1;
    try
    {
        CFile missing(path, CFile::modeRead);
    }
    catch (CFileException* e)
    {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(CMemFile, GrowsAndReadsBack)
{
    CMemFile file(16);
    for (int i = 0; i < 1000; ++i)
        file.Write(&i, sizeof(i));
    EXPECT_EQ(file.GetLength(), 4000u);
    // Four bytes per int put value 100 at offset 400.
    file.Seek(400, CFile::begin);
    int v = 0;
    EXPECT_EQ(file.Read(&v, sizeof(v)), sizeof(v));
    EXPECT_EQ(v, 100);
    file.Seek(4010, CFile::begin); // past the end: the gap reads as zeros
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 4011u);
    // Bytes 4005 to 4009 lie in the gap, and the sixth byte read is the z at 4010.
    file.Seek(4005, CFile::begin);
    char gap[6];
    EXPECT_EQ(file.Read(gap, 6), 6u);
    EXPECT_EQ(memcmp(gap, "\0\0\0\0\0z", 6), 0);

    int cause = -1;
    try
    {
        file.Seek(-1, CFile::begin);
    }
    catch (CFileException* e)
    {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);

    BYTE* p = file.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(file.GetLength(), 0u);
    free(p); // detached bytes are the caller's
}

TEST(CMemFile, AttachedBufferHoldsTheBytesAndCannotGrow)
{
    BYTE bytes[6] = {'d', 'o', 'w', 'n', 'e', 'd'};
    CMemFile file(bytes, sizeof(bytes));
    EXPECT_EQ(file.GetLength(), 6u);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 6u);
    EXPECT_STREQ(buf, "downed");

    file.Seek(0, CFile::begin);
    file.Write("u", 1); // within the buffer: written in place
    EXPECT_EQ(bytes[0], 'u');
    // Position 6 is the end of the six-byte buffer, so even one more byte would need growth.
    file.Seek(0, CFile::end);
    bool raised = false;
    try
    {
        file.Write("x", 1);
    }
    catch (CMemoryException* e)
    {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Detach(), bytes); // the caller's buffer is never freed by the file
}
