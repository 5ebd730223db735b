// The control's property page: the dialog template without controls.
#pragma once

#include "afxctl.h"

class CZelvorctrlPropPage : public COlePropertyPage
{
    DECLARE_DYNCREATE(CZelvorctrlPropPage)
  public:
    CZelvorctrlPropPage();
};

class CZelvorctrlPropPageFactory : public COleObjectFactory
{
  public:
    CZelvorctrlPropPageFactory();
    BOOL UpdateRegistry(BOOL bRegister) override;
};
