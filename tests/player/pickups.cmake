# Pickups and wingmen: flights, homing, pool, every pickup's effect, the three wingman kinds,
# and a whole level of the bot collecting every kind from a fixture script.
add_executable(pickup_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_pickups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_wingmen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_pickup_scenario.cpp
)
target_link_libraries(pickup_tests PRIVATE sk_game engine_backend_null GTest::gtest_main)
target_include_directories(pickup_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The fixture folder (a coin worth 3, a 6-s tank, the scenario's script) comes before the
# generated assets.
target_compile_definitions(pickup_tests PRIVATE SKARNWELL_ASSETS="${SKARNWELL_ASSET_DIR}/"
  SKARNWELL_TEST_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/pickups/")
add_dependencies(pickup_tests skarnwell_assets)
gtest_discover_tests(pickup_tests DISCOVERY_TIMEOUT 60)
