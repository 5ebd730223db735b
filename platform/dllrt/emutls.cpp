// Thread-local variables of a DLL that hosts load and free. The compiler
// reaches each of them through __emutls_get_address; the toolchain's own
// version takes a TLS slot on first use and keeps it for ever, so every load
// of a DLL that throws one exception (the C++ runtime's exception state is
// thread-local) would cost the process a slot. This one is linked into each
// such DLL in its place and gives its slot and memory back when the DLL is
// freed.
#include <windows.h>

#include <malloc.h>
#include <stddef.h>
#include <string.h>

namespace
{

// The compiler's control record of one thread-local variable.
struct EmutlsObject
{
    size_t size;
    size_t align;
    size_t index; // 0 until the variable is first used, then 1-based
    const void* templ;
};
static_assert(sizeof(EmutlsObject) == 4 * sizeof(void*), "EmutlsObject size");
static_assert(offsetof(EmutlsObject, index) == 2 * sizeof(void*), "EmutlsObject.index");
static_assert(offsetof(EmutlsObject, templ) == 3 * sizeof(void*), "EmutlsObject.templ");

// One thread's variables, indexed by the objects' indices minus one.
struct ThreadVars
{
    ThreadVars* next;
    size_t count;
    void** items;
};

SRWLOCK g_lock = SRWLOCK_INIT;
DWORD g_slot = TLS_OUT_OF_INDEXES;
size_t g_indices = 0;
ThreadVars* g_threads = nullptr; // every thread's block, freed with the DLL

[[noreturn]] void OutOfMemory()
{
    ::RaiseException(STATUS_NO_MEMORY, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    for (;;)
    {
    }
}

size_t IndexOf(EmutlsObject* obj)
{
    size_t index = __atomic_load_n(&obj->index, __ATOMIC_ACQUIRE);
    if (index)
        return index;
    ::AcquireSRWLockExclusive(&g_lock);
    index = obj->index;
    if (!index)
    {
        if (g_slot == TLS_OUT_OF_INDEXES)
            g_slot = ::TlsAlloc();
        if (g_slot != TLS_OUT_OF_INDEXES)
        {
            index = ++g_indices;
            __atomic_store_n(&obj->index, index, __ATOMIC_RELEASE);
        }
    }
    ::ReleaseSRWLockExclusive(&g_lock);
    if (!index)
        OutOfMemory();
    return index;
}

// The calling thread's block, grown to hold index.
ThreadVars* VarsFor(size_t index)
{
    ThreadVars* vars = static_cast<ThreadVars*>(::TlsGetValue(g_slot));
    if (vars && vars->count >= index)
        return vars;
    size_t count = index + 16;
    void** items = static_cast<void**>(calloc(count, sizeof(void*)));
    if (!items)
        OutOfMemory();
    ::AcquireSRWLockExclusive(&g_lock);
    if (!vars)
    {
        vars = static_cast<ThreadVars*>(calloc(1, sizeof(ThreadVars)));
        if (vars)
        {
            vars->next = g_threads;
            g_threads = vars;
        }
    }
    if (vars)
    {
        if (vars->count)
            memcpy(items, vars->items, vars->count * sizeof(void*));
        free(vars->items);
        vars->items = items;
        vars->count = count;
    }
    ::ReleaseSRWLockExclusive(&g_lock);
    if (!vars)
    {
        free(items);
        OutOfMemory();
    }
    ::TlsSetValue(g_slot, vars);
    return vars;
}

void FreeVars(ThreadVars* vars)
{
    for (size_t i = 0; i < vars->count; ++i)
        _aligned_free(vars->items[i]);
    free(vars->items);
    free(vars);
}

// Runs when the DLL's static objects are destroyed, after everything else of
// the DLL's own: constructed first, destroyed last.
struct CEmutlsRelease
{
    ~CEmutlsRelease()
    {
        ::AcquireSRWLockExclusive(&g_lock);
        ThreadVars* vars = g_threads;
        g_threads = nullptr;
        if (g_slot != TLS_OUT_OF_INDEXES)
            ::TlsFree(g_slot);
        g_slot = TLS_OUT_OF_INDEXES;
        ::ReleaseSRWLockExclusive(&g_lock);
        while (vars)
        {
            ThreadVars* next = vars->next;
            FreeVars(vars);
            vars = next;
        }
    }
};
CEmutlsRelease g_release __attribute__((init_priority(101)));

} // namespace

extern "C" void* __emutls_get_address(EmutlsObject* obj)
{
    const size_t index = IndexOf(obj);
    ThreadVars* vars = VarsFor(index);
    void*& item = vars->items[index - 1];
    if (!item)
    {
        size_t align = obj->align < sizeof(void*) ? sizeof(void*) : obj->align;
        item = _aligned_malloc(obj->size ? obj->size : 1, align);
        if (!item)
            OutOfMemory();
        if (obj->templ)
            memcpy(item, obj->templ, obj->size);
        else
            memset(item, 0, obj->size);
    }
    return item;
}

// A variable defined in several objects: the largest size and alignment, and
// the template that belongs to that size.
extern "C" void __emutls_register_common(EmutlsObject* obj, size_t size, size_t align, const void* templ)
{
    if (obj->size < size)
    {
        obj->size = size;
        obj->templ = nullptr;
    }
    if (obj->align < align)
        obj->align = align;
    if (templ && size == obj->size)
        obj->templ = templ;
}
