// The request journal: one line per request received or sent, appended to
// the file named by QNRUNCTRL_JOURNAL (none when it is unset or empty).
#pragma once

#include <string>

namespace qnengine
{

// Appends `line` and a line feed. The variable is read on every call, so a
// host can start and stop journaling while the library is loaded.
void JournalWrite(const std::string& line);

// A text in double quotes with ", \ and control bytes escaped.
std::string JournalQuote(const char* text, size_t max = 4096);

// A handle or pointer as "0x" and eight hexadecimal digits.
std::string JournalHex(const void* p);

} // namespace qnengine
