// The stand-in engine's picture: a small line-oriented text format (see the
// README). Parsing is portable so that it is tested natively as well.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum class EPicItem
{
    Text,      // static text
    Rect,      // filled and/or framed rectangle
    Value,     // value of a database tag, read with REQ_READREAL
    Local,     // value of a local tag, read with REQ_READLOCALVAL
    Button,    // push button that sends a window request to the host
    SetLocal,  // push button that writes a local value with REQ_WRITELOCALVAL
    Plugin,    // a chart plug-in's window: its DLL, rectangle and configuration
    Indicator, // a lamp whose colour and text follow a database tag's digital value
};

enum class EPicAction
{
    None,
    Open,         // REQ_OPENPICTURE
    Popup,        // REQ_OPENPOPUP
    TrackedPopup, // REQ_OPENTRACKEDPOPUP
    ClosePopup,   // REQ_CLOSETRACKEDPOPUP
    CloseHost,    // REQ_CLOSEHOST
    PlugCall,     // REQ_PLUG_CALL to a plug-in item of the picture
    LoadScript,   // the picture's onload calls again
    CloseWindow,  // closes the engine's own window when it is a top-level one
};

struct CPicItem
{
    EPicItem kind = EPicItem::Text;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
    uint32_t color = 0x000000; // text colour, 0x00BBGGRR
    bool hasFill = false;
    uint32_t fill = 0;
    bool hasBorder = false;
    uint32_t border = 0;
    std::string tag;
    int digits = 2; // decimals shown by value fields
    EPicAction action = EPicAction::None;
    std::string picture, param, title;
    int at[4] = {0, 0, 0, 0};      // pop-up x, y, cx, cy
    double value = 0;              // what a SetLocal button writes
    std::string dll;               // Plugin: the library, by path or bare name
    std::string config;            // Plugin: the configuration bytes handed to it
    int plugin = -1;               // PlugCall: index of the Plugin item
    int iface = 0;                 // PlugCall: interface id
    std::vector<std::string> args; // PlugCall: arguments, texts unless typed (i:, u:, d:, f:)
    bool onload = false;           // PlugCall: also called once the picture's plug-ins are loaded
    uint32_t onColor = 0x40C020;   // Indicator: fill while the value is non-zero
    uint32_t offColor = 0x808080;  // Indicator: fill while it is 0, failed or unread
    std::string onText, offText;   // Indicator: the text shown in each state
};

struct CPicture
{
    int width = 0;
    int height = 0;
    uint32_t background = 0xC0C0C0;
    int interval = 1000; // ms between value reads
    std::vector<CPicItem> items;

    bool HasValueFields() const;
};

// Parses the whole picture. On failure `error` tells the line and why, and
// `out` is left as it was.
bool ParsePicture(const char* bytes, size_t count, CPicture& out, std::string& error);
