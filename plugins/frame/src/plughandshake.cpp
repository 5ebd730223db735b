#include "plughandshake.h"

#include <stdint.h>

namespace
{

const uint8_t kKey[PLUG_HANDSHAKE_SIZE] = {
    0x51, 0xE3, 0x0C, 0x9A, 0x27, 0xB8, 0x6D, 0xF4, 0x13, 0x8E, 0x45, 0xD9, 0x72, 0x0B, 0xC6, 0x3F,
    0xA1, 0x58, 0xEE, 0x24, 0x97, 0x6A, 0xD3, 0x1C, 0x80, 0x3B, 0xF9, 0x66, 0x0D, 0xB2, 0x4F, 0xC5,
};

} // namespace

// Each byte is mixed with the key and with the byte written before it, so a
// library that merely copies or inverts the block does not pass.
void PlugHandshake(unsigned char* block)
{
    uint8_t carry = 0xA7;
    for (int i = 0; i < PLUG_HANDSHAKE_SIZE; ++i)
    {
        uint8_t v = static_cast<uint8_t>(block[i] ^ kKey[i]);
        v = static_cast<uint8_t>((v << 3) | (v >> 5));
        v = static_cast<uint8_t>(v + carry);
        block[i] = v;
        carry = static_cast<uint8_t>(v ^ kKey[PLUG_HANDSHAKE_SIZE - 1 - i]);
    }
}
