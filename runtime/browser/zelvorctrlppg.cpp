#include "zelvorctrlppg.h"

#include "qniectrl_h.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CZelvorctrlPropPage, COlePropertyPage)

CZelvorctrlPropPage::CZelvorctrlPropPage() : COlePropertyPage(IDD_PROPPAGE_ZELVORCTRL, IDS_ZELVORCTRL_PPG_CAPTION)
{
}

void CZelvorctrlPropPage::DoDataExchange(CDataExchange* pDX)
{
    COlePropertyPage::DoDataExchange(pDX);
}

CZelvorctrlPropPageFactory::CZelvorctrlPropPageFactory()
    : COleObjectFactory(CLSID_ZelvorctrlPropPage, RUNTIME_CLASS(CZelvorctrlPropPage), FALSE,
                        "QNIECTRL.QniectrlPropPage.1")
{
}

BOOL CZelvorctrlPropPageFactory::UpdateRegistry(BOOL bRegister)
{
    if (!bRegister)
        return AfxOleUnregisterClass(m_clsid, nullptr);
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_ZELVORCTRL_PPG);
}
