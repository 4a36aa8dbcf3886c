# The busiest moment for effects: waves of enemies shot and blown up, their loot collected;
# frame cost over whole cycles, heap allocations per frame and the mass-kill frame alone.
# Run: ./bench_kills --benchmark_min_time=1
add_executable(bench_kills ${CMAKE_CURRENT_LIST_DIR}/bench_kills.cpp)
target_link_libraries(bench_kills PRIVATE sk_game engine_backend_null engine_platform_sdl PkgConfig::GLES2 benchmark::benchmark bench_alloc_counter bench_battle_harness)
target_link_options(bench_kills PRIVATE -rdynamic)
target_include_directories(bench_kills PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_kills PRIVATE SKARNWELL_ASSETS="${SKARNWELL_ASSET_DIR}")
add_dependencies(bench_kills skarnwell_assets)
