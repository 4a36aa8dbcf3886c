# The battle's script, rules and results: spawner, collision rules, whole battles with the bot.
add_executable(battle_flow_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_spawner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_collisions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_battle_scenario.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_game_reset.cpp
)
target_link_libraries(battle_flow_tests PRIVATE sk_game engine_backend_null GTest::gtest_main)
target_include_directories(battle_flow_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(battle_flow_tests PRIVATE SKARNWELL_ASSETS="${SKARNWELL_ASSET_DIR}/"
  SKARNWELL_TEST_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/"
  SKARNWELL_UI_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../ui/fixtures/")
add_dependencies(battle_flow_tests skarnwell_assets)
gtest_discover_tests(battle_flow_tests DISCOVERY_TIMEOUT 60)
