#include "uaclientconfig.h"

#include <ctype.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include "tagrecords.h"
#include "wz_csv.h"
#include "wz_str.h"

namespace
{

// Copies a text cut to the field (size includes the terminator).
void copy_cut(char* dst, size_t size, const char* src)
{
    size_t n = strlen(src);
    if (n > size - 1)
        n = size - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// Leading decimal digits as a port; a number that does not fit 16 bits
// gives 0, which the driver refuses as a bad configuration.
uint16_t parse_port(const char* text)
{
    if (!isdigit(static_cast<unsigned char>(*text)))
        return 0;
    unsigned long n = 0;
    for (; isdigit(static_cast<unsigned char>(*text)); ++text)
    {
        n = n * 10 + static_cast<unsigned long>(*text - '0');
        if (n > 0xFFFF)
            return 0;
    }
    return static_cast<uint16_t>(n);
}

int32_t parse_int(const char* text)
{
    long v = strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(v);
}

bool trim_char(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int32_t tag_type(const char* text, size_t len)
{
    struct name_code
    {
        const char* name;
        int32_t code;
    };
    static const name_code kTypes[] = {
        {"digital", TT_DIGITAL}, {"int32", TT_INT32},   {"int", TT_INT32},   {"float32", TT_FLOAT32},
        {"float", TT_FLOAT32},   {"int64", TT_INT64},   {"long", TT_INT64},  {"float64", TT_FLOAT64},
        {"double", TT_FLOAT64},  {"string", TT_STRING}, {"object", TT_BLOB}, {"blob", TT_BLOB},
    };
    for (const name_code& t : kTypes)
        if (strlen(t.name) == len && strncmp(t.name, text, len) == 0)
            return t.code;
    return 0;
}

int32_t ua_type(const char* text)
{
    struct name_code
    {
        const char* name;
        int32_t code;
    };
    static const name_code kTypes[] = {
        {"char", UAT_SBYTE},   {"int8", UAT_SBYTE},    {"byte", UAT_BYTE},     {"uint8", UAT_BYTE},
        {"short", UAT_INT16},  {"int16", UAT_INT16},   {"word", UAT_UINT16},   {"uint16", UAT_UINT16},
        {"dword", UAT_UINT32}, {"uint32", UAT_UINT32}, {"uint64", UAT_UINT64},
    };
    for (const name_code& t : kTypes)
        if (strcasecmp(t.name, text) == 0)
            return t.code;
    return 0;
}

int32_t access_of(const char* text)
{
    if (strcasecmp(text, "r") == 0)
        return TAG_ACCESS_READ;
    if (strcasecmp(text, "w") == 0)
        return TAG_ACCESS_WRITE;
    if (strcasecmp(text, "rw") == 0 || strcasecmp(text, "wr") == 0)
        return TAG_ACCESS_READWRITE;
    return TAG_ACCESS_NONE;
}

struct tag_scan
{
    CUaClientConfig* cfg;
    t_tagcfgitem item;
};

// A name or text of the table in UTF-8, cut on a character boundary so that
// no broken character reaches the database.
void text_field(const CUaClientConfig& cfg, const char* cell, char* dst, size_t size)
{
    const char* src = cell;
    char converted[256];
    if (!cfg.m_utf8 && !wz::str::strisascii(cell, 0))
    {
        wz::str::gbk2utf8_s(cell, 0, converted, sizeof(converted), true);
        src = converted;
    }
    size_t n = wz::str::utf8_cut(src, strlen(src), size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

int on_cell(void* user, int row, int col, const char* text, bool end_of_row)
{
    auto* scan = static_cast<tag_scan*>(user);
    char cell[128];
    copy_cut(cell, sizeof(cell), text);
    char* p = cell;
    while (trim_char(*p))
        ++p;
    size_t len = strlen(p);
    while (len > 0 && trim_char(p[len - 1]))
        p[--len] = '\0';

    if (row == 0)
        return col == 0 && strcmp(p, "acqlink") != 0 ? 1 : 0;
    if (row == 1)
        return 0;

    t_tagcfgitem& item = scan->item;
    switch (col)
    {
    case 0:
        text_field(*scan->cfg, p, item.name, sizeof(item.name));
        break;
    case 1:
        item.ns = parse_int(p);
        break;
    case 2:
        copy_cut(item.nodeid, sizeof(item.nodeid), p);
        break;
    case 3: {
        const char* colon = strchr(p, ':');
        item.type = tag_type(p, colon ? static_cast<size_t>(colon - p) : len);
        item.uatype = colon ? ua_type(colon + 1) : 0;
        if (item.uatype == 0)
            item.uatype = item.type;
        break;
    }
    case 4:
        item.access = access_of(p);
        break;
    case 5:
        text_field(*scan->cfg, p, item.text1, sizeof(item.text1));
        break;
    case 6:
        text_field(*scan->cfg, p, item.text2, sizeof(item.text2));
        break;
    default:
        break;
    }
    if (end_of_row)
    {
        if (item.name[0] && item.nodeid[0] && item.type >= TT_DIGITAL && item.type <= TT_BLOB)
            scan->cfg->m_tags.set(item.name, item);
        memset(&item, 0, sizeof(item));
    }
    return 0;
}

} // namespace

CUaClientConfig::CUaClientConfig()
    : m_log(nullptr), m_tags(kTagBuckets, &m_taglock), m_path{}, m_tagfile{}, m_ip{}, m_user{}, m_pswd{}, m_urlpath{},
      m_port(0), m_endpoint{}, m_dir{}, m_utf8(true)
{
}

CUaClientConfig::~CUaClientConfig() = default;

void CUaClientConfig::OnBlkName(const char*)
{
}

void CUaClientConfig::OnReadFile()
{
    m_tags.clear();
    m_port = 0;
    m_tagfile[0] = '\0';
    m_ip[0] = '\0';
    m_user[0] = '\0';
    m_pswd[0] = '\0';
    m_urlpath[0] = '\0';
    m_endpoint[0] = '\0';
}

void CUaClientConfig::OnDoKeyVal(const char* block, const char* key, const char* value)
{
    if (strcasecmp(block, "opcua") == 0)
    {
        if (strcasecmp(key, "ip") == 0)
            copy_cut(m_ip, sizeof(m_ip), value);
        else if (strcasecmp(key, "user") == 0)
            copy_cut(m_user, sizeof(m_user), value);
        else if (strcasecmp(key, "pswd") == 0)
            copy_cut(m_pswd, sizeof(m_pswd), value);
        else if (strcasecmp(key, "urlpath") == 0)
            copy_cut(m_urlpath, sizeof(m_urlpath), value);
        else if (strcasecmp(key, "port") == 0)
            m_port = parse_port(value);
    }
    else if (strcasecmp(block, "tag") == 0 && strcasecmp(key, "tagfile") == 0)
    {
        copy_cut(m_tagfile, sizeof(m_tagfile), value);
        LoadTagTable(m_tagfile);
    }
}

void CUaClientConfig::SetDirFromPath(const char* cfgpath)
{
    m_dir[0] = '\0';
    if (!cfgpath)
        return;
    const char* sep = nullptr;
    for (const char* p = cfgpath; *p; ++p)
        if (*p == '/' || *p == '\\')
            sep = p;
    if (!sep)
        return;
    size_t n = static_cast<size_t>(sep - cfgpath) + 1;
    if (n > sizeof(m_dir) - 1)
        n = sizeof(m_dir) - 1;
    memcpy(m_dir, cfgpath, n);
    m_dir[n] = '\0';
}

bool CUaClientConfig::Load(const char* path)
{
    if (!path)
        return false;
    copy_cut(m_path, sizeof(m_path), path);
    // opened by the full path: the stored copy may be cut
    return ReadFile(path);
}

bool CUaClientConfig::MakeEndpoint()
{
    if (m_port == 0 || m_ip[0] == '\0')
        return false;
    snprintf(m_endpoint, sizeof(m_endpoint), "opc.tcp://%s:%u%s", m_ip, static_cast<unsigned>(m_port), m_urlpath);
    return true;
}

void CUaClientConfig::LoadTagTable(const char* name)
{
    char path[1024];
    snprintf(path, sizeof(path), "%s%s", m_dir, name ? name : "");
    FILE* fp = path[0] ? fopen(path, "rb") : nullptr;
    if (!fp)
    {
        m_utf8 = true;
        return;
    }
    LoadTagStream(fp);
    fclose(fp);
}

bool CUaClientConfig::ProbeUtf8(FILE* fp)
{
    unsigned char head[3];
    size_t n = fread(head, 1, sizeof(head), fp);
    if (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return true;
    wz::utf8_probe probe;
    for (size_t i = 0; i < n; ++i)
        probe.feed(head[i]);
    int c;
    while (!probe.bad() && (c = getc(fp)) != EOF)
        probe.feed(static_cast<unsigned char>(c));
    return probe.valid();
}

void CUaClientConfig::LoadTagStream(FILE* fp)
{
    if (!fp)
    {
        m_utf8 = true;
        return;
    }
    m_utf8 = ProbeUtf8(fp);
    rewind(fp);
    tag_scan scan{this, {}};
    wz::csv::scan(fp, on_cell, &scan);
}
