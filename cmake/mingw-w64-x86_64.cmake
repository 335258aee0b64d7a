# Cross-builds for 64-bit Windows with Debian's mingw-w64 toolchain (package
# g++-mingw-w64-x86-64-posix): the toolkit-free libraries and pipecalc-cli.
# Used by the windows-cli preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
# The posix flavour: its libstdc++ has std::thread and friends, which the win32
# flavour lacks.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries and headers come from the Windows sysroot only, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks for Windows libraries only (the Excel writer's libxlsxwriter is
# not packaged for Windows, so the Excel export is left out there).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${triple}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# nlohmann-json is header-only, so the host's Debian package serves Windows too.
# It is seen through a folder that holds it alone, so that nothing else of the
# host's /usr/include can reach the Windows build.
if(NOT CMAKE_IN_TRY_COMPILE)
    set(host_only ${CMAKE_BINARY_DIR}/host-header-libraries)
    file(MAKE_DIRECTORY ${host_only}/include ${host_only}/share/cmake)
    foreach(link include/nlohmann share/cmake/nlohmann_json)
        if(NOT EXISTS ${host_only}/${link})
            file(CREATE_LINK /usr/${link} ${host_only}/${link} SYMBOLIC)
        endif()
    endforeach()
    list(APPEND CMAKE_FIND_ROOT_PATH ${host_only})
endif()
