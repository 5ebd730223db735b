// A chart on CChartWnd for the tests of the shared window routines, living
// in the test program itself (its class registered with the program's
// instance), and a parent window that logs the colour notifications.
#pragma once

#include "chartwnd.h"

#include <vector>

extern const char kTestChartClass[];

class CTestChart : public CChartWnd
{
  public:
    int m_nLayouts = 0;
    int m_nPlacements = 0;
    CRect m_rcLayout;
    static UINT_PTR s_nTimerAtDelete; // m_nTimerId when the object went
    ~CTestChart() override;

    void CalcLayout(const CRect& rcClient) override;
    void PlaceControls() override;

  protected:
    int OnCallInterface(PlugCall*) override
    {
        return PLUG_NOINTERFACE;
    }
    int OnEditProperties() override
    {
        return 1;
    }
    int OnLoadConfig(PlugBuffer*) override
    {
        return 0;
    }
    int OnGetConfigSize(int* size) override
    {
        *size = 0;
        return 0;
    }
    int OnSaveConfig(PlugBuffer*) override
    {
        return 1;
    }
};

// Registers the test chart's class once for the program.
void RegisterTestChartClass();

struct Note
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Note& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// A class-library window (reflection needs one) that logs 2025-2029 and
// the commands it sees.
class CNoteParent : public CWnd
{
  public:
    std::vector<Note> m_notes;
    int m_nCommands = 0; // WM_COMMAND that reached the map (not reflected)
    BOOL Create(int x = 0, int y = 0, int cx = 300, int cy = 200);

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
