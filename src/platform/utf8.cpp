/*
 * Converts between UTF-8 bytes and code points, and offers string operations that count in code
 * points. Everything that reads text goes through decode_at, so all operations agree on where a
 * character starts and how bad bytes count. Lookups walk from the start of the string on each
 * call, while substr, find and erase decode the whole text first. Results are encoded afresh, so a
 * bad byte in the input comes out as an encoded U+FFFD.
 */
#include "platform/utf8.h"

namespace kv::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at byte pos; sets len to the bytes used (1 for a bad byte).
char32_t decode_at(std::string_view s, std::size_t pos, std::size_t& len) {
    // The caller must ensure pos < s.size(); the length check further down relies on it too, as
    // its subtraction would otherwise wrap.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    // Set before any early return, so a failed decode still moves callers on by one byte and their
    // loops end.
    len = 1;
    if (b0 < 0x80) return b0;
    std::size_t need;
    char32_t cp;
    char32_t min;
    // Lead bytes C0 and C1 could only start overlong forms, so they are left out. C3 A9 gives (3
    // << 6) | 0x29 = U+00E9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    if (s.size() - pos - 1 < need) return kReplacement;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80, which decodes to 0 but needs at least 0x800, and
    // also surrogates and values above the Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    len = need + 1;
    return cp;
}

}  // namespace

std::size_t length(std::string_view s) {
    std::size_t n = 0, len = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += len, ++n) decode_at(s, pos, len);
    return n;
}

std::size_t byte_offset(std::string_view s, std::size_t i) {
    std::size_t pos = 0, len = 0;
    for (std::size_t n = 0; n < i && pos < s.size(); ++n, pos += len) decode_at(s, pos, len);
    return pos;
}

char32_t at(std::string_view s, std::size_t i) {
    const std::size_t pos = byte_offset(s, i);
    // A NUL character inside the text also yields 0, so the result alone does not prove that i was
    // out of range.
    if (pos >= s.size()) return 0;
    std::size_t len = 0;
    return decode_at(s, pos, len);
}

std::string char_at(std::string_view s, std::size_t i) {
    const std::size_t pos = byte_offset(s, i);
    if (pos >= s.size()) return {};
    std::size_t len = 0;
    return encode(decode_at(s, pos, len));
}

std::string substr(std::string_view s, std::size_t first, std::size_t count) {
    std::u32string cps = decode(s);
    // The view's substr throws when first lies beyond the end; an oversized count, npos included,
    // is simply cut short.
    if (first >= cps.size()) return {};
    return encode(std::u32string_view(cps).substr(first, count));
}

std::size_t find(std::string_view s, std::string_view needle, std::size_t from) {
    const std::u32string hay = decode(s);
    const std::u32string nd = decode(needle);
    // from may equal the size, where an empty needle is still found.
    if (from > hay.size()) return npos;
    const std::size_t r = hay.find(nd, from);
    return r == std::u32string::npos ? npos : r;
}

std::string encode(char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    std::size_t len = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += len) out += decode_at(s, pos, len);
    return out;
}

std::string encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) out += encode(cp);
    return out;
}

std::string erase(std::string_view s, std::size_t first, std::size_t count) {
    std::u32string cps = decode(s);
    // Like substr, erase throws for a start beyond the end, hence the test.
    if (first < cps.size()) cps.erase(first, count);
    return encode(cps);
}

std::size_t count(std::string_view s, std::string_view code) {
    const std::u32string nd = decode(code);
    // An empty code or one of several code points counts as 0.
    if (nd.size() != 1) return 0;
    std::size_t n = 0, len = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += len) n += decode_at(s, pos, len) == nd[0];
    return n;
}

}  // namespace kv::utf8
