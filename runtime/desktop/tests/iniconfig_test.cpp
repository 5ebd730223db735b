// The configuration reader: line syntax, sections, keys and their values.
#include "iniconfig.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>

namespace
{
// A file in the current directory that lives as long as the object. The counter gives each one its
// own name within the run, and "wb" writes the bytes unchanged, so a test decides itself between
// LF and CR LF.
class IniFile
{
  public:
    explicit IniFile(const std::string& bytes)
    {
        static int n = 0;
        m_path = "iniconfig_test_" + std::to_string(++n) + ".ini";
        FILE* f = fopen(m_path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    ~IniFile()
    {
        remove(m_path.c_str());
    }
    const char* Path() const
    {
        return m_path.c_str();
    }

  private:
    std::string m_path;
};

CIniConfig Read(const std::string& bytes)
{
    // The file is gone once this returns; the configuration has taken its values by then.
    IniFile file(bytes);
    CIniConfig config;
    EXPECT_TRUE(config.ReadFile(file.Path()));
    return config;
}

// Records every call of the key handler.
class CKeyLog : public CReadIni
{
  public:
    void OnKeyValue(const char* section, const char* key, const char* value) override
    {
        m_log += std::string(section) + "|" + key + "|" + value + "\n";
    }
    std::string m_log;
};
} // namespace

TEST(IniConfig, MissingFileIsReportedAndKeepsDefaults)
{
    CIniConfig config;
    EXPECT_FALSE(config.ReadFile("no_such_dir/qnrun.ini"));
    EXPECT_TRUE(config.m_project.IsEmpty());
    EXPECT_TRUE(config.m_indexpic.IsEmpty());
    EXPECT_EQ(0, config.m_left);
    EXPECT_EQ(0, config.m_top);
    EXPECT_EQ(0, config.m_right);
    EXPECT_EQ(0, config.m_bottom);
    // The one number whose default is not 0: without a file the program covers the screen.
    EXPECT_EQ(1, config.m_fullscreen);
}

TEST(IniConfig, ReadsLocalAndMainviewKeys)
{
    // Mixes what a hand-edited file may hold: both line endings, a trailing comment, indented
    // keys, capitals in a key, signs, and a number followed by a letter, where "+30x" counts as
    // 30.
    CIniConfig c = Read("[local]\r\nproject = plant1 ; comment\r\n   indexpic=main.pic\r\n"
                        "[MainView]\nLEFT=10\ntop= -20\nright=+30x\nbottom=abc\nfullscreen=0\n");
    EXPECT_STREQ("plant1", c.m_project);
    EXPECT_STREQ("main.pic", c.m_indexpic);
    EXPECT_EQ(10, c.m_left);
    EXPECT_EQ(-20, c.m_top);
    EXPECT_EQ(30, c.m_right);
    EXPECT_EQ(0, c.m_bottom); // letters count as 0
    EXPECT_EQ(0, c.m_fullscreen);
}

TEST(IniConfig, SectionLinesDecideWhichKeysCount)
{
    struct Case
    {
        const char* text;
        const char* project;
    };
    // Each text sets project at most in the section local; an empty expectation means that the key
    // was not taken. The texts with two project lines show that the last one taken wins.
    const Case kCases[] = {
        {"project=early\n[local]\n", ""},                 // before any section
        {"[local\nproject=a\n", ""},                      // no ']'
        {"[local\nproject=a\n[local]\nproject=b\n", "b"}, // a good section again
        {"[]\nproject=a\n", ""},
        {"[ local ]\nproject=a\n", ""}, // blanks inside the brackets
        {"[local] trailing\nproject=a\n", "a"},
        {"[other]\nproject=a\n", ""},
        {"[local]\nproject=a=b\n", "ab"},
        {"[local]\nproject\n", ""},
        {"[local]\nproject=first\nproject=last\n", "last"},
        {"[local]\nproject=no newline", "no newline"},
        {"[local]\nproject=a\xFF"
         "b\n",
         "a\xFF"
         "b"},
        {"[local]\nproject=a\x1A\nproject=b\n", "a"}, // Ctrl+Z ends a text-mode read on Windows
    };
    for (const Case& k : kCases)
    {
#ifndef _WIN32
        if (strchr(k.text, '\x1A'))
            continue; // the C library of this platform has no end-of-file byte
#endif
        CIniConfig c = Read(k.text);
        EXPECT_STREQ(k.project, c.m_project) << k.text;
    }
}

TEST(IniConfig, KeyHandlerSeesTrimmedKeyAndValue)
{
    IniFile file("[s]\n a = b = c \n=x\n;[t]\nk=v;w\n");
    CKeyLog log;
    ASSERT_TRUE(log.ReadFile(file.Path()));
    // In " a = b = c " the second '=' vanishes and the blanks on both its sides stay, hence two
    // blanks in "b  c". The line "=x" arrives with an empty key, and ";[t]" is a comment, so k
    // still belongs to s.
    EXPECT_EQ("s|a|b  c\ns||x\ns|k|v\n", log.m_log);
}
