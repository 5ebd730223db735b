# Build conventions shared by every module.

if(CMAKE_CROSSCOMPILING AND WIN32)
    set(QUENOR_WIN32 ON)
else()
    set(QUENOR_WIN32 OFF)
endif()

# Runtime output of every module in one folder per preset, so that DLLs loaded
# by bare name sit beside the programs and tests that load them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra)
if(QUENOR_WERROR)
    add_compile_options(-Werror)
endif()

if(QUENOR_WIN32)
    # The i686 toolchain unwinds with DWARF-2: libgcc and libstdc++ go in
    # statically, no mingw runtime DLL ships beside the deliverables.
    add_link_options(-static -static-libgcc -static-libstdc++)
    add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601)
else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    if(QUENOR_SANITIZE)
        add_compile_options(-fsanitize=${QUENOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
        add_link_options(-fsanitize=${QUENOR_SANITIZE})
    endif()
endif()

# GoogleTest: built from Debian's source for the cross target, the system's
# package natively.
if(QUENOR_WIN32)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gmock)
        add_library(GTest::gmock ALIAS gmock)
    endif()

    # The Wine runner: ctest starts every Windows test through it, and it
    # starts each program through wine-run-start.exe, built here so that it
    # is there before any program of the build runs.
    set(QUENOR_WINE_PATH "${CMAKE_BINARY_DIR}/bin")
    set(QUENOR_WINE_START ${CMAKE_BINARY_DIR}/wine-run-start.exe)
    set(start_source ${CMAKE_CURRENT_LIST_DIR}/wine-run-start.cpp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${start_source})
    if(NOT EXISTS ${QUENOR_WINE_START} OR ${start_source} IS_NEWER_THAN ${QUENOR_WINE_START})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -O2 -Wall -Wextra -static ${start_source} -o ${QUENOR_WINE_START}
                        RESULT_VARIABLE start_result OUTPUT_VARIABLE start_output ERROR_VARIABLE start_output)
        if(NOT start_result EQUAL 0 OR NOT start_output STREQUAL "")
            file(REMOVE ${QUENOR_WINE_START})
            message(FATAL_ERROR "wine-run-start.exe: ${start_output}")
        endif()
    endif()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

    include(QuenorHosted)
else()
    find_package(GTest REQUIRED)
    find_package(Threads REQUIRED)
endif()

# quenor_add_gtest(name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV k=v ...])
# One GoogleTest program registered as one ctest test. Tests pin TZ.
function(quenor_add_gtest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    if(NOT QUENOR_WIN32)
        target_link_libraries(${name} PRIVATE Threads::Threads)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 240)
    endif()
    set(env TZ=Asia/Shanghai ${T_ENV})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# quenor_add_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir] [DICT file])
# A libFuzzer target, only in the clang sanitizer preset; ctest runs it for
# QUENOR_FUZZ_SECONDS from a copy of its seed corpus.
function(quenor_add_fuzzer name)
    if(NOT QUENOR_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
    set(args -max_total_time=${QUENOR_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
    if(F_DICT)
        list(APPEND args -dict=${F_DICT})
    endif()
    set(seeds "")
    if(F_CORPUS)
        set(seeds ${F_CORPUS})
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                     ${CMAKE_SOURCE_DIR}/cmake/run-fuzzer.sh $<TARGET_FILE:${name}> ${work} "${seeds}" ${args})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600 ENVIRONMENT TZ=Asia/Shanghai)
endfunction()

# quenor_add_bench(name SOURCES ... [LIBS ...]): a benchmark program, built
# into build/<preset>/bench where `./quenor bench` finds it; not run by ctest.
function(quenor_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
