// The window side of a chart plug-in: the window class, the chart window base
// with its command dispatcher, the sender of the chart's requests to its
// engine window, and the module object that registers the class.
#pragma once

#include <afxwin.h>

#include "modalguard.h"
#include "plugcall.h"
#include "runctrl.h"
#include "tagrecords.h"

class CPlugWin;

// Hook of each plug-in: allocates and constructs its chart window object.
CPlugWin* CreatePlugWindow();

// The class named GetPlugObjectName(), global so that the engine's module
// creates windows of it by name: 1 when registered, else 0.
int RegisterPlugWndClass(HINSTANCE instance);
void UnregisterPlugWndClass(HINSTANCE instance);
// The class's procedure: the chart object is made on the window's first
// message, then the class library routes every message.
LRESULT CALLBACK PlugWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Base of every chart window. The object belongs to its window and deletes
// itself when the window is gone, or at the end of the modal call running
// then (CModalGuard).
class CPlugWin : public CWnd, public CDeferredDelete
{
  public:
    CPlugWin() noexcept;
    ~CPlugWin() override;

    HWND m_hEngineWnd;    // bound by REQ_PLUG_BIND; every request goes there
    int32_t m_nEngineVal; // the bind's second value, kept for the engine

  protected:
    // Commands of the engine, in this order.
    virtual int OnCallInterface(PlugCall* call) = 0;
    virtual int OnEditProperties() = 0; // 0 changed, 1 unchanged or cancelled
    virtual int OnLoadConfig(PlugBuffer* buffer) = 0;
    virtual int OnGetConfigSize(int* size) = 0;
    virtual int OnSaveConfig(PlugBuffer* buffer) = 0; // 1: capacity too small

    // Sends an event with one argument to the parent window, when there is
    // one; the answer changes nothing.
    void SendPlugEvent(uint16_t id, const PlugValue& arg);

    DECLARE_MESSAGE_MAP()
    LRESULT OnRunCtrlRequest(WPARAM wParam, LPARAM lParam);
    void OnNcDestroy();
};

// A chart's requests to its engine window, made on the stack where a request
// is sent. Without an engine window every request answers 1 (ERR_FAILED) and
// sends nothing; an unacknowledged request answers 1 too.
class CPlugHost
{
  public:
    explicit CPlugHost(HWND hEngineWnd) : m_hEngineWnd(hEngineWnd)
    {
    }

    int GetTagInfo(t_zeltag* tag);
    int ReadTagValues(rec_tagval* records, int count);
    int ReadTagHistory(const char* name, int64_t start, int64_t end, int64_t step, int mode, CBaseVal* buffer,
                       int capacity, int* count, int* flag);

  private:
    int Send(uint32_t type, t_runctrlargs* args);
    HWND m_hEngineWnd;
};

// The module object of a plug-in: constructed when the library is loaded;
// its initialisation registers the window class and its end removes it.
class CPlugApp : public CWinApp
{
  public:
    explicit CPlugApp(LPCSTR lpszAppName = nullptr) noexcept : CWinApp(lpszAppName)
    {
    }
    BOOL InitInstance() override;
    int ExitInstance() override;
};
