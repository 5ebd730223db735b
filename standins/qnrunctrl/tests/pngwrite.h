// Writes 32-bit BGRA rows (top row first) as an RGB PNG, so that a person can
// look at what a test drew. Stored deflate blocks: no compression library.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace qntest
{

inline uint32_t PngCrc(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void PngPut32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

inline void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PngPut32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PngPut32(out, PngCrc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

inline bool SavePng(const std::string& path, const uint32_t* bgra, int width, int height)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x)
        {
            uint32_t px = bgra[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(px >> 16));
            raw.push_back(static_cast<uint8_t>(px >> 8));
            raw.push_back(static_cast<uint8_t>(px));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0;)
    {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (n == 0)
            break;
    }
    PngPut32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PngPut32(ihdr, static_cast<uint32_t>(width));
    PngPut32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", {});
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    return fclose(f) == 0 && ok;
}

} // namespace qntest
