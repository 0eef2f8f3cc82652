# How the sources compile. Parsing Qt's headers is most of the cost of every file, so the files
# of a target are compiled in batches (CMake's unity build): the headers are read once a batch.
option(KW_UNITY_BUILD "Compile each target's files in batches" ON)
set(KW_UNITY_BATCH 8 CACHE STRING "Files per batch of the unity build")
# A test file includes its fixture, which brings in the screens, the stand-in and GoogleTest: that
# parse costs more than most test files themselves, so tests go in larger batches.
set(KW_TEST_UNITY_BATCH 16 CACHE STRING "Files per batch of the unity build of a test program")
option(KW_PCH "Precompiled headers for the libraries and tests" OFF)

if(KW_PCH)
    # A header of the whole of Qt's core, network, gui and widgets modules is over 300 MB: one for
    # the libraries and one more for the tests (with GoogleTest in it), never one per target.
    add_library(kw_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
    target_link_libraries(kw_pch PRIVATE Qt6::Core Qt6::Network Qt6::Gui Qt6::Widgets)
    target_precompile_headers(kw_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch.h)
endif()

# kw_compile_fast(TARGET [TEST]): the batches and, when asked for, the shared precompiled header.
function(kw_compile_fast target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    if(KW_UNITY_BUILD)
        set(batch ${KW_UNITY_BATCH})
        if(ARG_TEST)
            set(batch ${KW_TEST_UNITY_BATCH})
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
        # A batch includes each file as if it were a header, so GCC takes a test fixture of an
        # anonymous namespace for one a header gives to every file: that warning says nothing here.
        if(ARG_TEST AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    if(KW_PCH)
        if(ARG_TEST)
            target_precompile_headers(${target} REUSE_FROM kw_testsupport)
        else()
            target_precompile_headers(${target} REUSE_FROM kw_pch)
        endif()
    endif()
endfunction()

# kw_add_library(NAME DIR <folder> [DEPS targets...] [EXCLUDE regexes...])
# One static library per folder; every .cpp/.h below the folder belongs to it, so adding a
# file needs no edit here.
function(kw_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "${ex}")
    endforeach()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    kw_compile_fast(${name})
endfunction()

# kw_add_test(NAME DIR <folder> DEPS targets...): one GoogleTest executable per test folder,
# each test case run by CTest in its own process, and the whole suite once in one process;
# every test case gets its own temporary root either way.
function(kw_add_test name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE kw_testsupport ${ARG_DEPS})
    kw_compile_fast(${name} TEST)
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
        DISCOVERY_TIMEOUT 60)
    # The whole suite once more in one process: no test may lean on a process of its own.
    add_test(NAME ${name}.one_process COMMAND ${name})
    set_tests_properties(${name}.one_process PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
        TIMEOUT 600)
endfunction()

# kw_link_whole(TARGET libs...): links those of `libs` that exist, whole, so that the static
# registrations inside them (screens by class name, the screens tool) are never dropped. The
# archives go in one option group: CMake de-duplicates repeated link options, which would
# break up separate --whole-archive pairs.
function(kw_link_whole target)
    set(libs)
    set(files)
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            list(APPEND libs ${lib})
            list(APPEND files "$<TARGET_FILE:${lib}>")
        endif()
    endforeach()
    if(NOT libs)
        return()
    endif()
    list(JOIN files " " files_text)
    target_link_options(${target} PRIVATE
        "SHELL:-Wl,--whole-archive ${files_text} -Wl,--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${libs})
endfunction()
