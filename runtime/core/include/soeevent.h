// The SOE (sequence-of-events) record exchanged with the database client
// library, the engine and the SOE window. Its layout is a contract with the
// library: every field offset is pinned.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct t_soeevent
{
    int64_t time;     // tenths of a second since 1970; first sort key
    uint32_t autokey; // with time identifies the event; second sort key
    int32_t type;
    int16_t argtype; // negative: args holds text, else bytes
    uint16_t arglen; // valid bytes in args
    int32_t level;
    char src[80];
    char des[80];
    uint8_t reserved1[80];
    uint8_t args[240];
    uint8_t ack; // the "do" byte: non-zero once the event is acknowledged
    uint8_t reserved2[7];
};

static_assert(sizeof(t_soeevent) == 512, "t_soeevent size");
static_assert(offsetof(t_soeevent, autokey) == 8, "t_soeevent.autokey");
static_assert(offsetof(t_soeevent, type) == 12, "t_soeevent.type");
static_assert(offsetof(t_soeevent, argtype) == 16, "t_soeevent.argtype");
static_assert(offsetof(t_soeevent, arglen) == 18, "t_soeevent.arglen");
static_assert(offsetof(t_soeevent, level) == 20, "t_soeevent.level");
static_assert(offsetof(t_soeevent, src) == 24, "t_soeevent.src");
static_assert(offsetof(t_soeevent, des) == 104, "t_soeevent.des");
static_assert(offsetof(t_soeevent, reserved1) == 184, "t_soeevent.reserved1");
static_assert(offsetof(t_soeevent, args) == 264, "t_soeevent.args");
static_assert(offsetof(t_soeevent, ack) == 504, "t_soeevent.do");
static_assert(offsetof(t_soeevent, reserved2) == 505, "t_soeevent.reserved2");

// Connection-state codes of the library's state callback.
#define ZB_NOTIFY_CONNECTED 60001
#define ZB_NOTIFY_DISCONNECTED 60002
#define ZB_NOTIFY_DISCONNECTED2 60003
