/*
 * Keeps the run-time class records and answers questions about them. Registration links records
 * into one list during start-up, FromName searches that list, and IsDerivedFrom follows the base
 * pointers from a class to its root. The checks on an object start from GetRuntimeClass.
 */
#include "afx.h"

#include <stdlib.h>
#include <string.h>

// Schema 0xFFFF is the value that IsSerializable takes as "cannot be serialized".
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

namespace
{
// Head of the registered classes; the entries are linked during static
// initialisation, which runs on one thread.
CRuntimeClass*& ClassList()
{
    // A static inside the function makes the head ready for whichever source file registers first.
    static CRuntimeClass* s_pFirst = nullptr;
    return s_pFirst;
}
AFX_CLASSINIT s_initCObject(&CObject::classCObject);
} // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // New records go in front, so FromName finds the latest of two equal names.
    pNewClass->m_pNextClass = ClassList();
    ClassList() = pNewClass;
}

CObject* CRuntimeClass::CreateObject()
{
    if (!m_pfnCreateObject)
        return nullptr;
    return m_pfnCreateObject();
}

// A class counts as derived from itself, and a null pBaseClass gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    for (CRuntimeClass* p = ClassList(); p; p = p->m_pNextClass)
    {
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

void* PASCAL CObject::operator new(size_t nSize)
{
    // malloc(0) may return null, which would look like a failure.
    void* p = malloc(nSize ? nSize : 1);
    if (!p)
        AfxThrowMemoryException();
    return p;
}

void PASCAL CObject::operator delete(void* p) noexcept
{
    free(p);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&)
{
}
