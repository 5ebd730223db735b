/*
 * Fills the description entries for interfaces, parameters, events, enumerations and their items.
 * The overloads set an entry's own leading fields and hand its two texts to one template, which
 * copies them with PlugCopyText, so name and description are cut and zero-padded alike in all
 * kinds.
 */
#include "pluginfo.h"

#include <string.h>

void PlugCopyText(char* array, size_t size, const char* text)
{
    if (!array || size == 0)
        return;
    // One byte is held back for the terminator: with a size of 8, a ten-character text gives n =
    // 7, and the memset below writes the single zero that ends it. A null text gives n = 0 and an
    // all-zero array.
    size_t n = text ? strnlen(text, size - 1) : 0;
    memcpy(array, text ? text : "", n);
    memset(array + n, 0, size - n);
}

namespace
{

// The name and description of every 256-byte description entry lie at 4 and
// 36, whatever the entry's kind; bytes 236 to 255 stay as the caller left them.
template <class E> void FillTexts(E* entry, const char* name, const char* description)
{
    PlugCopyText(entry->name, name);
    PlugCopyText(entry->description, description);
}

} // namespace

void FillInfoEntry(InterfaceHeader* entry, uint16_t id, const char* name, const char* description)
{
    entry->id = id;
    entry->count = 0;
    FillTexts(entry, name, description);
}

void FillInfoEntry(ParamInfo* entry, uint16_t type, const char* name, const char* description)
{
    entry->type = type;
    entry->zero = 0;
    FillTexts(entry, name, description);
}

void FillPairEntry(EventInfo* entry, uint16_t id, uint16_t argType, const char* name, const char* description)
{
    entry->id = id;
    entry->argType = argType;
    FillTexts(entry, name, description);
}

void FillPairEntry(EnumHeader* entry, uint16_t id, uint16_t count, const char* name, const char* description)
{
    entry->id = id;
    entry->count = count;
    FillTexts(entry, name, description);
}

void FillEnumItem(EnumItem* item, int32_t value, const char* name, const char* description)
{
    item->value = value;
    FillTexts(item, name, description);
}
