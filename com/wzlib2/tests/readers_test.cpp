#include "wz_config.h"
#include "wz_csv.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// A stream over a text, closed on every path.
class MemFile
{
  public:
    explicit MemFile(const std::string& text) : m_text(text)
    {
        m_fp = fmemopen(m_text.empty() ? nullptr : &m_text[0], m_text.size(), "r");
        if (!m_fp && m_text.empty())
            m_fp = fopen("/dev/null", "r");
    }
    ~MemFile()
    {
        if (m_fp)
            fclose(m_fp);
    }
    FILE* get() const
    {
        return m_fp;
    }

  private:
    std::string m_text;
    FILE* m_fp;
};

class Recorder : public wz::config
{
  public:
    void OnBlkName(const char* name) override
    {
        events.push_back(std::string("[") + name + "]");
    }
    void OnDoKeyVal(const char* block, const char* key, const char* value) override
    {
        events.push_back(std::string(block) + "|" + key + "|" + value);
    }
    void OnReadFile() override
    {
        ++reads;
    }
    std::vector<std::string> events;
    int reads = 0;
};

std::vector<std::string> parse(const std::string& text)
{
    Recorder r;
    MemFile f(text);
    r.Read(f.get());
    EXPECT_EQ(r.reads, 1);
    return r.events;
}

using Events = std::vector<std::string>;

} // namespace

TEST(IniReader, LinesBlocksKeysAndComments)
{
    struct IniCase
    {
        const char* name;
        std::string text;
        Events events;
    };
    const std::string name79(79, 'b');
    const std::string name80(80, 'b');
    const IniCase kCases[] = {
        {"key with comment", "[OPCUA]\nPort = 4840 ; the server\n", {"[OPCUA]", "OPCUA|Port|4840"}},
        {"value keeps inner blanks and =", "[a]\nx = a = b\n", {"[a]", "a|x|a = b"}},
        {"keys before any block and lines without =", "k=1\n[a]\nnot a pair\nk2=2", {"[a]", "a|k2|2"}},
        {"comment lines and blank lines", "  # c\n; c\n\n\t\n[a]\n  k\t=\tv\t \n", {"[a]", "a|k|v"}},
        {"blanks inside key and block dropped", "[ my block ]\n k e y = v\n", {"[myblock]", "myblock|key|v"}},
        {"hash cuts too", "[a]\nk = v#w\n", {"[a]", "a|k|v"}},
        {"blank brackets keep the block", "[a]\n[   ]\nk=v\n", {"[a]", "a|k|v"}},
        {"no closing bracket clears the block", "[a]\n[b\nk=v\n", {"[a]"}},
        {"text after bracket ignored", "[a] junk\nk=v\n", {"[a]", "a|k|v"}},
        {"79-character block name", "[" + name79 + "]\nk=v\n", {"[" + name79 + "]", name79 + "|k|v"}},
        {"80-character block name clears", "[a]\n[" + name80 + "]\nk=v\n", {"[a]"}},
        {"BOM and CRLF", "\xEF\xBB\xBF[a]\r\nk=v\r\n", {"[a]", "a|k|v"}},
        {"CR alone ends a line", "[a]\rk=v\rj=w", {"[a]", "a|k|v", "a|j|w"}},
        {"empty value", "[a]\nk=\n", {"[a]", "a|k|"}},
        {"empty file", "", {}},
    };
    for (const IniCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.text), c.events);
    }
}

TEST(IniReader, OverlongPiecesAreCut)
{
    const std::string key(100, 'k');
    const std::string value(1100, 'v');
    Events e = parse("[a]\n" + key + "=" + value + "\n");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1], "a|" + std::string(79, 'k') + "|" + std::string(1023, 'v'));
    // a line is cut at 1279 characters: the tail (with its '=') never arrives
    const std::string line = std::string(1279, 'x') + "=1";
    EXPECT_EQ(parse("[a]\n" + line + "\nk=v\n"), (Events{"[a]", "a|k|v"}));
}

TEST(IniReader, MissingFileIsReported)
{
    Recorder r;
    EXPECT_FALSE(r.ReadFile("/nonexistent/dir/acqlink.ini"));
    EXPECT_EQ(r.reads, 0);
}

namespace
{

struct Cell
{
    int row, col;
    std::string text;
    bool eor;
    bool operator==(const Cell& o) const
    {
        return row == o.row && col == o.col && text == o.text && eor == o.eor;
    }
};

std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << "(" << c.row << "," << c.col << ",\"" << c.text << "\"," << c.eor << ")";
}

struct CellLog
{
    std::vector<Cell> cells;
    int stop_at = -1; // index of the cell whose callback answers 7
};

int record_cell(void* user, int row, int col, const char* text, bool eor)
{
    auto* log = static_cast<CellLog*>(user);
    log->cells.push_back({row, col, text, eor});
    return static_cast<int>(log->cells.size()) - 1 == log->stop_at ? 7 : 0;
}

} // namespace

TEST(CsvScan, CellsRowsAndQuotes)
{
    struct CsvCase
    {
        const char* name;
        std::string text;
        std::vector<Cell> cells;
    };
    const CsvCase kCases[] = {
        {"plain rows", "a,b\nc", {{0, 0, "a", false}, {0, 1, "b", true}, {1, 0, "c", true}}},
        {"newline at the end gives an empty last cell", "a\n", {{0, 0, "a", true}, {1, 0, "", true}}},
        {"quoted comma and doubled quote", "\"x,\"\"y\"\"\",z", {{0, 0, "x,\"y\"", false}, {0, 1, "z", true}}},
        {"doubled quote outside quotes", "a\"\"b", {{0, 0, "a\"b", true}}},
        {"newline inside quotes ends the row",
         "\"a\nb\",c",
         {{0, 0, "a", true}, {1, 0, "b", false}, {1, 1, "c", true}}},
        {"tabs and CR dropped", "a\tb,c\r\n", {{0, 0, "ab", false}, {0, 1, "c", true}, {1, 0, "", true}}},
        {"BOM skipped", "\xEF\xBB\xBFh,i", {{0, 0, "h", false}, {0, 1, "i", true}}},
        {"quote as the last character keeps the last row", "a,\"b\"", {{0, 0, "a", false}, {0, 1, "b", true}}},
        {"empty stream", "", {{0, 0, "", true}}},
    };
    for (const CsvCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CellLog log;
        MemFile f(c.text);
        EXPECT_EQ(wz::csv::scan(f.get(), record_cell, &log), 0);
        EXPECT_EQ(log.cells, c.cells);
    }
}

TEST(CsvScan, CallbackResultStopsTheScan)
{
    CellLog log;
    log.stop_at = 1;
    MemFile f("a,b,c\nd");
    EXPECT_EQ(wz::csv::scan(f.get(), record_cell, &log), 7);
    EXPECT_EQ(log.cells.size(), 2u);
    EXPECT_EQ(wz::csv::scan(nullptr, record_cell, &log), -1);
}

TEST(CsvScan, LongCellIsCut)
{
    CellLog log;
    MemFile f(std::string(5000, 'c') + ",d");
    wz::csv::scan(f.get(), record_cell, &log);
    ASSERT_EQ(log.cells.size(), 2u);
    EXPECT_EQ(log.cells[0].text, std::string(4095, 'c'));
    EXPECT_EQ(log.cells[1].text, "d");
}

namespace
{

// Sees the reader's line buffer after a read.
class LineSpy : public Recorder
{
  public:
    bool Holds(const char* text) const
    {
        return std::string(m_line, sizeof(m_line)).find(text) != std::string::npos;
    }
};

} // namespace

TEST(IniReader, PasswordLineIsWipedAfterTheRead)
{
    // the password's line comes last, so nothing after it overwrites it
    const std::string text = "[opcua]\nuser=op\npswd=Secret-77";
    {
        LineSpy r;
        MemFile f(text);
        r.Read(f.get());
        ASSERT_EQ(r.events.back(), "opcua|pswd|Secret-77");
        EXPECT_FALSE(r.Holds("Secret-77"));
    }
    char path[] = "/tmp/wz_ini_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    LineSpy r;
    EXPECT_TRUE(r.ReadFile(path));
    unlink(path);
    EXPECT_EQ(r.events.back(), "opcua|pswd|Secret-77");
    EXPECT_FALSE(r.Holds("Secret-77"));
}
