#include "journal.h"

#include <windows.h>

#include <stdio.h>

namespace qnengine
{

void JournalWrite(const std::string& line)
{
    char path[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableA("QNRUNCTRL_JOURNAL", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    // Opened per line: every line is on disk when the host is killed, and
    // several engine windows and processes may share one file.
    HANDLE h = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(h);
}

std::string JournalHex(const void* p)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}

std::string JournalQuote(const char* text, size_t max)
{
    std::string out = "\"";
    for (size_t i = 0; text && text[i] && i < max; ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        }
        else if (c < 0x20 || c == 0x7F)
        {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
        else
            out.push_back(static_cast<char>(c));
    }
    out.push_back('"');
    return out;
}

} // namespace qnengine
