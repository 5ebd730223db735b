// The project's database connection entries, byte for byte as the project
// file stores them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct t_dbconitem
{
    char host[16]; // not necessarily terminated
    char user[16];
    char password[16];
    int64_t port; // the low 32 bits are the port
};

static_assert(sizeof(t_dbconitem) == 56, "t_dbconitem size");
static_assert(offsetof(t_dbconitem, user) == 16, "t_dbconitem.user");
static_assert(offsetof(t_dbconitem, password) == 32, "t_dbconitem.password");
static_assert(offsetof(t_dbconitem, port) == 48, "t_dbconitem.port");

// Entry 0 is the main server, entry 1 the backup.
class CDbConArgs
{
  public:
    CDbConArgs()
    {
        memset(m_entries, 0, sizeof m_entries);
    }
    virtual ~CDbConArgs() = default;
    virtual void Copy(const CDbConArgs& from)
    {
        memcpy(m_entries, from.m_entries, sizeof m_entries);
        m_count = from.m_count;
        m_reserved = 0;
    }

    t_dbconitem m_entries[8];
    int32_t m_count = 0;
    int32_t m_reserved = 0;
};
