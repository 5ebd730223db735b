// Self-registration of classes and type libraries under HKEY_CLASSES_ROOT.
#include "afxfactory.h"

#include <stdio.h>

namespace
{

void GuidText(REFGUID guid, char* out, int size)
{
    WCHAR w[40];
    ::StringFromGUID2(guid, w, 40);
    ::WideCharToMultiByte(CP_ACP, 0, w, -1, out, size, nullptr, nullptr);
}

// HKCR\key = value (null: no default value), and optionally one named value.
bool SetKey(const char* key, const char* value, const char* valueName = nullptr, const char* named = nullptr)
{
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    if (value)
        ok = ::RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
    if (ok && valueName)
        ok = ::RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(named),
                              static_cast<DWORD>(strlen(named) + 1)) == ERROR_SUCCESS;
    ::RegCloseKey(h);
    return ok;
}

// Removes a key with everything under it; a missing key is no failure.
bool DeleteTree(HKEY root, const char* key)
{
    HKEY h;
    LONG r = ::RegOpenKeyExA(root, key, 0, KEY_READ | KEY_WRITE, &h);
    if (r == ERROR_FILE_NOT_FOUND)
        return true;
    if (r != ERROR_SUCCESS)
        return false;
    char sub[260];
    for (;;)
    {
        DWORD n = sizeof sub;
        if (::RegEnumKeyExA(h, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (!DeleteTree(h, sub))
        {
            ::RegCloseKey(h);
            return false;
        }
    }
    ::RegCloseKey(h);
    return ::RegDeleteKeyA(root, key) == ERROR_SUCCESS;
}

CString ResourceString(HINSTANCE hInstance, UINT id)
{
    CString s;
    char buf[512];
    int n = ::LoadStringA(hInstance, id, buf, sizeof buf);
    if (n > 0)
        s = CString(buf);
    return s;
}

bool RegisterServerKeys(HINSTANCE hInstance, const char* clsidKey, const CString& typeName, int nRegFlags)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    CString server = CString(clsidKey) + "\\InprocServer32";
    return SetKey(clsidKey, typeName) &&
           SetKey(server, path, "ThreadingModel", (nRegFlags & afxRegApartmentThreading) ? "Apartment" : "Single");
}

} // namespace

BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                       UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                       WORD wVerMinor)
{
    char guid[40], lib[40];
    GuidText(clsid, guid, sizeof guid);
    GuidText(tlid, lib, sizeof lib);
    CString key = CString("CLSID\\") + guid;
    CString typeName = ResourceString(hInstance, idTypeName);
    if (!RegisterServerKeys(hInstance, key, typeName, nRegFlags))
        return FALSE;
    char path[MAX_PATH];
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    char text[MAX_PATH + 32];
    snprintf(text, sizeof text, "%s, %u", path, idBitmap);
    char misc[16];
    snprintf(misc, sizeof misc, "%lu", static_cast<unsigned long>(dwMiscStatus));
    char version[16];
    snprintf(version, sizeof version, "%u.%u", wVerMajor, wVerMinor);
    bool ok = SetKey(key + "\\Control", "") && SetKey(key + "\\ToolboxBitmap32", text) &&
              SetKey(key + "\\MiscStatus", "0") && SetKey(key + "\\MiscStatus\\1", misc) &&
              SetKey(key + "\\TypeLib", lib) && SetKey(key + "\\Version", version);
    if (ok && (nRegFlags & afxRegInsertable))
        ok = SetKey(key + "\\Insertable", "");
    if (ok && pszProgID && *pszProgID)
        ok = SetKey(key + "\\ProgID", pszProgID) && SetKey(pszProgID, typeName) &&
             SetKey(CString(pszProgID) + "\\CLSID", guid);
    return ok ? TRUE : FALSE;
}

BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName, int nRegFlags)
{
    char guid[40];
    GuidText(clsid, guid, sizeof guid);
    return RegisterServerKeys(hInstance, CString("CLSID\\") + guid, ResourceString(hInstance, idTypeName), nRegFlags)
               ? TRUE
               : FALSE;
}

BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID)
{
    char guid[40];
    GuidText(clsid, guid, sizeof guid);
    bool ok = DeleteTree(HKEY_CLASSES_ROOT, CString("CLSID\\") + guid);
    if (pszProgID && *pszProgID)
        ok = DeleteTree(HKEY_CLASSES_ROOT, pszProgID) && ok;
    return ok ? TRUE : FALSE;
}

BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid)
{
    WCHAR path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(hInstance, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return FALSE;
    ITypeLib* tl = nullptr;
    if (FAILED(::LoadTypeLib(path, &tl)) || !tl)
        return FALSE;
    TLIBATTR* attr = nullptr;
    bool same = SUCCEEDED(tl->GetLibAttr(&attr)) && attr->guid == tlid;
    if (attr)
        tl->ReleaseTLibAttr(attr);
    HRESULT hr = same ? ::RegisterTypeLib(tl, path, nullptr) : E_FAIL;
    tl->Release();
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid)
{
    return SUCCEEDED(::UnRegisterTypeLib(tlid, wVerMajor, wVerMinor, lcid, SYS_WIN32)) ? TRUE : FALSE;
}
