// Resource ids of modpeek.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MODPEEK_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_SAVE 1001
#define IDC_REPORT 1003
#define IDM_ABOUTBOX 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
