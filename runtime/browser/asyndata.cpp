#include "asyndata.h"

#include "zelvorctrlctl.h"

CAsynData::CAsynData() : m_data(1024)
{
}

CAsynData::~CAsynData()
{
    Close();
}

CZelvorctrlCtrl* CAsynData::Control() const
{
    return static_cast<CZelvorctrlCtrl*>(m_pControl);
}

void CAsynData::ReadArrived(DWORD, DWORD bscfFlag)
{
    if (bscfFlag & BSCF_FIRSTDATANOTIFICATION)
    {
        m_nBytesRead = 0;
        m_data.SetLength(0);
    }
    // What the stream holds now; on the last notification that is the rest.
    m_data.SeekToEnd();
    BYTE buf[1024];
    for (;;)
    {
        UINT n = Read(buf, sizeof buf);
        if (n == 0)
            break;
        m_data.Write(buf, n);
        m_nBytesRead += static_cast<int>(n);
    }
}

void CAsynData::OnDataAvailable(DWORD dwSize, DWORD bscfFlag)
{
    ReadArrived(dwSize, bscfFlag);
    if ((bscfFlag & BSCF_LASTDATANOTIFICATION) && Control())
        Control()->OnProjectLoaded(this);
}

void CAsynData::ResetData()
{
    m_data.SetLength(0);
    m_nBytesRead = 0;
}

CAsynPic::CAsynPic() = default;

CAsynPic::~CAsynPic() = default;

void CAsynPic::OnDataAvailable(DWORD dwSize, DWORD bscfFlag)
{
    ReadArrived(dwSize, bscfFlag);
    if (!(bscfFlag & BSCF_LASTDATANOTIFICATION) || !Control())
        return;
    m_data.SeekToBegin();
    // The slot stays taken while the control reads it: a request that the
    // engine makes inside cannot reset it under its feet.
    if (m_nKind == 1)
        Control()->OpenPopupFromSlot(this);
    else
        Control()->OnMainPictureArrived(this);
    m_bBusy = 0;
}

void CAsynPic::OnStopBinding(HRESULT hresult, LPCWSTR)
{
    bool wasBusy = m_bBusy != 0;
    m_bBusy = 0;
    // A failed download of the current main picture: the request may be
    // made again.
    if (wasBusy && FAILED(hresult) && m_nKind == 0 && Control())
        Control()->OnMainPictureFailed(this);
}

void CAsynPic::ResetData()
{
    CAsynData::ResetData();
    m_nKind = 0;
    m_nRequest = 0;
    m_bChild = 0;
    m_bBusy = 0;
    m_szParam[0] = 0;
    m_strName = "";
    m_strTitle = "";
    m_x = m_y = m_cx = m_cy = 0;
}
