/*
 * Builds projects in memory or as hand-written byte streams, loads them through CProjectData and
 * checks what arrives, what is rejected and where reading stops. FillSample makes the project that
 * the round-trip, truncation, reload and disk tests store with qnfix::StoreProject, while CRawFile
 * writes streams that need a chosen version, size or count. The stream order relied on is magic,
 * version, two header texts, the scripts when the version is 0x30001, the rows and then the
 * connection entries, each list led by its count. Input that ends early or carries an impossible
 * length surfaces as a CArchiveException, whose cause LoadCause returns as a number.
 */
#include "projectfixture.h"
#include "rawfile.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using qnfix::Bytes;

namespace
{
CGlobalScript* ScriptAt(const CProjectData& project, int i)
{
    return static_cast<CGlobalScript*>(project.m_globalScripts.GetAt(i));
}

// A project with every item kind, texts of the three prefix lengths among them.
void FillSample(CProjectData& project, int rows = 1000)
{
    project.m_header1 = CString('h', 300);
    project.m_header2 = "\xB9\xA4\xB3\xCC"; // 工程 in GBK
    const BYTE blob[5] = {0, 1, 2, 0xFE, 0xFF};
    // 255 characters is the shortest text that needs the three-byte prefix; the 254 in the next
    // script is the longest that fits the one-byte form. The blob starts with a zero byte, so a
    // copy that treated it as text would lose all of it.
    qnfix::AddScript(project, "s1", CString('x', 255), -1, 0, "", blob, sizeof(blob));
    // No blob is passed here, so this script covers the empty blob and the two empty texts, with a
    // negative second number.
    qnfix::AddScript(project, "", "", 42, -7, CString('y', 254));
    for (int i = 0; i < rows; ++i) // rows across 4096-byte buffers
    {
        CString name;
        name.Format("TAG%04d", i);
        t_localtag row = qnfix::MakeRow(name, static_cast<int8_t>(i % 8), "1", "first", "second");
        // The carried fields get non-zero marks so that the byte comparison of whole rows notices
        // if a load or store drops them. The second mark is the low byte of the row index: row 258
        // gets 2.
        row.carried1 = 0x5A;
        row.carried2[44] = static_cast<uint8_t>(i);
        project.m_localTags.Append(&row);
    }
    // The port is 2^32 + 8000, so a path that kept only 32 bits would turn it into 8000.
    project.m_dbConArgs.m_entries[0] = qnfix::MakeEntry("10.0.0.1", "oper", "pw", 0x100001F40ll);
    project.m_dbConArgs.m_entries[1] = qnfix::MakeEntry("10.0.0.2", "oper", "pw", 8001);
    // The entries are written straight into the array, so the count has to be set by hand.
    project.m_dbConArgs.m_count = 2;
}
} // namespace

TEST(ProjectFile, StoreThenLoadGivesBackEveryItem)
{
    CProjectData stored;
    FillSample(stored);
    Bytes bytes = qnfix::StoreProject(stored);

    CProjectData loaded;
    ASSERT_EQ(qnfix::LoadBytes(loaded, bytes, false), CProjectData::loadOk);
    EXPECT_EQ(qnfix::StoreProject(loaded), bytes); // through the archive's buffer too
    // This second load goes into the project that the buffered load has already filled. The counts
    // checked below therefore also show that loading replaces the lists: 2 scripts, not 4.
    ASSERT_EQ(qnfix::LoadBytes(loaded, bytes), CProjectData::loadOk);
    EXPECT_EQ(loaded.m_magic, 0xacbc7755u);
    EXPECT_EQ(loaded.m_version, 0x30001u);
    EXPECT_TRUE(loaded.m_header1 == stored.m_header1);
    EXPECT_TRUE(loaded.m_header2 == stored.m_header2);

    ASSERT_EQ(loaded.m_globalScripts.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const CGlobalScript* a = ScriptAt(stored, i);
        const CGlobalScript* b = ScriptAt(loaded, i);
        EXPECT_TRUE(a->m_text1 == b->m_text1);
        EXPECT_TRUE(a->m_text2 == b->m_text2);
        EXPECT_TRUE(a->m_text3 == b->m_text3);
        EXPECT_EQ(a->m_number1, b->m_number1);
        EXPECT_EQ(a->m_number2, b->m_number2);
        // The sizes must agree before memcmp runs, because the stored size is the length read from
        // both blobs.
        ASSERT_EQ(a->m_blob.m_size, b->m_blob.m_size);
        if (a->m_blob.m_size)
        {
            EXPECT_EQ(memcmp(a->m_blob.m_data, b->m_blob.m_data, static_cast<size_t>(a->m_blob.m_size)), 0);
        }
    }
    // An empty blob comes back as a null pointer, not as an allocation of zero length.
    EXPECT_EQ(ScriptAt(loaded, 1)->m_blob.m_data, nullptr);

    // Whole rows are compared, including bytes no field check would reach. Load clears byte 210 of
    // a row, so equality also depends on MakeRow leaving that byte zero.
    ASSERT_EQ(loaded.m_localTags.GetCount(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(memcmp(loaded.m_localTags.GetAt(i), stored.m_localTags.GetAt(i), sizeof(t_localtag)), 0) << i;

    EXPECT_EQ(loaded.m_dbConArgs.m_count, 2);
    // The comparison spans the whole array, so the slots after the two used ones must match as
    // well.
    EXPECT_EQ(memcmp(loaded.m_dbConArgs.m_entries, stored.m_dbConArgs.m_entries, sizeof(loaded.m_dbConArgs.m_entries)),
              0);
    EXPECT_EQ(loaded.m_dbConArgs.m_reserved, 0);

    // And the bytes of a second store are the same.
    EXPECT_EQ(qnfix::StoreProject(loaded), bytes);
}

TEST(ProjectFile, HeaderTextPrefixes)
{
    struct Case
    {
        int length;
        Bytes prefix;
    };
    // A length up to 254 is one byte. From 255 on, 0xFF marks a 16-bit length that follows with
    // its low byte first: 300 is 0x012C, giving FF 2C 01.
    const Case kCases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
    };
    for (const Case& c : kCases)
    {
        CProjectData project;
        project.m_header1 = CString('t', c.length);
        Bytes bytes = qnfix::StoreProject(project);
        // Stops the test before the indexing below can run past the end. For 300 characters the
        // last index read is 8 + 3 + 300 = 311, so at least 312 bytes are needed.
        ASSERT_GT(bytes.size(), 8 + c.prefix.size() + c.length);
        // The text starts at byte 8, after the four bytes each of magic and version.
        EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 8 + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
        EXPECT_EQ(bytes[8 + c.prefix.size()], 't');
        EXPECT_EQ(bytes[8 + c.prefix.size() + static_cast<size_t>(c.length)], 0x00) << "header 2 is empty";
    }
}

TEST(ProjectFile, VersionsAndMagic)
{
    struct Case
    {
        uint32_t magic;
        uint32_t version;
        int result;
        int scripts; // read when the version is 0x30001
    };
    // 0x30000 is the lowest version accepted, and scripts are read for exactly 0x30001, not for
    // later versions. 0xFFFFFFFF shows that the comparison is unsigned: as a signed number it
    // would be -1 and count as old.
    const Case kCases[] = {
        {0xacbc7755u, 0x30000, CProjectData::loadOk, 0},         {0xacbc7755u, 0x30001, CProjectData::loadOk, 1},
        {0xacbc7755u, 0x30002, CProjectData::loadOk, 0},         {0xacbc7755u, 0xFFFFFFFF, CProjectData::loadOk, 0},
        {0xacbc7755u, 0x2FFFF, CProjectData::loadOldVersion, 0}, {0xacbc7755u, 0, CProjectData::loadOldVersion, 0},
        {0x5577bcacu, 0x30001, CProjectData::loadBadMagic, 0}, // the other byte order
    };
    for (const Case& c : kCases)
    {
        CRawFile raw;
        raw.Header(c.version, c.magic);
        // One script in file order: two texts, the blob size, the blob bytes (none here), two
        // numbers and the third text.
        if (c.version == 0x30001)
            raw.I32(1).Text("a").Text("b").I32(0).I32(3).I32(4).Text("c");
        raw.I32(2); // the row count right after header text 2 otherwise
        t_localtag rows[2] = {qnfix::MakeRow("R1", 2, "1"), qnfix::MakeRow("R2", 3, "2")};
        // The rejected cases get the same complete stream, so their result comes from the header
        // and not from missing data.
        raw.Raw(rows, sizeof(rows)).I32(1);
        t_dbconitem entry = qnfix::MakeEntry("h", "u", "p", 1);
        raw.Raw(&entry, sizeof(entry));

        // A project that already holds a script, a row and an entry.
        CProjectData project;
        qnfix::AddScript(project, "old", "", 0, 0, "");
        t_localtag oldRow = qnfix::MakeRow("OLD", 1, "0");
        project.m_localTags.Append(&oldRow);
        project.m_dbConArgs.m_count = 1;

        ASSERT_EQ(qnfix::LoadBytes(project, raw.Finish()), c.result) << std::hex << c.version;
        // The magic from the file is kept in the project even when it is the reason for the
        // rejection.
        EXPECT_EQ(project.m_magic, c.magic);
        EXPECT_EQ(project.m_globalScripts.GetCount(), c.scripts); // the old script is always gone
        if (c.result == CProjectData::loadOk)
        {
            EXPECT_EQ(project.m_version, c.version);
            ASSERT_EQ(project.m_localTags.GetCount(), 2);
            EXPECT_STREQ(project.m_localTags.GetRow(1)->name, "R2");
            EXPECT_EQ(project.m_dbConArgs.m_count, 1);
            EXPECT_STREQ(project.m_dbConArgs.m_entries[0].host, "h");
        }
        else
        {
            // The table and the arguments are not read.
            ASSERT_EQ(project.m_localTags.GetCount(), 1);
            EXPECT_STREQ(project.m_localTags.GetRow(0)->name, "OLD");
            EXPECT_EQ(project.m_dbConArgs.m_count, 1);
        }
    }
}

TEST(ProjectFile, BlobSizes)
{
    struct Case
    {
        int32_t size;
        int32_t loaded;
    };
    // Sizes from 1 to 0x3fffff are read as they stand. Zero, negative sizes and 0x400000 upwards
    // load as an empty blob, and the load still succeeds.
    const Case kCases[] = {
        {0, 0}, {0x400000, 0}, {-1, 0}, {INT32_MIN, 0}, {1, 1}, {3, 3}, {0x3fffff, 0x3fffff},
    };
    for (const Case& c : kCases)
    {
        CRawFile raw;
        raw.Header(0x30001).I32(1).Text("t1").Text("t2").I32(c.size);
        // Only the bytes the loader will take are written. For 0x400000 that is none, so a loader
        // that tried to read or skip the stated size would run off the end of the stream.
        raw.Fill(0xAB, static_cast<size_t>(c.loaded));
        // The two numbers and the third text finish the script; the last two zeros are the row
        // count and the entry count.
        raw.I32(0x11223344).I32(5).Text("t3").I32(0).I32(0);
        CProjectData project;
        ASSERT_EQ(qnfix::LoadBytes(project, raw.Finish()), CProjectData::loadOk) << c.size;
        ASSERT_EQ(project.m_globalScripts.GetCount(), 1);
        const CGlobalScript* script = ScriptAt(project, 0);
        EXPECT_EQ(script->m_blob.m_size, c.loaded) << c.size;
        EXPECT_EQ(script->m_blob.m_data == nullptr, c.loaded == 0);
        if (c.loaded)
        {
            // The last byte is checked because it shows that the blob was read to its full length.
            EXPECT_EQ(static_cast<const BYTE*>(script->m_blob.m_data)[c.loaded - 1], 0xAB);
        }
        // Out of range, the four bytes after the size are number 1.
        EXPECT_EQ(script->m_number1, 0x11223344) << c.size;
        EXPECT_EQ(script->m_number2, 5);
        EXPECT_STREQ(script->m_text3, "t3");
    }

    // The writer stores an out-of-range blob as the size 0 with no bytes.
    CProjectData project;
    CGlobalScript* script = qnfix::AddScript(project, "", "", 0, 0, "");
    // Only 16 bytes stand behind the stated size, so the writer must judge the size before it
    // touches the data.
    script->m_blob.m_data = malloc(16);
    script->m_blob.m_size = 0x400000; // a size the file cannot carry
    Bytes bytes = qnfix::StoreProject(project);
    CProjectData loaded;
    ASSERT_EQ(qnfix::LoadBytes(loaded, bytes), CProjectData::loadOk);
    EXPECT_EQ(ScriptAt(loaded, 0)->m_blob.m_size, 0);
    // The sum is 37: magic and version 8, two empty headers 2, script count 4, two empty texts 2,
    // blob size 4, two numbers 8, the third text 1, and the row and entry counts 8.
    EXPECT_EQ(bytes.size(), 8u + 2 + 4 + 2 + 4 + 8 + 1 + 8);
}

TEST(ProjectFile, NegativeCountsReadNothing)
{
    for (int which = 0; which < 3; ++which)
    {
        CRawFile raw;
        // One of the three counts is -1 in each round, in the order scripts, rows, entries. The
        // counts after it must still be read from their own places.
        raw.Header(0x30001).I32(which == 0 ? -1 : 0).I32(which == 1 ? -1 : 0).I32(which == 2 ? -1 : 0);
        CProjectData project;
        ASSERT_EQ(qnfix::LoadBytes(project, raw.Finish()), CProjectData::loadOk) << which;
        EXPECT_EQ(project.m_globalScripts.GetCount(), 0);
        EXPECT_EQ(project.m_localTags.GetCount(), 0);
        EXPECT_EQ(project.m_dbConArgs.m_count, 0);
    }
}

TEST(ProjectFile, LoadedRowsHaveByte210ClearedAndTheRestCarried)
{
    t_localtag row;
    // The pattern makes neighbouring bytes differ, so a row read one byte out of place fails. Byte
    // 210 (0xD2) starts as 0xD2 ^ 0xC3 = 0x11, which makes its clearing visible.
    for (size_t i = 0; i < sizeof(row); ++i)
        reinterpret_cast<BYTE*>(&row)[i] = static_cast<BYTE>(i ^ 0xC3);
    CRawFile raw;
    raw.Header(0x30000).I32(1).Raw(&row, sizeof(row)).I32(0);
    CProjectData project;
    ASSERT_EQ(qnfix::LoadBytes(project, raw.Finish()), CProjectData::loadOk);
    ASSERT_EQ(project.m_localTags.GetCount(), 1);
    const BYTE* loaded = static_cast<const BYTE*>(project.m_localTags.GetAt(0));
    EXPECT_EQ(loaded[210], 0);
    for (size_t i = 0; i < sizeof(row); ++i)
    {
        if (i != 210)
        {
            ASSERT_EQ(loaded[i], static_cast<BYTE>(i ^ 0xC3)) << i;
        }
    }
}

TEST(ProjectFile, ConnectionCountAboveEightKeepsTheFirstEightAndStaysInStep)
{
    CRawFile raw;
    // No rows, then ten entries where the project keeps eight. A reader that stopped after the
    // eighth would leave the file position two entries short.
    raw.Header(0x30000).I32(0).I32(10);
    for (int i = 0; i < 10; ++i)
    {
        CString host;
        host.Format("host%d", i);
        t_dbconitem entry = qnfix::MakeEntry(host, "u", "p", 1000 + i);
        raw.Raw(&entry, sizeof(entry));
    }
    Bytes bytes = raw.Finish();
    bytes.push_back(0x77); // a byte after the last entry

    Bytes copy(bytes);
    // The file is opened here instead of through LoadBytes because its position is needed after
    // the load. It works on the memory of the copy without owning it, so the copy has to outlive
    // it.
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CProjectData project;
    ASSERT_EQ(project.Load(&file), CProjectData::loadOk);
    EXPECT_EQ(project.m_dbConArgs.m_count, 8);
    EXPECT_STREQ(project.m_dbConArgs.m_entries[7].host, "host7");
    EXPECT_EQ(project.m_dbConArgs.m_entries[7].port, 1007);
    // All ten entries were read past: the file stands before the extra byte.
    EXPECT_EQ(file.GetPosition(), bytes.size() - 1);
}

TEST(ProjectFile, WideHeaderTextIsReadInTheNarrowCodePage)
{
    CRawFile raw;
    // Header() would write two empty texts, so magic and version are written singly to leave room
    // for the wide text.
    raw.U32(CProjectData::kMagic).U32(0x30000);
    // FF FE FF marks a wide text, 03 counts characters and not bytes, and six bytes of UTF-16
    // follow, low byte first: 5DE5, 7A0B, 0041.
    const BYTE wide[] = {0xFF, 0xFE, 0xFF, 0x03, 0xE5, 0x5D, 0x0B, 0x7A, 'A', 0}; // 工程A
    raw.Raw(wide, sizeof(wide)).Text("n").I32(0).I32(0);
    CProjectData project;
    ASSERT_EQ(qnfix::LoadBytes(project, raw.Finish()), CProjectData::loadOk);
    // The literal is split because a hex escape takes as many hex digits as follow, and "\xCCA"
    // would be read as one escape.
    EXPECT_STREQ(project.m_header1, "\xB9\xA4\xB3\xCC"
                                    "A");
    EXPECT_STREQ(project.m_header2, "n");
}

TEST(ProjectFile, EveryTruncationRaisesEndOfFile)
{
    CProjectData project;
    FillSample(project, 20); // still more than one 4096-byte buffer
    // The first version takes the cuts through the script section as well; the second goes from
    // the headers straight to the rows.
    for (uint32_t version : {0x30001u, 0x30000u})
    {
        Bytes bytes = qnfix::StoreProject(project, version);
        ASSERT_GT(bytes.size(), 4096u);
        // The uncut file must load without an exception, or the failures below would prove nothing
        // about the cuts.
        ASSERT_EQ(LoadCause(bytes), -1);
        // The cuts run from an empty file to one that lacks only its last byte. Each length is
        // loaded twice, so the work grows with the square of the file size, which is why the row
        // count matters here.
        for (size_t n = 0; n < bytes.size(); ++n)
        {
            Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            for (bool direct : {true, false})
            {
                ASSERT_EQ(LoadCause(cut, direct), CArchiveException::endOfFile)
                    << "version " << version << " cut at " << n << (direct ? " direct" : " buffered");
            }
        }
    }
}

TEST(ProjectFile, CraftedLengthsAndCounts)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // Finish closes the archive and copies the bytes out, so the result does not depend on the
    // local builder.
    auto make = [](auto fill) {
        CRawFile raw;
        fill(raw);
        return raw.Finish();
    };
    // In the first case FF, then FF FF, announce a 32-bit length, and FE FF FF FF is 0xFFFFFFFE
    // with its low byte first.
    const Case kCases[] = {
        {"text length 0xFFFFFFFE in a short file",
         make([](CRawFile& r) { r.U32(CProjectData::kMagic).U32(0x30000).Fill(0xFF, 3).Fill(0xFE, 1).Fill(0xFF, 3); }),
         CArchiveException::endOfFile},
        {"64-bit text length out of range", make([](CRawFile& r) {
             // Seven FF bytes use up the 8-, 16- and 32-bit forms, so a 64-bit length follows.
             // 2^32 is refused for its value, hence a generic cause and not the end of the file.
             r.U32(CProjectData::kMagic).U32(0x30000).Fill(0xFF, 7);
             r.ar() << static_cast<ULONGLONG>(0x100000000ull);
         }),
         CArchiveException::genericException},
        {"row count 0x7FFFFFFF and one row", make([](CRawFile& r) { r.Header(0x30000).I32(0x7FFFFFFF).Fill(0, 256); }),
         CArchiveException::endOfFile},
        {"script count 0x7FFFFFFF", make([](CRawFile& r) { r.Header(0x30001).I32(0x7FFFFFFF).Fill(0, 30); }),
         CArchiveException::endOfFile},
        {"entry count 0x7FFFFFFF", make([](CRawFile& r) { r.Header(0x30000).I32(0).I32(0x7FFFFFFF).Fill(0, 100); }),
         CArchiveException::endOfFile},
        {"blob longer than the file",
         make([](CRawFile& r) { r.Header(0x30001).I32(1).Text("").Text("").I32(0x3fffff).Fill(1, 100); }),
         CArchiveException::endOfFile},
    };
    // LoadCause catches archive exceptions only. A loader that reserved memory for 0x7FFFFFFF
    // items up front could fail with a different exception, which would escape from here.
    for (const Case& c : kCases)
        EXPECT_EQ(LoadCause(c.bytes), c.cause) << c.what;
}

TEST(ProjectFile, SecondLoadReplacesScriptsRowsAndArgumentsAndKeepsValues)
{
    CProjectData first;
    FillSample(first);
    CProjectData project;
    ASSERT_EQ(qnfix::LoadBytes(project, qnfix::StoreProject(first)), CProjectData::loadOk);
    project.BuildLocalValues(project.m_localTags);
    const INT_PTR values = project.m_numericValues.GetCount() + project.m_textValues.GetCount();
    // Each of the 1000 rows gives one value, in either the numeric or the text list, so only the
    // sum is fixed.
    ASSERT_EQ(values, 1000);

    CProjectData second;
    qnfix::AddScript(second, "only", "", 1, 2, "");
    t_localtag row = qnfix::MakeRow("ONE", 2, "5");
    second.m_localTags.Append(&row);
    ASSERT_EQ(qnfix::LoadBytes(project, qnfix::StoreProject(second)), CProjectData::loadOk);
    EXPECT_EQ(project.m_globalScripts.GetCount(), 1);
    EXPECT_STREQ(ScriptAt(project, 0)->m_text1, "only");
    EXPECT_EQ(project.m_localTags.GetCount(), 1);
    EXPECT_EQ(project.m_dbConArgs.m_count, 0);
    // The sum is still 1000 although the project now has one row: Load leaves the value lists
    // alone, and they no longer match the table until they are built again.
    EXPECT_EQ(project.m_numericValues.GetCount() + project.m_textValues.GetCount(), values);
}

TEST(ProjectFile, LoadsFromAFileOnDisk)
{
    CProjectData stored;
    FillSample(stored);
    Bytes bytes = qnfix::StoreProject(stored);
    const char* dir = getenv("TMPDIR");
#ifdef _WIN32
    if (!dir)
        dir = getenv("TEMP");
#endif
    CString path;
    path.Format("%s/core_project_test.qnp", dir ? dir : "/tmp");
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        out.Close();
    }
    CFile in(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    CProjectData project;
    // EXPECT is used from here on so that a mismatch does not return early and leave the file open
    // and on the disk.
    EXPECT_EQ(project.Load(&in), CProjectData::loadOk);
    EXPECT_EQ(project.m_localTags.GetCount(), 1000);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    // Windows refuses to remove a file that is still open in this way, so it is closed first.
    in.Close();
    remove(path);
}
