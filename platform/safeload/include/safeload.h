// Loading a library by its bare file name without trusting the current folder.
#pragma once

#include <windows.h>

// Loads `name` (a bare file name such as "qnrunctrl.dll") from the first of
// these folders that holds it, each tried by its full path: the folder of the
// module that holds the calling code, the system folder, then the folders of
// PATH in their order (relative entries passed over). The current folder is
// never searched, so a library planted beside a document or web page is not
// loaded. The library's own dependencies are looked for beside it. A name
// with a path is refused. Returns null on failure (GetLastError tells why:
// ERROR_MOD_NOT_FOUND when no folder holds it); FreeLibrary releases it.
HMODULE QnLoadLibrary(const char* name);

// Frees the module on every path out.
class CLibrary
{
  public:
    explicit CLibrary(HMODULE h = nullptr) : m_h(h)
    {
    }
    ~CLibrary()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    HMODULE Get() const
    {
        return m_h;
    }
    HMODULE Release()
    {
        HMODULE h = m_h;
        m_h = nullptr;
        return h;
    }

  private:
    HMODULE m_h;
};
