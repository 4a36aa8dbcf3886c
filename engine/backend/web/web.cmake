# The browser platform (included by engine/CMakeLists.txt in an emscripten build).
set(_web ${CMAKE_CURRENT_LIST_DIR})
add_library(engine_platform_web STATIC ${_web}/WebPlatform.cpp ${_web}/WebAudioEngine.cpp ${_web}/WebImage.cpp)
target_include_directories(engine_platform_web PUBLIC ${_web})
target_link_libraries(engine_platform_web PUBLIC engine_core engine_backend_gl engine_backend_null PRIVATE skarnwell_stb)
target_link_options(engine_platform_web INTERFACE
  "SHELL:--js-library ${_web}/library_skarnwell.js"
  "SHELL:--pre-js ${_web}/pre.js"
  "SHELL:--shell-file ${_web}/shell.html"
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,ccall]
  -sENVIRONMENT=web -sMINIFY_HTML=0)
# The page's scripts are read at link time: a change to one links again.
set_property(TARGET engine_platform_web APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${_web}/library_skarnwell.js ${_web}/pre.js ${_web}/shell.html)

# Makes `target` a page: TARGET.html with its .js and .wasm, and TARGET.data (+ .data.js), the
# asset folder packed into the page's file system at /assets, where the game looks first.
function(skarnwell_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(out ${CMAKE_BINARY_DIR}/${target})
  if(NOT IS_DIRECTORY "${SKARNWELL_ASSET_DIR}/data")
    message(FATAL_ERROR "No generated assets in ${SKARNWELL_ASSET_DIR}: build the desktop assets first (scripts/web.sh does)")
  endif()
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${SKARNWELL_ASSET_DIR}/*")
  # The pictures made smaller where that cannot be seen (web_assets.py says how); without
  # Debian's pngquant they are packed as they are.
  find_program(SKARNWELL_PNGQUANT pngquant)
  if(NOT SKARNWELL_PNGQUANT)
    message(STATUS "pngquant not found: the page's pictures are packed as they are (scripts/web.sh installs it)")
    set(SKARNWELL_PNGQUANT "")
  endif()
  set(web_assets ${CMAKE_BINARY_DIR}/web-assets)
  add_custom_command(
    OUTPUT ${out}.data ${out}.data.js
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web_assets.py "${SKARNWELL_ASSET_DIR}" ${web_assets} "${SKARNWELL_PNGQUANT}"
    COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${out}.data
            --preload "${web_assets}@/assets" --js-output=${out}.data.js --no-node
    DEPENDS ${assets} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web_assets.py
    COMMENT "Packing the assets for the page"
    VERBATIM)
  add_custom_target(${target}_data ALL DEPENDS ${out}.data ${out}.data.js)
  add_dependencies(${target} ${target}_data)

  # Brotli and gzip copies beside the page's files, for a server to send as they are.
  find_program(SKARNWELL_NODE NAMES node nodejs REQUIRED)
  set(stamps)
  foreach(f ${out}.html ${out}.js ${out}.wasm ${out}.data ${out}.data.js)
    get_filename_component(name ${f} NAME)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_compressed.dir/${name}.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${SKARNWELL_NODE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/precompress.js ${f}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${target} ${f} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/precompress.js
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(${target}_compressed ALL DEPENDS ${stamps})

  # The engine draws unnamed text with the system's DejaVu Sans, which a page does not have. The
  # asset folder carries the very same file under its own name: the page links it into place
  # rather than downloading it twice.
  set(fallback "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
  set(script "// The engine's fallback face: none found, unnamed text is drawn in the stand-in box.\n")
  if(EXISTS "${fallback}")
    file(SHA256 "${fallback}" want)
    file(GLOB_RECURSE fonts "${SKARNWELL_ASSET_DIR}/*.ttf")
    foreach(font ${fonts})
      file(SHA256 "${font}" have)
      if(have STREQUAL want)
        file(RELATIVE_PATH rel "${SKARNWELL_ASSET_DIR}" "${font}")
        get_filename_component(dir "${fallback}" DIRECTORY)
        set(script "// The engine's fallback face is a packed asset's twin.\nModule['preRun'] = Module['preRun'] || [];\nModule['preRun'].push(function() {\n  FS.mkdirTree('${dir}');\n  FS.symlink('/assets/${rel}', '${fallback}');\n});\n")
        break()
      endif()
    endforeach()
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fallback-font.js CONTENT "${script}")
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${CMAKE_BINARY_DIR}/fallback-font.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/fallback-font.js)
endfunction()
