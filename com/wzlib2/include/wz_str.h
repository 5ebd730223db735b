// GBK and UTF-8 conversion of the driver's texts.
#pragma once

#include <stddef.h>

namespace wz
{

// Checks a byte stream against the UTF-8 structure: lead bytes C2-DF take
// one continuation byte (10xxxxxx), E0-EF two, F0-F4 three; 80-BF as a lead,
// C0, C1 and F5-FF are never valid.
class utf8_probe
{
  public:
    void feed(unsigned char c);
    bool bad() const
    {
        return m_bad;
    }
    // Valid so far and not inside a character.
    bool valid() const
    {
        return !m_bad && m_need == 0;
    }

  private:
    int m_need = 0;
    bool m_bad = false;
};

namespace str
{

// Lengths of 0 mean the text's own length.
bool strisascii(const char* text, size_t length);
bool isutf8(const char* text, size_t length);

// The longest prefix of a UTF-8 text of at most max bytes that ends on a
// character boundary.
size_t utf8_cut(const char* text, size_t length, size_t max);

// Both write a terminated text of at most outsize - 1 bytes and start with
// an empty output. Characters that cannot be converted are left out; the
// result is false, with an empty output, when the output is too small or
// nothing at all could be converted.
bool gbk2utf8_s(const char* source, size_t length, char* out, size_t outsize, bool force);
bool utf82gbk_s(const char* source, size_t length, char* out, size_t outsize);

// Zeroes memory that held a secret, in a way the compiler keeps.
void wipe(void* p, size_t n);

} // namespace str
} // namespace wz
