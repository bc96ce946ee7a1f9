// The feature icons of the details cards in a running battle: hovering shows the short hint,
// a release on the icon toggles the full hint, moving off forgets it; open tutorial pages and
// the all-details overlay silence them; the spell card's icons never react; the unit card's
// icons follow their card.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/units/o_unit.h"
#include "battle_ui/cards/details_card.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/fixtures/screen_run.h"
#include "platform/engine/backend.h"
#include "platform/engine/dump.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/input.h"
#include "platform/json_io.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/richtext.h"
#include "platform/video/video_test_util.h"
#include "shell/text/fonts_choice.h"

namespace kv {
namespace {

// Stands in for a details card: an anchor and a visibility the icons copy.
class StandInCard : public Instance {
  public:
    void on_draw() override {}
};

constexpr double kIconX = 400, kIconY = 300, kOffX = 600;

class FeatureIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        r.windowed(1280, 720);
        ASSERT_NE(r.start(), nullptr) << r.error;
        r.frames(2);
        // The battle's own cards remove icons they did not make: these tests place theirs
        // by hand, once the window's settling layout (which makes the cards again) is done.
        r.frames(12);
        r.scene().destroy_all<o_gui_details_card>();
        r.frames(1);
        r.game->show_tutor_splash = 0;
        app().show_all_details = false;
    }
    void TearDown() override { app().show_all_details = false; }

    template <class T>
    T& make(const Icon& icon, double x = kIconX, double y = kIconY) {
        T* i = r.scene().create<T>("Instances", x, y);
        i->set_type(icon);
        return *i;
    }

    // One frame with the pointer at a screen point, the left button going down or up in it.
    enum class Button { none, down, up };
    void frame_at(double gx, double gy, Button b = Button::none) {
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const int hook = e.add_frame_hook(
            [&e, b, wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h] {
                e.input().on_pointer_move(wx, wy);
                if (b == Button::down) e.input().on_button_down(MouseButton::left);
                if (b == Button::up) e.input().on_button_up(MouseButton::left);
            });
        r.frames(1);
        e.remove_frame_hook(hook);
    }
    void click_at(double gx, double gy) {
        frame_at(gx, gy, Button::down);
        frame_at(gx, gy, Button::up);
    }

    test::ScreenRun r;
};

TEST_F(FeatureIcons, HoverShowsTheShortHintAndEachReleaseTogglesTheFullOneUntilThePointerLeaves) {
    auto& icon = make<o_gui_feature_icon_c>(icon_armor());
    EXPECT_EQ(icon.sprite_index, "s_feat_armor");
    frame_at(kOffX, kIconY);
    EXPECT_EQ(icon.mouse_over, 0);
    EXPECT_EQ(icon.hint_shown(), 0);
    EXPECT_FALSE(feature_icon_under_pointer(r.scene()));

    frame_at(kIconX + 20, kIconY - 20);  // inside the picture, off its centre
    EXPECT_EQ(icon.mouse_over, 1);
    EXPECT_EQ(icon.show_full, 0);
    EXPECT_EQ(icon.hint_shown(), 1);
    EXPECT_TRUE(feature_icon_under_pointer(r.scene()));

    frame_at(kIconX, kIconY, Button::down);
    EXPECT_EQ(icon.show_full, 0);  // the press alone does not toggle: the release does
    frame_at(kIconX, kIconY, Button::up);
    EXPECT_EQ(icon.show_full, 1);
    EXPECT_EQ(icon.hint_shown(), 2);
    frame_at(kIconX, kIconY);
    EXPECT_EQ(icon.show_full, 1);  // stays while the pointer rests
    click_at(kIconX, kIconY);
    EXPECT_EQ(icon.show_full, 0);
    EXPECT_EQ(icon.hint_shown(), 1);

    // Moving off forgets the full hint: coming back shows the short one.
    click_at(kIconX, kIconY);
    ASSERT_EQ(icon.show_full, 1);
    frame_at(kIconX + 40, kIconY);  // just past the picture's right edge
    EXPECT_EQ(icon.mouse_over, 0);
    EXPECT_EQ(icon.show_full, 0);
    frame_at(kIconX, kIconY);
    EXPECT_EQ(icon.show_full, 0);
    EXPECT_EQ(icon.hint_shown(), 1);

    // A release that happens off the icon changes nothing.
    frame_at(kOffX, kIconY, Button::down);
    frame_at(kOffX, kIconY, Button::up);
    EXPECT_EQ(icon.show_full, 0);
}

struct SilenceCase {
    const char* what;
    Icon icon;
    bool spell_icon;
    int tutor_page, all_details;
    int mouse_over, show_full_after_click, hint;
};

TEST_F(FeatureIcons, WhatAClickShowsAndWhatSilencesTheIcons) {
    Icon no_text = icon_armor();
    no_text.hint = "";
    no_text.hint_full = "";
    const SilenceCase cases[] = {
        {"full hint offered", icon_armor(), false, 0, 0, 1, 1, 2},
        {"no full hint: the click shows nothing new", icon_non_pushable(), false, 0, 0, 1, 1, 1},
        {"speed boost: no full hint either", icon_boost_spd2(), false, 0, 0, 1, 1, 1},
        {"empty texts: still toggles, draws nothing", no_text, false, 0, 0, 1, 1, 1},
        {"tutorial page open", icon_armor(), false, 1, 0, 0, 0, 0},
        {"all-details overlay on", icon_armor(), false, 0, 1, 1, 1, 0},
        {"spell card's icon", icon_armor(), true, 0, 0, 0, 0, 0},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        o_gui_feature_icon* icon =
            c.spell_icon ? static_cast<o_gui_feature_icon*>(&make<o_gui_feature_icon_s>(c.icon))
                         : &make<o_gui_feature_icon_c>(c.icon);
        r.game->show_tutor_splash = c.tutor_page;
        frame_at(kIconX, kIconY);
        EXPECT_EQ(icon->mouse_over, c.mouse_over);
        click_at(kIconX, kIconY);
        EXPECT_EQ(icon->show_full, c.show_full_after_click);
        // The application object works the overlay out every frame; the hint is drawn after.
        app().show_all_details = c.all_details != 0;
        EXPECT_EQ(icon->hint_shown(), c.hint);
        if (c.spell_icon) {
            EXPECT_FALSE(icon->visible);
        }
        r.game->show_tutor_splash = 0;
        app().show_all_details = false;
        icon->destroy();
        frame_at(kOffX, kIconY);
    }
}

TEST_F(FeatureIcons, UnitCardIconsFollowTheirCardAndTileCardIconsOnlyItsVisibility) {
    auto* card = r.scene().create<StandInCard>("Instances", 500, 200);
    auto& u = make<o_gui_feature_icon_u>(icon_magic_armor(), 0, 0);
    u.card = card->id();
    u.x_offset = 30;
    u.y_offset = -10;
    auto& c = make<o_gui_feature_icon_c>(icon_road(), 100, 100);
    c.card = card->id();
    frame_at(kOffX, 600);
    EXPECT_DOUBLE_EQ(u.x, 530);
    EXPECT_DOUBLE_EQ(u.y, 190);
    EXPECT_DOUBLE_EQ(c.x, 100);
    EXPECT_DOUBLE_EQ(c.y, 100);

    // The pointer is tested before the icon moves with its card, so it sees the move a
    // frame later.
    card->x = 700;
    frame_at(730, 190);
    EXPECT_DOUBLE_EQ(u.x, 730);
    EXPECT_EQ(u.mouse_over, 0);
    frame_at(730, 190);
    EXPECT_EQ(u.mouse_over, 1);

    // A hidden card hides its icons, and a hidden icon takes no pointer.
    card->visible = false;
    frame_at(730, 190);
    EXPECT_FALSE(u.visible);
    EXPECT_FALSE(c.visible);
    frame_at(730, 190);
    EXPECT_EQ(u.mouse_over, 0);
    card->visible = true;
    frame_at(730, 190);
    EXPECT_TRUE(u.visible);
    EXPECT_TRUE(c.visible);

    // Once the card is gone the icon stays where it was.
    card->destroy();
    frame_at(kOffX, 600);
    EXPECT_DOUBLE_EQ(u.x, 730);
}

// The icons of a real card in the state dump: a click on an enemy pins its unit card, the
// pointer on one of the card's icons makes that icon the hovered one; the dump, read back as a
// test from outside would, names what each icon shows and where.
TEST(FeatureIconDump, TheIconsOfAHoveredUnitsCardAsTheDumpGivesThem) {
    sprite_art_register();
    test::ScreenRun r;
    r.windowed(1920, 1080);
    ASSERT_NE(r.start(), nullptr) << r.error;
    app().easy_mode = 0;
    Engine& e = *r.engine;
    const auto frame_at = [&](double gx, double gy, int button) {
        const ViewState& vs = view_state();
        const int hook = e.add_frame_hook(
            [&e, button, wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h] {
                e.input().on_pointer_move(wx, wy);
                if (button == 1) e.input().on_button_down(MouseButton::left);
            });
        r.frames(1);
        e.remove_frame_hook(hook);
        if (button == 1) {
            e.input().on_button_up(MouseButton::left);
            r.frames(1);
        }
    };
    for (int i = 0; i < 20000 && r.game->st.game_phase != 0; ++i) {
        if (r.game->st.game_phase == 5) r.game->end_turn_pressed();
        r.frames(1);
    }
    ASSERT_EQ(r.game->st.game_phase, 0);
    r.frames(2);
    for (int i = 0; i < 5000 && r.game->wait_for_anim != 0; ++i) r.frames(1);
    r.frames(1);

    // An enemy whose card carries icons.
    const BattleUnit* enemy = nullptr;
    for (const BattleUnit* u : r.game->all_units())
        if (!enemy && u->player == 2 && u->cell) enemy = u;
    ASSERT_NE(enemy, nullptr);
    const ScreenPt at = board_to_screen(enemy->cell->x, enemy->cell->y);
    frame_at(at.x, at.y, 0);
    frame_at(at.x, at.y, 1);  // a click on the cell pins the unit's card
    ASSERT_EQ(r.game->cell_fixed, enemy->cell->id());

    const auto lines = [&] {
        std::vector<Json> out;
        std::istringstream in(dump_scene_lines(r.scene()));
        for (std::string line; std::getline(in, line);)
            if (auto j = json_parse(line)) out.push_back(*j);
        return out;
    };
    const auto of = [](const std::vector<Json>& all, const std::string& object) {
        std::vector<Json> out;
        for (const Json& j : all)
            if (j.value("object", "") == object) out.push_back(j);
        return out;
    };
    std::vector<Json> dump = lines();
    const std::vector<Json> cards = of(dump, "o_gui_unit_details");
    ASSERT_EQ(cards.size(), 1u);
    const Json& card = cards[0];
    ASSERT_TRUE(card["visible"].get<bool>());
    EXPECT_EQ(card["unit_type_for_show_details"], enemy->type.letter);
    EXPECT_EQ(card["plr"], 2);
    std::vector<Json> icons = of(dump, "o_gui_feature_icon_u");
    ASSERT_GE(icons.size(), 1u);
    EXPECT_EQ(card["ic_num"], static_cast<int>(icons.size()));
    for (const Json& i : icons) {
        // The icon's picture under its own key, and drawn as its sprite.
        const std::string pic = i["own_sprite"];
        EXPECT_EQ(pic.rfind("s_feat_", 0), 0u) << i.dump();
        EXPECT_EQ(i["sprite"], pic);
        EXPECT_TRUE(i["visible"].get<bool>());
        // Placed on the card: its offsets from the card's anchor.
        EXPECT_NEAR(i["x"].get<double>(), card["x"].get<double>() + i["x_offset"].get<double>(),
                    1e-6);
        EXPECT_NEAR(i["y"].get<double>(), card["y"].get<double>() + i["y_offset"].get<double>(),
                    1e-6);
        EXPECT_EQ(i["mouse_over"], 0);
        EXPECT_EQ(i["show_full"], 0);
    }

    // The pointer on the first icon: it alone is hovered, with its short hint.
    const double ix = icons[0]["x"].get<double>(), iy = icons[0]["y"].get<double>();
    frame_at(ix, iy, 0);
    frame_at(ix, iy, 0);
    dump = lines();
    icons = of(dump, "o_gui_feature_icon_u");
    int hovered = 0;
    for (const Json& i : icons) {
        if (i["mouse_over"] != 1) continue;
        ++hovered;
        EXPECT_NEAR(i["x"].get<double>(), ix, 1e-6);
        EXPECT_NEAR(i["y"].get<double>(), iy, 1e-6);
        EXPECT_FALSE(i["hint"].get<std::string>().empty()) << i.dump();
        EXPECT_EQ(i["show_full"], 0);
    }
    EXPECT_EQ(hovered, 1);
}

// Drawn: a boost of a few turns writes its digit at the lower right, a boost of the whole
// battle shows the frame alone; a number goes under the icon.
TEST_F(FeatureIcons, BoostFrameAndTurnsLeft) {
    testing_video::SoftwareTarget target(1280, 720);
    ASSERT_TRUE(target.ok());
    rich_add_sprite_font("FontMain_small_digits", "sFontSmallDigits", U'0');
    auto& u = make<o_gui_feature_icon_u>(icon_boost_poison());
    ASSERT_EQ(u.type.is_boost, 1);
    auto drawn = [&](int duration) {
        u.duration = duration;
        draw_set_view_gui(1280, 720);
        draw_clear(c_black);
        draw_flush();
        draw_stats_take();
        u.on_draw_gui();
        draw_flush();
        return draw_stats_take();
    };
    const DrawStats whole = drawn(999);
    EXPECT_EQ(whole.sprites, 2);  // the icon and the boost frame
    const DrawStats three = drawn(3);
    EXPECT_GT(three.sprites + three.texts, whole.sprites + whole.texts);
    // The digit lands right of and below the icon's centre.
    int lower_right = 0;
    for (int y = static_cast<int>(kIconY) + 40; y < kIconY + 62; ++y)
        for (int x = static_cast<int>(kIconX) + 15; x < kIconX + 40; ++x)
            if (target.at(x, y).r > 200 && target.at(x, y).g > 200) ++lower_right;
    EXPECT_GT(lower_right, 10);

    const PlainFont thick = program_fonts().choice().main_thick;
    if (font_find(std::string(plain_font_name(thick))) == kNoFont)
        font_add_family(std::string(plain_font_name(thick)), "DejaVu Sans", true, 20);
    Icon plain = icon_armor();
    auto& a = make<o_gui_feature_icon_u>(plain, 200, 200);
    draw_clear(c_black);
    draw_flush();
    draw_stats_take();
    a.on_draw_gui();
    draw_flush();
    EXPECT_EQ(draw_stats_take().texts, 0);
    a.num_to_show = "2";
    a.on_draw_gui();
    draw_flush();
    EXPECT_EQ(draw_stats_take().texts, 1);
}

}  // namespace
}  // namespace kv
