// Arbitrary bytes through the INI reader: every piece it hands on must keep
// the reader's own limits.
#include "wz_config.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

void check(bool ok)
{
    // Unlike assert, this stays active in a build with NDEBUG, and the fuzzer reports the abort as
    // a crash.
    if (!ok)
        abort();
}

bool has_blank(const char* s)
{
    return strpbrk(s, " \t") != nullptr;
}

class Checker : public wz::config
{
  public:
    void OnBlkName(const char* name) override
    {
        check(name[0] != '\0' && strlen(name) < kName && !has_blank(name) && !strpbrk(name, ";#]"));
    }
    void OnDoKeyVal(const char* block, const char* key, const char* value) override
    {
        // A key must never arrive before a block name has been read. The key itself may be empty,
        // since only its length and characters are checked.
        check(block[0] != '\0' && strlen(block) < kName);
        check(strlen(key) < kName && !has_blank(key) && !strpbrk(key, ";#="));
        size_t n = strlen(value);
        check(n < kValue && !strpbrk(value, ";#\r\n"));
        // The empty value is let through first, because n - 1 would wrap around for n = 0.
        check(n == 0 || (value[0] != ' ' && value[0] != '\t' && value[n - 1] != ' ' && value[n - 1] != '\t'));
    }
    void OnReadFile() override
    {
        ++reads;
    }
    int reads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!fp)
        return 0;
    Checker c;
    c.Read(fp);
    fclose(fp);
    // Read must announce itself exactly once, even for input without a single usable line.
    check(c.reads == 1);
    return 0;
}
