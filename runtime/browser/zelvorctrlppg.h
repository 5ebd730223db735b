// The control's property page: the dialog template without controls.
#pragma once

#include "afxctl.h"

class CZelvorctrlPropPage : public COlePropertyPage
{
    DECLARE_DYNCREATE(CZelvorctrlPropPage)
  public:
    CZelvorctrlPropPage();

  protected:
    // No controls: only the base's exchange.
    void DoDataExchange(CDataExchange* pDX) override;
};

class CZelvorctrlPropPageFactory : public COleObjectFactory
{
  public:
    CZelvorctrlPropPageFactory();
    BOOL UpdateRegistry(BOOL bRegister) override;
};
