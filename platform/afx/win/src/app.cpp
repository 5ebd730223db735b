/*
 * Keeps the global application pointer, takes the program from entry to exit code, and routes
 * message boxes. Constructing a CWinApp registers it globally and as the calling thread's object,
 * so it must exist before AfxWinMain runs. AfxWinMain stores the entry arguments in it, calls
 * InitInstance, and then either Run or, on failure, ExitInstance. The message box functions end in
 * AfxShowMessageBox, where an installed hook takes the place of the real box.
 */
#include "afxstate.h"

#include <atomic>
#include <string.h>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace
{
CWinApp* g_pApp = nullptr;
// While null, resources are looked up in the instance handle's module.
HINSTANCE g_hResource = nullptr;
std::atomic<AFX_MSGBOX_HOOK> g_pfnMsgBoxHook{nullptr};
} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) noexcept
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(nullptr),
      m_pszExeName(nullptr)
{
    g_pApp = this;
    m_bAutoDelete = FALSE; // a static object
    AfxGetThreadState()->pThread = this;
    // The constructor is noexcept, so an escaping exception would end the program. After a caught
    // one m_pszAppName is still null and AfxGetAppName returns an empty string.
    try
    {
        if (lpszAppName)
            m_strAppName = lpszAppName;
        else
        {
            char path[MAX_PATH] = {};
            ::GetModuleFileNameA(nullptr, path, MAX_PATH);
            // Keeps the file name up to its last dot: "C:\tools\my.app.exe" gives base
            // "my.app.exe", dot 6 and the name "my.app".
            const char* base = strrchr(path, '\\');
            base = base ? base + 1 : path;
            m_strAppName = base;
            int dot = -1;
            for (int i = 0; i < m_strAppName.GetLength(); ++i)
                if (m_strAppName[i] == '.')
                    dot = i;
            // A dot at index 0 is not cut at, since that would leave an empty name.
            if (dot > 0)
                m_strAppName = CString(m_strAppName.GetString(), dot);
        }
        // Both pointers borrow the string's buffer, so they are set after its last change.
        m_pszAppName = m_strAppName;
        m_pszExeName = m_pszAppName;
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

CWinApp::~CWinApp()
{
    // A CWinApp constructed later has replaced the pointer and must stay registered.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // When the last message was WM_QUIT, its wParam is the code given to PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run()
{
    // Nothing to run without a main window.
    if (!m_pMainWnd)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursorA(nullptr, lpszCursorName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

CWinApp* AFXAPI AfxGetApp()
{
    return g_pApp;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    // This is the main window of the calling thread's object, not necessarily the application's.
    return pThread ? pThread->m_pMainWnd : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    // m_hInstance is null until AfxWinInit; until then the module holding the library's code
    // stands in.
    if (g_pApp && g_pApp->m_hInstance)
        return g_pApp->m_hInstance;
    return AfxGetCodeModule();
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_hResource = hInstResource;
}

LPCSTR AFXAPI AfxGetAppName()
{
    return g_pApp && g_pApp->m_pszAppName ? g_pApp->m_pszAppName : "";
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    if (!g_pApp)
        return FALSE;
    g_pApp->m_hInstance = hInstance;
    g_pApp->m_lpCmdLine = lpCmdLine;
    g_pApp->m_nCmdShow = nCmdShow;
    return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    try
    {
        CWinApp* pApp = AfxGetApp();
        if (!pApp || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
            return -1;
        // Run is skipped, but ExitInstance still supplies the exit code.
        if (!pApp->InitInstance())
        {
            // A main window made before the failure goes first.
            if (pApp->m_pMainWnd)
                pApp->m_pMainWnd->DestroyWindow();
            return pApp->ExitInstance();
        }
        return pApp->Run();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return -1;
}

AFX_MSGBOX_HOOK AFXAPI AfxSetMessageBoxHook(AFX_MSGBOX_HOOK pfnHook)
{
    // Returns the previous hook so that the caller can put it back; null brings back the real box.
    return g_pfnMsgBoxHook.exchange(pfnHook);
}

int AFXAPI AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // Loaded once, so the pointer tested is the one called even if another thread swaps the hook
    // meanwhile.
    if (AFX_MSGBOX_HOOK hook = g_pfnMsgBoxHook.load())
        return hook(hWndOwner, lpszText, lpszCaption, nType);
    return ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    // A main window already destroyed is not used as owner, because MessageBoxA fails on an
    // invalid owner handle.
    HWND owner = pMain && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : nullptr;
    return AfxShowMessageBox(owner, lpszText, AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    // Stays empty if the string is not found, and the box still appears; longer strings are cut to
    // 1023 characters.
    char text[1024] = {};
    ::LoadStringA(AfxGetResourceHandle(), nIDPrompt, text, sizeof text);
    return AfxMessageBox(text, nType, nIDHelp);
}
