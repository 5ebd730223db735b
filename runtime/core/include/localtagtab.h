// The local tag table: rows of the project file, byte for byte.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zelsortarray.h"

class CArchive;

// One local tag row, 256 bytes in memory and in the project file.
struct t_localtag
{
    char name[32];    // key of the local value maps; sort key 1
    char text1[80];   // a text of the engine's; sort key 2
    char text2[16];   // a text of the engine's; sort key 3
    char initial[80]; // the initial value written as text
    int8_t type;      // TagDataType; sort key 4
    uint8_t carried1; // carried unchanged
    uint8_t flag;     // set to 0 in every loaded row
    uint8_t carried2[45];
};

static_assert(sizeof(t_localtag) == 256, "t_localtag size");
static_assert(offsetof(t_localtag, name) == 0, "t_localtag.name");
static_assert(offsetof(t_localtag, text1) == 32, "t_localtag.text1");
static_assert(offsetof(t_localtag, text2) == 112, "t_localtag.text2");
static_assert(offsetof(t_localtag, initial) == 128, "t_localtag.initial");
static_assert(offsetof(t_localtag, type) == 208, "t_localtag.type");
static_assert(offsetof(t_localtag, carried1) == 209, "t_localtag.carried1");
static_assert(offsetof(t_localtag, flag) == 210, "t_localtag.flag");
static_assert(offsetof(t_localtag, carried2) == 211, "t_localtag.carried2");

class CLocalTagTab : public ZEL::CSortArray
{
  public:
    enum
    {
        kGrowStep = 128
    };
    enum Key
    {
        keyName = 1,
        keyText1 = 2,
        keyText2 = 3,
        keyType = 4
    };

    CLocalTagTab();

    int Compare(const void* a, const void* b, int ascending, int key) const override;
    void Serialize(CArchive& ar);

    const t_localtag* GetRow(int32_t i) const
    {
        return static_cast<const t_localtag*>(GetAt(i));
    }
};
