# DLLs that a host loads and frees again (chart plug-ins, the browser
# control): built with the win32 thread model, so that freeing them gives
# back everything they took. The posix model's winpthreads, linked in
# statically, takes a TLS slot at load and never frees it.
#
# qn_add_hosted_dll(name SOURCES ... [LIBS ...] [DEF file] [SUFFIX .ocx] [NO_UNLOAD_TEST])
#   name.dll (or name + SUFFIX), no "lib" prefix, with platform/dllrt inside
#   (thread-local variables whose slot goes back when the DLL is freed). Every library of ours in
#   LIBS, and whatever they link, is built a second time for it as a twin
#   named <lib>_hosted with the win32 compiler; system libraries (gdi32, ...)
#   are linked as named. Libraries that the caller adds later with
#   target_link_libraries are mapped to their twins as well. The ctest
#   <name>_unload_test (qn_unloadcheck, plugins/frame/tests/unload) loads and
#   frees the DLL 10,000 times, with a window for a chart plug-in, and fails
#   when the process has fewer free TLS slots afterwards; NO_UNLOAD_TEST
#   leaves it out for a DLL whose own tests run those cycles (unloadcheck.h).
#   The twins copy
#   the target properties (sources, include folders, definitions, options,
#   links); properties set on single source files are not carried over.
#
# The programs and tests keep the posix model (GoogleTest needs std::mutex).

set(QUENOR_HOSTED_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/win32-thread-model)

function(_qn_hosted_compilers target)
    set_target_properties(${target} PROPERTIES
        C_COMPILER_LAUNCHER "${QUENOR_HOSTED_LAUNCHER};${QUENOR_HOSTED_C_COMPILER}"
        CXX_COMPILER_LAUNCHER "${QUENOR_HOSTED_LAUNCHER};${QUENOR_HOSTED_CXX_COMPILER}"
        C_LINKER_LAUNCHER "${QUENOR_HOSTED_LAUNCHER};${QUENOR_HOSTED_C_COMPILER}"
        CXX_LINKER_LAUNCHER "${QUENOR_HOSTED_LAUNCHER};${QUENOR_HOSTED_CXX_COMPILER}")
endfunction()

# One link item mapped to what a hosted DLL links instead.
function(_qn_hosted_item item out)
    if(item MATCHES "^::@")
        set(${out} "" PARENT_SCOPE) # directory markers: names are resolved here
        return()
    endif()
    if(item MATCHES "^\\$<(LINK_ONLY|TARGET_OBJECTS):([^,<>]+)>$")
        _qn_hosted_item("${CMAKE_MATCH_2}" inner)
        set(${out} "$<${CMAKE_MATCH_1}:${inner}>" PARENT_SCOPE)
        return()
    endif()
    if(item MATCHES "^\\$<LINK_LIBRARY:([A-Za-z_]+),([^<>]+)>$")
        set(feature ${CMAKE_MATCH_1})
        string(REPLACE "," ";" libs "${CMAKE_MATCH_2}")
        set(mapped "")
        foreach(lib IN LISTS libs)
            _qn_hosted_item("${lib}" one)
            list(APPEND mapped ${one})
        endforeach()
        string(REPLACE ";" "," mapped "${mapped}")
        set(${out} "$<LINK_LIBRARY:${feature},${mapped}>" PARENT_SCOPE)
        return()
    endif()
    if(item MATCHES "\\$<")
        message(FATAL_ERROR "hosted DLL: no twin for the link item ${item}")
    endif()
    if(NOT TARGET ${item})
        set(${out} "${item}" PARENT_SCOPE) # a system library
        return()
    endif()
    _qn_hosted_twin(${item} twin)
    set(${out} ${twin} PARENT_SCOPE)
endfunction()

function(_qn_hosted_items list out)
    set(mapped "")
    foreach(item IN LISTS list)
        _qn_hosted_item("${item}" one)
        list(APPEND mapped ${one})
    endforeach()
    set(${out} "${mapped}" PARENT_SCOPE)
endfunction()

function(_qn_copy_property from to property)
    get_target_property(value ${from} ${property})
    if(value)
        set_property(TARGET ${to} PROPERTY ${property} "${value}")
    else()
        set_property(TARGET ${to} PROPERTY ${property})
    endif()
endfunction()

# The twin of one library of ours, made once.
function(_qn_hosted_twin lib out)
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
        set(lib ${aliased})
    endif()
    set(twin ${lib}_hosted)
    set(${out} ${twin} PARENT_SCOPE)
    if(TARGET ${twin})
        return()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported OR NOT type MATCHES "^(STATIC|OBJECT|INTERFACE)_LIBRARY$")
        message(FATAL_ERROR "hosted DLL: ${lib} (${type}) cannot be built again for the win32 thread model")
    endif()

    if(type STREQUAL "INTERFACE_LIBRARY")
        add_library(${twin} INTERFACE)
    else()
        get_target_property(sources ${lib} SOURCES)
        get_target_property(srcdir ${lib} SOURCE_DIR)
        get_target_property(bindir ${lib} BINARY_DIR)
        set(absolute "")
        foreach(src IN LISTS sources)
            if(src MATCHES "^\\$<")
                _qn_hosted_item("${src}" src)
            elseif(NOT IS_ABSOLUTE "${src}")
                if(EXISTS ${srcdir}/${src})
                    set(src ${srcdir}/${src})
                else()
                    set(src ${bindir}/${src})
                endif()
            endif()
            list(APPEND absolute "${src}")
        endforeach()
        string(REPLACE "_LIBRARY" "" kind ${type})
        add_library(${twin} ${kind} ${absolute})
        _qn_hosted_compilers(${twin})
        foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES CXX_STANDARD)
            _qn_copy_property(${lib} ${twin} ${p})
        endforeach()
        get_target_property(links ${lib} LINK_LIBRARIES)
        if(links)
            _qn_hosted_items("${links}" links)
            set_property(TARGET ${twin} PROPERTY LINK_LIBRARIES "${links}")
        endif()
        set_target_properties(${twin} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/hosted)
    endif()
    foreach(p INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
              INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES INTERFACE_LINK_OPTIONS)
        _qn_copy_property(${lib} ${twin} ${p})
    endforeach()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
        _qn_hosted_items("${links}" links)
        set_property(TARGET ${twin} PROPERTY INTERFACE_LINK_LIBRARIES "${links}")
    endif()
endfunction()

# Run once the whole tree is read, so that libraries grown after the DLL was
# declared (target_sources, target_link_libraries) are twinned complete.
function(_qn_hosted_link name)
    get_target_property(first ${name} QN_HOSTED_LIBS)
    get_target_property(later ${name} LINK_LIBRARIES)
    set(all "")
    if(first)
        list(APPEND all ${first})
    endif()
    if(later)
        list(APPEND all ${later})
    endif()
    _qn_hosted_items("${all}" mapped)
    set_property(TARGET ${name} PROPERTY LINK_LIBRARIES "${mapped}")
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES "")
endfunction()

function(qn_add_hosted_dll name)
    cmake_parse_arguments(H "NO_UNLOAD_TEST" "DEF;SUFFIX" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${H_SOURCES} ${H_DEF} $<TARGET_OBJECTS:qn_dllrt>)
    set_target_properties(${name} PROPERTIES PREFIX "" QN_HOSTED_LIBS "${H_LIBS}")
    if(H_SUFFIX)
        set_target_properties(${name} PROPERTIES SUFFIX ${H_SUFFIX})
    endif()
    _qn_hosted_compilers(${name})
    if(NOT H_NO_UNLOAD_TEST)
        add_test(NAME ${name}_unload_test COMMAND qn_unloadcheck $<TARGET_FILE:${name}> 10000)
        set_tests_properties(${name}_unload_test PROPERTIES TIMEOUT 600 ENVIRONMENT TZ=Asia/Shanghai)
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _qn_hosted_link [[${name}]])")
endfunction()
