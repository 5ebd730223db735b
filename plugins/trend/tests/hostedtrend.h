// The trend window class registered in the test program itself, so that a
// test reaches the window's object (its pens, its tip) from the handle.
#pragma once

#include "testengine.h"
#include "wintrend.h"

inline void RegisterTrendClass()
{
    static int s_registered = RegisterPlugWndClass(::GetModuleHandleA(nullptr));
    (void)s_registered;
}

inline CWinTrend* TrendOf(qntest::CTestEngine& engine)
{
    return static_cast<CWinTrend*>(CWnd::FromHandlePermanent(engine.Chart()));
}
