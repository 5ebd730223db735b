/*
 * Turns configuration text into simulated tags and computes their values. LoadSimConfig splits
 * each line into tokens, and tag lines pass through the type and generator parsers before they
 * join the list and its name index. A generated value depends only on the tag's settings and the
 * time stamp, so At keeps no state and the same stamp gives the same answer in whatever order
 * calls come. Fill puts that number, or an override for live reads, into a record whose type byte
 * says which value field holds it, and ValueAsDouble reads it back by that byte.
 */
#include "simdb.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const double kPi = 3.14159265358979323846;

// Scrambles x so that neighbouring inputs give unrelated bits. Unsigned overflow wraps by
// definition, so the result is the same on every platform; changing a constant or shift changes
// every walk tag's history.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        // A # starts a comment only where a token would start, so a#b stays one word.
        if (i >= line.size() || line[i] == '#')
            break;
        if (line[i] == '"')
        {
            // Quotes keep spaces and # in one token, and "" gives an empty token, which keeps the
            // later positions in place. Without a closing quote the token runs to the end of the
            // line.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ParseType(const std::string& s, int8_t& type)
{
    static const char* const kNames[] = {"digital", "int32", "float32", "int64", "float64", "string", "blob"};
    for (int i = 0; i < 7; ++i)
        if (s == kNames[i])
        {
            // The type code is the position plus one, so float32 at index 2 gives 3. The order of
            // the names must therefore follow the type constants.
            type = static_cast<int8_t>(i + 1);
            return true;
        }
    return false;
}

bool ParseGen(const std::string& s, SimGen& gen, int& params)
{
    struct Entry
    {
        const char* name;
        SimGen gen;
        int params;
    };
    static const Entry kGens[] = {{"const", SimGen::Const, 1},   {"ramp", SimGen::Ramp, 3},
                                  {"sine", SimGen::Sine, 3},     {"walk", SimGen::Walk, 2},
                                  {"toggle", SimGen::Toggle, 1}, {"text", SimGen::Text, 1}};
    for (const Entry& e : kGens)
        if (s == e.name)
        {
            gen = e.gen;
            params = e.params;
            return true;
        }
    return false;
}

bool ParseTag(const std::vector<std::string>& t, SimTag& tag)
{
    // tag NAME TYPE "DESCRIPTION" "UNIT" GENERATOR PARAMS... [quality Q]
    if (t.size() < 6 || t[1].empty() || t[1].size() > 79)
        return false;
    tag.name = t[1];
    if (!ParseType(t[2], tag.type))
        return false;
    tag.description = t[3].substr(0, 79);
    tag.unit = t[4].substr(0, 39);
    int params = 0;
    if (!ParseGen(t[5], tag.gen, params))
        return false;
    // Text types and the text generator must come together: a string tag with ramp is refused, and
    // so is a float64 tag with text.
    bool text = tag.type == TT_STRING || tag.type == TT_BLOB;
    if (text != (tag.gen == SimGen::Text))
        return false;
    size_t i = 6;
    for (int k = 0; k < params; ++k, ++i)
    {
        if (i >= t.size())
            return false;
        if (text)
            tag.text = t[i].substr(0, 999);
        else
            tag.p[k] = atof(t[i].c_str());
    }
    // After the parameters i stands on the first spare token. In "const 42.5 quality 3" that is
    // index 7, so the quality comes from index 8; other spare tokens refuse the line.
    if (i + 1 < t.size() && t[i] == "quality")
        tag.quality = static_cast<int8_t>(atoi(t[i + 1].c_str()));
    else if (i < t.size())
        return false;
    return true;
}

} // namespace

double SimTag::At(int64_t stamp) const
{
    double t = static_cast<double>(stamp) / 10.0;
    switch (gen)
    {
    case SimGen::Const:
        return p[0];
    case SimGen::Ramp:
        // The floor term brings t into one period, also for negative times. With ramp 100 2 60,
        // 10.5 s into a period gives 100 + 2 * 10.5 = 121; a period of zero or less gives a
        // straight line without end.
        return p[2] > 0 ? p[0] + p[1] * fmod(t - p[2] * floor(t / p[2]), p[2]) : p[0] + p[1] * t;
    case SimGen::Sine:
        return p[2] > 0 ? p[0] + p[1] * sin(2 * kPi * t / p[2]) : p[0];
    case SimGen::Walk: {
        // A bounded random walk: the sum of the last 256 pseudo-random moves
        // of one step each, so any second is computed on its own.
        int64_t k = static_cast<int64_t>(floor(t));
        uint64_t seed = 0;
        // Seeding from the name makes two tags with equal parameters walk differently.
        for (char c : name)
            seed = Mix(seed ^ static_cast<unsigned char>(c));
        int sum = 0;
        for (int64_t i = k - 255; i <= k; ++i)
            sum += (Mix(seed ^ static_cast<uint64_t>(i)) & 1) ? 1 : -1;
        return p[0] + p[1] * sum;
    }
    case SimGen::Toggle:
        return p[0] > 0 ? static_cast<double>(static_cast<int64_t>(floor(t / p[0])) & 1) : 0;
    case SimGen::Text:
        return 0;
    }
    return 0;
}

void SimTag::Fill(CBaseVal& out, int64_t stamp, bool history) const
{
    double v = (!history && overridden) ? overrideValue : At(stamp);
    // Clearing the whole record also zeroes the value bytes that a narrow type leaves unused, so
    // equal values compare equal with memcmp. Text types keep a zero value here.
    memset(&out, 0, sizeof out);
    out.time = stamp;
    out.type = type;
    out.quality = (!history && overridden) ? overrideQuality : quality;
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        out.value.i32 = static_cast<int32_t>(llround(v));
        break;
    case TT_FLOAT32:
        out.value.f32 = static_cast<float>(v);
        break;
    case TT_INT64:
        out.value.i64 = llround(v);
        break;
    case TT_FLOAT64:
        out.value.f64 = v;
        break;
    default:
        break;
    }
}

bool SimConfig::IsDown(const char* host) const
{
    if (!host)
        return true;
    for (const std::string& d : down)
        if (d == host)
            return true;
    return false;
}

SimTag* SimConfig::Find(const char* name)
{
    // The name may come from a fixed field without a terminator, so at most 80 bytes are read. The
    // pointer returned points into tags and holds only until that vector grows or is replaced.
    if (!name)
        return nullptr;
    auto it = index.find(std::string(name, strnlen(name, 80)));
    return it == index.end() ? nullptr : &tags[it->second];
}

SimConfig LoadSimConfig(const std::string& path, std::vector<int>* errors)
{
    SimConfig cfg;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return cfg;
    char buf[4096];
    int lineNo = 0;
    while (fgets(buf, sizeof buf, f))
    {
        ++lineNo;
        std::vector<std::string> t = Tokens(buf);
        if (t.empty())
            continue;
        bool ok = false;
        if (t[0] == "server" && t.size() >= 2)
        {
            if (t[1] == "down")
            {
                cfg.down.insert(cfg.down.end(), t.begin() + 2, t.end());
                ok = true;
            }
            else if (t[1] == "delay" && t.size() == 3)
                cfg.connectDelayMs = atoi(t[2].c_str()), ok = true;
            else if (t[1] == "retry" && t.size() == 3)
                cfg.retryMs = atoi(t[2].c_str()), ok = true;
        }
        else if (t[0] == "soe" && t.size() >= 3)
        {
            if (t[1] == "period" && t.size() == 3)
                cfg.soePeriodMs = atoi(t[2].c_str()), ok = true;
            else if (t[1] == "ackdelay" && t.size() == 3)
                cfg.ackDelayMs = atoi(t[2].c_str()), ok = true;
            else if (t[1] == "event" && t.size() == 5)
            {
                cfg.soeSource = t[2].substr(0, 79);
                cfg.soeText = t[3].substr(0, 79);
                cfg.soeLevel = atoi(t[4].c_str());
                ok = true;
            }
        }
        else if (t[0] == "test" && t.size() == 3)
        {
            if (t[1] == "hold")
                cfg.held.push_back(t[2]), ok = true;
            else if (t[1] == "notify")
                cfg.notifyPeriodMs = atoi(t[2].c_str()), ok = true;
        }
        else if (t[0] == "tag")
        {
            SimTag tag;
            // The first definition of a name wins; a repeated one counts as a line not understood.
            // The index takes the size before push_back, which is the new tag's position.
            if (ParseTag(t, tag) && !cfg.index.count(tag.name))
            {
                cfg.index[tag.name] = cfg.tags.size();
                cfg.tags.push_back(tag);
                ok = true;
            }
        }
        if (!ok && errors)
            errors->push_back(lineNo);
    }
    fclose(f);
    if (cfg.retryMs < 1)
        cfg.retryMs = 1;
    if (cfg.connectDelayMs < 0)
        cfg.connectDelayMs = 0;
    return cfg;
}

// Goes by the type in the record, not the tag's, so the two may differ. Text types give 0, and
// 64-bit integers beyond 2^53 lose their lowest digits.
double ValueAsDouble(const CBaseVal& v)
{
    switch (v.type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        return v.value.i32;
    case TT_FLOAT32:
        return v.value.f32;
    case TT_INT64:
        return static_cast<double>(v.value.i64);
    case TT_FLOAT64:
        return v.value.f64;
    default:
        return 0;
    }
}
