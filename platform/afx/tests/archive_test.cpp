/*
 * Checks the bytes that CArchive writes and the values it loads back. Store runs a lambda on a
 * storing archive over a memory file and returns the bytes, and LoadFixture opens a loading
 * archive over such bytes or over hand-written ones. The CArchiveLoad cases run once with the file
 * lending its memory and once through the archive's own buffer. ArchiveCause turns a thrown
 * archive exception into a number, so that failures can be compared like values.
 */
#include "afx.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<BYTE> Bytes;

Bytes MemBytes(CMemFile& file)
{
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    // An empty vector may return a null data pointer, so the read is skipped for an empty file.
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

template <class Fn> Bytes Store(Fn fn)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        // Stored values may still wait in the archive's buffer, so it is closed before the file's
        // bytes are collected.
        ar.Close();
    }
    return MemBytes(file);
}

// A memory file that does not offer its memory: the archive then reads it
// through its own buffer, as it reads a file on disk.
class CBufferedMemFile : public CMemFile
{
  public:
    CBufferedMemFile(BYTE* p, UINT n, bool direct) : CMemFile(p, n), m_direct(direct)
    {
    }
    UINT GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) override
    {
        // Only the answer to bufferCheck differs; the base class would return bufferDirect.
        // Ordinary reads still reach the same bytes.
        if (!m_direct && nCommand == bufferCheck)
            return 0;
        return CMemFile::GetBufferPtr(nCommand, nCount, ppBufStart, ppBufMax);
    }

  private:
    bool m_direct;
};

// A loading archive over a copy of the bytes; the file outlives the archive.
struct LoadFixture
{
    LoadFixture(bool direct, const Bytes& bytes)
        : data(bytes), file(data.empty() ? nullptr : data.data(), static_cast<UINT>(data.size()), direct),
          ar(&file, CArchive::load)
    {
    }
    // Members are built in this order, and the order matters: file points into data, and ar points
    // at file. Destruction runs backwards, so the archive goes before the memory it reads.
    Bytes data;
    CBufferedMemFile file;
    CArchive ar;
};

// Every loading case runs both ways: from the file's memory and buffered.
class CArchiveLoad : public ::testing::TestWithParam<bool>
{
};
INSTANTIATE_TEST_SUITE_P(FileKinds, CArchiveLoad, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Direct" : "Buffered");
                         });

int CauseOf(CArchiveException* e)
{
    // The cause is copied out first, because Delete may free the exception.
    int cause = e->m_cause;
    e->Delete();
    return cause;
}

template <class Fn> int ArchiveCause(Fn fn)
{
    try
    {
        fn();
    }
    catch (CArchiveException* e)
    {
        return CauseOf(e);
    }
    // -1 stands for "nothing was thrown". An exception of another type passes through and fails
    // the test.
    return -1;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Repeat(BYTE b, size_t n)
{
    return Bytes(n, b);
}
} // namespace

TEST_P(CArchiveLoad, IntegersAreLittleEndianInTheirOwnWidth)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(0x81) << static_cast<WORD>(0x1234) << static_cast<DWORD>(0xacbc7755u)
           << static_cast<LONG>(-2) << static_cast<LONGLONG>(-3) << static_cast<ULONGLONG>(0x0102030405060708ull)
           << 1.5f << static_cast<char>('A') << static_cast<short>(-1) << true;
    });
    // The DWORD 0xacbc7755 becomes 55 77 bc ac, and 1.5f, which is 0x3fc00000, becomes 00 00 c0
    // 3f. The ten values take 35 bytes with no padding between them.
    const Bytes expected = {0x81, 0x34, 0x12, 0x55, 0x77, 0xbc, 0xac, 0xfe, 0xff, 0xff, 0xff, 0xfd,
                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x08, 0x07, 0x06, 0x05, 0x04,
                            0x03, 0x02, 0x01, 0x00, 0x00, 0xc0, 0x3f, 'A',  0xff, 0xff, 0x01};
    EXPECT_EQ(bytes, expected);

    LoadFixture f(GetParam(), bytes);
    BYTE b;
    WORD w;
    DWORD dw;
    LONG l;
    LONGLONG ll;
    ULONGLONG ull;
    float fl;
    char ch;
    short sh;
    bool flag;
    f.ar >> b >> w >> dw >> l >> ll >> ull >> fl >> ch >> sh >> flag;
    EXPECT_EQ(b, 0x81);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(dw, 0xacbc7755u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ll, -3);
    EXPECT_EQ(ull, 0x0102030405060708ull);
    EXPECT_EQ(fl, 1.5f);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(sh, -1);
    EXPECT_TRUE(flag);
    // The 35 bytes are used up, so one more typed read must throw.
    EXPECT_EQ(ArchiveCause([&] { f.ar >> b; }), CArchiveException::endOfFile);
}

TEST_P(CArchiveLoad, ValuesAcrossBufferBoundariesAndLargeRawBlocks)
{
    // Odd sizes put values across the edges of the 4096-byte buffer.
    Bytes raw(10000);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so a block
    // shifted by a few bytes does not compare equal.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<BYTE>(i * 7);
    Bytes bytes = Store([&](CArchive& ar) {
        // Each record takes 5 bytes. Record 1638 starts at byte 8190, so its DWORD covers bytes
        // 8191 to 8194 and crosses offset 8192.
        for (int i = 0; i < 3000; ++i)
            ar << static_cast<BYTE>(i) << static_cast<DWORD>(i * 100003u);
        ar.Write(raw.data(), static_cast<UINT>(raw.size()));
        ar << static_cast<WORD>(0xBEEF);
    });
    ASSERT_EQ(bytes.size(), 3000u * 5 + raw.size() + 2);

    LoadFixture f(GetParam(), bytes);
    for (int i = 0; i < 3000; ++i)
    {
        BYTE b;
        DWORD dw;
        f.ar >> b >> dw;
        ASSERT_EQ(b, static_cast<BYTE>(i));
        ASSERT_EQ(dw, static_cast<DWORD>(i * 100003u));
    }
    Bytes back(raw.size());
    EXPECT_EQ(f.ar.Read(back.data(), static_cast<UINT>(back.size())), raw.size());
    EXPECT_EQ(back, raw);
    WORD w;
    f.ar >> w;
    EXPECT_EQ(w, 0xBEEF);
    BYTE extra[4];
    EXPECT_EQ(f.ar.Read(extra, 4), 0u); // raw reads end short, without an exception
}

TEST_P(CArchiveLoad, NarrowTextPrefixes)
{
    struct Case
    {
        int length;
        Bytes prefix;
    };
    // Length 255 needs the 16-bit form, because a first byte of 0xFF announces a longer prefix.
    // Length 0xFFFE would read FF FE FF there, which is the mark for wide text, so it moves on to
    // the 32-bit form. 70000 is 0x11170, stored as 70 11 01 00.
    const Case kCases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : kCases)
    {
        CString text('q', c.length);
        Bytes bytes = Store([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes, Concat({c.prefix, Repeat('q', static_cast<size_t>(c.length))})) << c.length;

        LoadFixture f(GetParam(), bytes);
        // The old text shows that loading replaces the contents, also when the new length is 0.
        CString back("old");
        f.ar >> back;
        EXPECT_EQ(back.GetLength(), c.length);
        EXPECT_TRUE(back == text) << c.length;
    }

    // The 64-bit form is read as well.
    LoadFixture f(GetParam(),
                  Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0}, {'a', 'b', 'c'}}));
    CString s;
    f.ar >> s;
    EXPECT_STREQ(s, "abc");
}

TEST_P(CArchiveLoad, WideTextsAreReadIntoTheNarrowCodePage)
{
    struct Case
    {
        Bytes bytes;
        const char* narrow;
    };
    // The mark FF FE FF comes first, then a length prefix of the same form as for narrow text.
    // Each unit has its low byte first, so 4B 6D is U+6D4B.
    const Case kCases[] = {
        {{0xFF, 0xFE, 0xFF, 0x02, 'O', 0, 'K', 0}, "OK"},
        {{0xFF, 0xFE, 0xFF, 0x00}, ""},
        // 测试 (U+6D4B U+8BD5) is GBK B2 E2 CA D4
        {{0xFF, 0xFE, 0xFF, 0x02, 0x4B, 0x6D, 0xD5, 0x8B}, "\xB2\xE2\xCA\xD4"},
        // a character GBK lacks (U+1F600, a surrogate pair) becomes a '?' per unit
        {{0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE}, "a??"},
        // a long prefix counts UTF-16 units
        {Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01},
                 [] {
                     Bytes b;
                     for (int i = 0; i < 300; ++i)
                     {
                         b.push_back('w');
                         b.push_back(0);
                     }
                     return b;
                 }()}),
         nullptr},
    };
    for (const Case& c : kCases)
    {
        LoadFixture f(GetParam(), c.bytes);
        CString s;
        f.ar >> s;
        // A null narrow text selects the comparison with 300 letters, which belongs to the case
        // with the long prefix.
        if (c.narrow)
            EXPECT_STREQ(s, c.narrow);
        else
            EXPECT_TRUE(s == CString('w', 300));
        BYTE b;
        EXPECT_EQ(ArchiveCause([&] { f.ar >> b; }), CArchiveException::endOfFile); // all consumed
    }
}

TEST_P(CArchiveLoad, TextFailures)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // In the cut wide case two units need four bytes and only three follow. The 32-bit case claims
    // 0x7F000000 characters with one byte behind it. The 64-bit length is 0x80000000, one more
    // than a 32-bit int can hold.
    const Case kCases[] = {
        {"no prefix", {}, CArchiveException::endOfFile},
        {"cut prefix", {0xFF, 0x2C}, CArchiveException::endOfFile},
        {"cut characters", {0x05, 'a', 'b'}, CArchiveException::endOfFile},
        {"cut wide characters", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}, CArchiveException::endOfFile},
        {"32-bit length beyond the file",
         {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x7F, 'x'},
         CArchiveException::endOfFile},
        {"64-bit length out of range",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0},
         CArchiveException::genericException},
        {"second wide mark", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}, CArchiveException::genericException},
    };
    for (const Case& c : kCases)
    {
        LoadFixture f(GetParam(), c.bytes);
        // The earlier text must survive, so a load may change the string only once the whole text
        // has been read.
        CString s("kept");
        EXPECT_EQ(ArchiveCause([&] { f.ar >> s; }), c.cause) << c.what;
        EXPECT_STREQ(s, "kept") << c.what;
    }
}

TEST(CArchive, DirectionIsEnforcedAndCloseGivesBackTheReadAhead)
{
    CMemFile file;
    CArchive store(&file, CArchive::store);
    DWORD dw = 0;
    // The refused read must leave the storing archive usable and add nothing to the file: the two
    // values that follow make exactly 8 bytes.
    EXPECT_EQ(ArchiveCause([&] { store >> dw; }), CArchiveException::writeOnly);
    store << static_cast<DWORD>(1) << static_cast<DWORD>(2);
    store.Close();
    EXPECT_EQ(file.GetLength(), 8u);

    file.SeekToBegin();
    {
        CArchive load(&file, CArchive::load);
        EXPECT_EQ(ArchiveCause([&] { load << static_cast<BYTE>(1); }), CArchiveException::readOnly);
        load >> dw;
        EXPECT_EQ(dw, 1u);
        load.Close();
    }
    // CMemFile moves its position past the bytes it lends, not just past those the archive uses.
    // Close has to move it back to 4, so that the next reader of the file starts at the second
    // DWORD.
    EXPECT_EQ(file.GetPosition(), 4u); // the buffer read all 8 bytes ahead
}
