// The driver's configuration: the INI file with the OPC UA server's address
// and the CSV tag table it names.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "wz_config.h"
#include "wz_log.h"
#include "wz_mapx.h"
#include "wz_spinlock.h"

// One row of the tag table.
struct t_tagcfgitem
{
    char name[80];   // database tag name, UTF-8
    char nodeid[80]; // node-id text as written: i=..., s=... or a plain string
    int32_t ns;      // namespace index; the OPC UA calls use its low 16 bits
    int32_t type;    // TagDataType, 1..7
    int32_t access;  // TAG_ACCESS_*
    char text1[16];
    char text2[80];
    int32_t uatype; // the tag type, or one of the UAT_ codes
};

static_assert(sizeof(t_tagcfgitem) == 272, "t_tagcfgitem size");
static_assert(offsetof(t_tagcfgitem, name) == 0, "t_tagcfgitem.name");
static_assert(offsetof(t_tagcfgitem, nodeid) == 80, "t_tagcfgitem.nodeid");
static_assert(offsetof(t_tagcfgitem, ns) == 160, "t_tagcfgitem.ns");
static_assert(offsetof(t_tagcfgitem, type) == 164, "t_tagcfgitem.type");
static_assert(offsetof(t_tagcfgitem, access) == 168, "t_tagcfgitem.access");
static_assert(offsetof(t_tagcfgitem, text1) == 172, "t_tagcfgitem.text1");
static_assert(offsetof(t_tagcfgitem, text2) == 188, "t_tagcfgitem.text2");
static_assert(offsetof(t_tagcfgitem, uatype) == 268, "t_tagcfgitem.uatype");

// OPC UA types of a tag beside its tag type.
enum
{
    UAT_SBYTE = 11,
    UAT_BYTE = 12,
    UAT_INT16 = 13,
    UAT_UINT16 = 14,
    UAT_UINT32 = 16,
    UAT_UINT64 = 18,
};

enum
{
    TAG_ACCESS_NONE = 0,
    TAG_ACCESS_READ = 1,
    TAG_ACCESS_WRITE = 2,
    TAG_ACCESS_READWRITE = 3,
};

struct tagname_equal
{
    bool operator()(const char* key, const t_tagcfgitem& item) const
    {
        return strcmp(key, item.name) == 0;
    }
};

using tagmap_t = wz::mapx<const char*, t_tagcfgitem, tagname_equal>;

class CUaClientConfig : public wz::config
{
  public:
    static constexpr size_t kTagBuckets = 8192;

    CUaClientConfig();
    ~CUaClientConfig() override;

    void OnBlkName(const char* name) override;
    void OnDoKeyVal(const char* block, const char* key, const char* value) override;
    void OnReadFile() override;

    // The directory that tag-file names are taken relative to: the path up
    // to and with its last '/' or '\', empty when it has none.
    void SetDirFromPath(const char* cfgpath);
    // Reads the INI file (and with it the tag table); false when it cannot
    // be opened.
    bool Load(const char* path);
    // Requires a port and a host and builds the endpoint URL from them.
    bool MakeEndpoint();

    // Loads the tag table from the configuration directory.
    void LoadTagTable(const char* name);
    // Probes the encoding of a tag table, rewinds and scans it.
    void LoadTagStream(FILE* fp);
    // True when the stream starts with a byte-order mark or is UTF-8
    // throughout.
    static bool ProbeUtf8(FILE* fp);

    bool GetTag(const char* name, t_tagcfgitem& out) const
    {
        return m_tags.get(name, out);
    }
    size_t TagCount() const
    {
        return m_tags.size();
    }

    wz::spinlock m_taglock;
    wz::cLog* m_log;
    tagmap_t m_tags;
    char m_path[80];
    char m_tagfile[80];
    char m_ip[32];
    char m_user[32];
    char m_pswd[48];
    char m_urlpath[128];
    uint16_t m_port;
    char m_endpoint[256];
    char m_dir[512];
    bool m_utf8; // tag-file encoding: true UTF-8, false GBK
};
