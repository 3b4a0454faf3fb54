# cmake --install <build> --prefix DIR lays the program out as
#   DIR/lib/kavalo/kavalo            the executable; its folder is the program folder
#   DIR/lib/kavalo/modules/kavalo-audio.so  its sound output (SDL2_mixer, FluidSynth), loaded
#                                    when the table first sets up its music
#   DIR/lib/kavalo/modules/kavalo-statistics.so  the statistics window (Qt Charts), loaded
#                                    when it is first opened
#   DIR/share/kavalo/gazou/, sound/  the default character pictures, music and voices
#   DIR/share/kavalo/translations/   the interface translations (.qm)
#   DIR/games/kavalo (DIR = /usr) or DIR/bin/kavalo (elsewhere)
#                                    a link to the executable (the program folder is found
#                                    through /proc/self/exe, so the link may be anywhere)
# The executable stays in a folder of its own rather than in DIR/games: the program finds
# share/kavalo from lib/kavalo (settings/settings.h, materials_folder), the player's files
# stay where they were (help/ beside a writable program folder, as in a ~/.local install, else
# ~/.local/share/kavalo), and settings files written by older versions, which name pictures
# under lib/kavalo/, are still recognised.
#   DIR/share/applications/io.github.kavalo.Kavalo.desktop, DIR/share/metainfo/io.github.kavalo.Kavalo.metainfo.xml
#   DIR/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256,scalable}/apps/kavalo.{png,svg}
#   DIR/share/man/man6/kavalo.6.gz, DIR/share/man/ja/man6/kavalo.6.gz (Japanese, UTF-8)
#   DIR/share/doc/kavalo/{copyright,changelog.gz}
# The settings file of the build tree never travels. Where the program writes its settings is
# decided at run time (src/settings/data_folder.h): help/ in a writable program folder outside
# /usr, else the player's ~/.local/share/kavalo/.

set(KAVALO_INSTALL_DIR ${KAVALO_PROGRAM_INSTALL_DIR})

if(NOT TARGET kavalo)
  message(STATUS "No kavalo executable in this build: nothing to install")
  return()
endif()

install(TARGETS kavalo RUNTIME DESTINATION ${KAVALO_INSTALL_DIR})
# The sound output, loaded from the program folder when the table first plays (src/audio).
install(TARGETS kavalo_audio_module kavalo_statistics_module
  LIBRARY DESTINATION ${KAVALO_INSTALL_DIR}/modules)

include(${CMAKE_SOURCE_DIR}/cmake/DefaultFiles.cmake)
list(TRANSFORM KAVALO_DEFAULT_PICTURE_NAMES PREPEND ${KAVALO_PROGRAM_DIR}/gazou/
     OUTPUT_VARIABLE KAVALO_DEFAULT_PICTURES)
install(FILES ${KAVALO_DEFAULT_PICTURES} DESTINATION ${KAVALO_MATERIALS_INSTALL_DIR}/gazou OPTIONAL)
# gazou/ is made even when the pictures are missing, so the settings' paths lead somewhere.
install(DIRECTORY DESTINATION ${KAVALO_MATERIALS_INSTALL_DIR}/gazou)

list(TRANSFORM KAVALO_DEFAULT_SOUND_NAMES PREPEND ${KAVALO_PROGRAM_DIR}/sound/
     OUTPUT_VARIABLE KAVALO_DEFAULT_SOUNDS)
install(FILES ${KAVALO_DEFAULT_SOUNDS} DESTINATION ${KAVALO_MATERIALS_INSTALL_DIR}/sound OPTIONAL)
install(DIRECTORY DESTINATION ${KAVALO_MATERIALS_INSTALL_DIR}/sound)

install(FILES ${KAVALO_QM_FILES} DESTINATION ${KAVALO_MATERIALS_INSTALL_DIR}/translations)

# Desktop files made at build time: PNG icons rendered from the SVG (rsvg-convert, librsvg2-bin)
# and the compressed manual page and changelog.
set(_kavalo_desktop_dir ${CMAKE_BINARY_DIR}/desktop)
set(_kavalo_desktop_outputs)
find_program(KAVALO_RSVG_CONVERT rsvg-convert)
set(KAVALO_ICON_SIZES 16 22 24 32 48 64 128 256)
if(KAVALO_RSVG_CONVERT)
  foreach(_size IN LISTS KAVALO_ICON_SIZES)
    set(_png ${_kavalo_desktop_dir}/icons/${_size}x${_size}/kavalo.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_kavalo_desktop_dir}/icons/${_size}x${_size}
      COMMAND ${KAVALO_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png}
              ${CMAKE_SOURCE_DIR}/packaging/kavalo.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/kavalo.svg VERBATIM)
    list(APPEND _kavalo_desktop_outputs ${_png})
    install(FILES ${_png} DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: no PNG icons; run scripts/setup")
endif()
foreach(_doc packaging/kavalo.6 packaging/kavalo.ja.6 packaging/changelog)
  get_filename_component(_name ${_doc} NAME)
  add_custom_command(OUTPUT ${_kavalo_desktop_dir}/${_name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_kavalo_desktop_dir}
    # -n: no name or time stamp, so the package is reproducible
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${_doc}
            ${_kavalo_desktop_dir}/${_name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${_doc} VERBATIM)
  list(APPEND _kavalo_desktop_outputs ${_kavalo_desktop_dir}/${_name}.gz)
endforeach()
add_custom_target(kavalo_desktop_files ALL DEPENDS ${_kavalo_desktop_outputs})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/kavalo.svg
  DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.kavalo.Kavalo.metainfo.xml
  DESTINATION share/metainfo)
install(FILES ${_kavalo_desktop_dir}/kavalo.6.gz DESTINATION share/man/man6)
install(FILES ${_kavalo_desktop_dir}/kavalo.ja.6.gz DESTINATION share/man/ja/man6
  RENAME kavalo.6.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/kavalo)
install(FILES ${_kavalo_desktop_dir}/changelog.gz DESTINATION share/doc/kavalo)

# The launcher link and the desktop entry name the prefix given at install time. Games of a
# system install go to /usr/games (Debian policy 11.11).
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(_launcher_dir games)
  else()
    set(_launcher_dir bin)
  endif()
  file(MAKE_DIRECTORY \"\${_root}/\${_launcher_dir}\" \"\${_root}/share/applications\")
  message(STATUS \"Installing: \${_root}/\${_launcher_dir}/kavalo\")
  file(CREATE_LINK ../${KAVALO_INSTALL_DIR}/kavalo \"\${_root}/\${_launcher_dir}/kavalo\" SYMBOLIC)
  set(KAVALO_EXEC \"\${CMAKE_INSTALL_PREFIX}/\${_launcher_dir}/kavalo\")
  message(STATUS \"Installing: \${_root}/share/applications/io.github.kavalo.Kavalo.desktop\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/kavalo.desktop.in\"
                 \"\${_root}/share/applications/io.github.kavalo.Kavalo.desktop\" @ONLY)
")

include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
