/*
 * Treats UTF-8 text as a sequence of codes, one code point each. Positions and sizes count code
 * points, not bytes, so an index from find can go straight to at or erase. Searches and push_back
 * go through is_single_code, while the constructor takes its text unchecked and append compares
 * only the classes.
 */
#include "rules/code_string.h"

#include "platform/log.h"
#include "platform/utf8.h"

namespace kv {

// One well-formed code point: a stray byte would run into the next code of a string.
bool is_single_code(std::string_view code) {
    const std::u32string cps = utf8::decode(code);
    // Empty text gives no code point and "AB" gives two, so both fail; the encoding must also give
    // back the very same bytes.
    return cps.size() == 1 && utf8::encode(cps[0]) == code;
}

bool is_upper_case_code(std::string_view code) {
    const char32_t c = utf8::at(code, 0);
    // Only the first code point is tested. 0xD7 is the multiplication sign, which sits among the
    // Latin-1 capitals.
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
           (c >= 0x391 && c <= 0x3A9) || (c >= 0x400 && c <= 0x42F);
}

CodeString::CodeString(CodeClass cls, std::string_view text) : cls_(cls), text_(text) {}

std::size_t CodeString::size() const {
    return utf8::length(text_);
}

std::string CodeString::at(std::size_t i) const {
    return utf8::char_at(text_, i);
}

std::vector<std::string> CodeString::codes() const {
    std::vector<std::string> out;
    for (char32_t c : utf8::decode(text_)) out.push_back(utf8::encode(c));
    return out;
}

bool CodeString::contains(std::string_view code) const {
    return find(code) != npos;
}

std::size_t CodeString::count(std::string_view code) const {
    return is_single_code(code) ? utf8::count(text_, code) : 0;
}

std::size_t CodeString::find(std::string_view code) const {
    if (!is_single_code(code)) return npos;
    const std::size_t i = utf8::find(text_, code);
    return i == utf8::npos ? npos : i;
}

bool CodeString::push_back(std::string_view code) {
    if (!is_single_code(code)) return false;
    text_ += code;
    return true;
}

void CodeString::append(const CodeString& other) {
    if (other.cls_ != cls_) {
        log_error("code strings: codes of another class were not appended: " + other.text_);
        return;
    }
    text_ += other.text_;
}

void CodeString::erase(std::size_t i) {
    if (i < size()) text_ = utf8::erase(text_, i, 1);
}

bool CodeString::erase_first(std::string_view code) {
    const std::size_t i = find(code);
    if (i == npos) return false;
    erase(i);
    return true;
}

}  // namespace kv
