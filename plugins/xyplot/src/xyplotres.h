// Resource ids of the XY plot: the context menu, its commands, the
// properties dialog and its controls.
#pragma once

#define IDR_XYPLOT_POPUP 8000
#define IDD_XYPLOT_ATTR 8001
#define ID_XYPLOT_EDIT 32771
#define ID_XYPLOT_MAXIMIZE 32772

#define IDC_XY_TITLE 8000
#define IDC_XY_BACKCOLOR 8001
#define IDC_XY_PICKCOLOR 8002
#define IDC_XY_SINGLEY 8003
#define IDC_XY_MULTIY 8004
#define IDC_XY_XMAX 8005
#define IDC_XY_YMAX 8006
#define IDC_XY_SHOWTITLE 8007
#define IDC_XY_XMIN 8008
#define IDC_XY_YMIN 8009
#define IDC_XY_SHOWTAG 8010
#define IDC_XY_SHOWGRID 8011
#define IDC_XY_SHOWYVALUES 8012
#define IDC_XY_PLOTLINE 8013
#define IDC_XY_FILTER 8014
