# Installation and the Debian package.
#
# Laid out as Debian's games are: the command in games/, the program itself in
# libexec/korvalen, the pictures and sounds in share/games/korvalen. The game
# reads its files from the current directory, so games/korvalen is a launcher
# that changes into the data folder first. It finds both through paths
# relative to itself, so an unpacked package works wherever it is unpacked.
include(GNUInstallDirs)

set(KORVALEN_INSTALL_BINDIR games CACHE STRING "Where the korvalen command goes (relative to the prefix)")
set(KORVALEN_INSTALL_GAMEDIR libexec/korvalen CACHE STRING "Where the program itself goes")
set(KORVALEN_INSTALL_DATADIR share/games/korvalen CACHE STRING "Where the pictures and sounds go")
set(KORVALEN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/korvalen)
set(KORVALEN_APP_ID io.github.korvalen.Korvalen)

# The program on Debian's libSDL2 (cmake/lean_sdl.cmake).
install(TARGETS ${KORVALEN_PACKAGED_PROGRAM} RUNTIME DESTINATION ${KORVALEN_INSTALL_GAMEDIR})

# Only what the game opens at run time; assets/formdata is built into it.
install(FILES
  assets/nave.gif assets/navea.gif assets/naved.gif assets/navei.gif assets/navedestruida.gif
  DESTINATION ${KORVALEN_INSTALL_DATADIR})
install(FILES
  assets/sfx/Tema.mid assets/sfx/Tema.ogg assets/sfx/ex.wav assets/sfx/ufo.wav assets/sfx/spacebeep.wav
  DESTINATION ${KORVALEN_INSTALL_DATADIR}/sfx)

file(RELATIVE_PATH KORVALEN_BIN_TO_DATA
     ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_DATADIR})
file(RELATIVE_PATH KORVALEN_BIN_TO_GAME
     ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_GAMEDIR}/korvalen)
# The program started directly, not through the launcher, finds its data too.
file(RELATIVE_PATH KORVALEN_GAME_TO_DATA
     ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_GAMEDIR} ${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_DATADIR})
set(programs korvalen ${KORVALEN_PACKAGED_PROGRAM})
list(REMOVE_DUPLICATES programs)
foreach(program ${programs})
  target_compile_definitions(${program} PRIVATE KORVALEN_DATA_FROM_GAME="${KORVALEN_GAME_TO_DATA}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/korvalen.in ${CMAKE_BINARY_DIR}/packaging/korvalen
               @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/korvalen DESTINATION ${KORVALEN_INSTALL_BINDIR})

# The menu entry runs the launcher by name where it is on the PATH (the
# package's /usr/games), else by its full path (a prefix such as ~/.local).
install(CODE "
  set(KORVALEN_EXEC \"\${CMAKE_INSTALL_PREFIX}/${KORVALEN_INSTALL_BINDIR}/korvalen\")
  if(\"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
    set(KORVALEN_EXEC korvalen)
  endif()
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${KORVALEN_APP_ID}.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/${KORVALEN_APP_ID}.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/packaging/${KORVALEN_APP_ID}.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES packaging/${KORVALEN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 64 128 256)
  install(FILES packaging/icons/korvalen-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME korvalen.png)
endforeach()

# The manual page and the changelog go compressed, as Debian wants them; -n
# keeps the name and time out, so the package only changes when they do.
find_program(KORVALEN_GZIP gzip REQUIRED)
function(korvalen_install_gzipped source destination name)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${KORVALEN_GZIP} -9nc ${source} > ${out}
    DEPENDS ${source} VERBATIM)
  add_custom_target(korvalen_gz_${name} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${destination})
endfunction()
korvalen_install_gzipped(${CMAKE_SOURCE_DIR}/docs/korvalen.6 ${CMAKE_INSTALL_MANDIR}/man6 korvalen.6)
korvalen_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/changelog ${KORVALEN_DOC_DIR} changelog)
install(FILES packaging/copyright DESTINATION ${KORVALEN_DOC_DIR})

# ---- Debian package: cpack -G DEB
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR "The Korvalen developers")
set(CPACK_PACKAGE_CONTACT "The Korvalen developers <korvalen@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game: dodge your way through a star field")
# The long description below the summary, in lines Debian finds short enough.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Steer a small fighter through a star field with the arrow keys. Cruisers,
two rising planets, a diving boss saucer and a meteor cross it; the first
hit wrecks the ship. The fighter has no weapon. Your points are the seconds
you survive.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The stock theme plays from its rendering. Only a player's own Tema.mid needs
# the synthesizer, which the game loads at that moment, and a General MIDI
# soundfont it opens by path: both recommended, so that a game without them
# still installs and plays (the theme then silent, and said so). The labels'
# face is built into the program.
set(KORVALEN_RUNTIME_DEPENDS "zlib1g")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libfluidsynth3, timgm6mb-soundfont")
find_program(KORVALEN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVALEN_DPKG_SHLIBDEPS)
  # Adds the linked libraries with their minimum versions, libc6 and libstdc++6.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${KORVALEN_RUNTIME_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libsdl2-2.0-0, libgif7, ${KORVALEN_RUNTIME_DEPENDS}")
endif()
include(CPack)
