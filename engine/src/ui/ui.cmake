# Labels and fonts, UI widgets and the UI layout loader, part of engine_core.
target_sources(engine_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BMFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LabelBMFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextRasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LabelTTF.cpp
)
target_link_libraries(engine_core PRIVATE PkgConfig::FREETYPE nlohmann_json::nlohmann_json)
target_sources(engine_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NineSlice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadingBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FocusNavigator.cpp
)
target_sources(engine_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayoutReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutLoader.cpp
)
