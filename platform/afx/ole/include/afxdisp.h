// Dispatch maps with MFC's macro names, and the conversions between the
// class library's narrow strings and BSTRs (the thread's ANSI code page).
#pragma once

#include "afxwin.h"

// A BSTR of a narrow text (ANSI code page); null only when out of memory.
BSTR AfxAllocSysString(LPCSTR lpsz);
// The narrow text of a BSTR (ANSI code page); a null BSTR is empty.
CString AfxStringFromBSTR(BSTR bstr);

// The static function names one class's own map and is what a derived class's map points back to.
// The virtual one gives the map of the object's most derived class, where lookups start.
// Declarations after the macro are public until the next access label.
#define DECLARE_DISPATCH_MAP()                                                                                         \
  public:                                                                                                              \
    static const AFX_DISPMAP* GetThisDispatchMap();                                                                    \
    const AFX_DISPMAP* GetDispatchMap() const override;

// Opens a function body and an array that only END_DISPATCH_MAP closes, so nothing but property
// entries may stand between the two. The entries' lambdas cast to the ThisClass typedef made here,
// and being inside a member function they may name private members of theClass.
#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                                        \
    const AFX_DISPMAP* theClass::GetDispatchMap() const                                                                \
    {                                                                                                                  \
        return GetThisDispatchMap();                                                                                   \
    }                                                                                                                  \
    const AFX_DISPMAP* theClass::GetThisDispatchMap()                                                                  \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {

// The entry with a null name ends the loops in FindDispEntry and GetIDsOfNames; without it they
// would run past the array. The map keeps the address of the base's function, not of its map, so
// the base map is fetched only when a lookup reaches it.
#define END_DISPATCH_MAP()                                                                                             \
    {                                                                                                                  \
        nullptr, 0, VT_EMPTY, nullptr, nullptr                                                                         \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]};                  \
    return &dispatchMap;                                                                                               \
    }

namespace AfxDisp
{
// Getters: BSTR Get() and long Get().
template <class T, class C> HRESULT Get(T* p, BSTR (C::*pfn)(), VARIANT* v)
{
    // The getter's BSTR goes into the VARIANT uncopied, so the getter must return one it gives
    // away: Invoke passes it to the caller or frees it.
    v->vt = VT_BSTR;
    v->bstrVal = (p->*pfn)();
    return S_OK;
}
// The overload follows the getter's return type, not the entry's vtPropType, so the two must
// agree. C is separate from T because a getter inherited from a base class has the base's member
// pointer type.
template <class T, class C> HRESULT Get(T* p, long (C::*pfn)(), VARIANT* v)
{
    v->vt = VT_I4;
    v->lVal = (p->*pfn)();
    return S_OK;
}
// Setters get the value already coerced to the property's type.
template <class T, class C> HRESULT Set(T* p, void (C::*pfn)(LPCSTR), const VARIANT* v)
{
    // The BSTR still belongs to Invoke, which clears it after the put. The setter sees a narrow
    // copy that lives only until it returns, so it must copy what it keeps.
    CString s = AfxStringFromBSTR(v->bstrVal);
    (p->*pfn)(s);
    return S_OK;
}
// Reads lVal unchecked, so the entry must be VT_I4. Under VT_BSTR the same put would hand over
// pointer bits as the number.
template <class T, class C> HRESULT Set(T* p, void (C::*pfn)(long), const VARIANT* v)
{
    (p->*pfn)(v->lVal);
    return S_OK;
}
// SetNotSupported: a put is refused.
template <class T, class C> HRESULT Set(T*, void (C::*)(), const VARIANT*)
{
    // Entries made with DISP_PROPERTY_EX_ID have a non-null pfnSet even when read-only, so the
    // refusal comes from here, after Invoke has checked and coerced the argument. A value that
    // can't be coerced therefore reports DISP_E_TYPEMISMATCH instead.
    return DISP_E_MEMBERNOTFOUND;
}
// The member's own type picks the overload. An int member won't do for a notify property, since
// SetMember's long& can't bind to it.
inline void GetMember(const long& m, VARIANT* v)
{
    v->vt = VT_I4;
    v->lVal = m;
}
inline void SetMember(long& m, const VARIANT* v)
{
    // Invoke has already coerced the value: a put of the string "7" to a VT_I4 property arrives as
    // lVal 7.
    m = v->lVal;
}
inline void GetMember(const CString& m, VARIANT* v)
{
    v->vt = VT_BSTR;
    // A fresh BSTR for each read, so later changes to the member don't reach a value already
    // handed out.
    v->bstrVal = AfxAllocSysString(m);
}
inline void SetMember(CString& m, const VARIANT* v)
{
    m = AfxStringFromBSTR(v->bstrVal);
}
} // namespace AfxDisp

// A property through a getter and a setter (SetNotSupported for none).
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)                              \
    {szExternalName, (dispid), (vtPropType),                                                                           \
     [](CCmdTarget* t, VARIANT* v) -> HRESULT {                                                                        \
         return AfxDisp::Get(static_cast<ThisClass*>(t), &theClass::pfnGet, v);                                        \
     },                                                                                                                \
     [](CCmdTarget* t, const VARIANT* v) -> HRESULT {                                                                  \
         return AfxDisp::Set(static_cast<ThisClass*>(t), &theClass::pfnSet, v);                                        \
     }},

// A member variable; after a put the notification function runs.
#define DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, dispid, memberName, pfnAfterSet, vtPropType)                 \
    {szExternalName, (dispid), (vtPropType),                                                                           \
     [](CCmdTarget* t, VARIANT* v) -> HRESULT {                                                                        \
         AfxDisp::GetMember(static_cast<ThisClass*>(t)->memberName, v);                                                \
         return S_OK;                                                                                                  \
     },                                                                                                                \
     [](CCmdTarget* t, const VARIANT* v) -> HRESULT {                                                                  \
         ThisClass* p = static_cast<ThisClass*>(t);                                                                    \
         AfxDisp::SetMember(p->memberName, v);                                                                         \
         p->pfnAfterSet();                                                                                             \
         return S_OK;                                                                                                  \
     }},
