#include "winpicpop.h"

#include "growptrarray.h"
#include "safeload.h"
#include "wndwatch.h"

BEGIN_MESSAGE_MAP(CWinPicPop, CWnd)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWinPicPop::CWinPicPop() : m_hEngine(QnLoadLibrary("qnrunctrl.dll"))
{
}

CWinPicPop::~CWinPicPop()
{
    // The window's procedure lies in the library: it goes first.
    if (m_hWnd)
        DestroyWindow();
    if (m_hEngine)
        ::FreeLibrary(m_hEngine);
    CWndWatch::ObjectGone(m_pWatch);
}

void CWinPicPop::OnNcDestroy()
{
    if (m_pChildList)
        m_pChildList->Remove(this);
    if (m_pTopMap)
        m_pTopMap->RemoveKey(m_hWnd);
    CWnd::OnNcDestroy();
}

void CWinPicPop::PostNcDestroy()
{
    delete this;
}
