# The WebAssembly build (emcmake). giflib and zlib are built beforehand from
# Debian's sources by tools/web/build-libs.sh, which prints the prefix.
set(KORVALEN_WEB_PREFIX "" CACHE PATH "Where tools/web/build-libs.sh put giflib and zlib")
if(NOT EXISTS "${KORVALEN_WEB_PREFIX}/lib/libgif.a" OR NOT EXISTS "${KORVALEN_WEB_PREFIX}/lib/libz.a")
  message(FATAL_ERROR "KORVALEN_WEB_PREFIX='${KORVALEN_WEB_PREFIX}' holds no lib/libgif.a and "
                      "lib/libz.a: run tools/web/build-libs.sh and pass its output")
endif()
# The game throws; Emscripten leaves exceptions off unless asked at both steps.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(GIF_LIB ${KORVALEN_WEB_PREFIX}/lib/libgif.a)
set(GIF_INCLUDE_DIR ${KORVALEN_WEB_PREFIX}/include)
set(ZLIB_LIB ${KORVALEN_WEB_PREFIX}/lib/libz.a)
set(KORVALEN_TESTS OFF)
