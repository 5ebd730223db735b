// INI reader base: blocks in brackets, key = value lines, comments after
// ';' or '#'. The subclass receives the parsed pieces.
#pragma once

#include <stdio.h>

namespace wz
{

class config
{
  public:
    static constexpr size_t kLine = 1280;
    static constexpr size_t kName = 80;
    static constexpr size_t kValue = 1024;

    config();
    virtual ~config();
    config(const config&) = delete;
    config& operator=(const config&) = delete;

    virtual void OnBlkName(const char* name) = 0;
    virtual void OnDoKeyVal(const char* block, const char* key, const char* value) = 0;
    // Called once before a file is read.
    virtual void OnReadFile() = 0;

    // False when the file cannot be opened.
    bool ReadFile(const char* path);
    void Read(FILE* fp);
    // Parses the line buffer.
    void DoLine();

  protected:
    char m_line[kLine];
    char m_block[kName];
};

} // namespace wz
