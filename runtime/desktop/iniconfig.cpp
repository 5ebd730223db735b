/*
 * Stores the settings handed over one key at a time; section and key names match in either case,
 * unknown ones are ignored, and a later value for the same key replaces the earlier one.
 */
#include "iniconfig.h"

#include <stdlib.h>

namespace
{
bool SameName(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        // Unequal lengths end here too, as the shorter name's terminator meets a letter.
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

int32_t ToInt(const char* value)
{
    // Reads the leading number only: "12px" gives 12, and text without a number gives 0.
    return static_cast<int32_t>(strtol(value, nullptr, 10));
}
} // namespace

void CIniConfig::OnKeyValue(const char* section, const char* key, const char* value)
{
    if (SameName(section, "local"))
    {
        if (SameName(key, "project"))
            m_project = value;
        else if (SameName(key, "indexpic"))
            m_indexpic = value;
        return;
    }
    if (!SameName(section, "mainview"))
        return;
    struct Field
    {
        const char* name;
        int32_t* target;
    };
    const Field fields[] = {
        {"left", &m_left}, {"top", &m_top}, {"right", &m_right}, {"bottom", &m_bottom}, {"fullscreen", &m_fullscreen}};
    for (const Field& f : fields)
        if (SameName(key, f.name))
            *f.target = ToInt(value);
}
