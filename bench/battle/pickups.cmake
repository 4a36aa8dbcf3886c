# Pickups and wingmen: frame cost with both wingmen out, the tank firing and the magnet pulling
# 50 coins; heap allocations per frame; a batch of coins from drop to collection.
# Run: ./bench_pickups --benchmark_min_time=1
find_package(benchmark REQUIRED)
add_executable(bench_pickups ${CMAKE_CURRENT_LIST_DIR}/bench_pickups.cpp)
target_link_libraries(bench_pickups PRIVATE sk_game engine_backend_null engine_platform_sdl benchmark::benchmark bench_alloc_counter bench_battle_harness)
target_link_options(bench_pickups PRIVATE -rdynamic)
target_include_directories(bench_pickups PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_pickups PRIVATE SKARNWELL_ASSETS="${SKARNWELL_ASSET_DIR}")
add_dependencies(bench_pickups skarnwell_assets)
