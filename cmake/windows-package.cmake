# Run by the windows-packages target: stages the game with its files, then
# packs the zip and builds the installer from the same stage.
set(stage_root ${BINARY_DIR}/stage)
set(stage ${stage_root}/${NAME})
file(REMOVE_RECURSE ${stage_root})
file(MAKE_DIRECTORY ${stage}/sfx)

execute_process(COMMAND ${STRIP} -o ${stage}/korvalen.exe ${GAME} COMMAND_ERROR_IS_FATAL ANY)
foreach(f IN LISTS FILES)
  get_filename_component(dir ${f} DIRECTORY)
  file(COPY ${SOURCE_DIR}/assets/${f} DESTINATION ${stage}/${dir})
endforeach()
if(EXISTS ${SOURCE_DIR}/LICENSE)
  file(COPY_FILE ${SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt)
endif()
set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE_DIR}/packaging/windows/README.txt.in ${stage}/README.txt @ONLY
               NEWLINE_STYLE CRLF)

# Every file in the stage, in a fixed order so that packs are reproducible.
file(GLOB_RECURSE staged RELATIVE ${stage} ${stage}/*)
list(SORT staged)

set(zip ${BINARY_DIR}/${NAME}.zip)
file(REMOVE ${zip})
list(TRANSFORM staged PREPEND ${NAME}/ OUTPUT_VARIABLE zipped)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2000-01-01 ${zipped}
                WORKING_DIRECTORY ${stage_root} COMMAND_ERROR_IS_FATAL ANY)

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: install Debian's nsis to build the installer")
endif()
set(install_list "")
set(uninstall_list "")
set(dirs "")
foreach(f IN LISTS staged)
  get_filename_component(dir ${f} DIRECTORY)
  string(REPLACE "/" "\\" wdir "${dir}")
  string(REPLACE "/" "\\" wf "${f}")
  if(dir)
    string(APPEND install_list "SetOutPath \"$INSTDIR\\${wdir}\"\n")
    list(APPEND dirs ${wdir})
  else()
    string(APPEND install_list "SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND install_list "File \"${stage}/${f}\"\n")
  string(APPEND uninstall_list "Delete \"$INSTDIR\\${wf}\"\n")
endforeach()
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING)
foreach(d IN LISTS dirs)
  string(APPEND uninstall_list "RMDir \"$INSTDIR\\${d}\"\n")
endforeach()
file(WRITE ${stage_root}/install.nsh "${install_list}")
file(WRITE ${stage_root}/uninstall.nsh "${uninstall_list}")

set(setup ${BINARY_DIR}/${NAME}-setup.exe)
execute_process(
  COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DSTAGE=${stage} -DOUTFILE=${setup} -DICON=${ICON}
          -DINSTALL_LIST=${stage_root}/install.nsh -DUNINSTALL_LIST=${stage_root}/uninstall.nsh
          ${SOURCE_DIR}/packaging/windows/korvalen.nsi
  COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Packed ${zip} and ${setup}")
