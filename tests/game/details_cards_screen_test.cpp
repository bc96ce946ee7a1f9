// The details cards on screen under Xvfb: the unit card of a hovered convoy member, of an
// enemy and of a hand card, a spell card, a tile card, the mission cards of a convoy, a
// defence and a capture mission, and the all-details overlay held open with the middle
// button. The test runs itself again under xvfb-run; the inner run draws, the outer one reads
// the pictures (KORVANE_KEEP_SHOTS keeps them).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "battle/units/o_unit.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "campaign/campaign_install.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "xvfb_server.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Null in the outer run, which is how the inner tests know to skip themselves. In the inner run
// the value is also the directory that the pictures and notes are written to.
const char* child_dir() {
    return std::getenv("KORVANE_CARDS_CHILD");
}

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 4, .campaign = true, .draw_before_shots = 2}) {}
    // The frames after the move let the pointer's new place take effect before a caller takes a
    // picture or reads a card's position.
    void move(double x, double y) {
        script("0 move " + std::to_string(x) + " " + std::to_string(y));
        frames(25);
    }
    // Takes the first unit of the player that stands on a cell, so callers may use its cell
    // without a check of their own. Null when there is none, which they assert against.
    BattleUnit* unit_of(int player) {
        for (BattleUnit* u : game()->all_units())
            if (u->player == player && u->cell) return u;
        return nullptr;
    }
    void over(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        move(p.x, p.y);
    }
    // The walk over the scene has no early exit, so the test on card keeps the first match and
    // stops pick from being asked again. Null when nothing matches.
    template <class F>
    o_box_dummy* hand_card(F&& pick) {
        o_box_dummy* card = nullptr;
        engine->scene().each<o_box_dummy>([&](o_box_dummy& d) {
            if (!card && pick(d)) card = &d;
        });
        return card;
    }
    // Writes the rectangle a card covers for the outer test.
    void note(std::ofstream& out, const std::string& shot, double l, double t, double r, double b) {
        // The casts matter to the reader, which extracts whole numbers: a coordinate written as
        // 12.5 would be read as 12 and the leftover ".5" would break the next read.
        out << shot << " " << static_cast<int>(l) << " " << static_cast<int>(t) << " "
            << static_cast<int>(r) << " " << static_cast<int>(b) << "\n";
    }
};

o_game* start(Screen& s, const std::string& type, std::string& error) {
    s.frames(10);
    s.main->game_unpause();
    MissionArgs m;
    m.map = "RNDM53211";
    m.mission_type = type;
    m.enemies = "rrrooookkkkuuuu";
    // Type "H" starts with no convoy, while "C" and "D" both get 2.
    m.convoy = type == "H" ? 0 : 2;
    m.chests = 2;
    RunState run;
    run.start_unitpool = "ffae";
    run.spells_available = "sUR";
    return start_battle_on_screen(s.engine->scene(), m, run, &error);
}

// Brings the battle to phase 0. It may pass through phase 5 first, which waits for the enter key;
// if phase 0 comes directly, the key is not sent. False means one of the two waits ran out.
bool to_turn(Screen& s) {
    if (!s.run_until(3000, [&] { return s.phase() == 5 || s.phase() == 0; })) return false;
    if (s.phase() == 5) {
        s.frames(30);
        s.script("0 key enter");
    }
    if (!s.run_until(4000, [&] { return s.phase() == 0; })) return false;
    s.frames(90);
    return true;
}

TEST(DetailsCardsChild, Convoy) {
    if (!child_dir()) GTEST_SKIP() << "run by DetailsCardsScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    ASSERT_NE(start(s, "C", error), nullptr) << error;
    ASSERT_TRUE(to_turn(s));
    std::ofstream notes(dir / "convoy.txt");
    Scene& sc = s.engine->scene();
    const double W = s.main->cur_width, H = s.main->cur_height;

    s.move(W / 2, 8);  // nothing under the pointer: the mission card
    ASSERT_TRUE(s.shot(dir / "mission_convoy.png"));
    const auto* mc = sc.first<o_gui_mission_details>();
    ASSERT_TRUE(mc && mc->visible);
    // The mission card hangs from its top right corner: x is the right edge and y the top. With x
    // 1900, y 20, width 300 and height 400 the note is 1600 20 1900 420.
    s.note(notes, "mission_convoy.png", mc->x - mc->card_width, mc->y, mc->x,
           mc->y + mc->card_height);

    BattleUnit* convoy = s.unit_of(3);
    ASSERT_NE(convoy, nullptr);
    s.over(*convoy->cell);
    ASSERT_TRUE(s.shot(dir / "unit_board.png"));
    // Found once and kept for the later pictures. Each note reads x and y through this pointer
    // again, so it follows the card when it moves.
    const auto* uc = sc.first<o_gui_unit_details>();
    ASSERT_TRUE(uc && uc->visible);
    // Unlike the mission and tile cards, this one is placed by its bottom right corner, so the
    // height is taken off y.
    s.note(notes, "unit_board.png", uc->x - uc->card_width, uc->y - uc->card_height, uc->x, uc->y);
    const auto* tc = sc.first<o_gui_cell_details>();
    ASSERT_TRUE(tc && tc->visible);
    s.note(notes, "unit_board.png", tc->x - tc->card_width, tc->y, tc->x, tc->y + tc->card_height);

    BattleUnit* enemy = s.unit_of(2);
    ASSERT_NE(enemy, nullptr);
    s.over(*enemy->cell);
    ASSERT_TRUE(s.shot(dir / "unit_enemy.png"));
    s.note(notes, "unit_enemy.png", uc->x - uc->card_width, uc->y - uc->card_height, uc->x, uc->y);

    // The attack area over the zone diagram explains the attack rules with its picture: a
    // click pins the enemy's cell, so the card stays while the pointer goes to it.
    {
        const ScreenPt p = board_to_screen(enemy->cell->x, enemy->cell->y);
        s.script("0 click " + std::to_string(p.x) + " " + std::to_string(p.y));
        s.frames(10);
        const double g = s.main->gui_scale;
        // A point 40 units, scaled with the interface, in from the left and bottom edges of the
        // unit card. The check of mouse_over_a proves it was hit before the picture is taken.
        const double ax = uc->x - uc->card_width + 40 * g, ay = uc->y - 40 * g;
        s.move(ax, ay);
        ASSERT_EQ(uc->mouse_over_a, 1);
        ASSERT_TRUE(s.shot(dir / "attack_hint.png"));
        // A square of 300 pixels ending 30 above the pointer, not scaled by g. For ax 1500 and ay
        // 1000 it is 1500 670 1800 970.
        s.note(notes, "attack_hint.png", ax, ay - 330, ax + 300, ay - 30);
        s.over(*enemy->cell);
    }

    // The overlay, held open with the middle button over the enemy.
    s.script("0 press middle\n60 release middle");
    // The release is set for 60, so after 40 frames the button is still down and the overlay can
    // be pictured. The 30 frames after the note carry the run past the release before the pointer
    // moves on to the hand.
    s.frames(40);
    ASSERT_TRUE(app().show_all_details);
    ASSERT_TRUE(s.shot(dir / "all_details.png"));
    s.note(notes, "all_details.png", W / 2 - 200, H / 2 - 200, W / 2 + 200, H / 2 + 200);
    s.frames(30);

    o_box_dummy* unit_card =
        s.hand_card([](o_box_dummy& d) { return d.card_class == 0 && d.unit; });
    ASSERT_NE(unit_card, nullptr);
    s.move(unit_card->x, unit_card->y);
    ASSERT_TRUE(s.shot(dir / "unit_hand.png"));
    s.note(notes, "unit_hand.png", uc->x - uc->card_width, uc->y - uc->card_height, uc->x, uc->y);

    o_box_dummy* spell = s.hand_card([](o_box_dummy& d) { return d.card_class == 2 && d.spell; });
    ASSERT_NE(spell, nullptr);
    s.move(spell->x, spell->y);
    ASSERT_TRUE(s.shot(dir / "spell.png"));
    const auto* spc = sc.first<o_gui_spell_details>();
    ASSERT_TRUE(spc && spc->visible);
    s.note(notes, "spell.png", spc->x - spc->card_width, spc->y - spc->card_height, spc->x, spc->y);

    const o_cell* tower = s.game()->st.board.road_stop;
    ASSERT_NE(tower, nullptr);
    s.over(*tower);
    ASSERT_TRUE(s.shot(dir / "tile.png"));
    ASSERT_TRUE(tc->visible);
    s.note(notes, "tile.png", tc->x - tc->card_width, tc->y, tc->x, tc->y + tc->card_height);
}

// A failed ASSERT leaves only this helper, not the calling test, so callers should do nothing
// after it that relies on its success.
void mission_only(const std::string& type, const std::string& name) {
    const fs::path dir = child_dir();
    Screen s(dir, 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    ASSERT_NE(start(s, type, error), nullptr) << error;
    ASSERT_TRUE(to_turn(s));
    s.move(s.main->cur_width / 2, 8);
    ASSERT_TRUE(s.shot(dir / (name + ".png")));
    const auto* mc = s.engine->scene().first<o_gui_mission_details>();
    ASSERT_TRUE(mc && mc->visible);
    std::ofstream notes(dir / (name + ".txt"));
    s.note(notes, name + ".png", mc->x - mc->card_width, mc->y, mc->x, mc->y + mc->card_height);
    // Must stay the last line of the file: expect_cards stops reading at the word "turn".
    notes << "turn " << mc->turn_txt << "\n";
}

TEST(DetailsCardsChild, Defence) {
    if (!child_dir()) GTEST_SKIP() << "run by DetailsCardsScreen";
    mission_only("D", "mission_defence");
}

TEST(DetailsCardsChild, Capture) {
    if (!child_dir()) GTEST_SKIP() << "run by DetailsCardsScreen";
    mission_only("H", "mission_capture");
}

// ---- the outer test

using test::Picture;

// Colour changes along the rows of a rectangle: a card with a picture and texts has many,
// an empty panel or a blank picture none.
int variety(const Picture& pic, int l, int t, int r, int b) {
    // Samples every third pixel of every sixth row and compares it with the sample before it. From
    // 10,10,10 to 30,25,20 the sum is 45 and counts; to 20,20,20 it is 30 and does not. Slow
    // gradients therefore add nothing, and last starts afresh on each row.
    int n = 0;
    for (int y = t; y < b; y += 6) {
        Picture::Rgb last = pic.at_edge(l, y);
        for (int x = l; x < r; x += 3) {
            const Picture::Rgb c = pic.at_edge(x, y);
            if (std::abs(c.r - last.r) + std::abs(c.g - last.g) + std::abs(c.b - last.b) > 40) ++n;
            last = c;
        }
    }
    return n;
}

class DetailsCardsScreen : public test::ScreenChildTest {
  protected:
    // The first two strings repeat the variable read by child_dir and the suite name of the inner
    // tests, so a rename has to be made in both places.
    DetailsCardsScreen()
        : ScreenChildTest({"KORVANE_CARDS_CHILD", "DetailsCardsChild", "korvane_cards_screen_", 400,
                           true, true}) {}
    // Every noted rectangle of the pictures is busy with drawing.
    void expect_cards(const std::string& notes) {
        std::ifstream in(dir_ / notes);
        std::string shot;
        int l, t, r, b, n = 0;
        while (in >> shot) {
            if (shot == "turn") break;
            in >> l >> t >> r >> b;
            Picture pic(dir_ / shot);
            ASSERT_TRUE(pic.ok()) << shot;
            EXPECT_GT(variety(pic, l, t, r, b), 40) << shot << " " << l << "," << t;
            ++n;
        }
        // A missing or empty notes file never enters the loop, and without this check it would
        // pass unnoticed.
        EXPECT_GT(n, 0) << notes;
    }
};

TEST_F(DetailsCardsScreen, UnitSpellTileCardsAndTheOverlay) {
    ASSERT_EQ(child("Convoy"), 0) << out("Convoy");
    expect_cards("convoy.txt");
}

TEST_F(DetailsCardsScreen, MissionCardsOfADefenceAndACapture) {
    ASSERT_EQ(child("Defence"), 0) << out("Defence");
    ASSERT_EQ(child("Capture"), 0) << out("Capture");
    expect_cards("mission_defence.txt");
    expect_cards("mission_capture.txt");
    std::ifstream d(dir_ / "mission_defence.txt");
    const std::string text(std::istreambuf_iterator<char>(d), {});
    // The rectangle line holds no slash, so only the turn text can match, for example "1/7".
    EXPECT_NE(text.find("/7"), std::string::npos) << text;
    std::ifstream c(dir_ / "mission_capture.txt");
    const std::string ctext(std::istreambuf_iterator<char>(c), {});
    EXPECT_NE(ctext.find("/4"), std::string::npos) << ctext;
}

}  // namespace
}  // namespace kv
