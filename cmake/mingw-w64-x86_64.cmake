# Cross-compiles for Windows x64 with Debian's MinGW-w64 (posix thread model: the framework needs
# std::thread and std::mutex). Libraries and headers come only from the MinGW sysroot and from the
# prefix scripts/mingw-libs fills; CMake packages may also be the build machine's own, so that
# find_package (JUCE) finds Debian's JUCE (give it -DJUCE_DIR=..., see scripts/build-windows).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set (CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set (CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set (REBOUNDA_MINGW_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps/prefix" CACHE PATH
    "Where scripts/mingw-libs installs the cross-built static libraries")

set (CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${REBOUNDA_MINGW_PREFIX}")
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs must need nothing but the system's own DLLs, so zlib, which the sysroot has both as a static
# archive and as the import library of zlib1.dll, is named outright: CMake's Windows-GNU platform file, read
# after this one, puts .dll.a first among the library suffixes, and FindZLIB adds it again. Forced, so that
# a build folder that found the import library before (FindZLIB keeps it as ZLIB_LIBRARY_RELEASE) is mended.
set (REBOUNDA_ZLIB_STATIC /usr/x86_64-w64-mingw32/lib/libz.a)
set (ZLIB_LIBRARY "${REBOUNDA_ZLIB_STATIC}" CACHE FILEPATH "zlib for Windows x64: the static archive" FORCE)
set (ZLIB_LIBRARY_RELEASE "${REBOUNDA_ZLIB_STATIC}" CACHE FILEPATH "zlib for Windows x64: the static archive" FORCE)

# Test programs (and their discovery) run under Wine, in the prefix the test run prepared.
set (CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run")
