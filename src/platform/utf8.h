#pragma once
// Text indexed by code point: every code string of the game is indexed so.
// Invalid bytes decode as U+FFFD, one code point per bad byte; nothing reads past the end.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::utf8 {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::size_t length(std::string_view s);                    // code points
char32_t at(std::string_view s, std::size_t i);            // 0 when i is out of range
std::string char_at(std::string_view s, std::size_t i);    // the code point as UTF-8, "" out of range
std::string substr(std::string_view s, std::size_t first, std::size_t count = npos);
std::size_t find(std::string_view s, std::string_view needle, std::size_t from = 0);  // code-point index or npos
std::string encode(char32_t cp);
std::u32string decode(std::string_view s);
std::string encode(std::u32string_view s);
std::size_t byte_offset(std::string_view s, std::size_t i);  // byte offset of code point i (size() past end)
std::string erase(std::string_view s, std::size_t first, std::size_t count = 1);
std::size_t count(std::string_view s, std::string_view code);  // occurrences of one code point

}  // namespace kv::utf8
