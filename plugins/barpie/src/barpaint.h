// The thin GDI layer: replays the primitives of a bar or pie scene onto a
// device context, with pens and brushes made for the duration of the call.
#pragma once

#include <afxwin.h>

#include "bargeom.h"

void PaintBarScene(CDC* dc, const BarScene& scene, COLORREF contrast, COLORREF grid, CFont* font);
