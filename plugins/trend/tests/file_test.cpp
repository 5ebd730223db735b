/*
 * Checks the trend's export file byte by byte: an eight-byte head of magic and length, then the
 * saved configuration. SaveThreePens builds the 832-byte configuration that the tests export,
 * damage or compare, and ReadBytes and WriteBytes go round the code under test to look at the disk
 * directly. CFailingFile stands in for the real file so that an export can break off at a chosen
 * byte or at its close. The files are made in the current folder and removed at the end of each
 * test, and the configuration buffers are freed by hand.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "afxfile.h"
#include "chartconfig.h"
#include "fakehost.h"
#include "trendfile.h"
#include "trendtaglist.h"

namespace
{

// A missing file and an empty one both give an empty vector; Exists tells them apart.
std::vector<unsigned char> ReadBytes(const char* path)
{
    std::vector<unsigned char> bytes;
    FILE* f = fopen(path, "rb");
    if (!f)
        return bytes;
    // An int, so that a byte of 0xFF is not taken for EOF.
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return bytes;
}

void WriteBytes(const char* path, const std::vector<unsigned char>& bytes)
{
    FILE* f = fopen(path, "wb");
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A configuration of three pens, saved as the window saves it.
void SaveThreePens(PlugBuffer* buffer)
{
    // Header and records come to 64 + 3 * 256 = 832 bytes. The caller frees the buffer.
    CTrendTagList list;
    for (const char* name : {"A", "B", "C"})
        list.Add(trendtest::MakeRecord(name));
    ChartHeader header;
    memset(&header, 0, sizeof header);
    header.background = 0xFFFFFF;
    header.grid = 1;
    header.trend.span = 900;
    int size = 0;
    ChartGetConfigSize(list, &size);
    ASSERT_TRUE(PlugBuffer::Reserve(buffer, size + 8));
    ASSERT_EQ(ChartSaveConfig(header, list, buffer), 0);
}

// A file whose writes stop after a number of bytes (a full disk), or whose
// close fails after everything was written.
class CFailingFile : public CFile
{
  public:
    UINT m_nRoom = 0;
    bool m_bFailClose = false;

    void Write(const void* data, UINT count) override
    {
        // A write that exactly uses up the room still succeeds, which is why room 840 lets the
        // whole export through.
        if (count <= m_nRoom)
        {
            m_nRoom -= count;
            CFile::Write(data, count);
            return;
        }
        // The part that fits reaches the disk before the throw, as on a full disk: with 3 bytes of
        // room, a write of 4 leaves 3 behind.
        CFile::Write(data, m_nRoom);
        m_nRoom = 0;
        AfxThrowFileException(CFileException::diskFull, -1, GetFilePath());
    }
    void Close() override
    {
        // The real close comes first, so the handle is released even when the throw follows;
        // Windows would otherwise refuse to delete the file by its path.
        CFile::Close();
        if (m_bFailClose)
            AfxThrowFileException(CFileException::hardIO, -1, GetFilePath());
    }
};

bool Exists(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (f)
        fclose(f);
    return f != nullptr;
}

} // namespace

TEST(TrendFile, ExportWritesMagicLengthAndConfigurationAndImportsBack)
{
    const char* path = "trend_three.zpc";
    PlugBuffer config = {};
    SaveThreePens(&config);
    ASSERT_EQ(TrendExportFile(path, config), TREND_FILE_OK);
    const std::vector<unsigned char> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 840u);
    // Both numbers are little-endian: the magic 0xFA101391, then 0x00000340 = 832, the length of
    // what follows the head.
    const unsigned char head[8] = {0x91, 0x13, 0x10, 0xFA, 0x40, 0x03, 0x00, 0x00};
    EXPECT_EQ(memcmp(bytes.data(), head, 8), 0);
    EXPECT_EQ(memcmp(bytes.data() + 8, config.data, 832), 0);

    PlugBuffer loaded = {};
    ASSERT_EQ(TrendImportFile(path, &loaded), TREND_FILE_OK);
    ASSERT_EQ(loaded.length, 832);
    EXPECT_EQ(memcmp(loaded.data, config.data, 832), 0);
    ChartHeader header;
    PlugTagRecord records[CHART_MAX_TAGS];
    EXPECT_EQ(ChartParseConfig(loaded.data, loaded.length, &header, records, CHART_MAX_TAGS), 3);
    EXPECT_STREQ(records[2].name, "C");
    PlugBuffer::Free(&loaded);

    // Exporting again truncates the old file.
    PlugBuffer small = {};
    // The header alone, without pens, makes a file of 8 + 64 = 72 bytes. Had the old content not
    // been cut off, the size would still be 840.
    ASSERT_TRUE(PlugBuffer::Reserve(&small, 72));
    memcpy(small.data, config.data, 64);
    small.length = 64;
    ASSERT_EQ(TrendExportFile(path, small), TREND_FILE_OK);
    EXPECT_EQ(ReadBytes(path).size(), 72u);
    PlugBuffer::Free(&small);
    PlugBuffer::Free(&config);
    remove(path);
}

TEST(TrendFile, AnExportThatFailsPartWayLeavesNoFile)
{
    PlugBuffer config = {};
    SaveThreePens(&config);
    ASSERT_EQ(config.length, 832);
    const struct
    {
        const char* label;
        UINT room; // bytes that reach the file
        bool failClose;
        int result;
        size_t size; // what is left on disk, when something is
    } kCases[] = {
        {"nothing written", 0, false, TREND_FILE_NOWRITE, 0},
        {"within the magic", 3, false, TREND_FILE_NOWRITE, 0},
        {"the head only", 8, false, TREND_FILE_NOWRITE, 0},
        {"part of the configuration", 8 + 500, false, TREND_FILE_NOWRITE, 0},
        {"all but the close", 840, true, TREND_FILE_NOWRITE, 0},
        {"all of it", 840, false, TREND_FILE_OK, 840},
    };
    const char* path = "trend_partial.zpc";
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CFailingFile file;
        file.m_nRoom = c.room;
        file.m_bFailClose = c.failClose;
        // The test opens the file itself so that the failing class can be handed in;
        // TrendWriteExport must close it on success and on failure alike.
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        EXPECT_EQ(TrendWriteExport(file, path, config), c.result);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(Exists(path), c.size > 0);
        if (c.size > 0)
        {
            EXPECT_EQ(ReadBytes(path).size(), c.size);
        }
        remove(path);
    }
    PlugBuffer::Free(&config);
}

TEST(TrendFile, RefusalsAndNames)
{
    PlugBuffer config = {};
    SaveThreePens(&config);
    ASSERT_EQ(TrendExportFile("trend_good.zpc", config), TREND_FILE_OK);
    std::vector<unsigned char> good = ReadBytes("trend_good.zpc");
    ASSERT_EQ(good.size(), 840u);

    struct Case
    {
        const char* label;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    std::vector<unsigned char> b = good;
    b[0] = 0x92, b[1] = 0x14; // the bar chart's magic
    cases.push_back({"other magic", b});
    b = good;
    // One byte less than the 64-byte header; the two upper length bytes are zero already.
    b[4] = 63, b[5] = 0;
    cases.push_back({"L 63", b});
    b = good;
    // 0x2041 is 64 + 32 * 256 + 1, one byte more than a header with 32 records.
    b[4] = 0x41, b[5] = 0x20; // 8257
    cases.push_back({"L 8257", b});
    b = good;
    // The head still promises 832 bytes, but only 831 follow it.
    b.resize(839);
    cases.push_back({"short", b});
    cases.push_back({"empty", {}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes("trend_bad.zpc", c.bytes);
        PlugBuffer loaded = {};
        EXPECT_EQ(TrendImportFile("trend_bad.zpc", &loaded), TREND_FILE_REFUSED);
        EXPECT_EQ(loaded.length, 0);
        PlugBuffer::Free(&loaded);
    }
    PlugBuffer loaded = {};
    EXPECT_EQ(TrendImportFile("trend_missing.zpc", &loaded), TREND_FILE_NOOPEN);
    // A file that cannot be created: its folder does not exist.
    EXPECT_EQ(TrendExportFile("no_such_folder/x.zpc", config), TREND_FILE_NOCREATE);
    PlugBuffer::Free(&config);
    remove("trend_good.zpc");
    remove("trend_bad.zpc");

    // The ending must be exactly .zpc in small letters, occur once and have a name before it; a
    // folder with non-ASCII characters is no obstacle.
    const struct
    {
        const char* path;
        bool ok;
    } kNames[] = {{"a.zpc", true},      {"C:\\趋势\\t.zpc", true}, {".zpc", false}, {"a.ZPC", false},
                  {"a.zpc.zpc", false}, {"a.zpcx", false},         {"a", false},    {"", false}};
    for (const auto& c : kNames)
        EXPECT_EQ(TrendIsFileName(c.path), c.ok) << c.path;
    EXPECT_FALSE(TrendIsFileName(nullptr));
}
