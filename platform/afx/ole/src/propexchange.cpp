// Property exchange over property bags, our stream form and reset.
#include "afxctl.h"

BOOL CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert)
{
    long v = static_cast<long>(dwVersionDefault);
    if (m_bLoading)
    {
        ExchangeProp("_Version", VT_I4, &v);
        dwVersionLoaded = static_cast<DWORD>(v);
        m_dwVersion = dwVersionLoaded;
        return bConvert || dwVersionLoaded == dwVersionDefault;
    }
    m_dwVersion = dwVersionDefault;
    dwVersionLoaded = dwVersionDefault;
    return ExchangeProp("_Version", VT_I4, &v);
}

BOOL AFXAPI PX_Long(CPropExchange* pPX, LPCSTR pszPropName, long& lValue)
{
    return pPX->ExchangeProp(pszPropName, VT_I4, &lValue);
}

BOOL AFXAPI PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue)
{
    return pPX->ExchangeProp(pszPropName, VT_BSTR, &strValue);
}

// Property bags

CPropbagPropExchange::CPropbagPropExchange(IPropertyBag* pBag, IErrorLog* pErrorLog, BOOL bLoading)
    : m_pBag(pBag), m_pErrorLog(pErrorLog)
{
    m_bLoading = bLoading;
}

BOOL CPropbagPropExchange::ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp)
{
    WCHAR name[128];
    if (!::MultiByteToWideChar(CP_ACP, 0, pszPropName, -1, name, 128))
        return FALSE;
    VARIANT v;
    ::VariantInit(&v);
    if (m_bLoading)
    {
        v.vt = vtProp;
        if (FAILED(m_pBag->Read(name, &v, m_pErrorLog)))
        {
            // A property the page does not give keeps its value.
            ::VariantClear(&v);
            return FALSE;
        }
        BOOL ok = SUCCEEDED(::VariantChangeType(&v, &v, 0, vtProp));
        if (ok && vtProp == VT_I4)
            *static_cast<long*>(pvProp) = v.lVal;
        else if (ok && vtProp == VT_BSTR)
            *static_cast<CString*>(pvProp) = AfxStringFromBSTR(v.bstrVal);
        ::VariantClear(&v);
        return ok;
    }
    v.vt = vtProp;
    if (vtProp == VT_I4)
        v.lVal = *static_cast<long*>(pvProp);
    else if (vtProp == VT_BSTR)
        v.bstrVal = AfxAllocSysString(*static_cast<CString*>(pvProp));
    else
        return FALSE;
    HRESULT hr = m_pBag->Write(name, &v);
    ::VariantClear(&v);
    if (FAILED(hr))
        m_bFailed = TRUE;
    return SUCCEEDED(hr);
}

// Streams

CStreamPropExchange::CStreamPropExchange(IStream* pStream, BOOL bLoading) : m_pStream(pStream)
{
    m_bLoading = bLoading;
}

BOOL CStreamPropExchange::ReadBytes(void* p, ULONG n)
{
    ULONG got = 0;
    if (m_bFailed || FAILED(m_pStream->Read(p, n, &got)) || got != n)
    {
        m_bFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

BOOL CStreamPropExchange::WriteBytes(const void* p, ULONG n)
{
    ULONG put = 0;
    if (m_bFailed || FAILED(m_pStream->Write(p, n, &put)) || put != n)
    {
        m_bFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

BOOL CStreamPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert)
{
    return CPropExchange::ExchangeVersion(dwVersionLoaded, dwVersionDefault, bConvert);
}

BOOL CStreamPropExchange::ExchangeProp(LPCSTR, VARTYPE vtProp, void* pvProp)
{
    BYTE b[4];
    if (vtProp == VT_I4)
    {
        long& value = *static_cast<long*>(pvProp);
        if (!m_bLoading)
        {
            DWORD u = static_cast<DWORD>(value);
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<BYTE>(u >> (8 * i));
            return WriteBytes(b, 4);
        }
        if (!ReadBytes(b, 4))
            return FALSE;
        value = static_cast<long>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24));
        return TRUE;
    }
    if (vtProp != VT_BSTR)
        return FALSE;
    CString& text = *static_cast<CString*>(pvProp);
    if (!m_bLoading)
    {
        DWORD n = static_cast<DWORD>(text.GetLength());
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<BYTE>(n >> (8 * i));
        return WriteBytes(b, 4) && WriteBytes(static_cast<LPCSTR>(text), n);
    }
    if (!ReadBytes(b, 4))
        return FALSE;
    DWORD n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    if (n > kMaxText)
    {
        m_bFailed = TRUE;
        return FALSE;
    }
    CString s;
    if (n)
    {
        char* p = s.GetBuffer(static_cast<int>(n));
        BOOL ok = ReadBytes(p, n);
        s.ReleaseBuffer(ok ? static_cast<int>(n) : 0);
        if (!ok)
            return FALSE;
    }
    text = s;
    return TRUE;
}

// Reset: the properties have no defaults, so nothing changes.

CResetPropExchange::CResetPropExchange()
{
    m_bLoading = TRUE;
}

BOOL CResetPropExchange::ExchangeProp(LPCSTR, VARTYPE, void*)
{
    return TRUE;
}
