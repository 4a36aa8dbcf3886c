# Skeleton animation runtime, text atlas, particle systems and the game's skeleton cache.
add_executable(engine_runtime_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_text_atlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_skeleton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_particles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_skeleton_cache.cpp
  # The cache is game code; it is built in here so these tests do not wait on the whole game.
  ${CMAKE_SOURCE_DIR}/player/GameSkeletonCache.cpp
)
# The cache names its ids from gamedata/GameIds.h (a header only: nothing more to link).
target_include_directories(engine_runtime_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/gamedata/include ${CMAKE_CURRENT_LIST_DIR})
# The SDL platform only for its image decoder: real particle files embed TIFF as well as PNG.
target_link_libraries(engine_runtime_tests PRIVATE engine_core engine_backend_null engine_platform_sdl PkgConfig::ZLIB
  GTest::gtest_main)
target_compile_definitions(engine_runtime_tests PRIVATE
  SKARNWELL_TESTDATA="${SKARNWELL_TESTDATA}"
  SKARNWELL_RUNTIME_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
gtest_discover_tests(engine_runtime_tests DISCOVERY_TIMEOUT 60)
