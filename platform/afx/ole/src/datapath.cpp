// Asynchronous downloads through URL monikers: the binding's callback is a
// COM object of its own that outlives its owner's interest in it.
#include "afxctl.h"

#include <servprov.h>
#include <stdlib.h>
#include <wininet.h>

// The status callback of one binding. Its owner may be gone before the
// moniker lets go of it: Close() clears m_pOwner after aborting.
class CAsyncBindCallback : public IBindStatusCallback
{
  public:
    // Borrowed without a reference: CAsyncMonikerFile::Close(), which its destructor also runs,
    // sets the pointer to null before the owner goes.
    explicit CAsyncBindCallback(CAsyncMonikerFile* pOwner) : m_pOwner(pOwner)
    {
    }
    CAsyncMonikerFile* m_pOwner;

    STDMETHODIMP_(ULONG) AddRef() override
    {
        return static_cast<ULONG>(::InterlockedIncrement(&m_nRef));
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        long n = ::InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP QueryInterface(REFIID iid, LPVOID* ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IBindStatusCallback)
        {
            *ppv = static_cast<IBindStatusCallback*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Hands the binding to the owner, which needs it for Abort() in Close(). With the owner gone,
    // E_ABORT refuses the binding instead of letting a download run for nobody.
    STDMETHODIMP OnStartBinding(DWORD, IBinding* pib) override
    {
        try
        {
            if (!m_pOwner)
                return E_ABORT;
            // The new binding is referenced before the old one is released, so the same pointer
            // arriving twice survives the exchange.
            if (pib)
                pib->AddRef();
            if (m_pOwner->m_pBinding)
                m_pOwner->m_pBinding->Release();
            m_pOwner->m_pBinding = pib;
            m_pOwner->OnStartBinding();
            return S_OK;
        }
        catch (...)
        {
            return AfxComBoundaryResult();
        }
    }
    STDMETHODIMP GetPriority(LONG* pnPriority) override
    {
        if (!pnPriority)
            return E_POINTER;
        *pnPriority = THREAD_PRIORITY_NORMAL;
        return S_OK;
    }
    STDMETHODIMP OnLowResource(DWORD) override
    {
        return S_OK;
    }
    STDMETHODIMP OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) override
    {
        // The announced length comes from these three download statuses alone; a maximum sent with
        // another status must not be compared with the data's size later.
        if (ulStatusCode == BINDSTATUS_BEGINDOWNLOADDATA || ulStatusCode == BINDSTATUS_DOWNLOADINGDATA ||
            ulStatusCode == BINDSTATUS_ENDDOWNLOADDATA)
            m_ulProgressMax = ulProgressMax;
        try
        {
            if (m_pOwner)
                m_pOwner->OnProgress(ulProgress, ulProgressMax, ulStatusCode, szStatusText);
            return S_OK;
        }
        catch (...)
        {
            return AfxComBoundaryResult();
        }
    }
    // Reports the end to the owner at most once: m_bStopped is set before any call into the owner
    // and stops a second report, whether it comes from the moniker or from Fail().
    STDMETHODIMP OnStopBinding(HRESULT hresult, LPCWSTR szError) override
    {
        try
        {
            CAsyncMonikerFile* owner = m_pOwner;
            if (!owner || m_bStopped)
                return S_OK;
            m_bStopped = true;
            // The finished binding is dropped first, so an owner that calls Close() from its
            // handler finds m_pBinding null and aborts nothing.
            if (owner->m_pBinding)
            {
                owner->m_pBinding->Release();
                owner->m_pBinding = nullptr;
            }
            // Some protocols (file:) end without a last-data notification:
            // a download that succeeded gets it before its end.
            if (m_bFailed && SUCCEEDED(hresult))
                hresult = INET_E_DOWNLOAD_FAILURE;
            if (SUCCEEDED(hresult) && !m_bLastSeen && owner->m_pStream)
            {
                m_bLastSeen = true;
                // m_dwSize holds the size of the latest notification: after one of 4096 bytes
                // without the last-data flag, the owner gets 4096 again, now with the flag.
                owner->OnDataAvailable(m_dwSize, BSCF_LASTDATANOTIFICATION);
                // The data handler may have closed the owner, which clears m_pOwner, so the
                // pointer is read again before the stop report.
                owner = m_pOwner;
                if (!owner)
                    return S_OK;
            }
            owner->OnStopBinding(hresult, szError);
            return S_OK;
        }
        catch (...)
        {
            return AfxComBoundaryResult();
        }
    }
    STDMETHODIMP GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override
    {
        if (!grfBINDF || !pbindinfo)
            return E_POINTER;
        try
        {
            *grfBINDF = m_pOwner ? m_pOwner->GetBindInfo() : (BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA);
            // cbSize is the caller's statement of how large its structure is: clearing exactly
            // that many bytes stays inside it whatever its version, and the field is put back
            // because the memset wipes it.
            ULONG cb = pbindinfo->cbSize;
            memset(pbindinfo, 0, cb);
            pbindinfo->cbSize = cb;
            pbindinfo->dwBindVerb = BINDVERB_GET;
            return S_OK;
        }
        catch (...)
        {
            return AfxComBoundaryResult();
        }
    }
    STDMETHODIMP OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC*, STGMEDIUM* pstgmed) override
    {
        try
        {
            CAsyncMonikerFile* owner = m_pOwner;
            if (!owner)
                return S_OK;
            if (m_bFailed)
                return S_OK;
            // An HTTP error answer is no data: the binding is aborted and
            // ends as a failure.
            if ((grfBSCF & BSCF_FIRSTDATANOTIFICATION) && IsHttpError(owner->m_pBinding))
                return Fail(owner);
            // The stream is taken once, from the first medium that carries one, with a reference
            // of its own because the medium belongs to the moniker.
            if (!owner->m_pStream && pstgmed && pstgmed->tymed == TYMED_ISTREAM && pstgmed->pstm)
            {
                owner->m_pStream = pstgmed->pstm;
                owner->m_pStream->AddRef();
            }
            m_dwSize = dwSize;
            // A response that ends before its announced length is cut short,
            // not complete: it ends as a failure and its last data is held back.
            if ((grfBSCF & BSCF_LASTDATANOTIFICATION) && m_ulProgressMax && dwSize < m_ulProgressMax)
                return Fail(owner);
            if (grfBSCF & BSCF_LASTDATANOTIFICATION)
                m_bLastSeen = true;
            owner->OnDataAvailable(dwSize, grfBSCF);
            return S_OK;
        }
        catch (...)
        {
            return AfxComBoundaryResult();
        }
    }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override
    {
        return S_OK;
    }

  private:
    virtual ~CAsyncBindCallback() = default;
    // Ends the binding as a failure now, whether or not the moniker still
    // reports its end after the abort.
    HRESULT Fail(CAsyncMonikerFile* owner)
    {
        // Set before Abort(), since a stop notification may arrive inside that call:
        // OnStopBinding() then turns even a success code into INET_E_DOWNLOAD_FAILURE.
        m_bFailed = true;
        // The owner's reference moves into b, so OnStopBinding() running inside Abort() finds no
        // binding to release, and the Release() below stays the single one.
        IBinding* b = owner->m_pBinding;
        owner->m_pBinding = nullptr;
        if (b)
        {
            b->Abort();
            b->Release();
        }
        if (!m_bStopped && m_pOwner)
        {
            m_bStopped = true;
            m_pOwner->OnStopBinding(INET_E_DOWNLOAD_FAILURE, nullptr);
        }
        return S_OK;
    }
    static bool IsHttpError(IBinding* binding)
    {
        IWinInetHttpInfo* info = nullptr;
        if (!binding || FAILED(binding->QueryInterface(IID_IWinInetHttpInfo, reinterpret_cast<void**>(&info))) || !info)
            return false;
        // Zeroed, with one byte held back from the query, so the text stays terminated. "404"
        // becomes 404 and counts as an error, "200" does not; a failed query leaves the result
        // false.
        char status[16] = {};
        DWORD size = sizeof status - 1;
        DWORD flags = 0;
        bool error = false;
        if (SUCCEEDED(info->QueryInfo(HTTP_QUERY_STATUS_CODE, status, &size, &flags, nullptr)))
            error = atoi(status) >= 400;
        info->Release();
        return error;
    }

    // Starts at one for the creator: CAsyncMonikerFile holds that reference in m_pCallback and
    // gives it back in Close().
    long m_nRef = 1;
    DWORD m_dwSize = 0;
    bool m_bLastSeen = false;
    bool m_bFailed = false;    // an HTTP error or a response cut short
    bool m_bStopped = false;   // the owner has been told of the end
    // Compared with the size in the last-data notification: 1000 announced and 600 received is a
    // failure, 1000 received passes, and 0 switches the test off.
    ULONG m_ulProgressMax = 0; // the length the response announced, 0 when unknown
};

CAsyncMonikerFile::CAsyncMonikerFile() = default;

CAsyncMonikerFile::~CAsyncMonikerFile()
{
    // The default Close: nothing virtual of a derived class runs here.
    CAsyncMonikerFile::Close();
}

// Ends a running download and returns the object to its unopened state. Every pointer is nulled
// when it is released, so a repeated call does nothing; Open(), its error paths and the destructor
// rely on that.
void CAsyncMonikerFile::Close()
{
    if (m_pBinding)
    {
        IBinding* b = m_pBinding;
        m_pBinding = nullptr;
        b->Abort();
        b->Release();
    }
    if (m_pCallback)
    {
        // The moniker may keep its reference to the callback beyond this point; with m_pOwner null
        // its late notifications reach nobody.
        m_pCallback->m_pOwner = nullptr;
        m_pCallback->Release();
        m_pCallback = nullptr;
    }
    if (m_pStream)
    {
        m_pStream->Release();
        m_pStream = nullptr;
    }
    if (m_pMoniker)
    {
        m_pMoniker->Release();
        m_pMoniker = nullptr;
    }
}

// TRUE says that the binding was started, not that data has arrived: with an asynchronous bind the
// data follows through OnDataAvailable() and the end through OnStopBinding().
BOOL CAsyncMonikerFile::Open(IMoniker* pMoniker, IBindCtx* pBindCtx)
{
    Close();
    if (!pMoniker)
        return FALSE;
    m_pMoniker = pMoniker;
    m_pMoniker->AddRef();
    m_pCallback = new CAsyncBindCallback(this);
    IBindCtx* ctx = pBindCtx;
    HRESULT hr;
    if (ctx)
    {
        ctx->AddRef();
        hr = ::RegisterBindStatusCallback(ctx, m_pCallback, nullptr, 0);
    }
    else
        hr = ::CreateAsyncBindCtx(0, m_pCallback, nullptr, &ctx);
    if (FAILED(hr))
    {
        if (ctx)
            ctx->Release();
        Close();
        return FALSE;
    }
    IStream* stm = nullptr;
    hr = m_pMoniker->BindToStorage(ctx, nullptr, IID_IStream, reinterpret_cast<void**>(&stm));
    ctx->Release();
    // A stream can come from here or from OnDataAvailable() during BindToStorage(): the one
    // already stored wins, and the extra reference is released.
    if (stm)
    {
        // Already there (a cached copy): the stream is taken as it is.
        if (!m_pStream)
            m_pStream = stm;
        else
            stm->Release();
    }
    if (FAILED(hr))
    {
        Close();
        return FALSE;
    }
    return TRUE;
}

// Zero has several meanings here: no stream yet, a zero count, the end of the data, or a failed
// read, which includes E_PENDING when nothing further has arrived.
UINT CAsyncMonikerFile::Read(void* lpBuf, UINT nCount)
{
    if (!m_pStream || !nCount)
        return 0;
    ULONG got = 0;
    HRESULT hr = m_pStream->Read(lpBuf, nCount, &got);
    if (FAILED(hr))
        return 0;
    return got;
}

void CAsyncMonikerFile::OnDataAvailable(DWORD, DWORD)
{
}

void CAsyncMonikerFile::OnStartBinding()
{
}

void CAsyncMonikerFile::OnStopBinding(HRESULT, LPCWSTR)
{
}

void CAsyncMonikerFile::OnProgress(ULONG, ULONG, ULONG, LPCWSTR)
{
}

DWORD CAsyncMonikerFile::GetBindInfo() const
{
    return BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_GETNEWESTVERSION;
}

// Data-path properties

CDataPathProperty::CDataPathProperty(COleControl* pControl) : m_pControl(pControl)
{
}

void CDataPathProperty::ResetData()
{
}

BOOL CDataPathProperty::Open()
{
    return Open(nullptr, m_pControl);
}

// Null arguments keep the stored path and control, which is how the parameterless Open() repeats
// the last request.
BOOL CDataPathProperty::Open(LPCSTR lpszPath, COleControl* pControl)
{
    if (lpszPath)
        m_strPath = lpszPath;
    if (pControl)
        m_pControl = pControl;
    Close();
    if (m_strPath.IsEmpty())
        return FALSE;
    // The count includes the terminator, so "a.bmp" gives 6. A failed conversion gives 0, and the
    // vector then still holds one zero character, an empty string.
    int n = ::MultiByteToWideChar(CP_ACP, 0, m_strPath, -1, nullptr, 0);
    std::vector<WCHAR> url(n > 0 ? n : 1);
    ::MultiByteToWideChar(CP_ACP, 0, m_strPath, -1, url.data(), n);

    LPOLECLIENTSITE site = m_pControl ? m_pControl->GetClientSite() : nullptr;
    // The page's bind host makes the moniker when the site offers one.
    IBindHost* host = nullptr;
    if (site)
    {
        IServiceProvider* sp = nullptr;
        if (SUCCEEDED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&sp))) && sp)
        {
            sp->QueryService(SID_IBindHost, IID_IBindHost, reinterpret_cast<void**>(&host));
            sp->Release();
        }
        if (!host)
            site->QueryInterface(IID_IBindHost, reinterpret_cast<void**>(&host));
    }
    IMoniker* mk = nullptr;
    HRESULT hr;
    if (host)
    {
        hr = host->CreateMoniker(url.data(), nullptr, &mk, 0);
        host->Release();
    }
    else
    {
        // Else relative to the container's moniker, when it has one.
        IMoniker* base = nullptr;
        if (site)
            site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &base);
        hr = ::CreateURLMonikerEx(base, url.data(), &mk, URL_MK_UNIFORM);
        if (base)
            base->Release();
    }
    if (FAILED(hr) || !mk)
        return FALSE;
    BOOL ok = CAsyncMonikerFile::Open(mk);
    mk->Release();
    return ok;
}

// With a moniker in place the answer is its display name, a full URL even where the path was
// relative; otherwise, or when the name cannot be had, it is the path as set.
CString CDataPathProperty::GetUrl() const
{
    if (!m_pMoniker)
        return m_strPath;
    IBindCtx* ctx = nullptr;
    LPOLESTR name = nullptr;
    CString s = m_strPath;
    if (SUCCEEDED(::CreateBindCtx(0, &ctx)) && SUCCEEDED(m_pMoniker->GetDisplayName(ctx, nullptr, &name)) && name)
    {
        int n = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1)
        {
            char* p = s.GetBuffer(n);
            ::WideCharToMultiByte(CP_ACP, 0, name, -1, p, n, nullptr, nullptr);
            s.ReleaseBuffer();
        }
        ::CoTaskMemFree(name);
    }
    if (ctx)
        ctx->Release();
    return s;
}
