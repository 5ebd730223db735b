// Keeping a self-deleting window object alive across a modal call.
//
// While a chart runs a dialog, a message box or a menu, the engine can close
// the picture: the window is destroyed inside the modal loop and the object
// would delete itself under the code that is still running. A guard made
// before the call defers that deletion until the guard ends; after the call
// the code goes on only while IsAlive() holds, and re-checks any index it
// took before the call, since commands may have changed its lists meanwhile.
//
//     int CWinChart::OnEditProperties()
//     {
//         CModalGuard guard(this);
//         CDlgProps dlg(this);
//         INT_PTR answer = dlg.DoModal();
//         if (!guard.IsAlive() || answer != IDOK)
//             return 1;
//         ...
//     }
#pragma once

#include <afxwin.h>

// Base of window objects that delete themselves when their window is gone
// (every chart window, the colour pop-up). Their WM_NCDESTROY handler asks
// DeleteNowOrDefer() and deletes the object only when it answers true.
class CDeferredDelete
{
  public:
    // Pure: the class is only ever a base. The guard deletes through this
    // base; were it a possible whole object, GCC would guess the deletion
    // to be its own and warn of freeing a pointer inside the window object.
    virtual ~CDeferredDelete() = 0;

    // True when no modal call is running: the caller deletes now. Otherwise
    // the last guard to end deletes the object.
    bool DeleteNowOrDefer()
    {
        if (m_nModalDepth == 0)
            return true;
        m_bDeletePending = true;
        return false;
    }
    bool IsDeletePending() const
    {
        return m_bDeletePending;
    }
    int ModalDepth() const
    {
        return m_nModalDepth;
    }

  private:
    friend class CModalGuard;
    int m_nModalDepth = 0;
    bool m_bDeletePending = false;
};

inline CDeferredDelete::~CDeferredDelete() = default;

// Made on the stack around a modal call of a window that derives from both
// CWnd and CDeferredDelete. Guards nest; the outermost one deletes, so code
// after a guard's scope must not touch the object.
class CModalGuard
{
  public:
    template <class TWnd> explicit CModalGuard(TWnd* pWnd) : m_pWnd(pWnd), m_pObject(pWnd)
    {
        ++m_pObject->m_nModalDepth;
    }
    ~CModalGuard()
    {
        if (--m_pObject->m_nModalDepth == 0 && m_pObject->m_bDeletePending)
            delete m_pObject;
    }
    CModalGuard(const CModalGuard&) = delete;
    CModalGuard& operator=(const CModalGuard&) = delete;

    // The window still exists: the code after the modal call may go on.
    bool IsAlive() const
    {
        return !m_pObject->m_bDeletePending && m_pWnd->m_hWnd && ::IsWindow(m_pWnd->m_hWnd);
    }

  private:
    CWnd* m_pWnd;
    CDeferredDelete* m_pObject;
};
