/* A library that the loader test finds beside the test program; the build
   gives two copies different answers. */
__declspec(dllexport) int SafeLoadProbe(void)
{
    return PROBE_VALUE;
}
