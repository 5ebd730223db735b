/*
 * Parses a block-and-key text file and reports what it finds through callbacks. Read() collects
 * characters into m_line and passes each non-empty line to DoLine(), which either changes the
 * current block in m_block or hands a key and value to OnDoKeyVal() with that block. The buffers
 * that held file text are wiped after use.
 */
#include "wz_config.h"
#include "wz_str.h"

#include <string.h>

#include "wz_bom.h"

namespace wz
{

namespace
{

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

config::config() : m_line{}, m_block{}
{
}

config::~config() = default;

bool config::ReadFile(const char* path)
{
    FILE* fp = path ? fopen(path, "r") : nullptr;
    if (!fp)
        return false;
    // the file may hold a password: read it through a buffer we can wipe
    char io[4096];
    // Must precede the first read, and the buffer must outlive fclose(), so it is wiped only after
    // that.
    setvbuf(fp, io, _IOFBF, sizeof(io));
    Read(fp);
    fclose(fp);
    str::wipe(io, sizeof(io));
    return true;
}

void config::Read(FILE* fp)
{
    OnReadFile();
    m_block[0] = '\0';
    if (!fp)
        return;
    bom_reader in(fp);
    size_t n = 0;
    for (;;)
    {
        int c = in.get();
        // Either line-end character closes a line; with "\r\n" the second finds n at 0 and does
        // nothing.
        if (c == EOF || c == '\n' || c == '\r')
        {
            if (n > 0)
            {
                m_line[n] = '\0';
                DoLine();
                n = 0;
            }
            if (c == EOF)
                break;
            continue;
        }
        // Characters past the buffer are dropped until the line ends, so an overlong line is cut,
        // not split in two.
        if (n < kLine - 1)
            m_line[n++] = static_cast<char>(c);
    }
    // a "pswd=" line stays nowhere once the file is read
    str::wipe(m_line, sizeof(m_line));
}

void config::DoLine()
{
    char* p = m_line;
    while (blank(*p))
        ++p;
    if (*p == '\0' || *p == '#' || *p == ';')
        return;
    // Comment signs count anywhere in the line: "a=b#c" yields the value "b".
    if (char* comment = strpbrk(p, ";#"))
        *comment = '\0';
    size_t len = strlen(p);
    while (len > 0 && blank(p[len - 1]))
        p[--len] = '\0';

    if (*p == '[')
    {
        char* close = strchr(p + 1, ']');
        if (!close)
        {
            // Clearing the block makes the keys that follow be ignored instead of landing in the
            // previous block.
            m_block[0] = '\0';
            return;
        }
        char name[kName];
        size_t n = 0;
        for (char* s = p + 1; s < close; ++s)
        {
            if (blank(*s))
                continue;
            if (n == kName - 1)
            {
                m_block[0] = '\0'; // a name too long for the block is no block
                return;
            }
            name[n++] = *s;
        }
        if (n == 0)
            return;
        name[n] = '\0';
        memcpy(m_block, name, n + 1);
        OnBlkName(m_block);
        return;
    }

    char* eq = strchr(p, '=');
    if (!eq || m_block[0] == '\0')
        return;
    char key[kName];
    size_t k = 0;
    // Blanks inside the key vanish too, so "a b = 1" gives the key "ab"; blanks inside the value
    // stay.
    for (char* s = p; s < eq; ++s)
        if (!blank(*s) && k < kName - 1)
            key[k++] = *s;
    key[k] = '\0';
    char* v = eq + 1;
    while (blank(*v))
        ++v;
    char value[kValue];
    size_t vl = strlen(v);
    if (vl > kValue - 1)
        vl = kValue - 1;
    memcpy(value, v, vl);
    value[vl] = '\0';
    OnDoKeyVal(m_block, key, value);
    // The value is gone once the callback returns, so a handler has to copy what it wants to keep.
    str::wipe(value, sizeof(value));
}

} // namespace wz
