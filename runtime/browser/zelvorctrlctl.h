// CZelvorctrlCtrl: the browser control. Its COM side (properties, their
// persistence, object safety, drawing, placement) and the host side that
// runs the picture engine inside it, downloads the project and the
// pictures and opens pop-ups.
#pragma once

#include "afxctl.h"
#include "afxtempl.h"

#include <objsafe.h>

#include <vector>

#include "asyndata.h"
#include "dbclient.h"
#include "growptrarray.h"
#include "projectdata.h"
#include "runctrl.h"
#include "winpicrun.h"

class CWinPicPop;

class CZelvorctrlCtrl : public COleControl
{
    DECLARE_DYNCREATE(CZelvorctrlCtrl)
  public:
    CZelvorctrlCtrl();
    ~CZelvorctrlCtrl() override;

    enum
    {
        kPictureSlots = 8
    };

    // Host operations
    void OpenMainPicture(const char* lpszParam, const char* lpszName);
    int RequestPopupPicture(const t_runctrlargs* pArgs, int bChild);
    CAsynPic* FindFreePictureSlot();
    void StartPictureDownload(CAsynPic* pSlot, const char* lpszName, int nKind);
    void SetPictureBaseUrl(LPCSTR lpszProjectUrl);
    // The project file has arrived (the last notification of its download).
    void OnProjectLoaded(CAsynData* pData);
    // A pop-up slot's download has arrived: 1 when its window is shown.
    int OpenPopupFromSlot(CAsynPic* pSlot);
    // A main-picture slot's download has arrived, or failed.
    void OnMainPictureArrived(CAsynPic* pSlot);
    void OnMainPictureFailed(CAsynPic* pSlot);
    void SendBrowserHost(CWnd* pEngine);
    // The page's URL (the container's moniker), empty when there is none.
    CString GetPageUrl();

    BOOL IsProjectLoaded() const
    {
        return m_bProjectLoaded;
    }
    CWinPicRun& MainEngine()
    {
        return m_mainEngine;
    }

    // Overrides (in the base's slot order)
    HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) override;
    void DoPropExchange(CPropExchange* pPX) override;
    void OnResetState() override;
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
    HRESULT GetClassID(LPCLSID pclsid) override;
    void OnSetClientSite() override;
    BOOL OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    UINT GetUserTypeNameID() override;
    DWORD GetMiscStatus() override;

    DECLARE_INTERFACE_MAP()
    BEGIN_INTERFACE_PART(ObjSafe, IObjectSafety)
    STDMETHOD(GetInterfaceSafetyOptions)(REFIID riid, DWORD* pdwSupportedOptions, DWORD* pdwEnabledOptions) override;
    STDMETHOD(SetInterfaceSafetyOptions)(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) override;
    END_INTERFACE_PART(ObjSafe)

    // Members in the order of their declaration (their destruction runs in
    // reverse: the engine window before the runtime core's objects).
    ULONG_PTR m_gdiplusToken = 0;
    int m_bProjectLoaded = 0;
    CString m_sprjfile;
    CString m_strPicBaseUrl;
    CAsynData m_prjData;
    CAsynPic m_picSlots[kPictureSlots];
    CProjectData m_project;
    CHxdApiPtr m_hxdApi; // a binding left alive by its thread is kept, with the module
    char m_szCurMainPic[512] = {};
    char m_szCurParam[512] = {};
    CString m_spicname;
    CMemFile m_mainPicBytes;
    // Main picture requests are numbered. A picture older than the one shown
    // is thrown away; one that arrives while a newer one is on its way is
    // held, and shown should that one fail.
    int m_nMainRequest = 0;          // the newest request
    int m_bMainRequestLost = 0;      // it was dropped or failed: it may be made again
    int m_nMainShown = 0;            // the picture in m_mainPicBytes
    char m_szMainPicParam[512] = {}; // the parameter text that goes with it
    int m_nHeldRequest = 0;          // 0: none held
    std::vector<BYTE> m_heldMainPic;
    char m_szHeldParam[512] = {};
    CMap<HWND, HWND, HWND, HWND> m_topPopups;
    CGrowPtrArray m_childPopups;
    CWinPicRun m_mainEngine;
    long m_res_left = 0;
    long m_res_top = 0;
    long m_res_right = 0;
    long m_res_bottom = 0;
    long m_view_cx = 1340;
    long m_view_cy = 700;

  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    void OnClose();
    LRESULT OnMainPictureLoaded(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunCtrlReq(WPARAM wParam, LPARAM lParam);

    DECLARE_DISPATCH_MAP()
    BSTR GetSprjfile();
    void SetSprjfile(LPCSTR lpszNewValue);
    BSTR GetSpicname();
    void SetSpicname(LPCSTR lpszNewValue);
    long GetCurVersion();
    void OnResLeftChanged();
    void OnResTopChanged();
    void OnResRightChanged();
    void OnResBottomChanged();
    void OnViewCxChanged();
    void OnViewCyChanged();

    DECLARE_EVENT_MAP()
    DECLARE_PROPPAGEIDS(CZelvorctrlCtrl)

  private:
    // The site lock: the project URL resolved against the page's URL, or
    // empty when it may not be loaded.
    CString ProjectUrlForPage(const CString& encoded);
    void SendPictureTo(CWnd* pEngine, CFile& bytes, const char* lpszParam);
    bool NewerMainPictureOnItsWay(int nRequest) const;
    void ShowMainPicture(const std::vector<BYTE>& bytes, const char* lpszParam, int nRequest);
    void SendProjectToEngine();
    // Ends every download in flight; what arrives afterwards finds no owner.
    void StopDownloads();
};

// The factory of the control class, with its registration.
class CZelvorctrlCtrlFactory : public COleObjectFactory
{
  public:
    CZelvorctrlCtrlFactory();
    BOOL UpdateRegistry(BOOL bRegister) override;
};
