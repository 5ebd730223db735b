// qnrunctrl.dll: registers the engine's window class while it is loaded and
// exports the test interface.
#include "engine.h"
#include "qnrunctrl_test.h"

#include <string.h>

using namespace qnengine;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    try
    {
        if (reason == DLL_PROCESS_ATTACH)
        {
            g_instance = instance;
            ::DisableThreadLibraryCalls(instance);
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof wc;
            // Global: the hosts create windows of it under their own module.
            wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
            wc.lpfnWndProc = &CEngineWnd::WndProc;
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.hInstance = instance;
            wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
            wc.lpszClassName = kClassName;
            return ::RegisterClassExA(&wc) != 0;
        }
        if (reason == DLL_PROCESS_DETACH && !reserved)
            ::UnregisterClassA(kClassName, instance);
        return TRUE;
    }
    catch (...)
    {
        return FALSE;
    }
}

extern "C" int __stdcall QnEngineTestSend(HWND engine, t_runctrlreq* req)
{
    try
    {
        CEngineWnd* wnd = CEngineWnd::FromHandle(engine);
        if (!wnd || !req)
            return -1;
        return wnd->SendToHost(*req, "test") ? 1 : 0;
    }
    catch (...)
    {
        return -1;
    }
}

extern "C" int __stdcall QnEngineTestItemText(HWND engine, int item, char* buffer, int size)
{
    try
    {
        CEngineWnd* wnd = CEngineWnd::FromHandle(engine);
        std::string text;
        if (!wnd || !buffer || size <= 0 || !wnd->ItemText(item, text))
            return -1;
        size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
        memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return static_cast<int>(n);
    }
    catch (...)
    {
        return -1;
    }
}

extern "C" int __stdcall QnEngineTestSavePlugin(HWND engine, int item, char* buffer, int size)
{
    try
    {
        CEngineWnd* wnd = CEngineWnd::FromHandle(engine);
        std::string config;
        if (!wnd || !buffer || size <= 0 || !wnd->SavePluginConfig(item, config) ||
            config.size() >= static_cast<size_t>(size))
            return -1;
        memcpy(buffer, config.data(), config.size());
        buffer[config.size()] = 0;
        return static_cast<int>(config.size());
    }
    catch (...)
    {
        return -1;
    }
}

extern "C" HWND __stdcall QnEngineTestPluginWindow(HWND engine, int item)
{
    try
    {
        CEngineWnd* wnd = CEngineWnd::FromHandle(engine);
        return wnd ? wnd->PluginWindow(item) : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}
