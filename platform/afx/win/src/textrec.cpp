#include "afxtextrec.h"

#include <string.h>

namespace
{
// Tests draw on their one UI thread. A plain pointer, not thread_local: that
// would take a TLS slot in every plug-in that links the library.
CDrawTextRecorder* t_pRecorder = nullptr;
} // namespace

CDrawTextRecorder::CDrawTextRecorder() : m_pPrevious(t_pRecorder)
{
    t_pRecorder = this;
}

CDrawTextRecorder::~CDrawTextRecorder()
{
    t_pRecorder = m_pPrevious;
}

std::vector<const AFX_DRAWTEXT_CALL*> CDrawTextRecorder::Find(LPCSTR text) const
{
    std::vector<const AFX_DRAWTEXT_CALL*> found;
    for (const AFX_DRAWTEXT_CALL& call : m_calls)
        if (call.text == text)
            found.push_back(&call);
    return found;
}

void AfxRecordDrawText(HDC hDC, LPCSTR lpszString, int nCount, LPCRECT lpRect, UINT nFormat)
{
    CDrawTextRecorder* recorder = t_pRecorder;
    if (!recorder || !lpszString)
        return;
    AFX_DRAWTEXT_CALL call;
    call.text = nCount < 0 ? CString(lpszString) : CString(lpszString, nCount);
    if (lpRect)
        call.rect = *lpRect;
    call.format = nFormat;
    call.colour = ::GetTextColor(hDC);
    recorder->m_calls.push_back(call);
}
