/*
 * Reads an INI file byte by byte and hands each finished line to ParseLine through m_line.
 * ParseLine keeps the section in m_section from one line to the next, so lines must arrive in file
 * order. Key lines inside a section reach the virtual OnKeyValue, which does nothing here.
 */
#include "readini.h"

#include <stdio.h>
#include <string>

namespace
{
bool IsBlank(char c)
{
    // Listed by hand rather than with isspace, which must not be given the negative char values of
    // bytes above 0x7F.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}
} // namespace

bool CReadIni::ReadFile(const char* path)
{
    // Text mode: CR LF arrives as LF, and a Ctrl+Z byte ends the input.
    FILE* f = path ? fopen(path, "rt") : nullptr;
    if (!f)
        return false;
    m_line.Empty();
    std::string line;
    int c;
    while ((c = fgetc(f)) != EOF)
    {
        if (c == '\n')
        {
            m_line = CString(line.data(), static_cast<int>(line.size()));
            ParseLine();
            line.clear();
            continue;
        }
        line += static_cast<char>(c);
    }
    fclose(f);
    // A last line without a line break is still parsed.
    if (!line.empty())
    {
        m_line = CString(line.data(), static_cast<int>(line.size()));
        ParseLine();
    }
    m_line.Empty();
    return true;
}

void CReadIni::ParseLine()
{
    std::string line(m_line.GetString(), static_cast<size_t>(m_line.GetLength()));
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    line.erase(0, start);
    if (line.empty() || line[0] == ';')
        return;
    if (line[0] == '[')
    {
        // A line without ']' leaves no section, so its keys are not taken.
        m_section.Empty();
        size_t close = line.find(']');
        if (close != std::string::npos)
            m_section = CString(line.data() + 1, static_cast<int>(close - 1));
        return;
    }
    // The cut comes before the split, so a value cannot contain ';'.
    size_t semicolon = line.find(';');
    if (semicolon != std::string::npos)
        line.erase(semicolon);
    std::string key, value;
    int equals = 0;
    // Each '=' is dropped, not just the first: "project=a=b" gives key "project" and value "ab".
    for (char c : line)
    {
        if (c == '=')
            ++equals;
        else if (equals == 0)
            key += c;
        else
            value += c;
    }
    // "=x" passes with an empty key.
    if (equals == 0 || m_section.IsEmpty())
        return;
    OnKeyValue(m_section, Trim(key).c_str(), Trim(value).c_str());
}

void CReadIni::OnKeyValue(const char*, const char*, const char*)
{
}
