// The main frame's only pane: hosts the main engine window, loads the
// project's pictures into it and answers the engine's requests.
#pragma once

#include "afxwin.h"
#include "dbclient.h"
#include "growptrarray.h"
#include "projectdata.h"
#include "runctrl.h"
#include "winpicpop.h"
#include "winpicrun.h"
#include "wndsoe.h"

// Posted by the view to itself: load the picture that a request asked for.
#define WM_LOADPENDINGPICTURE (WM_USER + 1)

class CPicRunView : public CWnd
{
  public:
    CPicRunView();
    ~CPicRunView() override;

    // Reads the project, builds its local values, binds the database client
    // and starts the connection; false (after its message) when it cannot.
    bool OpenProject(const char* path);
    // True when the file in the picture folder was read and handed over.
    bool LoadPicture(const char* name);
    // Asks for a new main picture, loaded after the request has returned.
    void SetPendingPicture(const char* parameter, const char* name);

    // The request routines of the view, also called by the frame.
    int OnReqNop(int param3, t_runctrlargs* params);
    int OnReqOpenPicture(int param3, t_runctrlargs* params);
    int OnReqOpenPopup(int param3, t_runctrlargs* params);
    int OnReqOpenTrackedPopup(int param3, t_runctrlargs* params);
    int OnReqCloseTrackedPopup(int param3, t_runctrlargs* params);
    int OnReqGetViewSize(int param3, t_runctrlargs* params);

    enum
    {
        kPopupTitled = 0,
        kPopupTracked = 1
    };
    // Opens the picture of slot 1 in a pop-up window of the kind; 0.
    int OpenPopupPicture(t_runctrlargs* params, int kind);
    // The listed tracked pop-up showing that picture, or null.
    CWinPicPop* FindTrackedPopup(const char* name) const;

    int32_t m_insetLeft;
    int32_t m_insetRight;
    int32_t m_insetTop;
    int32_t m_insetBottom;
    CHxdApiPtr m_hxdApi; // released, not deleted, while its thread hangs
    CProjectData m_project;
    CWinPicRun m_wndPicRun;
    CString m_pictureFolder; // ends in "view/"
    CGrowPtrArray m_trackedPopups;
    CWndSoe* m_pWndSoe;
    char m_currentPicture[RUNCTRL_PARAM_MAX + 1];
    char m_pendingPicture[RUNCTRL_PARAM_MAX + 1];
    char m_pictureParam[RUNCTRL_PARAM_MAX + 1];

    static constexpr UINT kEngineId = 1000;

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    DECLARE_MESSAGE_MAP()
    void OnPaint();
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnContextMenu(CWnd* pWnd, CPoint point);
    LRESULT OnLoadPendingPicture(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunCtrlRequest(WPARAM wParam, LPARAM lParam);
    void OnToggleSoeTable();
    void OnUpdateToggleSoeTable(CCmdUI* pCmdUI);
};
