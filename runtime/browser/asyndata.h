// The two downloads of the control: the project file (CAsynData) and one
// picture slot (CAsynPic). Both append what arrives to a memory file and
// act on the last notification.
#pragma once

#include "afxctl.h"

class CZelvorctrlCtrl;

class CAsynData : public CDataPathProperty
{
  public:
    CAsynData();
    ~CAsynData() override;
    void OnDataAvailable(DWORD dwSize, DWORD bscfFlag) override;
    void ResetData() override;

    int m_nBytesRead = 0;
    CMemFile m_data;

  protected:
    CZelvorctrlCtrl* Control() const;
    // Appends what the stream holds now, in pieces of at most 1024 bytes;
    // counts the bytes actually read.
    void ReadArrived(DWORD dwSize, DWORD bscfFlag);
};

class CAsynPic : public CAsynData
{
  public:
    CAsynPic();
    ~CAsynPic() override;
    void OnDataAvailable(DWORD dwSize, DWORD bscfFlag) override;
    void OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
    void ResetData() override;

    BYTE m_bChild = 0; // 1: the pop-up is a child window of the control
    int m_bBusy = 0;   // from the moment the slot is taken until its download ends
    int m_nKind = 0;   // 0: main picture, 1: pop-up
    char m_szParam[512] = {};
    CString m_strName;
    CString m_strTitle;
    int32_t m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;

    int m_nRequest = 0; // the main picture request that it serves
};
