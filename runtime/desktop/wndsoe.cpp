/*
 * Moves queued event records into a sorted table of limited length and writes acknowledgements
 * back through the database binding. OnCreate starts the timer, each tick runs MergeEvents, and
 * OnDestroy stops it. OnAcknowledge does not change the table: a row turns acknowledged when a
 * merge brings a record with the same time and autokey and ack set.
 */
#include "wndsoe.h"

#include "dbclient.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CWndSoe, CWnd)

BEGIN_MESSAGE_MAP(CWndSoe, CWnd)
ON_WM_NCDESTROY()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_ERASEBKGND()
ON_BN_CLICKED(IDC_SOE_ACKNOWLEDGE, &CWndSoe::OnAcknowledge)
END_MESSAGE_MAP()

CWndSoe::CWndSoe(CHxdApi* api, CWndSoe** ownerSlot) : m_pHxdApi(api), m_ppOwnerSlot(ownerSlot), m_nTimer(0)
{
    if (m_ppOwnerSlot)
        *m_ppOwnerSlot = this;
}

CWndSoe::~CWndSoe()
{
}

int CWndSoe::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_btnAcknowledge.Create("DO", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_SOE_ACKNOWLEDGE);
    m_list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, static_cast<UINT>(-1));
    m_nTimer = SetTimer(kTimerId, kTimerMs);
    return 0;
}

void CWndSoe::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    // A client width of 640 gives the list 600 pixels and puts the button at 604 to 634, in the
    // strip on the right.
    if (m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx - 40, cy);
    if (m_btnAcknowledge.m_hWnd)
        m_btnAcknowledge.MoveWindow(cx - 36, 20, 30, 30);
}

void CWndSoe::OnTimer(UINT_PTR nIDEvent)
{
    if (m_nTimer && nIDEvent == m_nTimer)
        MergeEvents();
    CWnd::OnTimer(nIDEvent);
}

void CWndSoe::MergeEvents()
{
    if (!m_pHxdApi)
        return;
    CSoeQueue& queue = m_pHxdApi->GetSoeQueue();
    std::vector<t_soerow>& rows = m_list.m_rows;
    int counted = 0;
    rows.reserve(rows.size() + static_cast<size_t>(queue.GetCount()));
    t_soeevent rec;
    // One record per lock: the callback thread and the engine's own
    // request wait no longer than one copy.
    while (queue.PopOldest(&rec))
    {
        ++counted;
        // An acknowledged record replaces the row it belongs to, or becomes a new row when none
        // matches. Records without ack are appended with no search for a duplicate.
        if (rec.ack)
        {
            auto same = std::find_if(rows.begin(), rows.end(), [&](const t_soerow& row) {
                return row.event.time == rec.time && row.event.autokey == rec.autokey;
            });
            if (same != rows.end())
            {
                same->event = rec; // the row's mark stays
                continue;
            }
        }
        t_soerow row = {};
        row.event = rec;
        rows.push_back(row);
    }
    // Only the newest 400 stay: they alone need their order.
    auto newer = [](const t_soerow& a, const t_soerow& b) { return SoeEventNewer(a.event, b.event); };
    // With 450 rows, the newest 400 are put in order at the front and the other 50 are dropped
    // together with their marks. A mark moves with its record, as both lie in one t_soerow.
    if (rows.size() > kMaxRows)
    {
        std::partial_sort(rows.begin(), rows.begin() + kMaxRows, rows.end(), newer);
        rows.resize(kMaxRows);
    }
    else
        std::sort(rows.begin(), rows.end(), newer);
    m_list.SetRowCount(static_cast<int32_t>(rows.size()));
    // A tick without records leaves a hidden window hidden. An update of an existing row counts as
    // an arrival too.
    if (!counted)
        return;
    if (::IsIconic(m_hWnd))
        ShowWindow(SW_RESTORE);
    else if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
}

void CWndSoe::OnAcknowledge()
{
    // One click handles the topmost marked row only, even when several are marked.
    int row = m_list.FindNextMarked(-1);
    if (row < 0)
    {
        MessageBox("请选择一个事件!", nullptr, MB_OK);
        return;
    }
    // A copy of the delivered record: only its do byte changes.
    t_soeevent rec = m_list.m_rows[static_cast<size_t>(row)].event;
    if (rec.ack)
    {
        MessageBox("该SOE事件已经已处理!", nullptr, MB_OK);
        return;
    }
    rec.ack = 1;
    // Without a binding the write counts as failed, and the message below falls back to the bare
    // error code.
    int rc = m_pHxdApi ? m_pHxdApi->SOE_UpdateWrite(&rec) : ERR_FAILED;
    if (rc == 0)
        return;
    char text[HXD_ERRTEXT_SIZE] = {};
    CString message;
    if (m_pHxdApi && m_pHxdApi->GetErrorText(static_cast<unsigned>(rc), text) && text[0])
        message = text;
    else
        message.Format("error code %d", rc);
    MessageBox(message, nullptr, MB_OK);
}

void CWndSoe::OnClose()
{
    // Hidden, not ended: it goes on merging and shows itself on arrivals.
    ShowWindow(SW_HIDE);
}

BOOL CWndSoe::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

void CWndSoe::OnDestroy()
{
    if (m_nTimer)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CWnd::OnDestroy();
}

void CWndSoe::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // The owner's pointer is cleared before the object goes. The delete requires an object made
    // with new, and no member may be used after it.
    if (m_ppOwnerSlot)
        *m_ppOwnerSlot = nullptr;
    delete this;
}
