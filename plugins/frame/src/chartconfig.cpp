#include "chartconfig.h"

const char* GetTagTypeName(int type)
{
    static const char* const kNames[] = {"void", "digital", "int32", "float32", "int64", "float64", "string", "blob"};
    if (type < 0 || type >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0])))
        return kNames[0];
    return kNames[type];
}

void TerminateRecordTexts(PlugTagRecord* record)
{
    record->name[sizeof(record->name) - 1] = 0;
    record->description[sizeof(record->description) - 1] = 0;
    record->unit[sizeof(record->unit) - 1] = 0;
    record->typeName[sizeof(record->typeName) - 1] = 0;
    record->upperLimit[sizeof(record->upperLimit) - 1] = 0;
    record->lowerLimit[sizeof(record->lowerLimit) - 1] = 0;
}

int ChartParseConfig(const char* data, int length, ChartHeader* header, PlugTagRecord* records, int max)
{
    if (!data || length < CHART_HEADER_SIZE)
        return CHART_PARSE_NONE;
    memcpy(header, data, CHART_HEADER_SIZE);
    const int tail = length - CHART_HEADER_SIZE;
    if (tail % CHART_RECORD_SIZE != 0)
        return CHART_PARSE_HEADERONLY;
    int n = tail / CHART_RECORD_SIZE;
    if (n > max)
        n = max;
    if (n < 0 || !records)
        n = 0;
    // Copied out rather than pointed into: the block's records need not be
    // aligned for their integers.
    if (n > 0)
        memcpy(records, data + CHART_HEADER_SIZE, static_cast<size_t>(n) * CHART_RECORD_SIZE);
    return n;
}
