// The COM side of CCmdTarget: interface maps with nested interface parts,
// the aggregation-aware unknowns and the dispatch map's records. Included by
// afxmsg.h; the members themselves are declared in CCmdTarget.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <stddef.h>

// A forward declaration is enough here, since the records only handle pointers to it. The casts
// inside the macros are compiled where the maps are written, and there the class must be complete.
class CCmdTarget;

// One interface a command target answers: its identifier and the nested
// part that implements it.
struct AFX_INTERFACEMAP_ENTRY
{
    // The row keeps the address and not a copy, so the IID must live as long as the static table
    // that points to it.
    const IID* piid;
    // A function instead of a stored offset: it receives the target as a CCmdTarget*, casts it
    // down to the class that owns the map and returns the address of the embedded part. The result
    // is a plain void*, so the compiler does not check that the part really implements the
    // interface named by piid; the two have to be kept matched by hand in each row.
    void* (*pfnPart)(CCmdTarget* pTarget); // the part's address in the object
};

// One class's own rows plus the way to its base class's map. A derived class lists just the parts
// it adds, and the inherited ones are reached by following pfnGetBaseMap.
struct AFX_INTERFACEMAP
{
    // A function and not a pointer to the map, because each map is a static local of its
    // GetThisInterfaceMap. Taking the function's address does not depend on the base's map having
    // been initialized already.
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry; // ends with a null piid
};

// The static function names the map of exactly this class and is what a derived map links to; the
// virtual one yields the map of the object's actual class when called through a base pointer. The
// macro leaves the class in public access, so members declared after it need their own access
// specifier.
#define DECLARE_INTERFACE_MAP()                                                                                        \
  public:                                                                                                              \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                                              \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

// Defines GetInterfaceMap, then opens GetThisInterfaceMap and its table and leaves both
// unfinished: only INTERFACE_PART rows and END_INTERFACE_MAP may follow. The typedefs ThisClass
// and TheBaseClass carry the class names to those later macros. theBase must itself have a
// GetThisInterfaceMap, because END_INTERFACE_MAP takes its address.
#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                                         \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const                                                          \
    {                                                                                                                  \
        return GetThisInterfaceMap();                                                                                  \
    }                                                                                                                  \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap()                                                            \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef theBase TheBaseClass;                                                                                  \
        static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {

// Adds one row. INTERFACE_PART(COleControl, IID_IOleObject, OleObject) stores the address of
// IID_IOleObject and a function returning the address of m_xOleObject. The cast uses ThisClass
// from BEGIN_INTERFACE_MAP, not the first argument. The lambda captures nothing, which is what
// lets it convert to the plain function pointer pfnPart.
#define INTERFACE_PART(theClass, iid, localClass)                                                                      \
    {&(iid), [](CCmdTarget* p) -> void* { return &static_cast<ThisClass*>(p)->m_x##localClass; }},

// Adds the null row that ends the table, closes the array, and defines the map record that joins
// the rows to the base class's map. Both are static, so the returned pointer stays valid after the
// call and is the same each time. It also closes the function opened by BEGIN_INTERFACE_MAP, so
// the two must be used as a pair.
#define END_INTERFACE_MAP()                                                                                            \
    {                                                                                                                  \
        nullptr, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]};          \
    return &interfaceMap;                                                                                              \
    }

// A nested part: a class implementing one interface inside its object,
// whose unknown goes to the object's (outer) unknown.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                                                                    \
    class X##localClass : public baseClass                                                                             \
    {                                                                                                                  \
      public:                                                                                                          \
        STDMETHOD_(ULONG, AddRef)() override;                                                                          \
        STDMETHOD_(ULONG, Release)() override;                                                                         \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;

// Ends the nested class and in the same declaration makes the one member of that type.
// BEGIN_INTERFACE_PART(ViewObject, IViewObject2) with its END thus gives the class XViewObject and
// the member m_xViewObject, so both macros need the same name. The part is embedded in the object
// and lives and dies with it; it has no reference count of its own, and a count taken on it goes
// to the object.
#define END_INTERFACE_PART(localClass)                                                                                 \
    }                                                                                                                  \
    m_x##localClass;                                                                                                   \
    friend class X##localClass;

// The object that holds the part; declares pThis. Parts are members of a
// class without virtual bases, so their offset is fixed.
#define METHOD_PROLOGUE(theClass, localClass)                                                                          \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") theClass* pThis =          \
        reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) - offsetof(theClass, m_x##localClass));              \
    _Pragma("GCC diagnostic pop")(void) pThis;
// Expands to the same code as METHOD_PROLOGUE, which steps back in bytes from the part to its
// object: a part at 0x10C8 whose member lies at offset 200 (0xC8) gives pThis = 0x1000. The names
// must be those of the class and part the method belongs to, since the casts would accept a wrong
// pair and yield a wrong address. It declares pThis, so it can stand only once in a scope.
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

// The three unknown methods of a part, forwarded to the object; the last
// release runs the object's destructor, so they keep the boundary too.
#define IMPLEMENT_PART_UNKNOWN(theClass, localClass)                                                                   \
    STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef()                                                             \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        return pThis->ExternalAddRef();                                                                                \
    }                                                                                                                  \
    STDMETHODIMP_(ULONG) theClass::X##localClass::Release()                                                            \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        try                                                                                                            \
        {                                                                                                              \
            return pThis->ExternalRelease();                                                                           \
        }                                                                                                              \
        catch (...)                                                                                                    \
        {                                                                                                              \
            AfxComBoundaryResult();                                                                                    \
            return 0;                                                                                                  \
        }                                                                                                              \
    }                                                                                                                  \
    STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj)                                   \
    {                                                                                                                  \
        METHOD_PROLOGUE(theClass, localClass)                                                                          \
        try                                                                                                            \
        {                                                                                                              \
            return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));                                  \
        }                                                                                                              \
        catch (...)                                                                                                    \
        {                                                                                                              \
            return AfxComBoundaryResult();                                                                             \
        }                                                                                                              \
    }

// Called inside catch (...): deletes a CException* in flight and answers
// E_OUTOFMEMORY for a memory exception, E_UNEXPECTED otherwise.
HRESULT AfxComBoundaryResult() noexcept;

// Dispatch maps: one entry per property or method of a dispatch interface.
// The thunks convert between VARIANTs and the members' own types.
typedef HRESULT (*AFX_PDISPGET)(CCmdTarget* pTarget, VARIANT* pResult);
// The value is const: a setter converts from it but does not change or clear it. As with the
// getter, the target comes as a CCmdTarget* and the thunk casts it to the class that owns the map.
typedef HRESULT (*AFX_PDISPSET)(CCmdTarget* pTarget, const VARIANT* pValue);

// Rows are plain constant data, and a row's thunks can be lambdas without captures, as in
// DISP_STOCKPROP_READYSTATE. The order of the fields matters, because such macros fill them by
// position.
struct AFX_DISPMAP_ENTRY
{
    LPCSTR lpszName; // null ends the map
    DISPID lDispID;
    // The property's VARIANT type. The getter sets the type of its result itself, so the two must
    // be kept in step: the ReadyState row says VT_I4 here and its getter writes vt = VT_I4 and
    // lVal.
    VARTYPE vt;
    AFX_PDISPGET pfnGet; // null: no getter
    AFX_PDISPSET pfnSet; // null: no setter (a put is refused)
};

// Linked like AFX_INTERFACEMAP: a class lists its own entries and reaches the inherited ones
// through its base's map.
struct AFX_DISPMAP
{
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    // The array carries no length, so the entry with a null lpszName must come last; a walk
    // without it would run past the end.
    const AFX_DISPMAP_ENTRY* lpEntries;
};
