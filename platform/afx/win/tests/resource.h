/*
 * Numbers the dialog, button, frame and commands of the frame tests.
 */
#pragma once
#define IDD_TEST 101
#define IDC_DONE 1001
#define IDR_FRAME 200
#define ID_CMD_PANE 32001
#define ID_CMD_FRAME 32002
#define ID_CMD_NONE 32003
#define ID_CMD_UPDATED 32004
