// Between-battle pictures under Xvfb, read by their colours and rectangles: the mission
// report's hovered unit prize and the shop's hovered unit icon show their figure inside a lit
// rim, the tabs' badges show on every tab, and six shop offers keep their rows apart at
// 1920x1080 and 1280x720. The test runs itself again under xvfb-run; the inner run draws and
// reads its own screenshots (KORVANE_KEEP_SHOTS keeps them).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "battle_ui/gui_layout.h"
#include "campaign/campaign_battle_end.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/katka_create.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/report/o_gui_mission_report.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "platform/engine/backend.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "shell/app_state.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_META_PICTURES_CHILD");
}

// ---- reading a screenshot

using test::Picture;

// The rectangle from (l, t) to (r, b), both corners included.
Picture::Rect box(double l, double t, double r, double b) {
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r) + 1,
            static_cast<int>(b) + 1};
}

// The highlight colour (255, 225, 0), with room for blending and scaling.
bool gold(Picture::Rgb c) {
    return c.r > 200 && c.g > 170 && c.g < 245 && c.b < 90;
}
// The experience crystal's violet.
bool violet(Picture::Rgb c) {
    return c.b > 170 && c.r < 215 && c.g < 180 && c.b > c.g + 40;
}

// ---- the program under a window

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 4, .campaign = true, .meta = true}) {}

    // Window pixels of a point of the menu's scene and of GUI space.
    std::pair<double, double> from_scene(double x, double y) const {
        const ViewState& vs = view_state();
        return {(x - vs.world.x) / vs.world.w * vs.window_w,
                (y - vs.world.y) / vs.world.h * vs.window_h};
    }
    std::pair<double, double> from_gui(double x, double y) const {
        const ViewState& vs = view_state();
        return {x / vs.gui_w * vs.window_w, y / vs.gui_h * vs.window_h};
    }
    double scene_to_pixels() const {
        const ViewState& vs = view_state();
        return vs.window_w / vs.world.w;
    }
    void move_window(double x, double y, int settle) {
        script("0 move " + std::to_string(x) + " " + std::to_string(y));
        frames(settle);
    }
    void click_window(double x, double y, int settle) {
        script("0 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 press left\n" +
               "2 release left");
        frames(settle);
    }
    // A run of hero 1 on its act's road map, the hub built on `screen`.
    void hub(const std::string& screen) {
        app().tutorial_finished = 1;
        create_katka_with_hero(1);
        katka().campaign_diffic = 1;
        create_campaign("I", 1, 10, 3);
        app().meta_screen = screen;
        main->paused_in_meta = 0;
        app().paused = app_states::to_meta;
        frames(3);
    }
    template <class T, class F>
    T* first(F&& pick) {
        T* found = nullptr;
        engine->scene().each<T>([&](T& t) {
            if (!found && pick(t)) found = &t;
        });
        return found;
    }
};

fs::path shot(Screen& s, const std::string& name) {
    const fs::path p = fs::path(child_dir()) / (name + ".png");
    EXPECT_TRUE(s.shot(p)) << name;
    return p;
}

// The hovered unit's figure stands inside a gold rim; its middle is not one gold disc.
void expect_lit_rim(const fs::path& pic_path, double cx, double cy, double pixels_per_art) {
    Picture pic(pic_path);
    ASSERT_TRUE(pic.ok()) << pic_path;
    // The bubble's inner disc has a radius of 108 art pixels, its rim runs from 117 to 131.
    const double inner = 108 * pixels_per_art, rim0 = 119 * pixels_per_art,
                 rim1 = 129 * pixels_per_art;
    ASSERT_GT(inner, 12) << "too small to read";
    EXPECT_LT(pic.share_in_ring(cx, cy, 0, inner * 0.6, gold), 0.25) << pic_path;
    EXPECT_GT(pic.share_in_ring(cx, cy, rim0, rim1, gold), 0.5) << pic_path;
}

// ---- the inner runs

// The small battle with a convoy of one, whose end the report screens show.
o_game* start_convoy_battle(Screen& s, std::string* error) {
    MissionArgs m = test::small_mission();
    m.map = "RNDM53211";
    m.mission_type = "C";
    m.convoy = 1;
    return s.start_battle(m, test::small_run(), error);
}

TEST(MetaPicturesChild, ReportHoveredUnitPrize) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    Screen s(child_dir(), 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    o_game* g = start_convoy_battle(s, &error);
    ASSERT_NE(g, nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5 || s.phase() == 0; }));
    // A won battle whose mission gives a footman and some gold.
    PrizeSlot unit, coins, box;
    unit.container_id = coins.container_id = "reward";
    unit.prize_id = "0";
    unit.code = "f";
    coins.prize_id = "4";
    coins.amount = 40;
    box.container_id = "telega";
    box.prize_id = "empty";
    battle_prizes() = {unit, coins, box};
    g->st.zoloto_pool.assign(1, Zoloto{});
    g->st.zoloto_pool[0].status = "E";
    g->st.zoloto_pool[0].type = "f";
    g->st.chest_pool.clear();
    g->st.frags = "";
    ASSERT_NE(create_mission_report(*g, false), nullptr);
    s.frames(2);
    const auto [kx, ky] = s.from_gui(5, 5);
    s.click_window(kx, ky, 60);  // everything in view at once
    o_prize_dummy* d = s.first<o_prize_dummy>([](o_prize_dummy& p) { return p.item_class == 0; });
    ASSERT_NE(d, nullptr);
    const auto [wx, wy] = s.from_gui(d->x, d->y);
    s.move_window(wx, wy, 40);
    ASSERT_EQ(d->selected_for_show, 1);
    const ViewState& vs = view_state();
    expect_lit_rim(shot(s, "report_hovered_unit"), wx, wy,
                   d->drawn_scale() * vs.window_w / vs.gui_w);
    // Fixed by a click: the same look, a little larger.
    s.click_window(wx, wy, 40);
    ASSERT_EQ(d->fixed, 1);
    expect_lit_rim(shot(s, "report_fixed_unit"), wx, wy, d->drawn_scale() * vs.window_w / vs.gui_w);
    battle_prizes().clear();
}

// Six offers: gold and experience amounts of three digits on the left, every kind of item
// on the right.
void six_offer_shop(Screen& s) {
    s.hub("Map");
    KatkaSave& k = katka();
    int shop = -1;
    for (const CampaignNode& n : k.campaign)
        if (shop < 0 && n.mission.mission_type == "S") shop = n.mission_id;
    ASSERT_GE(shop, 0);
    k.campaign[static_cast<std::size_t>(shop)].done = 1;
    k.mission_id_from = shop;
    k.mission_id_to = -1;
    k.money = 500;
    k.expa = 500;
    const auto item = [](int type, const std::string& code) { return TradeItem{type, code}; };
    const auto amount = [](int type, int n) { return TradeItem{type, double(n)}; };
    k.trades = {
        Trade{{amount(4, 120)}, {item(0, "f")}, 0},
        Trade{{amount(4, 141), amount(5, 999)}, {item(2, "t")}, 0},
        Trade{{amount(5, 120)}, {item(1, "F")}, 0},
        Trade{{amount(4, 888)}, {amount(5, 141), item(0, "a")}, 0},
        Trade{{amount(6, 0)}, {amount(4, 300)}, 0},
        Trade{{amount(4, 120)}, {item(2, "s"), item(1, "P")}, 0},
    };
    k.reroll_price = amount(4, 50);
    s.frames(2);
    o_meta_button* tab =
        s.first<o_meta_button>([](o_meta_button& b) { return b.button_func == "Shop"; });
    ASSERT_TRUE(tab && tab->visible);
    const auto [tx, ty] = s.from_scene(tab->x, tab->y);
    s.click_window(tx, ty, 5);
    s.move_window(5, view_state().window_h - 5.0, 40);
    ASSERT_NE(s.engine->scene().first<o_meta_shop_menu>(), nullptr);
}

struct Box {
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    void add(double bl, double bt, double br, double bb) {
        l = std::min(l, bl), t = std::min(t, bt), r = std::max(r, br), b = std::max(b, bb);
    }
};

// What an offer's icon covers in the menu's scene, read from its pictures' sizes and, for an
// amount, from the text as its font measures it.
Box icon_box(o_meta_dummy& d) {
    Box box;
    const double s = d.icon_scale();
    const auto sprite = [&](const std::string& name, double sc, double cy) {
        const SpriteInfo i = sprite_get_info(sprite_find(name));
        box.add(d.x - i.xorigin * sc, cy - i.yorigin * sc, d.x + (i.w - i.xorigin) * sc,
                cy + (i.h - i.yorigin) * sc);
    };
    switch (d.item_class) {
        case meta_item_unit:
            box.add(d.x - 131 * s, d.y - 131 * s, d.x + 131 * s, d.y + 131 * s);  // the rim
            break;
        case meta_item_tile:
            sprite(d.tile->sprite, s * 1.2, d.y);
            break;
        case meta_item_spell:
            box.add(d.x - 123 * s, d.y - 123 * s, d.x + 123 * s, d.y + 123 * s);  // the frame
            break;
        case meta_item_gold:
        case meta_item_expa: {
            const FontId old = draw_get_font();
            draw_set_font(d.amount_font());
            const std::string text = d.amount_text();
            const o_meta_dummy::AmountPlace p = d.amount_place(string_height(text));
            const double tw = string_width(text) * p.text_scale, th = string_height(text);
            draw_set_font(old);
            box.add(d.x - 90 * p.picture_scale, p.picture_y - 90 * p.picture_scale,
                    d.x + 90 * p.picture_scale, p.picture_y + 90 * p.picture_scale);
            box.add(d.x - tw / 2, p.text_y, d.x + tw / 2 + 2, p.text_y + th * p.text_scale + 2);
            break;
        }
        case meta_item_life:
            sprite("s_heart_big", 1.75 * s * 0.5, d.y);
            break;
        default:
            break;
    }
    return box;
}

void shop_rows_apart(int w, int h) {
    Screen s(child_dir(), w, h);
    ASSERT_NE(s.video, nullptr);
    six_offer_shop(s);
    Scene& sc = s.engine->scene();
    // The rows' boxes, by offer.
    std::vector<Box> rows(katka().trades.size());
    std::vector<InstanceId> buttons;
    sc.each<o_meta_shop_buybutton>([&](o_meta_shop_buybutton& b) {
        ASSERT_LT(b.trade_num, rows.size());
        buttons.push_back(b.id());
        int icons = 0;
        sc.each<o_meta_dummy>([&](o_meta_dummy& d) {
            if (d.trade != b.id() || d.reroll_button) return;
            EXPECT_NEAR(d.y, b.y, 0.5);
            const Box ib = icon_box(d);
            rows[b.trade_num].add(ib.l, ib.t, ib.r, ib.b);
            ++icons;
        });
        EXPECT_GT(icons, 1) << b.trade_num;
    });
    ASSERT_EQ(buttons.size(), rows.size());
    const std::string name = "shop_six_" + std::to_string(w) + "x" + std::to_string(h);
    shot(s, name);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_LT(rows[i].b, rows[i + 1].t) << name << ": row " << i << " reaches " << rows[i].b
                                            << ", row " << i + 1 << " starts at " << rows[i + 1].t;

    // A hovered unit offer shows its figure inside a gold rim.
    o_meta_dummy* u = s.first<o_meta_dummy>(
        [](o_meta_dummy& d) { return d.item_class == meta_item_unit && !d.reroll_button; });
    ASSERT_NE(u, nullptr);
    const auto [wx, wy] = s.from_scene(u->x, u->y);
    s.move_window(wx, wy, 40);
    ASSERT_EQ(u->selected_for_show, 1);
    expect_lit_rim(shot(s, name + "_hovered_unit"), wx, wy, u->icon_scale() * s.scene_to_pixels());
}

TEST(MetaPicturesChild, ShopSixOffersWide) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    shop_rows_apart(1920, 1080);
}

TEST(MetaPicturesChild, ShopSixOffersSmall) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    shop_rows_apart(1280, 720);
}

// Every tab with both badges: the Hand tab's unit mark (a gold ring at its top right corner,
// where the Map tab begins) and the Skills tab's crystal (where the Hand tab begins).
TEST(MetaPicturesChild, BadgesOnEveryTab) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    Screen s(child_dir(), 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    six_offer_shop(s);
    KatkaSave& k = katka();
    k.units_inventory = "f";
    while (k.start_unitpool.size() >= static_cast<std::size_t>(k.unitpool_limit))
        k.start_unitpool.pop_back();
    ASSERT_FALSE(k.skill_tree.empty());
    k.expa = 500;
    ASSERT_TRUE(skill_ready_to_buy(k));
    const auto tab = [&](const std::string& f) {
        return s.first<o_meta_button>([&](o_meta_button& b) { return b.button_func == f; });
    };
    for (const std::string screen : {"Shop", "Skills", "Hand", "Map"}) {
        SCOPED_TRACE(screen);
        o_meta_button* b = tab(screen);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->visible);
        const auto [bx, by] = s.from_scene(b->x, b->y);
        s.click_window(bx, by, 5);
        ASSERT_EQ(app().meta_screen, screen);
        s.move_window(5, view_state().window_h - 5.0, 60);  // off the tabs: no bounce
        const fs::path p = shot(s, "badges_" + screen);
        Picture pic(p);
        ASSERT_TRUE(pic.ok());
        const double px = s.scene_to_pixels();
        o_meta_button* hand = tab("Hand");
        o_meta_button* skills = tab("Skills");
        o_meta_button* map = tab("Map");
        ASSERT_TRUE(hand && skills && map);
        ASSERT_NE(hand->badge & 4, 0);
        ASSERT_EQ(skills->badge, 8);
        // Where a badge sits: the tab's top right corner.
        const auto corner = [&](o_meta_button& t) {
            const double yy = t.y + t.y_offset + (t.fixed ? 20 : 0);
            return s.from_scene(t.x + kMetaButtonW / 2.0 * t.button_scale - 18,
                                yy - kMetaButtonH / 2.0 * t.button_scale + 4);
        };
        // The part of each badge that the next tab's plaque lies over.
        const auto left_edge = [&](o_meta_button& t) {
            return s.from_scene(t.x - kMetaButtonW / 2.0 * t.button_scale, t.y).first;
        };
        {
            const auto [cx, cy] = corner(*hand);
            const double l = std::max(cx - 16 * px, left_edge(*map) + 8 * px);
            EXPECT_GT(pic.count(box(l, cy - 16 * px, cx + 16 * px, cy + 16 * px), gold), 8)
                << "the Hand tab's unit mark at " << cx << "," << cy;
        }
        {
            const auto [cx, cy] = corner(*skills);
            const double l = std::max(cx - 24 * px, left_edge(*hand) + 8 * px);
            EXPECT_GT(pic.count(box(l, cy - 24 * px, cx + 24 * px, cy + 24 * px), violet), 20)
                << "the Skills tab's crystal at " << cx << "," << cy;
        }
    }
}

// After a battle the report's continue leads to Skills (a node is ready to buy) or, once the
// run is over, to Results; the developer panel, asleep in the battle, stays asleep there.
void after_a_battle(bool run_over) {
    Screen s(child_dir(), 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    app().tutorial_finished = 1;
    create_katka_with_hero(1);
    katka().campaign_diffic = 1;
    create_campaign("I", 1, 10, 3);
    katka().expa = 500;
    ASSERT_TRUE(skill_ready_to_buy(katka()));
    std::string error;
    o_game* g = start_convoy_battle(s, &error);
    ASSERT_NE(g, nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5 || s.phase() == 0; }));
    battle_prizes().clear();
    g->st.zoloto_pool.assign(1, Zoloto{});
    g->st.zoloto_pool[0].status = run_over ? "K" : "E";
    g->st.zoloto_pool[0].type = "f";
    g->st.frags = "";
    global_progress().game_over = run_over ? 1 : 0;
    o_gui_mission_report* r = create_mission_report(*g, false);
    ASSERT_NE(r, nullptr);
    s.frames(2);
    const auto [kx, ky] = s.from_gui(5, 5);
    s.click_window(kx, ky, 5);
    o_cont_button* b = s.engine->scene().find<o_cont_button>(r->cont_button);
    ASSERT_NE(b, nullptr);
    const auto [bx, by] = s.from_gui(b->x, b->y);
    s.click_window(bx, by, 30);
    const std::string screen = run_over ? "Results" : "Skills";
    ASSERT_EQ(app().meta_screen, screen);
    s.move_window(view_state().window_w - 150.0, view_state().window_h / 2.0, 20);
    shot(s, "after_battle_" + screen);
    const Instance* panel = s.engine->scene().find_any(s.main->cheats);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->active);
    battle_prizes().clear();
}

TEST(MetaPicturesChild, AfterABattleSkills) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    after_a_battle(false);
}

TEST(MetaPicturesChild, AfterABattleResults) {
    if (!child_dir()) GTEST_SKIP() << "run by MetaPicturesScreen";
    after_a_battle(true);
}

// ---- the outer test

class MetaPicturesScreen : public test::ScreenChildTest {
  protected:
    MetaPicturesScreen()
        : ScreenChildTest({"KORVANE_META_PICTURES_CHILD", "MetaPicturesChild",
                           "korvane_meta_pictures_", 400, true, true}) {}
    void run(const std::string& test) {
        EXPECT_EQ(child(test), 0) << out(test);
        if (const char* keep = std::getenv("KORVANE_KEEP_SHOTS"))
            for (const auto& e : fs::directory_iterator(dir_))
                if (e.path().extension() == ".png")
                    fs::copy_file(e.path(), fs::path(keep) / e.path().filename(),
                                  fs::copy_options::overwrite_existing);
    }
};

TEST_F(MetaPicturesScreen, TheReportsHoveredUnitPrizeShowsItsFigureInALitRim) {
    run("ReportHoveredUnitPrize");
}

TEST_F(MetaPicturesScreen, SixShopOffersKeepTheirRowsApartAtBothSizes) {
    run("ShopSixOffersWide");
    run("ShopSixOffersSmall");
}

TEST_F(MetaPicturesScreen, TheTabsBadgesShowOnEveryTab) {
    run("BadgesOnEveryTab");
}

TEST_F(MetaPicturesScreen, NoDeveloperPanelOnTheScreensAfterABattle) {
    run("AfterABattleSkills");
    run("AfterABattleResults");
}

}  // namespace
}  // namespace kv
