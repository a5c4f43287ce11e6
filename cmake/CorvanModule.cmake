# corvan_module(<name> [PREFIXED] DEPENDS <targets...> [TEST_DEPENDS <targets...>])
#
# Declares the module in the current directory as one static library:
# sources are every .cpp below src/; the public include directories are
# src/ and its subdirectories except impl/, so other modules cannot include
# implementation headers. A PREFIXED module publishes its headers only as
# "<name>/Header.h", so that modules whose headers share names (the two
# message protocols) can be used side by side. Each tests/*.cpp becomes one Qt Test executable
# registered with CTest as <module>.<file name>; TEST_DEPENDS names what
# only the tests link (a real peer, such as the SQL storage under the engine).
#
# With CORVAN_UNITY (on in the test preset) a module's sources compile as
# one unit and its test files as another, linked into one program
# <module>_tests whose first argument names the test file to run
# (TestRegistry.h); each file stays its own CTest entry. Names local to a file (anonymous namespaces, statics,
# macros, using-directives) must therefore differ from those of every other
# file of the same module, and of the same module's tests.
set(CORVAN_DEFAULT_PCH
    <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QHash> <QtCore/QList>
    <QtCore/QMap> <QtCore/QObject> <QtCore/QSharedPointer> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QVariant>
    <algorithm> <cstdint> <cstring> <functional> <memory> <utility> <vector>)

# GCC takes one precompiled header of the default set for every target, as
# they are all compiled with the same options: it is built once instead of
# once per module, which cost about as much as it saved. Other compilers
# refuse a header built with other macro definitions, so each module builds
# its own there.
function(corvan_default_pch target)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_precompile_headers(${target} PRIVATE ${CORVAN_DEFAULT_PCH})
        set_property(TARGET ${target} PROPERTY CORVAN_PCH_TARGET ${target})
        return()
    endif()
    if(NOT TARGET corvan_pch)
        set(source ${CMAKE_BINARY_DIR}/corvan_pch.cpp)
        # Written only when missing: a new time stamp on every configure would
        # rebuild the header and every object that uses it.
        file(CONFIGURE OUTPUT ${source} CONTENT "")
        add_library(corvan_pch STATIC ${source})
        set_target_properties(corvan_pch PROPERTIES AUTOMOC OFF)
        target_link_libraries(corvan_pch PRIVATE Qt6::Core)
        corvan_warnings(corvan_pch)
        target_precompile_headers(corvan_pch PRIVATE ${CORVAN_DEFAULT_PCH})
    endif()
    target_precompile_headers(${target} REUSE_FROM corvan_pch)
    set_property(TARGET ${target} PROPERTY CORVAN_PCH_TARGET corvan_pch)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CorvanFileCheck.cmake)

function(corvan_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(CORVAN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The sanitizers' runtime options of a program (cmake/SanitizerDefaults.cpp),
# in a sanitized build.
function(corvan_sanitizer_defaults target)
    if(TARGET corvan_sanitizer_defaults)
        target_link_libraries(${target} PRIVATE corvan_sanitizer_defaults)
    endif()
endfunction()

function(corvan_module name)
    cmake_parse_arguments(ARG "PREFIXED" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS src/*.cpp)
    set(cpp_sources ${sources})
    if(NOT sources)
        # A module without compiled sources yet (or only templates) still
        # needs one object for its precompiled header.
        file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp CONTENT "")
        set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS src/*.h)
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS src/*.qrc)
    list(APPEND sources ${headers} ${resources})
    add_library(${name} STATIC ${sources})
    # moc reruns only when files it saw before change: when the header list
    # changes, drop its stamp so new Q_OBJECT headers get processed.
    set(header_list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.txt)
    if(EXISTS ${header_list_file})
        file(READ ${header_list_file} previous_headers)
    endif()
    if(NOT "${previous_headers}" STREQUAL "${headers}")
        file(WRITE ${header_list_file} "${headers}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
    set_property(GLOBAL APPEND PROPERTY CORVAN_MODULES ${name})
    add_library(corvan::${name} ALIAS ${name})

    if(ARG_PREFIXED)
        # One link per public header under include/<name>/, rebuilt on every
        # configure, which the header glob triggers when headers come or go.
        set(public_dirs ${CMAKE_CURRENT_BINARY_DIR}/include)
        file(REMOVE_RECURSE ${public_dirs})
        file(MAKE_DIRECTORY ${public_dirs}/${name})
        foreach(header IN LISTS headers)
            if(NOT header MATCHES "/src/impl/")
                get_filename_component(header_name ${header} NAME)
                file(CREATE_LINK ${header} ${public_dirs}/${name}/${header_name} SYMBOLIC)
            endif()
        endforeach()
    else()
        set(public_dirs ${CMAKE_CURRENT_SOURCE_DIR}/src)
        file(GLOB_RECURSE src_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*)
        foreach(dir IN LISTS src_dirs)
            if(IS_DIRECTORY ${dir} AND NOT dir MATCHES "/src/impl(/|$)")
                list(APPEND public_dirs ${dir})
            endif()
        endforeach()
    endif()
    target_include_directories(${name} PUBLIC ${public_dirs}
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/impl)
    # Fuzz programs drive a module's parsers directly, as its tests do.
    set_property(TARGET ${name} PROPERTY CORVAN_IMPL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/impl)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    corvan_warnings(${name})
    corvan_default_pch(${name})
    list(LENGTH cpp_sources cpp_count)
    if(CORVAN_UNITY AND cpp_count GREATER 1)
        corvan_unity(${name} "" ${cpp_sources})
    endif()

    if(CORVAN_TESTS AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
        list(LENGTH tests test_count)
        if(CORVAN_UNITY AND test_count GREATER 1)
            set(target ${name}_tests)
            add_executable(${target} ${tests})
            corvan_unity(${target} "#include \"TestRegistry.h\"\n"
                ${tests} ${CMAKE_SOURCE_DIR}/test_support/TestRegistryMain.cpp)
            corvan_module_test_settings(${name} ${target} ${ARG_TEST_DEPENDS})
            foreach(test_source IN LISTS tests)
                get_filename_component(test_name ${test_source} NAME_WE)
                corvan_module_add_test(${name}.${test_name} ${target} ${test_name})
            endforeach()
        elseif(tests)
            # <module>_tests builds them all, as in a unity build.
            add_custom_target(${name}_tests)
            foreach(test_source IN LISTS tests)
                get_filename_component(test_name ${test_source} NAME_WE)
                set(target ${name}_${test_name})
                add_executable(${target} ${test_source})
                add_dependencies(${name}_tests ${target})
                corvan_module_test_settings(${name} ${target} ${ARG_TEST_DEPENDS})
                corvan_module_add_test(${name}.${test_name} ${target})
            endforeach()
        endif()
    endif()
    if(CORVAN_FILE_CHECK)
        corvan_module_file_check(${name})
    endif()
endfunction()

# Settings of a module's test program; the arguments after the target are
# what only the tests link.
# Compiles the given sources of target as one unit, <target>_unity.cpp, which
# starts with the text of prologue. It names each source by its path below the
# source root, so clones in other folders make the same unit and share ccache
# entries; the sources themselves stay in the target for moc and IDEs.
function(corvan_unity target prologue)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity.cpp)
    set(content "/* generated: the sources of ${target} as one unit */\n${prologue}")
    foreach(source IN LISTS ARGN)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    # moc's output joins the unit too, instead of a unit of its own that
    # would load the same headers again.
    string(APPEND content "#include \"${target}_autogen/mocs_compilation.cpp\"\n")
    file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
    set_source_files_properties(${ARGN} ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${unit})
    # The unit includes each file once, so a class of a file that uses that
    # file's anonymous namespace is not the header fault this warning is for.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    target_compile_options(${target} PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
endfunction()

function(corvan_module_test_settings module target)
    # A test sees its own module's implementation classes.
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/impl
        ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${module} ${ARGN} corvan_test_support)
    corvan_sanitizer_defaults(${target})
    corvan_warnings(${target})
    get_target_property(pch_target ${module} CORVAN_PCH_TARGET)
    target_precompile_headers(${target} REUSE_FROM ${pch_target})
    # Every test includes its own moc output, so moc's own unit is empty and
    # would only load the precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(corvan_module_add_test test target)
    add_test(NAME ${test} COMMAND ${target} ${ARGN})
    set_tests_properties(${test} PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1")
endfunction()
