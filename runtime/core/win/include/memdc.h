// ZEL::CMemDC: a device context standing in for a target during one paint.
// Drawing goes into a bitmap compatible with the target, filled with the
// target's background colour, and is copied onto the target in one block
// transfer when the object is destroyed. A printer context is drawn into
// directly.
#pragma once

#include "afxwin.h"

namespace ZEL
{

class CMemDC : public CDC
{
  public:
    // pRect: the area to draw in the target's logical units; null means the
    // target's clip box.
    explicit CMemDC(CDC* pDC, const RECT* pRect = nullptr);
    ~CMemDC() override;

    CMemDC* operator->()
    {
        return this;
    }
    operator CMemDC*()
    {
        return this;
    }

  protected:
    CBitmap m_bitmap;     // the off-screen bitmap
    CBitmap* m_oldBitmap; // selected in the memory context before it
    CDC* m_pDC;           // the target, not owned
    CRect m_rect;         // the area drawn, logical units of the target
    BOOL m_bMemDC;        // drawing goes to the bitmap (not printing)

    CRect m_devRect; // the area in the target's device units

  private:
    void CopyMapping(CDC* pDC);
    void UseTargetDirectly();
};

} // namespace ZEL
