// The chart configuration file: bytes as written, the round trip through a
// file on disk, and what the reader refuses.
#include "chartfile.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <vector>

#include "chartconfig.h"

namespace
{

// The factor 7 shares no divisor with 256, so the values 1, 8, 15 and so on run through all 256
// byte values before they repeat. Bytes moved by less than 256 places therefore show up in a
// comparison.
std::vector<uint8_t> Block(int length)
{
    std::vector<uint8_t> b(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

// Runs the writer on a memory file and returns exactly the bytes it produced. The block is taken
// by value because the buffer needs a writable char pointer into it, and that pointer must stay
// good until the write is done.
std::vector<uint8_t> Written(uint32_t magic, std::vector<uint8_t> block)
{
    PlugBuffer config = {static_cast<int32_t>(block.size()), static_cast<int32_t>(block.size()), 0,
                         reinterpret_cast<char*>(block.data())};
    CMemFile file;
    EXPECT_EQ(CHART_FILE_OK, ChartWriteConfigFile(file, magic, config));
    // The length must be read before Detach, which hands the memory to the caller and leaves the
    // file empty. From then on the bytes are this function's to free.
    const UINT n = static_cast<UINT>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<uint8_t> out(bytes, bytes + n);
    free(bytes);
    return out;
}

// The memory file reads straight from the by-value copy, which lives until the return. What the
// reader puts into the buffer is left to the caller, who must pass it to PlugBuffer::Free.
int ReadBack(std::vector<uint8_t> bytes, uint32_t magic, PlugBuffer* buffer)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    return ChartReadConfigFile(file, magic, buffer);
}

// The length field and the real number of data bytes are set apart from each other, so the header
// can lie: a length of 320 with 319 bytes makes a file that is one byte short.
std::vector<uint8_t> WithLength(uint32_t magic, uint32_t length, size_t dataBytes)
{
    // Shifting puts the low byte first whatever the machine's byte order: a length of 320, 0x0140,
    // becomes 0x40, 0x01, 0, 0.
    std::vector<uint8_t> f = {static_cast<uint8_t>(magic),        static_cast<uint8_t>(magic >> 8),
                              static_cast<uint8_t>(magic >> 16),  static_cast<uint8_t>(magic >> 24),
                              static_cast<uint8_t>(length),       static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    f.resize(8 + dataBytes, 0x42);
    return f;
}

} // namespace

TEST(ChartFile, StartsWithTheMagicAndTheLengthLittleEndian)
{
    struct Case
    {
        uint32_t magic;
        uint8_t first[4];
    };
    const Case kCases[] = {
        {CHART_MAGIC_TREND, {0x91, 0x13, 0x10, 0xFA}},
        {CHART_MAGIC_BAR, {0x92, 0x14, 0x10, 0xFA}},
        {CHART_MAGIC_PIE, {0x93, 0x15, 0x10, 0xFA}},
    };
    for (const Case& c : kCases)
    {
        // A header of 64 bytes and three records of 256 make 832 bytes, 0x0340, which is why the
        // expected length field starts with 0x40, 0x03.
        const std::vector<uint8_t> block = Block(64 + 3 * 256);
        const std::vector<uint8_t> f = Written(c.magic, block);
        ASSERT_EQ(8u + 832u, f.size());
        EXPECT_EQ(0, memcmp(c.first, f.data(), 4)) << std::hex << c.magic;
        const uint8_t length[4] = {0x40, 0x03, 0, 0}; // 832
        EXPECT_EQ(0, memcmp(length, f.data() + 4, 4));
        EXPECT_EQ(0, memcmp(block.data(), f.data() + 8, block.size()));
    }
}

TEST(ChartFile, ReadsBackWhatWasWrittenThroughADiskFile)
{
    const std::string path = ::testing::TempDir() + "chartfile_test.zbr";
    // 64 + 32 * 256 = 8256 is the greatest length the reader accepts, so this round trip also
    // covers the upper bound.
    const std::vector<uint8_t> block = Block(8256);
    PlugBuffer config = {8256, 8256, 0, reinterpret_cast<char*>(const_cast<uint8_t*>(block.data()))};
    {
        // The inner scope ends the writing file before the same path is opened for reading; its
        // destructor closes it.
        CFile out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        EXPECT_EQ(CHART_FILE_OK, ChartWriteConfigFile(out, CHART_MAGIC_BAR, config));
    }
    CFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(8u + 8256u, in.GetLength());
    PlugBuffer buffer = {};
    ASSERT_EQ(CHART_FILE_OK, ChartReadConfigFile(in, CHART_MAGIC_BAR, &buffer));
    EXPECT_EQ(8256, buffer.length);
    // The capacity is 8 bytes more than the data, 8264 here, which equals the size of the whole
    // file with its magic and length.
    EXPECT_EQ(8256 + 8, buffer.capacity);
    EXPECT_EQ(0, memcmp(block.data(), buffer.data, 8256));
    PlugBuffer::Free(&buffer);
    // Closed before the removal, because Windows does not delete a file that is still open in this
    // way.
    in.Close();
    remove(path.c_str());
}

TEST(ChartFile, ReaderRefusesWhatIsNotAWholeConfigurationOfItsChart)
{
    const uint32_t T = CHART_MAGIC_TREND;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        int length;
    };
    // The good file is 8 + 320 bytes. The copy with one more byte must give the same 320, so the
    // length field decides where the data ends, not the end of the file.
    std::vector<uint8_t> trendFile = Written(T, Block(64 + 256));
    std::vector<uint8_t> longer = trendFile;
    longer.push_back(0x99);
    // Lengths from 64 to 8256 are accepted, with no demand for whole records: 164 passes, while 63
    // and 8257 fail. The refused lengths come with at least as much data as they claim, except
    // 0xFFFFFFFF, where 16 bytes follow and the result must still be a bad length, not a short
    // file.
    const Case kCases[] = {
        {"whole", trendFile, CHART_FILE_OK, 320},
        {"bytes behind the configuration", longer, CHART_FILE_OK, 320},
        {"header only", WithLength(T, 64, 64), CHART_FILE_OK, 64},
        {"32 records", WithLength(T, 8256, 8256), CHART_FILE_OK, 8256},
        {"a record's part", WithLength(T, 64 + 100, 164), CHART_FILE_OK, 164},
        {"bar magic", Written(CHART_MAGIC_BAR, Block(64)), CHART_FILE_BADMAGIC, 0},
        {"pie magic", Written(CHART_MAGIC_PIE, Block(64)), CHART_FILE_BADMAGIC, 0},
        {"L 63", WithLength(T, 63, 63), CHART_FILE_BADLENGTH, 0},
        {"L 0", WithLength(T, 0, 0), CHART_FILE_BADLENGTH, 0},
        {"L 8257", WithLength(T, 8257, 8257), CHART_FILE_BADLENGTH, 0},
        {"L 8512", WithLength(T, 8512, 8512), CHART_FILE_BADLENGTH, 0},
        {"L 0xFFFFFFFF", WithLength(T, 0xFFFFFFFFu, 16), CHART_FILE_BADLENGTH, 0},
        {"empty", {}, CHART_FILE_SHORT, 0},
        {"cut in the magic", {0x91, 0x13, 0x10}, CHART_FILE_SHORT, 0},
        {"cut in the length", {0x91, 0x13, 0x10, 0xFA, 0x40, 0x01}, CHART_FILE_SHORT, 0},
        {"cut after the length", WithLength(T, 320, 0), CHART_FILE_SHORT, 0},
        {"cut in the data", WithLength(T, 320, 319), CHART_FILE_SHORT, 0},
    };
    for (const Case& c : kCases)
    {
        // A zeroed buffer for each case makes the null check below meaningful and lets Free run
        // after every result.
        PlugBuffer buffer = {};
        EXPECT_EQ(c.result, ReadBack(c.bytes, T, &buffer)) << c.what;
        EXPECT_EQ(c.length, buffer.length) << c.what;
        // A short file is left out here: the test asks only for length 0 then and says nothing of
        // the data pointer.
        if (c.result == CHART_FILE_BADMAGIC || c.result == CHART_FILE_BADLENGTH)
        {
            EXPECT_EQ(nullptr, buffer.data) << c.what << ": nothing allocated";
        }
        if (c.result == CHART_FILE_OK)
        {
            EXPECT_EQ(0, memcmp(c.bytes.data() + 8, buffer.data, static_cast<size_t>(c.length))) << c.what;
        }
        PlugBuffer::Free(&buffer);
    }
}

namespace
{

// A file whose reads fail after some bytes, as a disk error would.
class CFailingFile : public CMemFile
{
  public:
    CFailingFile(BYTE* bytes, UINT size, UINT failAt) : CMemFile(bytes, size), m_failAt(failAt)
    {
    }
    UINT Read(void* lpBuf, UINT nCount) override
    {
        // The test comes before the read, and a read that ends exactly at m_failAt still succeeds.
        // With 8 the header gets through and the first data byte fails.
        if (GetPosition() + nCount > m_failAt)
            AfxThrowFileException(CFileException::hardIO);
        return CMemFile::Read(lpBuf, nCount);
    }
    // Fails on the first call whatever the size, so m_failAt plays no part in writing.
    void Write(const void*, UINT) override
    {
        AfxThrowFileException(CFileException::diskFull);
    }

  private:
    UINT m_failAt;
};

} // namespace

TEST(ChartFile, FileErrorsAreCaughtAndReported)
{
    std::vector<uint8_t> bytes = WithLength(CHART_MAGIC_TREND, 64, 64);
    // The four offsets put the error at the very start, behind the magic, behind the length and in
    // the middle of the 64 data bytes. Each must come back as a result code, not as an exception.
    for (UINT failAt : {0u, 4u, 8u, 40u})
    {
        CFailingFile file(bytes.data(), static_cast<UINT>(bytes.size()), failAt);
        PlugBuffer buffer = {};
        EXPECT_EQ(CHART_FILE_ERROR, ChartReadConfigFile(file, CHART_MAGIC_TREND, &buffer)) << failAt;
        EXPECT_EQ(0, buffer.length);
        PlugBuffer::Free(&buffer);
    }
    CFailingFile file(bytes.data(), static_cast<UINT>(bytes.size()), 0);
    char data[64] = {};
    PlugBuffer config = {64, 64, 0, data};
    EXPECT_EQ(CHART_FILE_ERROR, ChartWriteConfigFile(file, CHART_MAGIC_TREND, config));
}
