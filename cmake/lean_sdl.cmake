# Which SDL2 the Linux game links: korvalen_sdl2.
#
# Debian's libSDL2 links PulseAudio, ALSA, PipeWire, Wayland, libdecor, DRM and
# GBM whether or not a game uses them, about fifty libraries and 7 MB of
# pages before the game has done anything. tools/lean-sdl.sh builds the same
# Debian source with each of those loaded only when SDL picks it, and the game
# links it statically.
#   ON    build it (once; it is cached outside the tree) and link it
#   AUTO  link it if it has already been built, else Debian's (`make play`:
#         a first game should not wait for SDL's build)
#   OFF   Debian's shared libSDL2
# Whatever is chosen, the Debian package installs a program linked to Debian's
# libSDL2 (Debian keeps no embedded copies of a library it ships): with the lean
# one in use the build makes that program too, as system-sdl/korvalen.
set(KORVALEN_LEAN_SDL OFF CACHE STRING "Link the game to the lean SDL2 of tools/lean-sdl.sh: ON, AUTO or OFF")
set_property(CACHE KORVALEN_LEAN_SDL PROPERTY STRINGS ON AUTO OFF)

add_library(korvalen_system_sdl2 INTERFACE)
target_link_libraries(korvalen_system_sdl2 INTERFACE PkgConfig::SDL2)

set(KORVALEN_LEAN_SDL_PREFIX "")
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND KORVALEN_LEAN_SDL MATCHES "^(ON|AUTO)$")
  set(lean_args)
  if(KORVALEN_LEAN_SDL STREQUAL AUTO)
    set(lean_args --if-built)
  endif()
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/lean-sdl.sh ${lean_args}
                  OUTPUT_VARIABLE KORVALEN_LEAN_SDL_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE lean_status)
  if(NOT lean_status EQUAL 0)
    message(FATAL_ERROR "tools/lean-sdl.sh could not build the lean SDL2 (above); "
                        "-DKORVALEN_LEAN_SDL=OFF links Debian's instead")
  endif()
elseif(NOT KORVALEN_LEAN_SDL MATCHES "^(ON|AUTO|OFF)$")
  message(FATAL_ERROR "KORVALEN_LEAN_SDL is '${KORVALEN_LEAN_SDL}': ON, AUTO or OFF")
endif()

# A changed recipe, or a deleted cache, configures again (and so rebuilds it).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/lean-sdl.sh)
if(KORVALEN_LEAN_SDL_PREFIX)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVALEN_LEAN_SDL_PREFIX}/.done)
  message(STATUS "SDL2: the lean one in ${KORVALEN_LEAN_SDL_PREFIX}")
  find_package(Threads REQUIRED)
  add_library(korvalen_lean_sdl2 STATIC IMPORTED)
  set_target_properties(korvalen_lean_sdl2 PROPERTIES
    IMPORTED_LOCATION ${KORVALEN_LEAN_SDL_PREFIX}/lib/libSDL2.a
    INTERFACE_INCLUDE_DIRECTORIES ${KORVALEN_LEAN_SDL_PREFIX}/include
    INTERFACE_LINK_LIBRARIES "m;rt;Threads::Threads;${CMAKE_DL_LIBS}")
  add_library(korvalen_sdl2 ALIAS korvalen_lean_sdl2)
else()
  message(STATUS "SDL2: Debian's shared libSDL2")
  add_library(korvalen_sdl2 ALIAS korvalen_system_sdl2)
endif()
