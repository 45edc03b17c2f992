# Cross-building the game for 64-bit Windows with Debian's mingw-w64 (posix
# threads, which std::thread and the C++ runtime's mutexes need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVALEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVALEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVALEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVALEN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KORVALEN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KORVALEN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# The libraries built by tools/windows/build-libs.sh, in its cache
# (KORVALEN_WINDOWS_CACHE, default ~/.cache/korvalen-windows); the environment
# names it so that the same file serves the library builds too.
if(NOT KORVALEN_WINDOWS_PREFIX)
  if(DEFINED ENV{KORVALEN_WINDOWS_PREFIX})
    set(KORVALEN_WINDOWS_PREFIX $ENV{KORVALEN_WINDOWS_PREFIX})
  elseif(DEFINED ENV{KORVALEN_WINDOWS_CACHE})
    set(KORVALEN_WINDOWS_PREFIX $ENV{KORVALEN_WINDOWS_CACHE}/prefix)
  else()
    set(KORVALEN_WINDOWS_PREFIX $ENV{HOME}/.cache/korvalen-windows/prefix)
  endif()
endif()
set(KORVALEN_WINDOWS_PREFIX ${KORVALEN_WINDOWS_PREFIX} CACHE PATH
    "Where the cross-built libraries are installed")

set(CMAKE_FIND_ROOT_PATH /usr/${KORVALEN_MINGW_TRIPLE} ${KORVALEN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the cross-built libraries, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${KORVALEN_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")

# Tests and tools built for Windows run through Wine, in the project's prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh)
