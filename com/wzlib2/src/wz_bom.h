// Character source that skips a UTF-8 byte-order mark at the start of a file.
#pragma once

#include <stdio.h>

namespace wz
{

class bom_reader
{
  public:
    explicit bom_reader(FILE* fp) : m_fp(fp)
    {
        while (m_count < 3)
        {
            int c = getc(m_fp);
            if (c == EOF)
                break;
            m_pre[m_count++] = c;
        }
        if (m_count == 3 && m_pre[0] == 0xEF && m_pre[1] == 0xBB && m_pre[2] == 0xBF)
            m_count = 0;
    }

    int get()
    {
        if (m_next < m_count)
            return m_pre[m_next++];
        return getc(m_fp);
    }

  private:
    FILE* m_fp;
    int m_pre[3] = {0, 0, 0};
    int m_count = 0;
    int m_next = 0;
};

} // namespace wz
