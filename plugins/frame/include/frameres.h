// Resource ids of the frame's dialogs (res/tagattr.rc).
#pragma once

#define IDD_TAGATTR 7002
#define IDC_TAG_NAME 7010
#define IDC_TAG_SELECT 7011
#define IDC_TAG_LOWER 7012
#define IDC_TAG_UPPER 7013
#define IDC_TAG_AUTORANGE 7014
#define IDC_TAG_COLOR 7015
#define IDC_TAG_OWNAXIS 7016
