// The class library's window half: windows, message maps, device contexts
// and GDI objects, frames, dialogs, menus, buttons, threads and the
// application object.
#pragma once

#include "afx.h"
#include "afxtypes.h"
#include "afxgdi.h"
#include "afxmsg.h"
#include "afxwnd.h"
#include "afxapp.h"
#include "afxddx.h"
#include "afxmsgext.h"
