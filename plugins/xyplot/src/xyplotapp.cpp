// The module object of qn_xyplot.dll.
#include "plugwin.h"

// The module object: registers the window class when the library is loaded.
class CQ_xyplotApp : public CPlugApp
{
  public:
    CQ_xyplotApp() noexcept : CPlugApp("qn_xyplot")
    {
    }
};

CQ_xyplotApp theApp;
