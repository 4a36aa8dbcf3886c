/*
 * Backs the plain, array and nothrow forms of new with malloc, and delete with free. While
 * g_counting is on, these news pass through countAllocation, which raises g_allocs and can print
 * the stack. With it off, they cost one extra atomic load.
 */
#include "AllocCounter.h"

#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

std::atomic<uint64_t> g_allocs{0};
std::atomic<bool> g_counting{false};

namespace {
// -1 means the environment is not read yet; with SK_ALLOC_TRACE=2 this becomes 2, then 1 and 0 as
// stacks are printed, after which allocations are only counted.
int g_traceLeft = -1;

void countAllocation() {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_traceLeft < 0) {
        const char* env = std::getenv("SK_ALLOC_TRACE");
        g_traceLeft = env ? std::atoi(env) : 0;
    }
    if (g_traceLeft > 0) {
        --g_traceLeft;
        g_counting = false; // backtrace itself may allocate
        void* frames[16];
        const int n = backtrace(frames, 16);
        backtrace_symbols_fd(frames, n, 2);
        (void)!write(2, "----\n", 5);
        g_counting = true;
    }
}
} // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) countAllocation();
    // Zero bytes become one: malloc(0) may return null, which would be thrown as bad_alloc here.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) countAllocation();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
