// A recorder of CDC::DrawText calls for tests: while one exists, every
// DrawText of this copy of the library is noted (text, rectangle, format,
// text colour) besides being drawn, so labels are checked without looking at
// font pixels, which differ between Wine versions.
#pragma once

#include <vector>

#include "afxwin.h"

struct AFX_DRAWTEXT_CALL
{
    CString text;
    CRect rect; // as passed, before DrawText changes it
    UINT format;
    COLORREF colour; // the context's text colour at the call
};

class CDrawTextRecorder
{
  public:
    CDrawTextRecorder();  // starts recording
    ~CDrawTextRecorder(); // stops; an enclosing recorder goes on
    CDrawTextRecorder(const CDrawTextRecorder&) = delete;
    CDrawTextRecorder& operator=(const CDrawTextRecorder&) = delete;

    // The calls whose text equals text, in order.
    std::vector<const AFX_DRAWTEXT_CALL*> Find(LPCSTR text) const;

    std::vector<AFX_DRAWTEXT_CALL> m_calls;

  private:
    CDrawTextRecorder* m_pPrevious;
};

// Called by CDC::DrawText: notes the call while a recorder exists.
void AfxRecordDrawText(HDC hDC, LPCSTR lpszString, int nCount, LPCRECT lpRect, UINT nFormat);
