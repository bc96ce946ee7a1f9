#pragma once
// Save files are JSON text followed by one zero byte.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kv {

using Json = nlohmann::json;

// Parses JSON text, ignoring one trailing zero byte; nullopt on any error (no exceptions out).
std::optional<Json> json_parse(std::string_view text);
std::optional<Json> json_read_file(const std::string& path);
// Dumps compactly and appends the zero byte; written with the safe write.
bool json_write_file(const std::string& path, const Json& value);
std::string json_encode(const Json& value);  // text with the trailing zero byte

}  // namespace kv
