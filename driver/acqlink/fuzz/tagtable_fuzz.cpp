// Arbitrary bytes as a tag table: the CSV scanner and the row rules must
// store only complete rows within their fields.
#include "uaclientconfig.h"

#include "wz_str.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

void check(bool ok)
{
    if (!ok)
        abort();
}

bool terminated(const char* field, size_t size)
{
    return memchr(field, '\0', size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!fp)
        return 0;
    static CUaClientConfig* cfg = new CUaClientConfig; // one map for the whole run
    cfg->m_tags.clear();
    cfg->LoadTagStream(fp);
    fclose(fp);

    const bool bom = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    tagmap_t::cursor cur;
    t_tagcfgitem item;
    size_t n = 0;
    while (cfg->m_tags.next(cur, item))
    {
        ++n;
        check(terminated(item.name, sizeof(item.name)) && terminated(item.nodeid, sizeof(item.nodeid)));
        check(terminated(item.text1, sizeof(item.text1)) && terminated(item.text2, sizeof(item.text2)));
        check(item.name[0] != '\0' && item.nodeid[0] != '\0');
        check(item.type >= 1 && item.type <= 7);
        check(item.access >= 0 && item.access <= 3);
        check(item.uatype == item.type || item.uatype == UAT_SBYTE || item.uatype == UAT_BYTE ||
              item.uatype == UAT_INT16 || item.uatype == UAT_UINT16 || item.uatype == UAT_UINT32 ||
              item.uatype == UAT_UINT64);
        // names and texts reach the database as UTF-8, unless a byte-order
        // mark vouched for bytes that are not
        if (!bom)
            check(wz::str::isutf8(item.name, 0) && wz::str::isutf8(item.text1, 0) && wz::str::isutf8(item.text2, 0));
        t_tagcfgitem again;
        check(cfg->GetTag(item.name, again) && memcmp(&again, &item, sizeof(item)) == 0);
    }
    check(n == cfg->TagCount());
    return 0;
}
