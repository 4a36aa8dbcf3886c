# Checks of the generated menu art, skeletons and layouts: every skeleton and layout the game
# loads exists, loads through the engine's readers, and has what the game looks up in it.
add_executable(ui_assets_tests ${CMAKE_CURRENT_LIST_DIR}/test_ui_assets.cpp)
target_include_directories(ui_assets_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine)
target_link_libraries(ui_assets_tests PRIVATE engine_core engine_backend_null nlohmann_json::nlohmann_json GTest::gtest_main)
target_compile_definitions(ui_assets_tests PRIVATE
  SKARNWELL_ASSET_DIR="${SKARNWELL_ASSET_DIR}"
  ASSETS_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}")
if(TARGET skarnwell_assets)
  add_dependencies(ui_assets_tests skarnwell_assets)
elseif(TARGET assets_art)
  add_dependencies(ui_assets_tests assets_art)
endif()
gtest_discover_tests(ui_assets_tests DISCOVERY_TIMEOUT 60)
