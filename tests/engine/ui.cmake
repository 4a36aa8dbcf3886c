# Labels and fonts, UI widgets and the layout loader.
add_executable(engine_ui_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_bmfont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_focus.cpp
)
target_include_directories(engine_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(engine_ui_tests PRIVATE engine_core engine_backend_null GTest::gtest_main)
target_compile_definitions(engine_ui_tests PRIVATE
  SKARNWELL_UI_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ui"
  SKARNWELL_DOCS_DIR="${CMAKE_CURRENT_LIST_DIR}/../../docs")
gtest_discover_tests(engine_ui_tests DISCOVERY_TIMEOUT 60)
