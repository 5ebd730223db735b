// Resource identifiers of qniectrl.
#pragma once

#define IDS_ZELVORCTRL 1
#define IDS_ZELVORCTRL_PPG 2
#define IDS_ZELVORCTRL_PPG_CAPTION 200
#define IDB_ZELVORCTRL 1
#define IDD_PROPPAGE_ZELVORCTRL 200
