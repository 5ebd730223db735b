/*
 * Checks how an INI file and the tag table it names become server settings, an endpoint and a map
 * of tags. Loaded is the usual way in: it writes both files to a temporary folder, tells the
 * configuration that folder and then loads, in that order, since the table's name is relative to
 * the folder. The tests then look at the public fields and at the tags found by name. Tag text is
 * expected in UTF-8 whatever the encoding of the table. Bad settings or a missing table do not
 * make loading fail; they show up as an endpoint that cannot be made or as an empty map.
 */
#include "uaclientconfig.h"

#include "tagrecords.h"
#include "wz_str.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

const char kIni[] = "[opcua]\nip=127.0.0.1\nport=4840\n[tag]\ntagfile=tags.csv\n";
// The marker line and the column titles take up two lines, so tags are read from the third line
// on.
const char kHeader[] = "acqlink,v1\nname,ns,node,type,access,text1,text2\n";

// 中文 and 温度 in both encodings
const std::string kGbkZhongwen = "\xD6\xD0\xCE\xC4";
// The same two characters take two bytes each in GBK and three each in UTF-8, which is why a text
// can outgrow its field by being converted.
const std::string kUtf8Zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kGbkWendu = "\xCE\xC2\xB6\xC8";
const std::string kUtf8Wendu = "\xE6\xB8\xA9\xE5\xBA\xA6";

// Loads an INI file and its tag table from a fresh folder.
struct Loaded
{
    CTempFolder dir;
    CUaClientConfig cfg;
    bool ok = false;

    Loaded(const std::string& ini, const std::string& csv)
    {
        // An empty csv argument means that no table is written at all, which differs from a table
        // without rows.
        std::string path = dir.Write("acq.ini", ini);
        if (!csv.empty())
            dir.Write("tags.csv", csv);
        // The folder has to be known before Load, which opens the table named in the INI file
        // relative to it.
        cfg.SetDirFromPath(path.c_str());
        ok = cfg.Load(path.c_str());
    }
    // A missing tag is reported as a failure but does not end the test; the caller then gets a
    // zeroed item.
    t_tagcfgitem tag(const std::string& name)
    {
        t_tagcfgitem item{};
        EXPECT_TRUE(cfg.GetTag(name.c_str(), item)) << name;
        return item;
    }
};

} // namespace

TEST(UaClientConfig, ServerSettings)
{
    struct IniCase
    {
        const char* name;
        std::string ini;
        bool usable;
        const char* endpoint;
    };
    // The port must lie between 1 and 65535. 70000 would become 4464 if it were cut to 16 bits, so
    // it has to be refused before any narrowing. In the last case the bad port does no harm
    // because a later line replaces it.
    const IniCase kCases[] = {
        {"capital block, comment after the port", "[OPCUA]\nIP = 10.0.0.5\nPort = 4840 ; main\nurlpath=/ua\n", true,
         "opc.tcp://10.0.0.5:4840/ua"},
        {"no url path", "[opcua]\nip=h\nport=65535\n", true, "opc.tcp://h:65535"},
        {"port 0", "[opcua]\nip=h\nport=0\n", false, ""},
        {"no port", "[opcua]\nip=h\n", false, ""},
        {"port beyond 16 bits", "[opcua]\nip=h\nport=70000\n", false, ""},
        {"negative port", "[opcua]\nip=h\nport=-1\n", false, ""},
        {"port not a number", "[opcua]\nip=h\nport=abc\n", false, ""},
        {"empty ip", "[opcua]\nip=\nport=4840\n", false, ""},
        {"keys outside their block", "ip=h\nport=1\n[other]\nip=h\nport=1\n", false, ""},
        {"later line wins", "[opcua]\nip=a\nport=70000\nip=b\nport=4841\n", true, "opc.tcp://b:4841"},
    };
    for (const IniCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Loaded l(c.ini, "");
        // Reading the file succeeds even with unusable settings; it is MakeEndpoint that judges
        // them.
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.cfg.MakeEndpoint(), c.usable);
        // A refused setting must leave the endpoint empty, not half built.
        EXPECT_STREQ(l.cfg.m_endpoint, c.endpoint);
    }
}

TEST(UaClientConfig, TextSettingsAreCutToTheirFields)
{
    const std::string longer(200, 'x');
    // Only the first equals sign separates key and value, so the password keeps its space and its
    // second equals sign. The value is cut to 47 characters: the 10 of "pass word=" and 37 more.
    Loaded l("[opcua]\nip=" + longer + "\nuser=" + longer + "\npswd=pass word=" + longer + "\nurlpath=/" + longer +
                 "\n",
             "");
    EXPECT_EQ(std::string(l.cfg.m_ip), std::string(31, 'x'));
    EXPECT_EQ(std::string(l.cfg.m_user), std::string(31, 'x'));
    EXPECT_EQ(std::string(l.cfg.m_pswd), "pass word=" + std::string(37, 'x'));
    // The slash counts too: 1 + 126 makes 127 characters.
    EXPECT_EQ(std::string(l.cfg.m_urlpath), "/" + std::string(126, 'x'));
}

TEST(UaClientConfig, ReadingAgainStartsFromNothing)
{
    CTempFolder dir;
    dir.Write("tags.csv", std::string(kHeader) + "T1,1,s=a,int,r\n");
    std::string first = dir.Write("a.ini", "[opcua]\nip=h\nport=1\nuser=u\npswd=p\n[tag]\ntagfile=tags.csv\n");
    // This file has neither a port nor a tag block, so whatever remains of them after the second
    // load would come from the first file.
    std::string second = dir.Write("b.ini", "[opcua]\nip=k\n");
    CUaClientConfig cfg;
    cfg.SetDirFromPath(first.c_str());
    ASSERT_TRUE(cfg.Load(first.c_str()));
    EXPECT_EQ(cfg.TagCount(), 1u);
    // The same object is loaded again on purpose: the tags, port, user, password and table name of
    // the first file must all be gone.
    ASSERT_TRUE(cfg.Load(second.c_str()));
    EXPECT_EQ(cfg.TagCount(), 0u);
    EXPECT_EQ(cfg.m_port, 0);
    EXPECT_STREQ(cfg.m_user, "");
    EXPECT_STREQ(cfg.m_pswd, "");
    EXPECT_STREQ(cfg.m_tagfile, "");
    EXPECT_STREQ(cfg.m_ip, "k");
    EXPECT_FALSE(cfg.Load((dir.Path() + "missing.ini").c_str()));
}

TEST(UaClientConfig, TagRows)
{
    // Each row tries one rule. The type before the colon must be in lower case, so Caps and
    // CapsToo are dropped, while the type after the colon and the access letters may be in either
    // case. An unknown type, an empty name or an empty node drops the row. Of two rows with the
    // same name the later one stays.
    Loaded l(kIni, std::string(kHeader) +
                       "Flow, 2 ,s=Line1.Flow,int:word,RW,t1,t2,extra\n"
                       "Temp,1,i=1001,float,r\n"
                       "Count,1,ns=2;s=x,long:UINT64,w\n"
                       "Blob,1,s=b,object,wr\n"
                       "Flag,0,s=f,digital:byte,x\n"
                       "Small,0,s=sm,int:Short,\n"
                       "Caps,0,s=caps,INT32,rw\n"
                       "CapsToo,0,s=caps2,Digital:byte,rw\n"
                       "Plain,0,s=p,int32:bogus,r\n"
                       "Real,1,s=r,real,r\n"
                       ",1,s=noname,int,r\n"
                       "NoNode,1,,int,r\n"
                       "\n"
                       "Dup,1,s=first,int,r\n"
                       "Dup,1,s=second,float,w\n"
                       "\"Quoted,Name\",1,\"s=a\"\"b\",string\n"
                       "  Spaced  ,1, s=sp ,double\n"
                       "Text,1,s=t,"
                       "float64,r,0123456789abcdefXYZ," +
                       std::string(100, 'y') +
                       "\n"
                       "Last,1,s=last,int");
    ASSERT_TRUE(l.ok);
    // The table is plain ASCII, which counts as UTF-8.
    EXPECT_TRUE(l.cfg.m_utf8);
    struct RowCase
    {
        const char* name;
        const char* node;
        // type is what the host sees and uatype what the server uses. Without a colon, or with an
        // unknown word after it, both are the same: int:word gives TT_INT32 and UAT_UINT16, but
        // int32:bogus gives TT_INT32 twice.
        int32_t ns, type, uatype, access;
    };
    const RowCase kRows[] = {
        {"Flow", "s=Line1.Flow", 2, TT_INT32, UAT_UINT16, TAG_ACCESS_READWRITE},
        {"Temp", "i=1001", 1, TT_FLOAT32, TT_FLOAT32, TAG_ACCESS_READ},
        {"Count", "ns=2;s=x", 1, TT_INT64, UAT_UINT64, TAG_ACCESS_WRITE},
        {"Blob", "s=b", 1, TT_BLOB, TT_BLOB, TAG_ACCESS_READWRITE},
        {"Flag", "s=f", 0, TT_DIGITAL, UAT_BYTE, TAG_ACCESS_NONE},
        {"Small", "s=sm", 0, TT_INT32, UAT_INT16, TAG_ACCESS_NONE},
        {"Plain", "s=p", 0, TT_INT32, TT_INT32, TAG_ACCESS_READ},
        {"Dup", "s=second", 1, TT_FLOAT32, TT_FLOAT32, TAG_ACCESS_WRITE},
        {"Quoted,Name", "s=a\"b", 1, TT_STRING, TT_STRING, TAG_ACCESS_NONE},
        {"Spaced", "s=sp", 1, TT_FLOAT64, TT_FLOAT64, TAG_ACCESS_NONE},
        {"Text", "s=t", 1, TT_FLOAT64, TT_FLOAT64, TAG_ACCESS_READ},
        {"Last", "s=last", 1, TT_INT32, TT_INT32, TAG_ACCESS_NONE},
    };
    for (const RowCase& r : kRows)
    {
        SCOPED_TRACE(r.name);
        t_tagcfgitem item = l.tag(r.name);
        EXPECT_STREQ(item.nodeid, r.node);
        EXPECT_EQ(item.ns, r.ns);
        EXPECT_EQ(item.type, r.type);
        EXPECT_EQ(item.uatype, r.uatype);
        EXPECT_EQ(item.access, r.access);
    }
    // The count also covers rows that are not looked up by name: 19 lines, less the blank one, the
    // first Dup and five refused rows, leave these 12. Caps and CapsToo are caught only here.
    EXPECT_EQ(l.cfg.TagCount(), sizeof(kRows) / sizeof(kRows[0]));
    t_tagcfgitem flow = l.tag("Flow");
    EXPECT_STREQ(flow.text1, "t1");
    EXPECT_STREQ(flow.text2, "t2");
    t_tagcfgitem text = l.tag("Text");
    // The 19 characters of the cell are cut to 15, and the 100 of the next cell to 79.
    EXPECT_STREQ(text.text1, "0123456789abcde");
    EXPECT_EQ(std::string(text.text2), std::string(79, 'y'));
    t_tagcfgitem none{};
    for (const char* skipped : {"Real", "NoNode", ""})
        EXPECT_FALSE(l.cfg.GetTag(skipped, none)) << skipped;
}

TEST(UaClientConfig, FirstCellMustBeTheMarker)
{
    // The whole cell must match, case included; a longer word that merely starts with the marker
    // is not enough.
    for (const char* marker : {"Acqlink", "ACQLINK", "acqlink2", ""})
    {
        SCOPED_TRACE(marker);
        Loaded l(kIni, std::string(marker) + ",v1\nh\nT1,1,s=a,int,r\n");
        EXPECT_EQ(l.cfg.TagCount(), 0u);
    }
    Loaded l(kIni, " acqlink ,anything\nh\nT1,1,s=a,int,r\n");
    EXPECT_EQ(l.cfg.TagCount(), 1u); // the cell is trimmed first
}

TEST(UaClientConfig, GbkAndUtf8TablesGiveTheSameUtf8Names)
{
    struct EncodingCase
    {
        const char* name;
        std::string zhongwen, wendu, bom;
        bool utf8;
    };
    const EncodingCase kCases[] = {
        {"gbk", kGbkZhongwen, kGbkWendu, "", false},
        {"utf8", kUtf8Zhongwen, kUtf8Wendu, "", true},
        {"utf8 with BOM", kUtf8Zhongwen, kUtf8Wendu, "\xEF\xBB\xBF", true},
    };
    for (const EncodingCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The row is written in the encoding of the case, but the lookup and the expected texts
        // below are the same UTF-8 for all three.
        Loaded l(kIni, c.bom + kHeader + "Tank." + c.zhongwen + ",1,s=z,int,r," + c.wendu + "," + c.zhongwen + c.wendu +
                           "\n");
        EXPECT_EQ(l.cfg.m_utf8, c.utf8);
        t_tagcfgitem item = l.tag("Tank." + kUtf8Zhongwen);
        EXPECT_EQ(std::string(item.text1), kUtf8Wendu);
        EXPECT_EQ(std::string(item.text2), kUtf8Zhongwen + kUtf8Wendu);
    }
}

TEST(UaClientConfig, LongChineseNamesAreCutOnACharacterBoundary)
{
    // 30 characters make 60 bytes in GBK and 90 in UTF-8. The GBK name would fit its field as it
    // stands in the file, so the cut has to be made after the conversion.
    std::string gbk, utf8;
    for (int i = 0; i < 30; ++i)
    {
        gbk += kGbkZhongwen.substr(0, 2);
        utf8 += kUtf8Zhongwen.substr(0, 3);
    }
    for (const std::string& name : {gbk, utf8})
    {
        Loaded l(kIni, std::string(kHeader) + name + ",1,s=z,int,r," + name + "," + name + "\n");
        ASSERT_EQ(l.cfg.TagCount(), 1u);
        // The map is walked because the name is stored in its cut form, so the full name from the
        // table is no key to it.
        tagmap_t::cursor cur;
        t_tagcfgitem item{};
        ASSERT_TRUE(l.cfg.m_tags.next(cur, item));
        // The field holds 79 bytes of text. A 27th character would end at byte 81, so the cut
        // falls back to 78 and no character is split.
        EXPECT_EQ(std::string(item.name), utf8.substr(0, 78)); // 26 characters of 3 bytes
        EXPECT_EQ(std::string(item.text1), utf8.substr(0, 15));
        EXPECT_EQ(std::string(item.text2), utf8.substr(0, 78));
    }
}

TEST(UaClientConfig, EncodingProbe)
{
    struct ProbeCase
    {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    // A BOM settles the matter whatever follows it. Without one, a single bad sequence is enough
    // for a no: C0 and C1 could only start overlong forms, F5 lies beyond the last Unicode
    // character, and a character cut off by the end of the file counts as bad too.
    const ProbeCase kCases[] = {
        {"ascii", "acqlink\n", true},
        {"utf8", "acqlink\n" + kUtf8Zhongwen, true},
        {"BOM before invalid bytes", "\xEF\xBB\xBF\xC0", true},
        {"C0 lead", "acqlink\n\xC0\x80", false},
        {"C1 lead", "\xC1\xBF", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"stray continuation", "a\x80", false},
        {"missing continuation", "\xE4\xB8z", false},
        {"ends inside a character", "acqlink\n\xE4\xB8", false},
        {"gbk", kGbkZhongwen, false},
    };
    for (const ProbeCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder dir;
        std::string path = dir.Write("t.csv", c.bytes);
        FILE* fp = fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(CUaClientConfig::ProbeUtf8(fp), c.utf8);
        fclose(fp);
    }
}

TEST(UaClientConfig, TagFilePaths)
{
    struct DirCase
    {
        const char* cfgpath;
        const char* dir;
    };
    // Both kinds of slash end a folder, and the last one of either kind decides: a/b\c.ini gives
    // a/b\. A path that ends in a slash is already a folder.
    const DirCase kCases[] = {
        {"/etc/acq/acq.ini", "/etc/acq/"}, {"conf\\acq.ini", "conf\\"}, {"/etc/acq/", "/etc/acq/"}, {"acq.ini", ""},
        {"a/b\\c.ini", "a/b\\"},
    };
    for (const DirCase& c : kCases)
    {
        CUaClientConfig cfg;
        cfg.SetDirFromPath(c.cfgpath);
        EXPECT_STREQ(cfg.m_dir, c.dir) << c.cfgpath;
    }

    // a folder deeper than the stored copy of the path still finds the table
    CTempFolder base;
    // The temporary folder's path has 20 characters, so with the 90 added here and /acq.ini the
    // whole path comes to 118.
    std::string deep = base.Path() + std::string(90, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    std::string ini = deep + "/acq.ini";
    std::string csv = deep + "/tags.csv";
    FILE* fp = fopen(ini.c_str(), "w");
    fputs(kIni, fp);
    fclose(fp);
    fp = fopen(csv.c_str(), "w");
    fprintf(fp, "%sT1,1,s=a,int,r\n", kHeader);
    fclose(fp);
    CUaClientConfig cfg;
    cfg.SetDirFromPath(ini.c_str());
    EXPECT_TRUE(cfg.Load(ini.c_str()));
    EXPECT_EQ(cfg.TagCount(), 1u);
    // The stored path is cut to 79 characters, yet the table was found, so the folder must not be
    // derived from this copy.
    EXPECT_EQ(strlen(cfg.m_path), 79u);
    // These files were not made through Write, so the folder object does not know them. They have
    // to go before its destructor calls rmdir, which fails on a folder that is not empty.
    unlink(csv.c_str());
    unlink(ini.c_str());
    rmdir(deep.c_str());
}

TEST(UaClientConfig, PathWithoutAFolderReadsTheTagFileFromTheWorkingFolder)
{
    CTempFolder dir;
    dir.Write("acq.ini", kIni);
    dir.Write("tags.csv", std::string(kHeader) + "T1,1,s=a,int,r\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    CUaClientConfig cfg;
    cfg.SetDirFromPath("acq.ini");
    // The result is kept and checked only after the way back, so a failed load cannot leave the
    // later tests in a folder that is about to be removed.
    const bool loaded = cfg.Load("acq.ini");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(loaded);
    EXPECT_STREQ(cfg.m_dir, "");
    EXPECT_EQ(cfg.TagCount(), 1u);
}

TEST(UaClientConfig, UnopenableTagFileLeavesNoTagsAndReportsUtf8)
{
    // A table that cannot be opened must not cost the server settings: loading succeeds, the name
    // is kept and the endpoint can still be made.
    Loaded l("[opcua]\nip=h\nport=1\n[tag]\ntagfile=missing.csv\n", "");
    EXPECT_TRUE(l.ok);
    EXPECT_STREQ(l.cfg.m_tagfile, "missing.csv");
    EXPECT_EQ(l.cfg.TagCount(), 0u);
    EXPECT_TRUE(l.cfg.m_utf8);
    EXPECT_TRUE(l.cfg.MakeEndpoint());
}
