// A plug-in built only for the tests of the frame and of the loaders: three
// interfaces (one without parameters), an event and an enumeration. Its
// window keeps a list of tag names as its configuration, sends the three
// requests for a tag that AddTag names, and sends MOUSEMOVE to its parent.
// A right click runs a menu and a message box, for the tests of the modal
// driver and of the deferred deletion; built with TESTPLUG_DIALOGS
// (qn_testplug_dlg) it also runs the open dialog and the frame's tag dialog
// from its own resources (kept out of qn_testplug, whose 10,000 loads would
// load the common dialogs' libraries each time).
#include "plugdescription.h"
#include "plugwin.h"
#ifdef TESTPLUG_DIALOGS
#include "dlgtagattr.h"

#include <afxdlgs.h>
#endif

#include <string.h>

namespace
{

void FillAddTag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x101, "AddTag", "添加一个变量");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "成功返回0");
    FillInfoEntry(&r->params[0], PT_CHAR | PT_PTR, "stagname", "变量名");
    FillInfoEntry(&r->params[1], PT_CHAR | PT_PTR, "sdes", "变量说明");
    r->header.count = 3;
}

void FillClear(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x102, "Clear", "清除全部数据");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "总是0");
    r->header.count = 1;
}

void FillSetRange(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x1A3, "SetRange", "设置量程和颜色");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "成功返回0");
    FillInfoEntry(&r->params[0], PT_DOUBLE, "fmin", "下限");
    FillInfoEntry(&r->params[1], PT_DOUBLE, "fmax", "上限");
    FillInfoEntry(&r->params[2], PT_UINT | PT_PTR, "pcolor", "颜色");
    r->header.count = 4;
}

void FillMouseMove(EventInfo* r)
{
    FillPairEntry(r, 0x201, PT_INT, "MOUSEMOVE", "鼠标移动");
}

void FillLineStyle(EnumInfo* r)
{
    FillPairEntry(&r->header, 0x301, 2, "LineStyle", "曲线线型");
    FillEnumItem(&r->items[0], 0, "SOLID", "实线");
    FillEnumItem(&r->items[1], 0x10, "DASH", "虚线");
}

void (*const kInterfaces[])(InterfaceInfo*) = {FillAddTag, FillClear, FillSetRange};
void (*const kEvents[])(EventInfo*) = {FillMouseMove};
void (*const kEnums[])(EnumInfo*) = {FillLineStyle};

} // namespace

const char* GetPlugObjectName()
{
#ifdef TESTPLUG_DIALOGS
    return "qn_testplugdlg_4.0";
#else
    return "qn_testplug_4.0";
#endif
}

const PlugDescription kDescription = {0x0401,
                                      "测试插件",
                                      "Quenor",
                                      "框架和modpeek的测试插件",
                                      "(C) Quenor",
                                      PlugTable(kInterfaces),
                                      PlugTable(kEvents),
                                      PlugTable(kEnums),
                                      PLUG_INFO_ZEROED};

IMPLEMENT_PLUG_DESCRIPTION(kDescription)

namespace
{

enum : uint16_t
{
    IF_ADDTAG = 0x101,
    IF_CLEAR = 0x102,
    IF_SETRANGE = 0x1A3,
    EV_MOUSEMOVE = 0x201,
};

class CWinTestPlug : public CPlugWin
{
  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);

    int OnCallInterface(PlugCall* call) override;
    int OnEditProperties() override
    {
        return 1;
    }
    int OnLoadConfig(PlugBuffer* buffer) override;
    int OnGetConfigSize(int* size) override;
    int OnSaveConfig(PlugBuffer* buffer) override;

  private:
    int AddTag(const char* name);

    CString m_tags; // names, each followed by ';'
    double m_min = 0;
    double m_max = 100;
    unsigned m_color = 0;
};

BEGIN_MESSAGE_MAP(CWinTestPlug, CPlugWin)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

int CWinTestPlug::OnCreate(LPCREATESTRUCTA cs)
{
    return CWnd::OnCreate(cs);
}

void CWinTestPlug::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 96, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(4, 4, m_tags.IsEmpty() ? CString("测试插件") : m_tags);
}

void CWinTestPlug::OnMouseMove(UINT, CPoint point)
{
    PlugValue arg = {};
    arg.type = PT_INT;
    arg.value.i32 = MAKELONG(point.x, point.y);
    SendPlugEvent(EV_MOUSEMOVE, arg);
}

enum : UINT
{
    ID_CLEAR = 1,
    ID_OPEN = 2,
    ID_TAG = 3,
};

void CWinTestPlug::OnRButtonDown(UINT, CPoint point)
{
    CModalGuard guard(this);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_CLEAR, "清除");
#ifdef TESTPLUG_DIALOGS
    menu.AppendMenu(MF_STRING, ID_OPEN, "打开...");
    menu.AppendMenu(MF_STRING, ID_TAG, "标签...");
#endif
    ClientToScreen(&point);
    UINT id = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this);
    if (!guard.IsAlive())
        return;
    if (id == ID_CLEAR)
    {
        int answer = MessageBox("确定清除全部数据?", "提示", MB_YESNO | MB_ICONQUESTION);
        if (!guard.IsAlive() || answer != IDYES)
            return;
        m_tags.Empty();
        Invalidate();
    }
#ifdef TESTPLUG_DIALOGS
    else if (id == ID_OPEN)
    {
        CFileDialog dlg(TRUE, ".tag", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "标签文件|*.tag|所有文件|*.*||",
                        this);
        INT_PTR answer = dlg.DoModal();
        if (!guard.IsAlive() || answer != IDOK)
            return;
        CString path = dlg.GetPathName();
        const char* name = strrchr(path.GetString(), '\\');
        m_tags += name ? name + 1 : path.GetString();
        m_tags += ';';
        Invalidate();
    }
    else if (id == ID_TAG)
    {
        // The frame's tag dialog from this library's own resources.
        CDlgTagAttr dlg(this);
        dlg.m_hEngineWnd = m_hEngineWnd;
        INT_PTR answer = dlg.DoModal();
        if (!guard.IsAlive() || answer != IDOK)
            return;
        m_tags += dlg.m_record.name;
        m_tags += ';';
        Invalidate();
    }
#endif
}

// Resolves the tag, reads its value and a minute of its history, as a chart
// does when it takes a new tag: 0, or the first request's failure.
int CWinTestPlug::AddTag(const char* name)
{
    if (!name || !*name || strlen(name) >= sizeof(t_zeltag::name))
        return 1;
    CPlugHost host(m_hEngineWnd);
    t_zeltag tag = {};
    PlugCopyText(tag.name, name);
    int rc = host.GetTagInfo(&tag);
    if (rc != 0)
        return rc;
    rec_tagval val = {};
    PlugCopyText(val.name, name);
    rc = host.ReadTagValues(&val, 1);
    if (rc != 0)
        return rc;
    CBaseVal his[8] = {};
    int count = 0;
    int flag = 0;
    rc = host.ReadTagHistory(name, 0, 600, 10, 0, his, 8, &count, &flag);
    if (rc != 0)
        return rc;
    m_tags += name;
    m_tags += ';';
    Invalidate();
    return 0;
}

int CWinTestPlug::OnCallInterface(PlugCall* call)
{
    int result = 0;
    switch (call->id)
    {
    case IF_ADDTAG:
        if (call->count != 3)
            return PLUG_BADARGCOUNT;
        result = AddTag(call->Entry(2)->value.text);
        break;
    case IF_CLEAR:
        m_tags.Empty();
        Invalidate();
        break;
    case IF_SETRANGE: {
        if (call->count != 4)
            return PLUG_BADARGCOUNT;
        m_min = call->Entry(2)->value.f64;
        m_max = call->Entry(3)->value.f64;
        const unsigned* color = static_cast<const unsigned*>(call->Entry(4)->value.ptr);
        if (color)
            m_color = *color;
        break;
    }
    default:
        return PLUG_NOINTERFACE;
    }
    call->Entry(1)->type = PT_INT;
    call->Entry(1)->value.i64 = 0;
    call->Entry(1)->value.i32 = result;
    return PLUG_OK;
}

// Every name of a stored list must fit a tag record. The check throws, so
// that the tests see C++ exceptions thrown and caught inside a plug-in.
void CheckTagList(const CString& tags)
{
    int length = 0;
    for (int i = 0; i < tags.GetLength(); ++i)
    {
        length = tags[i] == ';' ? 0 : length + 1;
        if (length >= static_cast<int>(sizeof(t_zeltag::name)))
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
}

int CWinTestPlug::OnLoadConfig(PlugBuffer* buffer)
{
    if (buffer->length < 0 || buffer->length > buffer->capacity || (buffer->length && !buffer->data))
        return 1;
    CString tags(buffer->data, buffer->length);
    try
    {
        CheckTagList(tags);
    }
    catch (CException* e)
    {
        e->Delete();
        return 1;
    }
    m_tags = tags;
    Invalidate();
    return 0;
}

int CWinTestPlug::OnGetConfigSize(int* size)
{
    *size = m_tags.GetLength();
    return 0;
}

int CWinTestPlug::OnSaveConfig(PlugBuffer* buffer)
{
    if (buffer->capacity < m_tags.GetLength() || (m_tags.GetLength() && !buffer->data))
        return 1;
    memcpy(buffer->data, m_tags.GetString(), m_tags.GetLength());
    buffer->length = m_tags.GetLength();
    return 0;
}

class CQ_testplugApp : public CPlugApp
{
};

CQ_testplugApp theApp;

} // namespace

CPlugWin* CreatePlugWindow()
{
    return new CWinTestPlug;
}
