// Thread-local variables of each kind the compiler emits (with a template,
// zero-initialised, over-aligned) and an exception. None has a destructor:
// the C++ runtime keeps a DLL loaded until every thread that made such an
// object has ended.
#include <windows.h>

#include <stdexcept>
#include <string.h>

namespace
{
thread_local int t_counter = 42;
thread_local int t_zero;
alignas(64) thread_local char t_aligned[64];
thread_local char t_text[8] = "start";
} // namespace

// Adds to this thread's counter and returns it; -1 when a variable is wrong.
extern "C" __declspec(dllexport) int ProbeAdd(int n)
{
    try
    {
        if ((reinterpret_cast<UINT_PTR>(t_aligned) & 63) != 0 || t_aligned[0] != 0)
            return -1;
        if (strcmp(t_text, "start") != 0)
            return -1;
        t_zero += 1;
        t_counter += n;
        return t_counter;
    }
    catch (...)
    {
        return -1;
    }
}

// Throws and catches inside the DLL: 1 when the exception arrived.
extern "C" __declspec(dllexport) int ProbeThrow()
{
    try
    {
        throw std::runtime_error("probe");
    }
    catch (const std::runtime_error&)
    {
        return t_zero >= 0 ? 1 : 0;
    }
    catch (...)
    {
        return 0;
    }
}
