# Warnings for the project's own targets.
add_library(pipecalc_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(pipecalc_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
elseif(MSVC)
    target_compile_options(pipecalc_warnings INTERFACE /W4 /utf-8)
endif()

# add_pipecalc_test(name SOURCES a.cpp ... LIBRARIES lib ... [QT] [TIMEOUT seconds])
# A GoogleTest program has its cases discovered one by one; a QT test runs as one
# program on the offscreen platform, with Qt Test's debugger hook off so a crash
# can never hang the run.
function(add_pipecalc_test name)
    cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} pipecalc_warnings)
    if(ARG_QT)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_DISABLE_STACK_DUMP=1")
    else()
        include(GoogleTest)
        gtest_discover_tests(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
