# The default file names, read from src/common/default_files.h so that the build, the install
# and the settings' defaults writer cannot drift apart. Sets
#   KAVALO_DEFAULT_PICTURE_NAMES  the 16 pictures of gazou/
#   KAVALO_DEFAULT_SOUND_NAMES    the 7 sounds of sound/ (MIDI music, then WAV voices)
set(_kavalo_default_files_h ${CMAKE_SOURCE_DIR}/src/common/default_files.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kavalo_default_files_h})
file(STRINGS ${_kavalo_default_files_h} _kavalo_lines ENCODING UTF-8)

set(KAVALO_DEFAULT_PICTURE_NAMES)
set(KAVALO_DEFAULT_SOUND_NAMES)
set(_kavalo_in "")
foreach(_line IN LISTS _kavalo_lines)
  if(_line MATCHES "// BEGIN default (pictures|sounds)")
    set(_kavalo_in ${CMAKE_MATCH_1})
  elseif(_line MATCHES "// END default ")
    set(_kavalo_in "")
  elseif(_kavalo_in STREQUAL "pictures" AND _line MATCHES "^ *\"([^\"]+)\",$")
    list(APPEND KAVALO_DEFAULT_PICTURE_NAMES "${CMAKE_MATCH_1}")
  elseif(_kavalo_in STREQUAL "sounds" AND _line MATCHES "^ *\"([^\"]+)\",$")
    list(APPEND KAVALO_DEFAULT_SOUND_NAMES "${CMAKE_MATCH_1}")
  endif()
endforeach()

list(LENGTH KAVALO_DEFAULT_PICTURE_NAMES _kavalo_n_pictures)
list(LENGTH KAVALO_DEFAULT_SOUND_NAMES _kavalo_n_sounds)
if(NOT _kavalo_n_pictures EQUAL 16 OR NOT _kavalo_n_sounds EQUAL 7)
  message(FATAL_ERROR "${_kavalo_default_files_h}: expected 16 pictures and 7 sounds, read "
                      "${_kavalo_n_pictures} and ${_kavalo_n_sounds}")
endif()
