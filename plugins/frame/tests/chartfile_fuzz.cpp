// Arbitrary bytes as a chart configuration file of each of the three charts:
// what the reader accepts is split as the charts load it, taken into a
// TagList, saved and written again. Every check aborts on failure.
#include "chartconfig.h"
#include "chartfile.h"
#include "taglist.h"

#include <stdlib.h>
#include <string.h>
#include <vector>

#include "chartitem.h"

namespace
{

void Check(bool ok)
{
    if (!ok)
        abort();
}

bool Terminated(const char* text, size_t size)
{
    return text[size - 1] == 0;
}

void CheckTexts(const PlugTagRecord& r)
{
    Check(Terminated(r.name, sizeof r.name));
    Check(Terminated(r.description, sizeof r.description));
    Check(Terminated(r.unit, sizeof r.unit));
    Check(Terminated(r.typeName, sizeof r.typeName));
    Check(Terminated(r.upperLimit, sizeof r.upperLimit));
    Check(Terminated(r.lowerLimit, sizeof r.lowerLimit));
}

void LoadAndSave(const PlugBuffer& config, uint32_t magic)
{
    ChartHeader header;
    PlugTagRecord records[CHART_MAX_TAGS];
    const int n = ChartParseConfig(config.data, config.length, &header, records, CHART_MAX_TAGS);
    const int tail = config.length - CHART_HEADER_SIZE;
    if (tail % CHART_RECORD_SIZE != 0)
    {
        Check(n == CHART_PARSE_HEADERONLY);
        return;
    }
    Check(n == tail / CHART_RECORD_SIZE && n <= CHART_MAX_TAGS);

    TagList<CTestChartItem> list;
    list.Load(records, n);
    Check(list.GetCount() == n);
    for (int i = 0; i < n; ++i)
    {
        PlugTagRecord expected = records[i];
        TerminateRecordTexts(&expected);
        CheckTexts(list.GetAt(i)->m_record);
        Check(memcmp(&expected, &list.GetAt(i)->m_record, sizeof expected) == 0);
        if (list.Find(list.GetAt(i)->m_record.name) == nullptr)
            abort();
    }

    // Exactly the room the records need, so that a write past it is seen.
    std::vector<char> saved(static_cast<size_t>(n) * CHART_RECORD_SIZE + 1);
    Check(list.SaveRecords(saved.data() + 1) == n * CHART_RECORD_SIZE);

    int size = 0;
    ChartGetConfigSize(list, &size);
    Check(size == config.length);
    std::vector<char> block(static_cast<size_t>(size));
    PlugBuffer out = {size, 0, 0, block.data()};
    Check(ChartSaveConfig(header, list, &out) == 0 && out.length == size);
    Check(memcmp(block.data(), config.data, CHART_HEADER_SIZE) == 0);

    // Written and read again, the configuration comes back byte for byte.
    CMemFile file;
    Check(ChartWriteConfigFile(file, magic, out) == CHART_FILE_OK);
    file.SeekToBegin();
    PlugBuffer again = {};
    Check(ChartReadConfigFile(file, magic, &again) == CHART_FILE_OK);
    Check(again.length == size && memcmp(again.data, block.data(), static_cast<size_t>(size)) == 0);
    PlugBuffer::Free(&again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x100000)
        return 0;
    // A copy of exactly the input's size, so that a read past it is seen.
    std::vector<BYTE> bytes(data, data + size);
    for (uint32_t magic : {CHART_MAGIC_TREND, CHART_MAGIC_BAR, CHART_MAGIC_PIE})
    {
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
        PlugBuffer buffer = {};
        const int result = ChartReadConfigFile(file, magic, &buffer);
        if (result == CHART_FILE_OK)
        {
            Check(buffer.length >= CHART_HEADER_SIZE && buffer.length <= CHART_CONFIG_MAX);
            Check(static_cast<size_t>(buffer.length) + 8 <= size);
            Check(memcmp(buffer.data, bytes.data() + 8, static_cast<size_t>(buffer.length)) == 0);
            LoadAndSave(buffer, magic);
        }
        else
        {
            Check(buffer.length == 0);
        }
        PlugBuffer::Free(&buffer);
    }
    return 0;
}
