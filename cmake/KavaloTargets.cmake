# Compile settings given to each target of the project rather than to the whole tree.

# Warnings (and -Werror with KAVALO_WERROR) for one target.
function(kavalo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${KAVALO_WERROR}>:-Werror>)
endfunction()

# Debian's hardening for what the package ships (dpkg-buildflags with hardening=+all; PIE is
# the compiler's default there), so that every build's package is what scripts/package makes
# with dpkg-buildflags' own flags. The sanitizers and fuzzers bring their own.
function(kavalo_hardening target)
  if(NOT KAVALO_HARDENING OR KAVALO_SANITIZE OR KAVALO_FUZZ)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()

# A library of src/: its headers are included as "folder/file.h" from src/.
function(kavalo_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # Also linked into the program's modules (src/audio, src/table).
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  kavalo_warnings(${target})
  kavalo_hardening(${target})
endfunction()

# Every target defined under `dir` (after the folders are configured) gets the warnings; this
# reaches the tests, benchmarks, tools and fuzz targets without repeating it in each folder.
function(kavalo_warn_all dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "EXECUTABLE|LIBRARY" AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(opts ${t} COMPILE_OPTIONS)
      if(NOT opts MATCHES "-Wextra")
        kavalo_warnings(${t})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    kavalo_warn_all(${d})
  endforeach()
endfunction()
