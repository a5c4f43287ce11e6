# With CORVAN_FILE_CHECK every source file and every header of the tree is
# compiled on its own, syntax only: a unit per module (the test and release
# configurations) lets a file lean on the includes of the files before it,
# and this is what keeps each file honest. The check targets are object
# libraries with -fsyntax-only, so they write no objects and link nothing;
# `corvan_file_check` builds them all.
if(CORVAN_FILE_CHECK AND NOT TARGET corvan_file_check)
    add_custom_target(corvan_file_check)
endif()

# The precompiled headers, each built once for every check target that uses
# it: the targets add definitions of their own, which neither compiler
# minds. Test files get Qt Test in theirs, which every one of them includes
# and which costs more to read than most of them do.
function(corvan_file_check_pch target)
    if(TARGET ${target})
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${target} STATIC EXCLUDE_FROM_ALL ${source})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target} PRIVATE Qt6::Core)
    target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# One stub per header, "#include <its path below the source root>", in
# folder; the stubs' paths are returned in out. A source file that includes
# its header first does not check the header alone: a template the header
# uses is instantiated at the end of the file, after the source's other
# includes.
function(corvan_file_check_stubs out folder)
    set(stubs)
    foreach(header IN LISTS ARGN)
        # A list for an includer's macros is no header of its own.
        file(STRINGS ${header} guard REGEX "^#pragma once" LIMIT_COUNT 1)
        if(NOT guard)
            continue()
        endif()
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
        set(stub ${folder}/${relative}.cpp)
        file(CONFIGURE OUTPUT ${stub} CONTENT "#include \"${relative}\"\n" @ONLY)
        list(APPEND stubs ${stub})
    endforeach()
    set(${out} ${stubs} PARENT_SCOPE)
endfunction()

# corvan_file_check_target(<target> [SOURCES <files...>] [HEADERS <headers...>]
#     USAGE_FROM <targets...> [INCLUDES <folders...>] [AUTOMOC] [TESTS])
# The files see the include folders and definitions of the USAGE_FROM
# targets, theirs and those of what they link, without linking them: the
# check builds no library.
function(corvan_file_check_target target)
    cmake_parse_arguments(ARG "AUTOMOC;TESTS" "" "SOURCES;HEADERS;USAGE_FROM;INCLUDES" ${ARGN})
    corvan_file_check_stubs(stubs ${CMAKE_CURRENT_BINARY_DIR}/${target} ${ARG_HEADERS})
    if(NOT ARG_SOURCES AND NOT stubs)
        return()
    endif()
    add_library(${target} OBJECT ${ARG_SOURCES} ${stubs})
    # Outside folders stay system folders, as when linked: their warnings are not ours.
    foreach(component Core Network WebSockets Gui Sql Core5Compat Test)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${component},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
    foreach(usage IN LISTS ARG_USAGE_FROM)
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${usage},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${usage},COMPILE_DEFINITIONS>)
    endforeach()
    # Only errors count here: warnings are the other configurations' concern.
    target_compile_options(${target} PRIVATE -fsyntax-only -w "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
    # As Qt asks of what links it, which the precompiled header was built for.
    # Without ccache: a syntax check costs no more than ccache's lookup of
    # its outcome, and a miss costs five times as much; the empty objects
    # and their depfiles keep a second run to what changed.
    set_target_properties(${target} PROPERTIES AUTOMOC ${ARG_AUTOMOC} EXCLUDE_FROM_ALL ON
        POSITION_INDEPENDENT_CODE ON
        CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/file-check-compile")
    if(ARG_TESTS)
        corvan_file_check_pch(corvan_file_check_test_pch ${CORVAN_DEFAULT_PCH} <QtTest/QTest> <QtTest/QSignalSpy>)
        target_precompile_headers(${target} REUSE_FROM corvan_file_check_test_pch)
    else()
        corvan_file_check_pch(corvan_file_check_pch ${CORVAN_DEFAULT_PCH})
        target_precompile_headers(${target} REUSE_FROM corvan_file_check_pch)
    endif()
    add_dependencies(corvan_file_check ${target})
endfunction()

# The module's sources and headers, and its tests and their headers, each
# seeing what the module's library or test program sees.
function(corvan_module_file_check name)
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/src)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${src}/*.h)
    corvan_file_check_target(${name}_file_check SOURCES ${sources} HEADERS ${headers} USAGE_FROM ${name})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT CORVAN_TESTS OR NOT tests)
        return()
    endif()
    file(GLOB test_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    list(GET tests 0 first_test)
    get_filename_component(first_test ${first_test} NAME_WE)
    set(program ${name}_${first_test})
    if(NOT TARGET ${program})
        set(program ${name}_tests)
    endif()
    # Test files include their own moc output.
    corvan_file_check_target(${name}_tests_file_check SOURCES ${tests} HEADERS ${test_headers}
        USAGE_FROM ${program} AUTOMOC TESTS)
endfunction()
