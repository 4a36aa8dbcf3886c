/*
 * Writes levelled messages to stderr and to an optional sink, and counts errors. One mutex guards
 * the sink and the set of keys already reported; logf and logOnce both end in log.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace eng {
namespace {
std::mutex g_mutex;
std::function<void(LogLevel, const std::string&)> g_sink;
std::set<std::string> g_once;
LogLevel initialLevel() {
    const char* e = std::getenv("SKARNWELL_LOG");
    if (e && std::strcmp(e, "debug") == 0) return LogLevel::Debug;
    if (e && std::strcmp(e, "warn") == 0) return LogLevel::Warn;
    if (e && std::strcmp(e, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}
LogLevel g_min = initialLevel();
std::atomic<unsigned long long> g_errors{0};
const char* tagOf(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void log(LogLevel level, const std::string& text) {
    // Counted before any output, so the total does not depend on the level or the sink.
    if (level == LogLevel::Error) ++g_errors;
    std::function<void(LogLevel, const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        sink = g_sink;
        // The minimum level limits stderr only; the sink receives every message.
        if (level >= g_min) std::fprintf(stderr, "[%s] %s\n", tagOf(level), text.c_str());
    }
    // The copy is called after the lock is released, so a sink may log or replace itself without
    // deadlock.
    if (sink) sink(level, text);
}

void logf(LogLevel level, const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 2047 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    log(level, buf);
}

void logOnce(const std::string& key, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The inner block frees the mutex before log locks it again; std::mutex is not recursive.
        if (!g_once.insert(key).second) return;
    }
    log(LogLevel::Warn, text);
}

void setLogSink(std::function<void(LogLevel, const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

void setLogLevel(LogLevel min) { g_min = min; }

void resetLogOnce() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_once.clear();
}

unsigned long long loggedErrorCount() { return g_errors.load(); }

} // namespace eng
