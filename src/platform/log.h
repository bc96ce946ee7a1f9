#pragma once
// The one debug log: every line goes to stderr and, once a save area is set, to "debug.log" there.
#include <string>
#include <string_view>

namespace kv {

enum class LogLevel { Debug, Info, Warn, Error };

void log_open(const std::string& path);  // also writes to this file from now on
void log_close();
void log_set_quiet(bool quiet);          // tests: keep stderr clean, still record lines
void log_write(LogLevel level, std::string_view text);
inline void log_info(std::string_view t) { log_write(LogLevel::Info, t); }
inline void log_warn(std::string_view t) { log_write(LogLevel::Warn, t); }
inline void log_error(std::string_view t) { log_write(LogLevel::Error, t); }

// Lines written since the last call (kept in memory for tests and the developer panel).
std::string log_take_recent();

}  // namespace kv
