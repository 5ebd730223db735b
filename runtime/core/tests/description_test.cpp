/*
 * Checks the text form of a project. The first two tests take the full path: ParseDescription
 * fills a project from text, StoreProject turns it into bytes and LoadBytes reads those into a
 * second, fresh project. What they assert on the loaded object therefore covers parser, writer and
 * reader together. The version comes back from the parser beside the project and has to be handed
 * on to StoreProject. The last test stops at the parser and compares its error texts.
 */
#include "projectfixture.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(Description, EveryKindOfLineReachesTheFile)
{
    // The compiler takes one level of backslashes away, so the parser itself sees s\x41 and turns
    // it into sA. Fields may be quoted or bare, and a tag type may be a name or a signed number
    // such as -5.
    const char* text = "# comment\n"
                       "version 0x30001\n"
                       "header1 \"Demo \\\"one\\\"\"\n"
                       "header2 plain\n"
                       "script \"s\\x41\" \"\" -1 0 \"t3\" blob \"\\x00\\x01z\"\n"
                       "script a b 4 5 c blobfill 30\n"
                       "\n"
                       "   tag AI01 FLOAT32 \"1.5\" \"first text\" unit # trailing comment\n"
                       "tag N 0 \"\"\n"
                       "tag M -5 x\n"
                       "dbcon 127.0.0.1 user secret 8000\n";
    CProjectData project;
    uint32_t version = 0;
    CString error;
    ASSERT_TRUE(qnfix::ParseDescription(text, project, version, error)) << error.GetString();
    CProjectData loaded;
    ASSERT_EQ(qnfix::LoadBytes(loaded, qnfix::StoreProject(project, version)), CProjectData::loadOk);

    EXPECT_STREQ(loaded.m_header1, "Demo \"one\"");
    EXPECT_STREQ(loaded.m_header2, "plain");
    ASSERT_EQ(loaded.m_globalScripts.GetCount(), 2);
    const CGlobalScript* s0 = static_cast<CGlobalScript*>(loaded.m_globalScripts.GetAt(0));
    EXPECT_STREQ(s0->m_text1, "sA");
    EXPECT_EQ(s0->m_number1, -1);
    ASSERT_EQ(s0->m_blob.m_size, 3);
    // Compared by length, because the blob begins with a zero byte at which a string comparison
    // would stop.
    EXPECT_EQ(memcmp(s0->m_blob.m_data, "\0\1z", 3), 0);
    const CGlobalScript* s1 = static_cast<CGlobalScript*>(loaded.m_globalScripts.GetAt(1));
    EXPECT_EQ(s1->m_number2, 5);
    EXPECT_EQ(s1->m_blob.m_size, 30);

    ASSERT_EQ(loaded.m_localTags.GetCount(), 3);
    const t_localtag* r0 = loaded.m_localTags.GetRow(0);
    EXPECT_STREQ(r0->name, "AI01");
    EXPECT_EQ(r0->type, TT_FLOAT32);
    EXPECT_STREQ(r0->initial, "1.5");
    EXPECT_STREQ(r0->text1, "first text");
    EXPECT_STREQ(r0->text2, "unit");
    EXPECT_EQ(loaded.m_localTags.GetRow(2)->type, -5);

    ASSERT_EQ(loaded.m_dbConArgs.m_count, 1);
    EXPECT_STREQ(loaded.m_dbConArgs.m_entries[0].password, "secret");
    EXPECT_EQ(loaded.m_dbConArgs.m_entries[0].port, 8000);
}

TEST(Description, OtherVersionsHaveNoScriptSection)
{
    CProjectData project;
    uint32_t version = 0;
    CString error;
    ASSERT_TRUE(qnfix::ParseDescription("version 0x30002\ntag T INT32 7\n", project, version, error));
    EXPECT_EQ(version, 0x30002u);
    qnfix::Bytes bytes = qnfix::StoreProject(project, version);
    // The terms add up to 274 bytes, 256 of them for the single tag row. None is left for scripts,
    // so even an empty script section would change the size.
    EXPECT_EQ(bytes.size(), 4u + 4 + 1 + 1 + 4 + 256 + 4);
    CProjectData loaded;
    ASSERT_EQ(qnfix::LoadBytes(loaded, bytes), CProjectData::loadOk);
    EXPECT_EQ(loaded.m_version, 0x30002u);
    EXPECT_EQ(loaded.m_localTags.GetCount(), 1);
}

TEST(Description, MalformedLinesAreRefusedWithTheirNumber)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"bogus 1", "line 1: unknown keyword 'bogus'"},
        {"\n\ntag A", "line 3: a field is missing"},
        {"tag A WORD 1", "line 1: bad tag type"},
        {"tag A 300 1", "line 1: bad tag type"},
        {"tag 0123456789012345678901234567890123 INT32 1",
         "line 1: the name is longer than 31 bytes or holds a zero byte"},
        {"header1 \"open", "line 1: a text has no closing quote"},
        {"header1 \"\\xZ1\"", "line 1: \\x needs two hex digits"},
        {"header1 a b", "line 1: unexpected text after the fields"},
        {"script a b x 0 c", "line 1: bad script number"},
        {"script a b 0 0 c blobfill 5000000", "line 1: bad blobfill size"},
        {"dbcon h u p 1\ndbcon h u p 1\ndbcon h u p 1\ndbcon h u p 1\ndbcon h u p 1\ndbcon h u p 1\ndbcon h u p "
         "1\ndbcon h u p 1\ndbcon h u p 1",
         "line 9: more than 8 connection entries"},
        {"version banana", "line 1: bad version"},
    };
    for (const Case& c : kCases)
    {
        // A new project for each case, so entries accepted before a failure cannot count toward
        // the limit of a later case.
        CProjectData project;
        uint32_t version = 0;
        CString error;
        EXPECT_FALSE(qnfix::ParseDescription(c.text, project, version, error)) << c.text;
        EXPECT_STREQ(error, c.error) << c.text;
    }
}
