#include "platform/json_io.h"

#include "platform/files.h"
#include "platform/log.h"

namespace kv {
namespace {

// Nesting deeper than any save we write is refused before parsing, so a hostile file cannot
// exhaust the stack.
constexpr int kMaxDepth = 256;

bool depth_ok(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> json_parse(std::string_view text) {
    // Saves end with a zero byte: the JSON text is everything before the first one.
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos) {
        const std::string_view tail = text.substr(zero);
        if (tail.find_first_not_of(std::string_view("\0 \t\r\n", 5)) != std::string_view::npos)
            log_warn("json: ignoring bytes after the end marker");
        text = text.substr(0, zero);
    }
    if (!depth_ok(text)) return std::nullopt;
    try {
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Json> json_read_file(const std::string& path) {
    const auto text = read_file(path);
    if (!text) return std::nullopt;
    auto j = json_parse(*text);
    if (!j) log_warn("not valid JSON: " + path);
    return j;
}

std::string json_encode(const Json& value) {
    // Strings with broken UTF-8 are written with U+FFFD instead of throwing.
    std::string out = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\0';
    return out;
}

bool json_write_file(const std::string& path, const Json& value) {
    std::string bytes;
    try {
        bytes = json_encode(value);
    } catch (const std::exception& e) {
        log_error(std::string("cannot encode ") + path + ": " + e.what());
        return false;
    }
    return write_file_atomic(path, bytes);
}

}  // namespace kv
