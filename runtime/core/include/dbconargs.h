// The database connection arguments of a project: entry 0 is the main
// server, entry 1 the backup; later entries are stored and copied only.
#pragma once

#include <stddef.h>
#include <stdint.h>

class CArchive;

// One connection entry, 56 bytes in memory and in the project file.
struct t_dbconitem
{
    char host[16];
    char user[16];
    char password[16];
    int64_t port; // its low 32 bits are the port
};

static_assert(sizeof(t_dbconitem) == 56, "t_dbconitem size");
static_assert(offsetof(t_dbconitem, host) == 0, "t_dbconitem.host");
static_assert(offsetof(t_dbconitem, user) == 16, "t_dbconitem.user");
static_assert(offsetof(t_dbconitem, password) == 32, "t_dbconitem.password");
static_assert(offsetof(t_dbconitem, port) == 48, "t_dbconitem.port");

class CDbConArgs
{
  public:
    enum
    {
        kMaxEntries = 8
    };

    CDbConArgs();

    // Its one virtual operation. All entries and the count; reserved becomes 0.
    virtual void Copy(const CDbConArgs& from);
    void Serialize(CArchive& ar);

    t_dbconitem m_entries[kMaxEntries];
    int32_t m_count;
    int32_t m_reserved;
};
