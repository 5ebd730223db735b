// A small INI reader: sections, key = value lines, ';' comments. What a key
// means is left to OnKeyValue of a subclass.
#pragma once

#include "afx.h"

class CReadIni
{
  public:
    CReadIni() = default;
    virtual ~CReadIni() = default;

    // False when the file cannot be opened; otherwise the whole file is read.
    bool ReadFile(const char* path);
    // Parses the current line; a key line in a section goes to OnKeyValue.
    void ParseLine();

    virtual void OnKeyValue(const char* section, const char* key, const char* value);

  protected:
    CString m_line;
    CString m_section;
};
