// The module object of qn_trend.dll.
#include "plugwin.h"

// Registers the window class when the library is loaded.
class CQnTrendApp : public CPlugApp
{
  public:
    CQnTrendApp() noexcept : CPlugApp("qn_trend")
    {
    }
};

CQnTrendApp theApp;
