// What the control's tests share: registering the .ocx through regsvr32,
// creating the control, the engine's journal and a property bag table.
#pragma once

#include "olecontainer.h"

#include <string>
#include <vector>

namespace ocxtest
{

// The .ocx beside the test program.
std::string OcxPath();
// Runs regsvr32 /s [/u] on the .ocx; its exit code (-1 when it did not end).
int RunRegsvr32(bool unregister);
// A new control through COM (the registered class), or null.
IUnknown* CreateControl();
// The lines the engine stand-in journaled into `path`.
std::vector<std::string> ReadLines(const std::string& path);
// A file in the temporary folder that starts empty.
std::string FreshTempFile(const char* name);

} // namespace ocxtest
