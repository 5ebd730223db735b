// Export and import of the bar and pie configuration files under Wine, each
// build: the round trip, the other build's file, the length table, and the
// messages of files that cannot be opened or created.
#include "barwin_common.h"
#include "importpatch.h"

#include <dlgs.h>
#include <stdio.h>
#include <string.h>

using namespace qntest;
using namespace bartest;

namespace
{

// Each TEST_P below runs once per entry of kBuilds. The tests take the DLL, magic, extension and
// dialog texts from B(), so one body covers the bar and the pie.
class BarFiles : public ::testing::TestWithParam<Build>
{
  protected:
    const Build& B() const
    {
        return GetParam();
    }
    bool Open(CTestEngine& engine)
    {
        return engine.Open(B().dll, B().cls, 400, 300, true);
    }
    // The names are fixed, so a run can meet files left by an earlier one. Tests that need a file
    // to be absent delete it first.
    std::string Path(const char* stem) const
    {
        return BesideTestProgram((std::string(stem) + B().ext).c_str());
    }
};

// A file that cannot be opened gives the same empty vector as an empty one, so callers have to
// check the size before indexing.
std::vector<char> ReadFile(const std::string& path)
{
    std::vector<char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

// Lays a file out as the plug-in does: 4 bytes of magic, 4 of length, then the data. The length is
// written as given and not taken from data, so a case can claim 576 bytes and supply 64.
void WriteFile(const std::string& path, uint32_t magic, uint32_t length, const std::vector<char>& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT_TRUE leaves only this helper. The calling test carries on with the failure recorded.
    ASSERT_TRUE(f);
    fwrite(&magic, 4, 1, f);
    fwrite(&length, 4, 1, f);
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What a file command showed: its file dialog's caption and file types, and
// the text of a message box that followed.
struct FileCommandSeen
{
    std::string caption;
    std::vector<std::string> types;
    std::string message;
};

// Runs import or export with the file dialog answered by path; a message box
// that follows is answered.
FileCommandSeen RunFileCommand(CTestEngine& engine, int id, const std::string& path, bool expectMessage)
{
    FileCommandSeen seen;
    CModalDriver driver;
    // The answers have to be queued before Command runs, because its SendMessage does not return
    // until the handler and its modal dialogs have finished.
    driver.Expect(ModalKind::FileDialog)
        .Do([&](HWND dlg) {
            HWND types = ::GetDlgItem(dlg, cmb1);
            int n = static_cast<int>(::SendMessageA(types, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i)
            {
                char text[256] = {};
                // CB_GETLBTEXT takes no buffer size, so the length is asked first. An entry of 256
                // bytes or more is not fetched and is listed as an empty string, which then fails
                // the caller's comparison.
                if (::SendMessageA(types, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
                    ::SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                seen.types.push_back(text);
            }
        })
        .FileName(path.c_str())
        .Answer(IDOK);
    if (expectMessage)
        driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    Command(engine, id);
    EXPECT_TRUE(driver.Done()) << path;
    EXPECT_EQ(0, driver.Unexpected()) << path;
    // Seen is indexed in the order of the Expect calls: 0 is the file dialog, 1 the message box.
    // Index 1 is read only when a message box was queued.
    seen.caption = driver.Seen(0).caption;
    if (expectMessage)
        seen.message = driver.Seen(1).text;
    return seen;
}

// The failures the patches below bring about.
size_t g_failSize = 0; // realloc of a new block of this size fails
int g_writesLeft = 0;  // WriteFile succeeds this many times more
// The functions that the replacements below pass on to. They are null until the test fills them
// from its patch, which must happen before the export command runs.
void* (*g_realloc)(void*, size_t) = nullptr;
BOOL(WINAPI* g_writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;

// Only a first allocation of exactly g_failSize bytes fails. Growing an existing block and every
// other size go through, so the module's other uses of realloc keep working.
void* FailingRealloc(void* block, size_t size)
{
    if (!block && size == g_failSize)
        return nullptr;
    return g_realloc(block, size);
}

BOOL WINAPI FailingWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    // With g_writesLeft at 1 the first call finds 1 > 0 and is passed on. The second finds 0 and
    // fails, as does each later one while the count runs on below zero.
    if (g_writesLeft-- > 0)
        return g_writeFile(file, data, size, written, overlapped);
    ::SetLastError(ERROR_DISK_FULL);
    if (written)
        *written = 0;
    return FALSE;
}

} // namespace

TEST_P(BarFiles, ExportedFileImportsIntoAFreshWindow)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0x123456, 0, 2.5, {{"A", 1}, {"B", 2}, {"C", 3}}));
    // Taken before the export, this is what both the file's payload and the importing window are
    // compared with.
    std::vector<char> saved = Saved(engine);
    // Typed without its extension: the dialog adds this build's.
    std::string path = Path("roundtrip");
    ::DeleteFileA(path.c_str());
    // Both extensions are four characters long, such as ".zbr", so cutting four leaves the bare
    // stem.
    std::string typed = path.substr(0, path.size() - 4);
    FileCommandSeen exported = RunFileCommand(engine, 3010, typed, false);
    EXPECT_EQ(B().exportTitle, exported.caption);
    EXPECT_EQ(std::vector<std::string>{B().exportType}, exported.types);
    // Had the extension not been added, the export would have landed under the typed name.
    EXPECT_FALSE(Exists(typed));

    std::vector<char> file = ReadFile(path);
    // Three tags make 8 + 64 + 768 = 840 bytes. This has to be an ASSERT, since the lines below
    // index into the vector.
    ASSERT_EQ(8u + 64 + 256 * 3, file.size());
    // The magic as its bytes lie in the file, lowest first: 0xFA101492 is 92 14 10 FA and
    // 0xFA101593 is 93 15 10 FA. Spelling them out checks the byte order separately from
    // Build::magic.
    const unsigned char head[4] = {static_cast<unsigned char>(B().pie ? 0x93 : 0x92),
                                   static_cast<unsigned char>(B().pie ? 0x15 : 0x14), 0x10, 0xFA};
    EXPECT_EQ(0, memcmp(head, file.data(), 4));
    uint32_t length;
    memcpy(&length, &file[4], 4);
    EXPECT_EQ(64u + 256 * 3, length);
    EXPECT_EQ(saved, std::vector<char>(file.begin() + 8, file.end()));

    // Nothing is loaded into this window, so whatever it saves after the import came from the
    // file.
    CTestEngine fresh;
    ASSERT_TRUE(Open(fresh));
    FileCommandSeen imported = RunFileCommand(fresh, 3009, path, false);
    EXPECT_EQ(B().importTitle, imported.caption);
    EXPECT_EQ(std::vector<std::string>{B().importType}, imported.types);
    EXPECT_EQ(saved, Saved(fresh));
    // One request for each of the three imported tags, without the test sending a timer tick.
    EXPECT_EQ(3, fresh.CountRequests(REQ_TAGGETATTR)) << "resolved at once";
}

TEST_P(BarFiles, ImportRefusesWhatIsNotItsOwnWholeFile)
{
    // The magic of the build not under test: the bar is given the pie's and the pie the bar's.
    const uint32_t other = B().pie ? 0xFA101492u : 0xFA101593u;
    const std::vector<char> two = Config(0x00FF00, 0, 4, Named(2));
    std::vector<char> header = Config(0x00FF00, 0, 4, {});
    std::vector<char> header100 = header;
    // Adds 36 + 64 bytes after the header, less than one 256-byte record.
    header100.resize(164, 'x');
    std::vector<char> full = Config(0x00FF00, 0, 4, Named(32));
    std::vector<char> over = Config(0x00FF00, 0, 4, Named(33));
    const struct
    {
        const char* name;
        bool ownMagic;
        // The length field as written to the file. It differs from data.size() only in the "cut
        // short" and "nothing after the length" cases, where the file ends before the promised
        // bytes.
        uint32_t length;
        std::vector<char> data;
        bool refused;
        // 32 records come to 64 + 8192 = 8256 bytes, the longest length accepted here. A header
        // alone empties the list, while a header with 100 bytes is expected to change the header
        // values and leave the five loaded tags.
        int tagsAfter; // -1: unchanged
    } cases[] = {
        {"other build", false, 64 + 512, two, true, -1},
        {"below a header", true, 63, std::vector<char>(header.begin(), header.begin() + 63), true, -1},
        {"33 records", true, 64 + 256 * 33, over, true, -1},
        {"beyond 8256", true, 8257, std::vector<char>(8257, 0), true, -1},
        {"cut short", true, 64 + 512, header, true, -1},
        {"nothing after the length", true, 64, {}, true, -1},
        {"header only", true, 64, header, false, 0},
        {"header and 100 bytes", true, 164, header100, false, 5},
        {"32 records", true, 64 + 256 * 32, full, false, 32},
    };
    for (const auto& c : cases)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        // Background, grid, zero value and tag count all differ from those in the files, so a
        // refused import that had changed any of them would show in the comparison with before.
        Load(engine, Config(0xFFFFFF, 1, 0, Named(5)));
        std::vector<char> before = Saved(engine);
        std::string path = Path("import");
        WriteFile(path, c.ownMagic ? B().magic : other, c.length, c.data);
        std::string message = RunFileCommand(engine, 3009, path, c.refused).message;
        if (c.refused)
        {
            EXPECT_EQ("导入错误,文件可能被非法修改!", message) << c.name;
            EXPECT_EQ(before, Saved(engine)) << c.name;
            // The checks below are for accepted files only, whose background 0x00FF00 and zero
            // value 4 must have replaced the loaded ones.
            continue;
        }
        EXPECT_EQ(c.tagsAfter, SavedCount(engine)) << c.name;
        EXPECT_EQ(0x00FF00u, SavedU32(engine, 0)) << c.name;
        EXPECT_EQ(4.0, SavedYZero(engine)) << c.name;
    }
}

TEST_P(BarFiles, FilesThatCannotBeOpenedOrCreatedAreReported)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, Named(2)));
    std::vector<char> before = Saved(engine);

    std::string missing = Path("missing");
    ::DeleteFileA(missing.c_str());
    EXPECT_EQ("打开文件错误!文件可能不存在或无文件打开权限!", RunFileCommand(engine, 3009, missing, true).message);
    // The failed import must leave the window's configuration byte for byte as it was.
    EXPECT_EQ(before, Saved(engine));

    // A folder in which nothing can be created, whoever runs the test.
    std::string blocked = std::string("Z:\\proc\\barpie") + B().ext;
    EXPECT_EQ("导出失败!无法创建文件!", RunFileCommand(engine, 3010, blocked, true).message);
    EXPECT_FALSE(Exists(blocked));
}

// An export without memory for its buffer ends before any file is made, and
// without a message; a file cut short by a failed write is told and removed.
TEST_P(BarFiles, FailedExportLeavesNoFile)
{
    const struct
    {
        const char* name;
        bool memory; // else the second write fails
        bool message;
    } cases[] = {
        {"no memory for the buffer", true, false},
        {"cut short after the head", false, true},
    };
    for (const auto& c : cases)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        Load(engine, Config(0xFFFFFF, 1, 0, Named(3)));
        // The patch works on the loaded DLL, so the engine has to have opened it already.
        HMODULE chart = ::GetModuleHandleA(B().dll);
        ASSERT_TRUE(chart);
        std::string path = Path("failed");
        ::DeleteFileA(path.c_str());
        // The size asked for the export buffer with three tags: 64 + 768 of configuration and 8
        // for magic and length, 840 in all. It has to follow the number of tags loaded above, or
        // the allocation would not be failed.
        g_failSize = 64 + 256 * 3 + 8;
        // Set anew in each round because FailingWriteFile counts it down. One write passes, and
        // the next one fails.
        g_writesLeft = 1;
        // Declared after engine, so it is destroyed before it at the end of the round.
        CImportPatch patch(chart, c.memory ? "msvcrt.dll" : "kernel32.dll", c.memory ? "realloc" : "WriteFile",
                           c.memory ? reinterpret_cast<void*>(&FailingRealloc)
                                    : reinterpret_cast<void*>(&FailingWriteFile));
        ASSERT_TRUE(patch.Patched()) << c.name;
        // Both pointers receive the same original address, but only the one matching the installed
        // replacement is called in this round. The other has the wrong signature and stays unused.
        g_realloc = patch.Original<void* (*)(void*, size_t)>();
        g_writeFile = patch.Original<BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED)>();
        FileCommandSeen seen = RunFileCommand(engine, 3010, path, c.message);
        // In the memory case RunFileCommand queues no message box and leaves seen.message empty,
        // so there is no text to compare.
        if (c.message)
        {
            EXPECT_EQ("导出失败!无法创建文件!", seen.message) << c.name;
        }
        EXPECT_FALSE(Exists(path)) << c.name;
    }
}

// BuildName supplies the last part of the test names, Bar or Pie, which makes one build selectable
// with a filter.
INSTANTIATE_TEST_SUITE_P(Builds, BarFiles, ::testing::ValuesIn(kBuilds), BuildName);
