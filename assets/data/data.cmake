# Copies the data tables and the string table into ${SKARNWELL_ASSET_DIR}/data/.
# One rule per file, so only changed files are copied again.
file(GLOB SKARNWELL_DATA_FILES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.csv
  ${CMAKE_CURRENT_LIST_DIR}/string.xml)
set(_sk_data_outputs)
foreach(src ${SKARNWELL_DATA_FILES})
  get_filename_component(name ${src} NAME)
  set(dst ${SKARNWELL_ASSET_DIR}/data/${name})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SKARNWELL_ASSET_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src}
    COMMENT "data/${name}"
    VERBATIM)
  list(APPEND _sk_data_outputs ${dst})
endforeach()
add_custom_target(assets_data DEPENDS ${_sk_data_outputs})
