# The Windows program's resources and its two downloads: a zip to unpack
# anywhere and a 64-bit installer. `cmake --build . --target windows-packages`.

# The icon, from the same pictures as the Linux desktop icons.
set(KORVALEN_ICO ${CMAKE_BINARY_DIR}/korvalen.ico)
set(KORVALEN_ICON_PNGS)
foreach(size 32 48 64 128 256)
  list(APPEND KORVALEN_ICON_PNGS ${CMAKE_SOURCE_DIR}/packaging/icons/korvalen-${size}.png)
endforeach()
find_program(KORVALEN_CONVERT convert REQUIRED)
add_custom_command(
  OUTPUT ${KORVALEN_ICO}
  COMMAND ${KORVALEN_CONVERT} ${KORVALEN_ICON_PNGS} ${KORVALEN_ICO}
  DEPENDS ${KORVALEN_ICON_PNGS}
  COMMENT "Making the Windows icon" VERBATIM)

enable_language(RC)
function(korvalen_windows_resource target description)
  set(KORVALEN_INTERNAL_NAME ${target})
  set(KORVALEN_FILE_DESCRIPTION ${description})
  set(KORVALEN_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/korvalen.manifest)
  set(rc ${CMAKE_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/korvalen.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KORVALEN_ICO};${KORVALEN_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
korvalen_windows_resource(korvalen "Korvalen")
korvalen_windows_resource(korvalen-sim "Korvalen simulator")
add_custom_target(korvalen_icon DEPENDS ${KORVALEN_ICO})
add_dependencies(korvalen korvalen_icon)
add_dependencies(korvalen-sim korvalen_icon)

# What the game opens at run time, relative to its folder; the form pictures
# are built into it. Tema.ogg is the stock theme rendered beforehand, played
# while Tema.mid is the file it came from.
set(KORVALEN_RUNTIME_FILES nave.gif navea.gif naved.gif navei.gif navedestruida.gif
    sfx/Tema.mid sfx/Tema.ogg sfx/ex.wav sfx/ufo.wav sfx/spacebeep.wav)

find_program(KORVALEN_MAKENSIS makensis)
find_program(KORVALEN_STRIP ${KORVALEN_MINGW_TRIPLE}-strip)
set(KORVALEN_PACKAGE_NAME korvalen-${PROJECT_VERSION}-win64)
add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DGAME=$<TARGET_FILE:korvalen>
          -DNAME=${KORVALEN_PACKAGE_NAME}
          -DVERSION=${PROJECT_VERSION}
          "-DFILES=${KORVALEN_RUNTIME_FILES}"
          -DICON=${KORVALEN_ICO}
          -DMAKENSIS=${KORVALEN_MAKENSIS}
          -DSTRIP=${KORVALEN_STRIP}
          -P ${CMAKE_SOURCE_DIR}/cmake/windows-package.cmake
  DEPENDS korvalen
  COMMENT "Packing ${KORVALEN_PACKAGE_NAME}.zip and ${KORVALEN_PACKAGE_NAME}-setup.exe"
  VERBATIM)
