/*
 * Checks the state dump, which writes each live instance of a scene as one line of JSON. The first
 * test dumps a scene directly, the second lets the engine write dumps to files at chosen frames,
 * and the third covers the command line option that asks for them. Instances add their own fields
 * to the standard ones through dump_fields.
 */
#include "platform/engine/dump.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/json_io.h"

namespace kv {
namespace {

// Adds one field of each kind the dump takes, plus names that collide with standard keys.
struct Card : Instance {
    int pool_num = 3;
    double weird = 0;
    void dump_fields(DumpFields& out) const override {
        out.add("pool_num", pool_num);
        out.add("class", "unit");
        out.add("halo", true);
        out.add("weird", weird);
        out.add("type", "f");       // a hand card's kind: the type's own, not the object's
        out.add("x", 12345.0);      // must not replace the standard field
        out.add("frame", "third");  // nor this one
    }
};
// Has no fields of its own, so its line shows the standard keys alone.
struct Plain : Instance {};

// Parses each line by itself, so a line that is not valid JSON fails the test with its text and is
// left out of the result.
std::vector<Json> lines_of(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto j = json_parse(line);
        EXPECT_TRUE(j.has_value()) << line;
        if (j) out.push_back(*j);
    }
    return out;
}

TEST(StateDump, OneLinePerLiveInstanceWithStandardAndOwnFields) {
    Scene s;
    Card* c = s.create<Card>("Instances", 10, 20);
    // JSON has no way to write NaN, so the dump has to replace it.
    c->weird = std::numeric_limits<double>::quiet_NaN();
    Plain* hidden = s.create<Plain>("Units", 1, 2);
    s.deactivate(*hidden);
    Plain* gone = s.create<Plain>("Units", 3, 4);
    gone->destroy();

    const std::vector<Json> lines = lines_of(dump_scene_lines(s));
    ASSERT_EQ(lines.size(), 2u);  // the destroyed one is not there
    const Json& card = lines[0];
    EXPECT_EQ(card["object"], "Card");
    EXPECT_EQ(card["layer"], "Instances");
    EXPECT_EQ(card["x"], 10.0);
    EXPECT_EQ(card["frame"], 0.0);
    // Own fields are all there, those named like a standard key under the prefix.
    EXPECT_EQ(card["type"], "f");
    EXPECT_EQ(card["own_x"], 12345.0);
    EXPECT_EQ(card["own_frame"], "third");
    EXPECT_EQ(card["y"], 20.0);
    EXPECT_EQ(card["pool_num"], 3);
    EXPECT_EQ(card["class"], "unit");
    EXPECT_EQ(card["halo"], true);
    EXPECT_TRUE(card["weird"].is_null());  // NaN keeps the line valid JSON
    EXPECT_EQ(lines[1]["object"], "Plain");
    // `type` is not a standard key, which is why the card's own one kept its name without the
    // prefix.
    EXPECT_FALSE(lines[1].contains("type"));
    EXPECT_EQ(lines[1]["active"], false);  // inactive instances are live too
}

class StateDumpFlag : public test::TempDirTest {};

TEST_F(StateDumpFlag, WrittenAfterTheNamedFramesOnly) {
    EngineOptions o;
    o.headless = true;
    o.frames = 5;
    // The run lasts five frames, so the dump for frame 2 is written and the one for frame 9 is
    // never reached.
    o.dumps = {{2, path("two.jsonl")}, {9, path("never.jsonl")}};
    Engine e(o);
    e.scene().create<Card>("Instances", 0, 0);
    e.run();
    // A missing file reads as empty text and gives no lines, so the size check below reports it.
    const auto lines = lines_of(read_file(path("two.jsonl")).value_or(""));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["object"], "Card");
    EXPECT_FALSE(std::filesystem::exists(path("never.jsonl")));
}

TEST(StateDumpOptions, ParsedLikeScreenshots) {
    OptionsParse p =
        parse_options(std::vector<std::string>{"--dump", "7:a.jsonl", "--dump", "0:b"});
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.options.dumps.size(), 2u);
    EXPECT_EQ(p.options.dumps[0].frame, 7);
    EXPECT_EQ(p.options.dumps[1].path, "b");
    EXPECT_TRUE(p.options.screenshots.empty());
    // In turn: no path part, a frame that is not a number, a negative frame and an empty path.
    for (const char* bad : {"7", "x:a", "-1:a", "3:"}) {
        OptionsParse q = parse_options(std::vector<std::string>{"--dump", bad});
        EXPECT_EQ(q.error, std::string("--dump needs FRAME:PATH (a frame from 0, a file), not '") +
                               bad + "'");
    }
}

}  // namespace
}  // namespace kv
