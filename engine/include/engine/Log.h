#pragma once
// The engine's log. Lines go to stderr and to an optional sink (tests capture it).
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

void log(LogLevel level, const std::string& text);
void logf(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline void logDebug(const std::string& t) { log(LogLevel::Debug, t); }
inline void logInfo(const std::string& t) { log(LogLevel::Info, t); }
inline void logWarn(const std::string& t) { log(LogLevel::Warn, t); }
inline void logError(const std::string& t) { log(LogLevel::Error, t); }

/// Logs `text` only the first time `key` is seen (missing assets are reported once).
void logOnce(const std::string& key, const std::string& text);

/// Replaces the sink that receives every line (nullptr restores stderr only).
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);
/// Lines below this level are dropped (default Info; SKARNWELL_LOG=debug lowers it).
void setLogLevel(LogLevel min);
/// Forgets which once-keys were already logged (tests).
void resetLogOnce();
/// Error lines logged since the start, whatever the level filter or sink (benchmarks fail on any).
unsigned long long loggedErrorCount();

} // namespace eng
