# Cross toolchain for the Windows deliverables: Debian's mingw-w64, i686,
# posix thread model for the programs and tests (the win32 model lacks
# std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(QUENOR_WIDL i686-w64-mingw32-widl CACHE STRING "type library compiler")

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Values stored as float bits must not pass through x87 registers; C99 printf
# forms ("%G" of 0.000012 is "1.2E-05"); narrow literals in the GBK code page.
set(QUENOR_WIN32_FLAGS "-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=1 -fexec-charset=GBK")
set(CMAKE_C_FLAGS_INIT "${QUENOR_WIN32_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUENOR_WIN32_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The win32 thread model's compilers, for the DLLs that hosts load and free
# (cmake/QuenorHosted.cmake).
set(QUENOR_HOSTED_C_COMPILER i686-w64-mingw32-gcc-win32)
set(QUENOR_HOSTED_CXX_COMPILER i686-w64-mingw32-g++-win32)
