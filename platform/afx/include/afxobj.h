// CObject and CRuntimeClass: run-time class information, dynamic creation
// and the registration of serialisable classes by name and schema.
#pragma once

#include "afxdefs.h"

#include <new>

// Gives classes derived from CObject a static CRuntimeClass record that can be queried, searched
// by name and used to create objects. A DECLARE_ macro in the class body declares the record and
// the GetRuntimeClass override; the matching IMPLEMENT_ macro, used in one source file, defines
// both. That macro also defines a static AFX_CLASSINIT object, whose constructor registers the
// record during static initialisation.
class CObject;
// A forward declaration is enough for the reference in Serialize; including afxarch.h would be
// circular, since it reaches this header through afxexcept.h.
class CArchive;

// Must stay an aggregate with its fields in this order, because IMPLEMENT_RUNTIMECLASS fills it by
// position.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for a class that is not serialisable
    // Null for classes set up with IMPLEMENT_DYNAMIC.
    CObject*(PASCAL* m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // list of registered classes

    // A new object of the class, or null when the class has no dynamic creation.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that name (exact bytes), or null.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
};

// Links a class into the list of registered classes at static-init time.
struct AFX_CLASSINIT
{
    // The record must outlive the list, as the macros' static ones do. Static constructors in
    // other source files may run before a class has been linked in.
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject
{
  public:
    // A class without a DECLARE_ macro inherits this and so reports the record of its nearest base
    // that has one.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    // Allocation raises CMemoryException instead of returning null.
    static void* PASCAL operator new(size_t nSize);
    // Needed because the allocating operator new above hides the global placement form.
    static void* PASCAL operator new(size_t, void* p) noexcept
    {
        return p;
    }
    static void PASCAL operator delete(void* p) noexcept;
    // Pairs with placement new and runs if the constructor throws; it frees nothing because the
    // memory belongs to the caller.
    static void PASCAL operator delete(void*, void*) noexcept
    {
    }

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    virtual void Serialize(CArchive& ar);

    // Declared by hand because DECLARE_DYNAMIC would mark GetRuntimeClass as override, and there
    // is no base here to override. The name fits the pattern that RUNTIME_CLASS pastes together.
    static CRuntimeClass classCObject;

  protected:
    CObject() = default;

  private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// RUNTIME_CLASS(CFile) becomes (&CFile::classCFile), so the argument must be a plain class name
// without a namespace.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Leaves the access level at public, so members written after it are public until the next
// specifier.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
  public:                                                                                                              \
    static CRuntimeClass class##class_name;                                                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// IMPLEMENT_DYNAMIC(CFile, CObject) yields the record "CFile", sizeof(class CFile), 0xFFFF, null,
// &CObject::classCObject, null. The last field is the list link, still empty at this point.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                           \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name),       wSchema,               \
                                                   pfnNew,      RUNTIME_CLASS(base_class_name), nullptr};              \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                                                \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// The class needs a default constructor and must not be abstract. Its schema stays 0xFFFF, so it
// can be created by name but does not count as serialisable.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// Differs from IMPLEMENT_DYNCREATE only in taking the schema from the caller; passing 0xFFFF would
// mark the class as not serialisable.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)
