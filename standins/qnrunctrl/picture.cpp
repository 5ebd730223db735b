#include "picture.h"

#include <stdlib.h>
#include <string.h>

namespace
{

struct CToken
{
    std::string key; // empty for a positional token
    std::string value;
};

// Splits one line into tokens: bare words, "quoted texts" (\" and \\ escape)
// and key=value pairs whose value may be quoted; a line whose first word
// starts with # is a comment. Texts are GBK: a lead byte
// takes its trail byte along, so a trail byte of 0x5C is no escape.
bool Tokenize(const std::string& line, std::vector<CToken>& out, std::string& why)
{
    size_t i = 0, n = line.size();
    while (i < n)
    {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n || (line[i] == '#' && out.empty()))
            break;
        CToken tok;
        std::string* target = &tok.value;
        bool quoted = false;
        while (i < n && line[i] != ' ' && line[i] != '\t')
        {
            char c = line[i];
            if (c == '=' && tok.key.empty() && !quoted && target == &tok.value && !tok.value.empty())
            {
                tok.key = tok.value;
                tok.value.clear();
                ++i;
                continue;
            }
            if (c != '"')
            {
                target->push_back(c);
                ++i;
                continue;
            }
            // a quoted text runs to its closing quote, blanks included
            quoted = true;
            ++i;
            bool closed = false;
            while (i < n)
            {
                unsigned char b = static_cast<unsigned char>(line[i]);
                if (b >= 0x81 && i + 1 < n)
                {
                    target->append(line, i, 2);
                    i += 2;
                    continue;
                }
                if (b == '\\' && i + 1 < n)
                {
                    target->push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                ++i;
                if (b == '"')
                {
                    closed = true;
                    break;
                }
                target->push_back(static_cast<char>(b));
            }
            if (!closed)
            {
                why = "unterminated text";
                return false;
            }
        }
        out.push_back(tok);
    }
    return true;
}

bool ToInt(const std::string& s, int& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    long l = strtol(s.c_str(), &end, 10);
    if (*end || l < -100000 || l > 100000)
        return false;
    v = static_cast<int>(l);
    return true;
}

bool ToDouble(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    v = strtod(s.c_str(), &end);
    return *end == 0;
}

// "#RRGGBB" to 0x00BBGGRR
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Binary configurations (the bar and pie charts' blobs) as hexadecimal
// digits, two per byte.
bool FromHex(const std::string& text, std::string& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool ToColor(const std::string& s, uint32_t& v)
{
    if (s.size() != 7 || s[0] != '#')
        return false;
    char* end = nullptr;
    unsigned long rgb = strtoul(s.c_str() + 1, &end, 16);
    if (*end)
        return false;
    v = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

bool ToAt(const std::string& s, int at[4])
{
    size_t start = 0;
    for (int k = 0; k < 4; ++k)
    {
        size_t comma = s.find(',', start);
        if ((k < 3) != (comma != std::string::npos))
            return false;
        if (!ToInt(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start), at[k]))
            return false;
        start = comma + 1;
    }
    return true;
}

// "a|b|c": the text arguments of a plug-in call, at most 29.
bool SplitArgs(const std::string& s, std::vector<std::string>& out)
{
    out.clear();
    size_t start = 0;
    while (true)
    {
        size_t bar = s.find('|', start);
        out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out.size() <= 29;
}

bool ToAction(const std::string& s, EPicAction& a)
{
    static const struct
    {
        const char* name;
        EPicAction action;
    } kActions[] = {{"open", EPicAction::Open},
                    {"popup", EPicAction::Popup},
                    {"trackedpopup", EPicAction::TrackedPopup},
                    {"closepopup", EPicAction::ClosePopup},
                    {"closehost", EPicAction::CloseHost},
                    {"plugcall", EPicAction::PlugCall},
                    {"loadscript", EPicAction::LoadScript},
                    {"closewindow", EPicAction::CloseWindow}};
    for (const auto& k : kActions)
        if (s == k.name)
        {
            a = k.action;
            return true;
        }
    return false;
}

bool ToKind(const std::string& s, EPicItem& kind)
{
    static const struct
    {
        const char* name;
        EPicItem kind;
    } kKinds[] = {{"text", EPicItem::Text},     {"rect", EPicItem::Rect},          {"value", EPicItem::Value},
                  {"local", EPicItem::Local},   {"button", EPicItem::Button},      {"setlocal", EPicItem::SetLocal},
                  {"plugin", EPicItem::Plugin}, {"indicator", EPicItem::Indicator}};
    for (const auto& k : kKinds)
        if (s == k.name)
        {
            kind = k.kind;
            return true;
        }
    return false;
}

bool ParseItem(const std::vector<CToken>& toks, CPicItem& item, std::string& why)
{
    if (!ToKind(toks[0].value, item.kind))
    {
        why = "unknown line kind '" + toks[0].value + "'";
        return false;
    }
    if (toks.size() < 5)
    {
        why = "x y cx cy expected";
        return false;
    }
    int* geo[4] = {&item.x, &item.y, &item.cx, &item.cy};
    for (int k = 0; k < 4; ++k)
        if (!toks[1 + k].key.empty() || !ToInt(toks[1 + k].value, *geo[k]))
        {
            why = "bad position or size";
            return false;
        }
    size_t k = 5;
    if (k < toks.size() && toks[k].key.empty())
        item.text = toks[k++].value;
    if (item.kind == EPicItem::Button)
    {
        if (k >= toks.size() || !toks[k].key.empty() || !ToAction(toks[k].value, item.action))
        {
            why = "button action expected";
            return false;
        }
        ++k;
    }
    bool ok = true;
    for (; k < toks.size() && ok; ++k)
    {
        const std::string& key = toks[k].key;
        const std::string& v = toks[k].value;
        if (key == "color")
            ok = ToColor(v, item.color);
        else if (key == "fill")
            ok = item.hasFill = ToColor(v, item.fill);
        else if (key == "border")
            ok = item.hasBorder = ToColor(v, item.border);
        else if (key == "tag")
            item.tag = v, ok = !v.empty() && v.size() < 80;
        else if (key == "digits")
            ok = ToInt(v, item.digits) && item.digits >= 0 && item.digits <= 9;
        else if (key == "picture")
            item.picture = v;
        else if (key == "param")
            item.param = v;
        else if (key == "title")
            item.title = v;
        else if (key == "at")
            ok = ToAt(v, item.at);
        else if (key == "value")
            ok = ToDouble(v, item.value);
        else if (key == "dll")
            item.dll = v, ok = !v.empty() && v.size() < 260;
        else if (key == "config")
            item.config = v;
        else if (key == "confighex")
            ok = FromHex(v, item.config);
        else if (key == "plugin")
            ok = ToInt(v, item.plugin) && item.plugin >= 0;
        else if (key == "iface")
            ok = ToInt(v, item.iface) && item.iface >= 0 && item.iface <= 0xFFFF;
        else if (key == "args")
            ok = SplitArgs(v, item.args);
        else if (key == "onload")
        {
            int flag = 0;
            ok = ToInt(v, flag) && (flag == 0 || flag == 1);
            item.onload = flag == 1;
        }
        else if (key == "on")
            ok = ToColor(v, item.onColor);
        else if (key == "off")
            ok = ToColor(v, item.offColor);
        else if (key == "ontext")
            item.onText = v;
        else if (key == "offtext")
            item.offText = v;
        else
        {
            why = "unknown key '" + key + "'";
            return false;
        }
        if (!ok)
            why = "bad value of '" + key + "'";
    }
    if (!ok)
        return false;
    bool needsTag = item.kind == EPicItem::Value || item.kind == EPicItem::Local || item.kind == EPicItem::SetLocal ||
                    item.kind == EPicItem::Indicator;
    if (needsTag && item.tag.empty())
    {
        why = "tag= expected";
        return false;
    }
    if (item.kind == EPicItem::Plugin && item.dll.empty())
    {
        why = "dll= expected";
        return false;
    }
    if (item.action == EPicAction::PlugCall && item.plugin < 0)
    {
        why = "plugin= expected";
        return false;
    }
    return true;
}

} // namespace

bool CPicture::HasValueFields() const
{
    for (const CPicItem& item : items)
        if (item.kind == EPicItem::Value || item.kind == EPicItem::Local || item.kind == EPicItem::Indicator)
            return true;
    return false;
}

bool ParsePicture(const char* bytes, size_t count, CPicture& out, std::string& error)
{
    CPicture pic;
    size_t pos = 0;
    int lineNo = 0;
    bool sawMagic = false;
    while (pos < count)
    {
        size_t end = pos;
        while (end < count && bytes[end] != '\n')
            ++end;
        std::string line(bytes + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::vector<CToken> toks;
        std::string why;
        bool ok = Tokenize(line, toks, why);
        if (ok && !toks.empty())
        {
            const std::string& kind = toks[0].value;
            if (!sawMagic)
            {
                ok = kind == "qnpic" && toks.size() == 2 && toks[1].value == "1";
                sawMagic = ok;
                if (!ok)
                    why = "the first line must be 'qnpic 1'";
            }
            else if (kind == "size")
                ok = toks.size() == 3 && ToInt(toks[1].value, pic.width) && ToInt(toks[2].value, pic.height) &&
                     pic.width >= 0 && pic.height >= 0;
            else if (kind == "background")
                ok = toks.size() == 2 && ToColor(toks[1].value, pic.background);
            else if (kind == "interval")
                ok = toks.size() == 2 && ToInt(toks[1].value, pic.interval) && pic.interval >= 50;
            else
            {
                CPicItem item;
                ok = ParseItem(toks, item, why);
                if (ok)
                    pic.items.push_back(item);
            }
            if (!ok && why.empty())
                why = "bad '" + kind + "' line";
        }
        if (!ok)
        {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    if (!sawMagic)
    {
        error = "not a picture: the first line must be 'qnpic 1'";
        return false;
    }
    for (const CPicItem& item : pic.items)
        if (item.action == EPicAction::PlugCall &&
            (static_cast<size_t>(item.plugin) >= pic.items.size() || pic.items[item.plugin].kind != EPicItem::Plugin))
        {
            error = "a plugcall button names item " + std::to_string(item.plugin) + ", which is no plugin";
            return false;
        }
    out = pic;
    return true;
}
