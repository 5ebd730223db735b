// tagpicker.dll, the stand-in of the separately supplied tag picker: no
// dialog of its own; zd_seltag answers what a test scripted (by default 0,
// as a user who cancels) and logs its arguments.
#include "tagpicker.h"

#include <string.h>

#include <vector>

namespace
{

int g_result = 0;
t_zeltag g_answer = {};
std::vector<TagPickerCall> g_calls;

} // namespace

extern "C" int __stdcall zd_seltag(t_zeltag* tag, HWND hEngineWnd, int arg3, int arg4, int arg5)
{
    try
    {
        TagPickerCall call = {};
        if (tag)
            call.tag = *tag;
        call.hEngineWnd = hEngineWnd;
        call.arg3 = arg3;
        call.arg4 = arg4;
        call.arg5 = arg5;
        g_calls.push_back(call);
        if (!tag || !g_result)
            return 0;
        // What a picker writes: the attributes it knows; the rest stays.
        tag->type = g_answer.type;
        memcpy(tag->name, g_answer.name, sizeof tag->name);
        memcpy(tag->description, g_answer.description, sizeof tag->description);
        memcpy(tag->unit, g_answer.unit, sizeof tag->unit);
        return g_result;
    }
    catch (...)
    {
        return 0;
    }
}

extern "C" void __stdcall tagpicker_Script(int result, const t_zeltag* answer)
{
    g_result = result;
    if (answer)
        g_answer = *answer;
    else
        memset(&g_answer, 0, sizeof g_answer);
}

extern "C" int __stdcall tagpicker_Calls(int index, TagPickerCall* call)
{
    int n = static_cast<int>(g_calls.size());
    if (call && index >= 0 && index < n)
        *call = g_calls[static_cast<size_t>(index)];
    return n;
}
