// The stand-in tag picker's test interface: a scripted answer for zd_seltag
// and the log of its calls. A test keeps its own reference to the library
// while it scripts and reads, since the dialogs free it after each pick.
#pragma once

#include "tagrecords.h"

#include <windows.h>

// What the next picks answer: result, and when it is non-zero the tag that
// is written into the caller's record (its name, description, unit, type).
typedef void(__stdcall* PFN_TAGPICKER_SCRIPT)(int result, const t_zeltag* answer);

// One call as zd_seltag received it.
struct TagPickerCall
{
    t_zeltag tag; // the caller's record as it came in
    HWND hEngineWnd;
    int arg3;
    int arg4;
    int arg5;
};

// The number of calls so far; with index < that number, copies that call.
typedef int(__stdcall* PFN_TAGPICKER_CALLS)(int index, TagPickerCall* call);
