// The chart configuration shared by the trend, bar and pie: the 64-byte
// header and the 256-byte tag records that the engine stores with a picture,
// and the routines that write and split that block.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "plugcall.h"

enum : int
{
    CHART_MAX_TAGS = 32,
    CHART_HEADER_SIZE = 64,
    CHART_RECORD_SIZE = 256,
    CHART_CONFIG_MAX = CHART_HEADER_SIZE + CHART_RECORD_SIZE * CHART_MAX_TAGS, // 8256
};

// Magic numbers of the chart configuration files (.zpc, .zbr, .zpr).
enum : uint32_t
{
    CHART_MAGIC_TREND = 0xFA101391,
    CHART_MAGIC_BAR = 0xFA101492,
    CHART_MAGIC_PIE = 0xFA101593,
};

struct ChartHeader
{
    uint32_t background; // COLORREF
    uint32_t grid;       // non-zero shows the grid
    union {
        struct
        {
            uint32_t realTime; // 0 history mode
            uint32_t span;     // seconds
        } trend;
        double yZero; // bar and pie
    };
    uint8_t zero[48];
};

struct PlugTagRecord
{
    char name[80];
    char description[80];
    char unit[16];
    char typeName[8];
    char upperLimit[16]; // Y limits as texts
    char lowerLimit[16];
    uint32_t color; // COLORREF
    int32_t autoRange;
    int32_t ownAxis;
    int32_t hidden;
    uint8_t zero[24];
};

static_assert(sizeof(ChartHeader) == CHART_HEADER_SIZE, "ChartHeader size");
static_assert(offsetof(ChartHeader, grid) == 4, "ChartHeader.grid");
static_assert(offsetof(ChartHeader, trend) == 8, "ChartHeader.trend");
static_assert(offsetof(ChartHeader, trend.span) == 12, "ChartHeader.trend.span");
static_assert(offsetof(ChartHeader, yZero) == 8, "ChartHeader.yZero");
static_assert(offsetof(ChartHeader, zero) == 16, "ChartHeader.zero");

static_assert(sizeof(PlugTagRecord) == CHART_RECORD_SIZE, "PlugTagRecord size");
static_assert(offsetof(PlugTagRecord, description) == 80, "PlugTagRecord.description");
static_assert(offsetof(PlugTagRecord, unit) == 160, "PlugTagRecord.unit");
static_assert(offsetof(PlugTagRecord, typeName) == 176, "PlugTagRecord.typeName");
static_assert(offsetof(PlugTagRecord, upperLimit) == 184, "PlugTagRecord.upperLimit");
static_assert(offsetof(PlugTagRecord, lowerLimit) == 200, "PlugTagRecord.lowerLimit");
static_assert(offsetof(PlugTagRecord, color) == 216, "PlugTagRecord.color");
static_assert(offsetof(PlugTagRecord, autoRange) == 220, "PlugTagRecord.autoRange");
static_assert(offsetof(PlugTagRecord, ownAxis) == 224, "PlugTagRecord.ownAxis");
static_assert(offsetof(PlugTagRecord, hidden) == 228, "PlugTagRecord.hidden");
static_assert(offsetof(PlugTagRecord, zero) == 232, "PlugTagRecord.zero");

// The type name of a TT_ code: "digital" ... "blob", else "void".
const char* GetTagTypeName(int type);

// Ends every text of a record inside its array (the last byte becomes 0), so
// that a record from a blob or file can be read as texts; the bytes before
// it are kept.
void TerminateRecordTexts(PlugTagRecord* record);

// 64 + 256 × count: the size of a configuration of count tags.
inline int ChartConfigSize(int count)
{
    return CHART_HEADER_SIZE + CHART_RECORD_SIZE * count;
}

// The charts' OnGetConfigSize: *size = 64 + 256 × the list's count; 0.
template <class List> int ChartGetConfigSize(const List& tags, int* size)
{
    if (size)
        *size = ChartConfigSize(tags.GetCount());
    return 0;
}

// The charts' OnSaveConfig: the header and the list's records into the
// buffer, its length set, 0; 1 and the buffer untouched when its capacity is
// below the configuration's size.
template <class List> int ChartSaveConfig(const ChartHeader& header, const List& tags, PlugBuffer* buffer)
{
    const int size = ChartConfigSize(tags.GetCount());
    if (!buffer || !buffer->data || buffer->capacity < size)
        return 1;
    memcpy(buffer->data, &header, CHART_HEADER_SIZE);
    tags.SaveRecords(buffer->data + CHART_HEADER_SIZE);
    buffer->length = size;
    return 0;
}

enum ChartParseResult : int
{
    CHART_PARSE_NONE = -1,       // fewer than 64 bytes: no configuration
    CHART_PARSE_HEADERONLY = -2, // the header, but no whole records behind it
};

// Splits a configuration block as the charts load it: below 64 bytes
// CHART_PARSE_NONE and nothing written; else the header is copied out, and
// when the rest is a whole number of 256-byte records the first
// min(that number, max) are copied to records and their number returned,
// otherwise CHART_PARSE_HEADERONLY.
int ChartParseConfig(const char* data, int length, ChartHeader* header, PlugTagRecord* records, int max);
