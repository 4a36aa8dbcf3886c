# Whole battles from the level scripts: busiest frame, allocations per frame, speed of a level.
# Run: ./bench_flow --benchmark_min_time=1
find_package(benchmark REQUIRED)
add_executable(bench_flow ${CMAKE_CURRENT_LIST_DIR}/bench_flow.cpp)
target_link_libraries(bench_flow PRIVATE sk_game engine_backend_null engine_platform_sdl benchmark::benchmark bench_alloc_counter bench_battle_harness)
target_link_options(bench_flow PRIVATE -rdynamic)
target_include_directories(bench_flow PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_flow PRIVATE SKARNWELL_ASSETS="${SKARNWELL_ASSET_DIR}/")
add_dependencies(bench_flow skarnwell_assets)
