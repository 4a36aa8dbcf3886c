# The browser build's libraries, made without the network: header-only ones straight from the
# Debian packages that carry them, the others compiled with emcc from Debian's source packages,
# which scripts/web.sh unpacks into SKARNWELL_WEB_DEPS. Each gets the target name the desktop
# build finds through pkg-config, so the folders below link the same names on both platforms.

set(SKARNWELL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked Debian source packages (scripts/web.sh fills it)")
set(SKARNWELL_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where the header-only Debian packages put their headers")

function(skarnwell_find_source var pattern)
  file(GLOB found LIST_DIRECTORIES true "${SKARNWELL_WEB_DEPS}/${pattern}")
  list(FILTER found EXCLUDE REGEX "\\.(tar|dsc|asc|xz|gz|bz2)")
  if(NOT found)
    message(FATAL_ERROR "No ${pattern} in ${SKARNWELL_WEB_DEPS}: run scripts/web.sh, which unpacks Debian's source packages there")
  endif()
  list(GET found 0 dir)
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()

# Header-only packages: only their own folders are exposed, never /usr/include itself, whose C
# library headers are not emscripten's.
set(_sysinc "${CMAKE_BINARY_DIR}/sysinclude")
file(MAKE_DIRECTORY "${_sysinc}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "${SKARNWELL_SYSTEM_INCLUDE}/${dir}")
    message(FATAL_ERROR "${SKARNWELL_SYSTEM_INCLUDE}/${dir} is missing: scripts/web.sh installs nlohmann-json3-dev and libstb-dev")
  endif()
  if(NOT EXISTS "${_sysinc}/${dir}")
    file(CREATE_LINK "${SKARNWELL_SYSTEM_INCLUDE}/${dir}" "${_sysinc}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_sysinc}")
add_library(skarnwell_stb INTERFACE)
target_include_directories(skarnwell_stb SYSTEM INTERFACE "${_sysinc}/stb")

# No threads in the page (they would need cross-origin isolation headers from every host).
add_library(Threads::Threads INTERFACE IMPORTED)
# GLES 2 is emscripten's own WebGL binding, linked by default.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED)

skarnwell_find_source(_zlib "zlib-*")
add_library(skarnwell_zlib STATIC
  ${_zlib}/adler32.c ${_zlib}/compress.c ${_zlib}/crc32.c ${_zlib}/deflate.c ${_zlib}/gzclose.c ${_zlib}/gzlib.c
  ${_zlib}/gzread.c ${_zlib}/gzwrite.c ${_zlib}/infback.c ${_zlib}/inffast.c ${_zlib}/inflate.c ${_zlib}/inftrees.c
  ${_zlib}/trees.c ${_zlib}/uncompr.c ${_zlib}/zutil.c)
target_include_directories(skarnwell_zlib SYSTEM PUBLIC ${_zlib})
target_compile_options(skarnwell_zlib PRIVATE -w)
target_compile_definitions(skarnwell_zlib PRIVATE HAVE_UNISTD_H)
add_library(PkgConfig::ZLIB ALIAS skarnwell_zlib)

skarnwell_find_source(_pugi "pugixml-*")
add_library(skarnwell_pugixml STATIC ${_pugi}/src/pugixml.cpp)
target_include_directories(skarnwell_pugixml SYSTEM PUBLIC ${_pugi}/src)
target_compile_options(skarnwell_pugixml PRIVATE -w)
add_library(PkgConfig::PUGIXML ALIAS skarnwell_pugixml)

# FreeType with Debian's patches and options, as the desktop's libfreetype6 is built, so text
# is measured and drawn alike on both platforms.
skarnwell_find_source(_ft "freetype-*")
# FreeType's gzip support uses the zlib above (its own bundled copy would clash with it).
set(FT_DISABLE_ZLIB OFF CACHE BOOL "" FORCE)
set(ZLIB_INCLUDE_DIR ${_zlib} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY skarnwell_zlib CACHE STRING "" FORCE)
add_library(ZLIB::ZLIB ALIAS skarnwell_zlib)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${_ft} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
add_library(PkgConfig::FREETYPE ALIAS freetype)
