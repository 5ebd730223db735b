#include "winpicpop.h"

#include "growptrarray.h"
#include "safeload.h"
#include "wndwatch.h"

BEGIN_MESSAGE_MAP(CWinPicPop, CWnd)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWinPicPop::CWinPicPop() : m_pList(nullptr), m_hEngine(QnLoadLibrary("qnrunctrl.dll")), m_pWatch(nullptr)
{
}

CWinPicPop::~CWinPicPop()
{
    // Reached from the window's end (or a window never created), so no
    // procedure of the library is running on this window any more.
    if (m_hEngine)
        ::FreeLibrary(m_hEngine);
    CWndWatch::ObjectGone(m_pWatch);
}

BOOL CWinPicPop::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    if (m_pList)
        cs.style &= ~(WS_HSCROLL | WS_VSCROLL);
    return TRUE;
}

void CWinPicPop::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // The entry is removed by identity: after a close request and a reopen
    // of the same name, the list holds the new window under that name.
    if (m_pList)
        m_pList->Remove(this);
    delete this;
}
