#include "chartfile.h"

#include "chartconfig.h"

namespace
{

void PutWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetWord(const uint8_t* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Reads until n bytes arrived or the file ends; true when all arrived.
bool ReadAll(CFile& file, void* dst, UINT n)
{
    UINT got = 0;
    while (got < n)
    {
        const UINT k = file.Read(static_cast<char*>(dst) + got, n - got);
        if (k == 0)
            return false;
        got += k;
    }
    return true;
}

int ReadConfig(CFile& file, uint32_t magic, PlugBuffer* buffer)
{
    uint8_t word[4];
    if (!ReadAll(file, word, 4))
        return CHART_FILE_SHORT;
    if (GetWord(word) != magic)
        return CHART_FILE_BADMAGIC;
    if (!ReadAll(file, word, 4))
        return CHART_FILE_SHORT;
    const uint32_t length = GetWord(word);
    if (length - CHART_HEADER_SIZE > static_cast<uint32_t>(CHART_CONFIG_MAX - CHART_HEADER_SIZE))
        return CHART_FILE_BADLENGTH;
    if (!PlugBuffer::Reserve(buffer, static_cast<int>(length) + 8))
        return CHART_FILE_NOMEMORY;
    if (!ReadAll(file, buffer->data, length))
        return CHART_FILE_SHORT;
    buffer->length = static_cast<int32_t>(length);
    return CHART_FILE_OK;
}

} // namespace

int ChartWriteConfigFile(CFile& file, uint32_t magic, const PlugBuffer& config)
{
    if (config.length < 0 || (config.length > 0 && !config.data))
        return CHART_FILE_ERROR;
    uint8_t head[8];
    PutWord(head, magic);
    PutWord(head + 4, static_cast<uint32_t>(config.length));
    try
    {
        file.Write(head, sizeof head);
        if (config.length > 0)
            file.Write(config.data, static_cast<UINT>(config.length));
    }
    catch (CException* e)
    {
        e->Delete();
        return CHART_FILE_ERROR;
    }
    return CHART_FILE_OK;
}

int ChartReadConfigFile(CFile& file, uint32_t magic, PlugBuffer* buffer)
{
    if (!buffer)
        return CHART_FILE_NOMEMORY;
    buffer->length = 0;
    int result;
    try
    {
        result = ReadConfig(file, magic, buffer);
    }
    catch (CException* e)
    {
        e->Delete();
        result = CHART_FILE_ERROR;
    }
    if (result != CHART_FILE_OK)
        buffer->length = 0;
    return result;
}
