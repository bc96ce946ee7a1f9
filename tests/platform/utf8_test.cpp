/*
 * Checks that the utf8 functions count and index by code point rather than by byte, and pins what
 * they return at the edges: past the end, for empty arguments and for malformed bytes. Several
 * tests share kMixed, eight code points in fourteen bytes, so an index confused with a byte offset
 * gives a different answer. The last tests check that decode, length and at agree on broken input
 * and stay inside the view.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A code string mixing ASCII, Cyrillic, Greek and the two odd codes of the game.
const std::string kMixed = "aП\u0298b\u2116Ω3З";  // a П ʘ b № Ω 3 З

TEST(Utf8, LengthCountsCodePoints) {
    EXPECT_EQ(utf8::length(""), 0u);
    EXPECT_EQ(utf8::length("abc"), 3u);
    EXPECT_EQ(utf8::length("Привет"), 6u);
    EXPECT_EQ(utf8::length("Ωμέγα"), 5u);
    EXPECT_EQ(utf8::length("\u0298\u2116"), 2u);
    EXPECT_EQ(utf8::length(kMixed), 8u);
    EXPECT_EQ(utf8::length("\xF0\x9F\x98\x80x"), 2u);  // four-byte sequence
}

TEST(Utf8, AtAndCharAtIndexByCodePoint) {
    const char32_t expect[] = {U'a', U'П', U'ʘ', U'b', U'№', U'Ω', U'3', U'З'};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(utf8::at(kMixed, i), expect[i]) << i;
        EXPECT_EQ(utf8::char_at(kMixed, i), utf8::encode(expect[i])) << i;
    }
    // An index past the last code point, npos included, yields 0 from at; char_at gives an empty
    // string there.
    EXPECT_EQ(utf8::at(kMixed, 8), 0u);
    EXPECT_EQ(utf8::at(kMixed, utf8::npos), 0u);
    EXPECT_EQ(utf8::char_at(kMixed, 8), "");
    EXPECT_EQ(utf8::at("Привет", 5), U'т');
    EXPECT_EQ(utf8::char_at("Ωμέγα", 2), "έ");
}

TEST(Utf8, Substr) {
    EXPECT_EQ(utf8::substr("Привет", 1, 3), "рив");
    EXPECT_EQ(utf8::substr("Привет", 4), "ет");
    // A count beyond the end is clipped, and a start at or past the end gives an empty string.
    EXPECT_EQ(utf8::substr("Привет", 4, 100), "ет");
    EXPECT_EQ(utf8::substr("Привет", 6), "");
    EXPECT_EQ(utf8::substr("Привет", 99, 2), "");
    EXPECT_EQ(utf8::substr(kMixed, 2, 3), "\u0298b\u2116");
    EXPECT_EQ(utf8::substr("Ωμέγα", 0, 0), "");
}

TEST(Utf8, FindReturnsCodePointIndex) {
    EXPECT_EQ(utf8::find(kMixed, "b"), 3u);
    EXPECT_EQ(utf8::find(kMixed, "\u2116"), 4u);
    EXPECT_EQ(utf8::find(kMixed, "З"), 7u);
    EXPECT_EQ(utf8::find(kMixed, "3"), 6u);
    EXPECT_EQ(utf8::find("Ωμέγα", "γα"), 3u);
    // The start index skips the match at 0, yet the result still counts from the beginning of the
    // text: 3, not 2.
    EXPECT_EQ(utf8::find("ПриПри", "При", 1), 3u);
    EXPECT_EQ(utf8::find("Привет", "x"), utf8::npos);
    EXPECT_EQ(utf8::find("Привет", "П", 7), utf8::npos);
    // An empty needle matches right at the start index.
    EXPECT_EQ(utf8::find("abc", "", 1), 1u);
    // Look-alikes are different codes: Latin Y is not Cyrillic У, digit 3 is not З.
    EXPECT_EQ(utf8::find("УЗ", "Y"), utf8::npos);
    EXPECT_EQ(utf8::find("УЗ", "3"), utf8::npos);
}

TEST(Utf8, EraseRemovesCodePoints) {
    EXPECT_EQ(utf8::erase("Привет", 0), "ривет");
    EXPECT_EQ(utf8::erase("Привет", 5), "Приве");
    EXPECT_EQ(utf8::erase("Привет", 2, 2), "Прет");
    EXPECT_EQ(utf8::erase("Привет", 6), "Привет");
    EXPECT_EQ(utf8::erase(kMixed, 2, utf8::npos), "aП");
    // Without a count, erase drops a single code point, while substr without one runs to the end.
    EXPECT_EQ(utf8::erase("\u0298\u2116\u0298", 1), "\u0298\u0298");
}

TEST(Utf8, CountOneCode) {
    EXPECT_EQ(utf8::count("ʘaʘ№ʘ", "ʘ"), 3u);
    EXPECT_EQ(utf8::count("ʘaʘ№ʘ", "№"), 1u);
    EXPECT_EQ(utf8::count("Ωμέγα", "α"), 1u);
    EXPECT_EQ(utf8::count("Привет", "x"), 0u);
    // An empty needle counts as zero here, though find accepts one.
    EXPECT_EQ(utf8::count("aaa", ""), 0u);
    EXPECT_EQ(utf8::count("aaa", "aa"), 0u);  // not a single code
    EXPECT_EQ(utf8::count("ннN", "н"), 2u);
}

TEST(Utf8, DecodeEncodeRoundTrip) {
    for (const std::string& s : {std::string("Привет"), std::string("Ωμέγα"), kMixed,
                                 std::string("\xF0\x9F\x98\x80"), std::string("ÿé")}) {
        // Holds for well-formed text only, since a bad byte decodes to U+FFFD and would encode as
        // three bytes.
        EXPECT_EQ(utf8::encode(utf8::decode(s)), s);
    }
    EXPECT_EQ(utf8::encode(U'\u0298'), "\xCA\x98");
    EXPECT_EQ(utf8::encode(U'\u2116'), "\xE2\x84\x96");
    EXPECT_EQ(utf8::encode(char32_t{0x10FFFF}), "\xF4\x8F\xBF\xBF");
    // What cannot be encoded comes out as U+FFFD.
    EXPECT_EQ(utf8::encode(char32_t{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8::encode(char32_t{0x110000}), "\xEF\xBF\xBD");
}

TEST(Utf8, ByteOffset) {
    EXPECT_EQ(utf8::byte_offset(kMixed, 0), 0u);
    EXPECT_EQ(utf8::byte_offset(kMixed, 1), 1u);
    EXPECT_EQ(utf8::byte_offset(kMixed, 2), 3u);
    EXPECT_EQ(utf8::byte_offset(kMixed, 3), 5u);
    // The first five code points take 1 + 2 + 2 + 1 + 3 = 9 bytes; indices past the end clamp to
    // the size.
    EXPECT_EQ(utf8::byte_offset(kMixed, 5), 9u);
    EXPECT_EQ(utf8::byte_offset(kMixed, 8), kMixed.size());
    EXPECT_EQ(utf8::byte_offset(kMixed, 100), kMixed.size());
}

// Each bad byte is one U+FFFD; good code points around it survive.
struct BadCase {
    const char* name;
    std::string bytes;
    std::u32string decoded;
};

TEST(Utf8, InvalidBytesDecodeAsReplacementOnePerByte) {
    const char32_t R = 0xFFFD;
    // Literals are split before a or b because a hex escape would take those letters as further
    // digits.
    const BadCase cases[] = {
        {"lone continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"truncated two-byte at end", "a\xD0", {U'a', R}},
        {"truncated three-byte at end", "\xE2\x84", {R, R}},
        {"truncated four-byte at end", "\xF0\x9F\x98", {R, R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead F5",
         "\xF5"
         "a",
         {R, U'a'}},
        {"lead then ASCII",
         "\xD0"
         "a",
         {R, U'a'}},
        {"0xFF", "\xFF\xFE", {R, R}},
        {"good after bad", "\x80П", {R, U'П'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::decode(c.bytes), c.decoded);
        // The same sequence must come out of length and at as out of decode, so an index means the
        // same in all three even on broken bytes.
        EXPECT_EQ(utf8::length(c.bytes), c.decoded.size());
        for (std::size_t i = 0; i < c.decoded.size(); ++i)
            EXPECT_EQ(utf8::at(c.bytes, i), c.decoded[i]);
        EXPECT_EQ(utf8::at(c.bytes, c.decoded.size()), 0u);
    }
}

TEST(Utf8, NeverReadsPastTheView) {
    // The view ends inside a multi-byte sequence; the bytes after it must not be used.
    const std::string whole = "xП";
    // Two bytes cover x and the lead byte of П, whose second byte lies just behind the view; the
    // lone lead decodes as U+FFFD, hence length 2.
    const std::string_view cut(whole.data(), 2);
    EXPECT_EQ(utf8::length(cut), 2u);
    EXPECT_EQ(utf8::at(cut, 1), char32_t{0xFFFD});
    EXPECT_EQ(utf8::char_at(cut, 2), "");
}

}  // namespace
}  // namespace kv
