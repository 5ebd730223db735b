// What the bar and pie window tests share: the two builds, configuration
// blobs built byte by byte, and small drivers of the chart window.
#pragma once

#include "modaldriver.h"
#include "testbitmap.h"
#include "testengine.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace bartest
{

// What differs between the two builds, so that tests can be written once and take their
// expectations from here.
struct Build
{
    const char* dll;
    const char* cls;
    bool pie;
    // The first four bytes of an exported file. Import refuses a file carrying the other build's
    // value.
    uint32_t magic;
    const char* ext;
    const char* editCaption; // dialog 1003
    // The two control ids are swapped between the builds: 1012 deletes in the bar's dialog and is
    // the name edit in the pie's. A test must take them from here and not write them out.
    int editDelete;          // its delete button
    int editName;            // its read-only name edit
    // The file dialogs: caption and the one file type they offer.
    const char* exportTitle;
    const char* exportType;
    const char* importTitle;
    const char* importType;
};

// The file tests cut the extension off by a fixed four characters, so a new entry needs one of
// that length.
const Build kBuilds[] = {
    {"qn_bar_r.dll", "qni_bar_r_4.0", false, 0xFA101492u, ".zbr", "编辑标签", 1012, 1010, "导出实时棒图插件配置文件",
     "zbr(实时棒图插件配置)文件(*.zbr)", "导入实时棒图插件配置文件", "实时棒图插件配置文件(*.zbr)"},
    {"qn_pie_r.dll", "qni_pie_r_4.0", true, 0xFA101593u, ".zpr", "编辑属性", 1010, 1012, "导出实时饼图插件配置文件",
     "zbr(实时饼棒图插件配置)文件(*.zpr)", "导入实时饼图插件配置文件", "实时棒图插件配置文件(*.zpr)"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Build's namespace.
// Without it a failing parameter would be printed as raw bytes.
inline void PrintTo(const Build& b, std::ostream* os)
{
    *os << b.dll;
}

// Test name suffixes must be unique and may not contain a dot, so the DLL name would not do.
inline std::string BuildName(const ::testing::TestParamInfo<Build>& info)
{
    return info.param.pie ? "Pie" : "Bar";
}

struct TagSpec
{
    std::string name;
    uint32_t colour;
    std::string type = "";
    std::string unit = "";
    std::string description = "";
};

// A configuration: the 64-byte header and one 256-byte record per tag
// (name at 0, description at 80, unit at 160, type name at 176, colour at
// 216).
inline std::vector<char> Config(uint32_t background, uint32_t grid, double yZero, const std::vector<TagSpec>& tags)
{
    // The zero fill ends the strings, which are copied below without a terminator. Lengths are not
    // checked: a name of 80 characters or more would run into the description at offset 80.
    std::vector<char> bytes(64 + 256 * tags.size(), 0);
    memcpy(&bytes[0], &background, 4);
    memcpy(&bytes[4], &grid, 4);
    memcpy(&bytes[8], &yZero, 8);
    for (size_t i = 0; i < tags.size(); ++i)
    {
        char* r = &bytes[64 + 256 * i];
        memcpy(r, tags[i].name.c_str(), tags[i].name.size());
        memcpy(r + 80, tags[i].description.c_str(), tags[i].description.size());
        memcpy(r + 160, tags[i].unit.c_str(), tags[i].unit.size());
        memcpy(r + 176, tags[i].type.c_str(), tags[i].type.size());
        memcpy(r + 216, &tags[i].colour, 4);
    }
    return bytes;
}

// Names count from zero and the colours are greys that differ: T0 has 0x010101, T1 0x020202, T32
// 0x212121.
inline std::vector<TagSpec> Named(int n, const char* prefix = "T")
{
    std::vector<TagSpec> tags;
    for (int i = 0; i < n; ++i)
        tags.push_back({prefix + std::to_string(i), static_cast<uint32_t>(0x010101 * (i + 1))});
    return tags;
}

inline std::vector<char> Saved(qntest::CTestEngine& engine)
{
    std::vector<char> bytes;
    // Asks with room for 40 records, 10304 bytes, which is above the 32 that an import accepts, so
    // a list grown too long is not hidden by the size given.
    engine.SaveConfig(64 + 256 * 40, &bytes);
    return bytes;
}

inline int SavedCount(qntest::CTestEngine& engine)
{
    // For example 832 saved bytes give (832 - 64) / 256 = 3. The cast comes before the
    // subtraction, so an empty result gives 0 and not a huge unsigned number.
    return (static_cast<int>(Saved(engine).size()) - 64) / 256;
}

inline std::string SavedName(qntest::CTestEngine& engine, int i)
{
    std::vector<char> b = Saved(engine);
    // The name field is 80 bytes, and strnlen stops there if no terminator is found. The index
    // must be below SavedCount, as nothing here checks it.
    return std::string(&b[64 + 256 * i], strnlen(&b[64 + 256 * i], 80));
}

// A text field of saved record i, at its offset in the record.
inline std::string SavedText(qntest::CTestEngine& engine, int i, int offset)
{
    std::vector<char> b = Saved(engine);
    const char* field = &b[64 + 256 * i + offset];
    // Bounded by the end of the record and not of the field: an unterminated unit at 160 would run
    // on into the type name at 176, which shows in the comparison.
    return std::string(field, strnlen(field, 256 - offset));
}

inline uint32_t SavedColour(qntest::CTestEngine& engine, int i)
{
    std::vector<char> b = Saved(engine);
    uint32_t c;
    memcpy(&c, &b[64 + 256 * i + 216], 4);
    return c;
}

inline double SavedYZero(qntest::CTestEngine& engine)
{
    std::vector<char> b = Saved(engine);
    double v;
    memcpy(&v, &b[8], 8);
    return v;
}

// Reads a header value by its byte offset: 0 is the background, 4 the grid.
inline uint32_t SavedU32(qntest::CTestEngine& engine, int offset)
{
    std::vector<char> b = Saved(engine);
    uint32_t v;
    memcpy(&v, &b[offset], 4);
    return v;
}

inline void Load(qntest::CTestEngine& engine, const std::vector<char>& bytes)
{
    engine.LoadConfig(bytes.data(), static_cast<int>(bytes.size()));
}

inline void Tick(qntest::CTestEngine& engine)
{
    ::SendMessageA(engine.Chart(), WM_TIMER, 1, 0);
}

// Imitates a button's click notice, with the control's handle in lParam. The call returns only
// after the handler has finished, so dialogs it opens must have their answers prepared beforehand.
inline void Command(qntest::CTestEngine& engine, int id)
{
    ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(engine.Chart(), id)));
}

inline void Click(qntest::CTestEngine& engine, int x, int y)
{
    ::SendMessageA(engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(engine.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

inline std::string Text(HWND hWnd)
{
    // Longer texts are cut to 511 characters. The zeroed buffer yields an empty string when the
    // call fails.
    char buf[512] = {};
    ::GetWindowTextA(hWnd, buf, sizeof buf);
    return buf;
}

inline std::string ItemText(HWND hWnd, int id)
{
    return Text(::GetDlgItem(hWnd, id));
}

} // namespace bartest
