// One window of class QNRUNCTRLV5: a loaded picture, its value fields and
// the requests it exchanges with its host.
#pragma once

#include "picture.h"

#include <windows.h>

#include "runctrl.h"
#include "tagrecords.h"

#include <string>
#include <vector>

namespace qnengine
{

extern HINSTANCE g_instance;
extern const char kClassName[];

// Control id of the push button of item k: kButtonIdBase + k.
const int kButtonIdBase = 100;

class CEngineWnd
{
  public:
    explicit CEngineWnd(HWND hwnd);
    ~CEngineWnd();

    static CEngineWnd* FromHandle(HWND hwnd);
    // Whether the window is still the one of `self` (which may be freed:
    // only the pointer is compared).
    static bool StillThere(HWND hwnd, const CEngineWnd* self);
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Sends a prepared request to the host (the window named by REQ_SETHOST,
    // else the parent) and journals it; true when it was acknowledged.
    bool SendToHost(t_runctrlreq& req, const std::string& fields);

    // What item k shows (value fields: value and quality); false without one.
    bool ItemText(int k, std::string& out) const;

    // Asks the plug-in of item k for its configuration (size, then contents),
    // as when the picture is saved; false when it has none or refuses.
    bool SavePluginConfig(int k, std::string& out);
    // The window of the plug-in of item k, or null.
    HWND PluginWindow(int k) const;

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnRunCtrlReq(WPARAM wParam, LPARAM lParam);
    bool OnHostRequest(t_runctrlreq& req, std::string& fields);
    void LoadPicture(const t_runctrlpic& pic, std::string& fields);
    void CreateButtons();
    void DestroyButtons();
    void OnPaint();
    void Draw(HDC dc);
    void OnButton(int k);
    void ReadValues();
    void WriteLocal(const CPicItem& item);
    HWND Target() const;

    // Chart plug-ins of the picture (engineplug.cpp).
    struct CPlugin
    {
        HMODULE module = nullptr;
        HWND wnd = nullptr;
    };
    void LoadPlugins();
    void UnloadPlugins();
    bool LoadPlugin(int k, CPlugin& plugin);
    bool SendToPlugin(HWND wnd, t_runctrlreq& req, const std::string& fields);
    void CallPlugin(const CPicItem& button);
    void RunLoadScript();
    void CloseOwnWindow();
    bool ForwardPluginRequest(t_runctrlreq& req, std::string& fields);
    void OnPluginEvent(t_runctrlreq& req, std::string& fields);

    HWND m_hwnd;
    HWND m_host = nullptr;
    const void* m_scripts = nullptr;
    bool m_browserHost = false;
    CPicture m_picture;
    bool m_loaded = false;
    unsigned m_generation = 0; // counts loaded pictures
    std::string m_error;       // why the last picture was refused
    std::string m_parameter;
    std::vector<std::string> m_texts; // per item, what a value field shows
    std::vector<char> m_lit;          // per item, an indicator's value is non-zero
    std::vector<HWND> m_buttons;
    HFONT m_font = nullptr;
    std::vector<CPlugin> m_plugins; // per item
};

} // namespace qnengine
