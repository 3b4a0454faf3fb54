# cmake --install <build> --prefix DIR lays the program out as
#   DIR/lib/kavalo/kavalo            the executable; its folder is the program folder
#   DIR/lib/kavalo/help/             empty: the settings file is written there on the first run
#   DIR/lib/kavalo/gazou/, sound/    the default character pictures, music and voices
#   DIR/bin/kavalo                   a link to the executable (the program folder is found
#                                    through /proc/self/exe, so the link may be anywhere)
#   DIR/share/applications/kavalo.desktop, DIR/share/icons/hicolor/scalable/apps/kavalo.svg
# The settings file of the build tree never travels. The program writes its settings into its
# own folder, so DIR must be writable by the person who plays (e.g. --prefix ~/.local).

set(KAVALO_INSTALL_DIR lib/kavalo)

if(NOT TARGET kavalo)
  message(STATUS "No kavalo executable in this build: nothing to install")
  return()
endif()

install(TARGETS kavalo RUNTIME DESTINATION ${KAVALO_INSTALL_DIR})
install(DIRECTORY DESTINATION ${KAVALO_INSTALL_DIR}/help)

include(${CMAKE_SOURCE_DIR}/cmake/DefaultFiles.cmake)
list(TRANSFORM KAVALO_DEFAULT_PICTURE_NAMES PREPEND ${KAVALO_PROGRAM_DIR}/gazou/
     OUTPUT_VARIABLE KAVALO_DEFAULT_PICTURES)
install(FILES ${KAVALO_DEFAULT_PICTURES} DESTINATION ${KAVALO_INSTALL_DIR}/gazou OPTIONAL)
# gazou/ is made even when the pictures are missing, so the settings' paths lead somewhere.
install(DIRECTORY DESTINATION ${KAVALO_INSTALL_DIR}/gazou)

list(TRANSFORM KAVALO_DEFAULT_SOUND_NAMES PREPEND ${KAVALO_PROGRAM_DIR}/sound/
     OUTPUT_VARIABLE KAVALO_DEFAULT_SOUNDS)
install(FILES ${KAVALO_DEFAULT_SOUNDS} DESTINATION ${KAVALO_INSTALL_DIR}/sound OPTIONAL)
install(DIRECTORY DESTINATION ${KAVALO_INSTALL_DIR}/sound)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/kavalo.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# The launcher link and the desktop entry name the prefix given at install time.
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${_root}/bin\" \"\${_root}/share/applications\")
  message(STATUS \"Installing: \${_root}/bin/kavalo\")
  file(CREATE_LINK ../${KAVALO_INSTALL_DIR}/kavalo \"\${_root}/bin/kavalo\" SYMBOLIC)
  set(KAVALO_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  message(STATUS \"Installing: \${_root}/share/applications/kavalo.desktop\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/kavalo.desktop.in\"
                 \"\${_root}/share/applications/kavalo.desktop\" @ONLY)
")
