#pragma once
// Counts heap allocations made while counting is on; linking this replaces the global
// operator new of the benchmark binary. SK_ALLOC_TRACE=N prints the call stacks of the first
// N counted allocations, to find where they come from.
#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> g_allocs;
extern std::atomic<bool> g_counting;
