// Threads, the application object and the message box.
#pragma once

#include "afxwnd.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

// The application's standard commands.
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#endif

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
  public:
    CWinThread() noexcept;
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) noexcept;
    ~CWinThread() override;

    // Starts the thread (suspended when dwCreateFlags holds CREATE_SUSPENDED).
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int nPriority);
    operator HANDLE() const
    {
        return m_hThread;
    }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: until WM_QUIT, with PreTranslateMessage and OnIdle;
    // returns ExitInstance().
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual void Delete(); // deletes the object when m_bAutoDelete

    CWnd* m_pMainWnd;
    // With TRUE (the default) the object deletes itself when its thread
    // ends, and m_hThread must not be used after the start. An owner that
    // wants to wait for the thread creates it suspended, sets FALSE,
    // resumes it, waits on m_hThread and deletes the object itself.
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    MSG m_msgCur;
};

// Starts a worker thread running pfnThreadProc(pParam); the object, or null.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling worker thread of AfxBeginThread with nExitCode.
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
CWinThread* AFXAPI AfxGetThread();
// For a DLL that links the library and is freed while the process goes on:
// frees the calling thread's state and gives back the library's TLS slot.
// Call it last, when nothing of the library runs in the module any more.
void AFXAPI AfxTermThreadState();

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
  public:
    // The one application object; lpszAppName null takes the module's file
    // name without extension.
    explicit CWinApp(LPCSTR lpszAppName = nullptr) noexcept;
    ~CWinApp() override;

    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;
    LPCSTR m_pszExeName;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    // Names the registry key of the profile settings ("Software\\<key>\\<app>").
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    LPCSTR m_pszRegistryKey = nullptr;

  protected:
    DECLARE_MESSAGE_MAP()
    // ID_APP_EXIT: closes the main window, which may still refuse.
    void OnAppExit();

  private:
    CString m_strAppName;
    CString m_strRegistryKey;
    friend int AFXAPI AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    friend BOOL AFXAPI AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCSTR AFXAPI AfxGetAppName();

// What WinMain does: AfxWinInit, InitInstance, then Run (or ExitInstance
// when the initialisation failed); the exit code.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// What a DLL's DllMain does: at load AfxWinInit and InitInstance; at unload
// (not at process end) ExitInstance and AfxTermThreadState. With
// bRefuseFailedInit a failed initialisation refuses the load; without it the
// module loads all the same.
BOOL AFXAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved, BOOL bRefuseFailedInit);
void AFXAPI AfxPostQuitMessage(int nExitCode);

// Every modal message box of the class library goes through one function.
// A test installs a hook to see the text and caption and give the answer.
typedef int (*AFX_MSGBOX_HOOK)(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
AFX_MSGBOX_HOOK AFXAPI AfxSetMessageBoxHook(AFX_MSGBOX_HOOK pfnHook); // the hook before
int AFXAPI AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

// Owner: the main window; caption: the application's name.
int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
