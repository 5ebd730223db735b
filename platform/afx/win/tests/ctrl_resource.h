/*
 * Numbers the data-exchange dialog and its three controls for the tests.
 */
#pragma once
#define IDD_DDX 110
#define IDC_NAME 1010
#define IDC_COUNT 1011
#define IDC_AUTO 1012
