/*
 * Runs json_parse on good and broken text, and passes values through json_encode, json_write_file
 * and json_read_file. The rule behind most of it is the end marker: encoded text ends in one zero
 * byte, while the parser takes text with or without it. Bad input comes back as an empty optional,
 * and two tests also look for a trace of the trouble in the recent log text.
 */
#include "platform/json_io.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "temp_dir.h"

namespace kv {
namespace {

using JsonTest = test::TempDirTest;

// Appends the byte by hand, because a zero inside a plain literal would end the string when it is
// converted to std::string.
std::string with_zero(std::string s) {
    s.push_back('\0');
    return s;
}

TEST_F(JsonTest, ParsesWithAndWithoutTheEndMarker) {
    const std::string text = R"({"hero_active":3,"campaign":[{"id":1}],"psb":"ʘ№"})";
    // Whitespace may stand before the marker or at the end of unmarked text. In the last input the
    // second zero byte lies beyond the marker and does no harm.
    for (const std::string& input :
         {text, with_zero(text), text + "\n", with_zero(text + " "), with_zero(with_zero(text))}) {
        const auto j = json_parse(input);
        ASSERT_TRUE(j.has_value()) << input;
        EXPECT_EQ((*j)["hero_active"], 3);
        EXPECT_EQ((*j)["psb"], "ʘ№");
    }
}

// The text is a std::string so that a case can carry zero bytes.
struct BadCase {
    const char* name;
    std::string text;
};

TEST_F(JsonTest, RejectsBrokenText) {
    // The length 9 keeps the text after the embedded zero byte. C0 AF is an overlong sequence,
    // which UTF-8 forbids, and the 100000 open brackets would exhaust the stack of a parser that
    // recurses without a limit.
    const BadCase cases[] = {
        {"empty", ""},
        {"only the marker", std::string(1, '\0')},
        {"only spaces", "  \n"},
        {"garbage after value", R"({"a":1}x)"},
        {"garbage before marker", with_zero(R"({"a":1} junk)")},
        {"second value", R"({"a":1}{"b":2})"},
        {"truncated", R"({"a":[1,2)"},
        {"marker inside value", std::string("{\"a\":\0 1}", 9)},
        {"invalid utf-8 in string", "{\"a\":\"\xC0\xAF\"}"},
        {"very deep nesting", std::string(100000, '[') + std::string(100000, ']')},
        {"comment", "{\"a\":1 /* c */}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(json_parse(c.text).has_value());
    }
}

TEST_F(JsonTest, BytesAfterTheMarkerAreIgnoredWithALogLine) {
    // Readers take the text up to the first zero byte.
    const auto j = json_parse(with_zero(R"({"a":1})") + "leftover");
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ((*j)["a"], 1);
    EXPECT_NE(log_take_recent().find("[WARN]"), std::string::npos);
}

TEST_F(JsonTest, WriteAppendsOneZeroByteAndReadsBack) {
    Json v = {{"name", "Привет"}, {"list", {1, 2.5, "З"}}, {"flag", 0}, {"rec", {{"x", -4}}}};
    const std::string p = path("savegameG.sav");
    ASSERT_TRUE(json_write_file(p, v));
    const auto bytes = read_file(p);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_FALSE(bytes->empty());
    EXPECT_EQ(bytes->back(), '\0');
    EXPECT_EQ(bytes->find('\0'), bytes->size() - 1);  // exactly one, at the end
    EXPECT_EQ(bytes->find('\n'), std::string::npos);  // compact
    // The file holds exactly what json_encode returns, so the marker comes from the encoder and
    // not from the file writer.
    EXPECT_EQ(*bytes, json_encode(v));
    EXPECT_EQ(json_read_file(p), v);
}

TEST_F(JsonTest, ReadFileFailures) {
    EXPECT_FALSE(json_read_file(path("missing.sav")).has_value());
    ASSERT_TRUE(write_file_atomic(path("empty.sav"), ""));
    // A file that exists but is empty fails just like a missing one.
    EXPECT_FALSE(json_read_file(path("empty.sav")).has_value());
    ASSERT_TRUE(write_file_atomic(path("bad.sav"), with_zero("{\"a\":")));
    EXPECT_FALSE(json_read_file(path("bad.sav")).has_value());
    EXPECT_NE(log_take_recent().find("bad.sav"), std::string::npos);
}

TEST_F(JsonTest, EncodingBrokenTextDoesNotThrow) {
    // A string built from a corrupt file must not take the save down with it.
    Json v = {{"s", std::string("a\xFF"
                                "b")}};
    std::string out;
    ASSERT_NO_THROW(out = json_encode(v));
    // Whatever becomes of the FF byte, which no valid UTF-8 contains, the output must parse again.
    EXPECT_TRUE(json_parse(out).has_value());
}

}  // namespace
}  // namespace kv
