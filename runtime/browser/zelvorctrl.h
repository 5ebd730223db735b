// The module object of qniectrl.
#pragma once

#include "afxctl.h"

class CZelvorctrlApp : public COleControlModule
{
  public:
    BOOL InitInstance() override;
    int ExitInstance() override;
};
