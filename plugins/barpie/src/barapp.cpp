// The module object of both builds and the chart window it makes.
#include "winbar.h"

class CQ_bar_rApp : public CPlugApp
{
  public:
    CQ_bar_rApp() noexcept : CPlugApp(kVariant.objectName)
    {
    }
};

CQ_bar_rApp theApp;

CPlugWin* CreatePlugWindow()
{
    return new CWinBar;
}
