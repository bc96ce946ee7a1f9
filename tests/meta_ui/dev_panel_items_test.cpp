// The developer panel on the hand-and-inventory screen: Delete over an item takes it out of the
// run (from the hand's string or the inventory's), the screen is built again without it and the
// run is saved; in a public build the same key leaves the run alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle_ui/fixtures/screen_run.h"
#include "campaign/campaign_install.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/input_script.h"
#include "platform/files.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/common.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// Puts a known run into the global save, opens the "Hand" screen on it and adds an o_cheats panel,
// then drives real input through the frame loop. The tests find an item by side, class and code,
// hand it to delete_over, and compare the run's strings and the item count afterwards. The run,
// progress, hooks and app state are process-wide, so both SetUp and TearDown reset them. A removal
// rebuilds the items, so a pointer from item() is good for one delete_over and must be looked up
// again.
class DevPanelItems : public ::testing::Test {
  protected:
    void SetUp() override {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        main_menu_hooks() = MainMenuHooks{};
        s = std::make_unique<test::ScreenRun>();
        install_campaign();
        install_meta_ui();
        s->windowed(1920, 1080);
        s->frames(1);
        app().tutorial_finished = 1;
        app().public_build = false;
        // The strings are filled before the switch to the screen below, because its items are made
        // from them.
        KatkaSave& k = katka();
        k.start_unitpool = "shf";
        k.units_inventory = "AE";
        k.start_tilepool = "PF";
        k.tiles_inventory = "LS";
        app().meta_screen = "Hand";
        app().paused = std::string(app_states::to_meta);
        s->frames(2);
        ASSERT_NE(s->scene().first<o_meta_box_menu>(), nullptr);
        panel = s->scene().create<o_cheats>("GUI_1", 150, 150);
    }
    void TearDown() override {
        uninstall_meta_ui();
        s.reset();
        main_menu_hooks() = MainMenuHooks{};
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_globals();
        reset_app();
    }
    // The side is part of the search: true means the hand's strings, false the inventory's. With
    // duplicate codes the last one visited wins, so the codes in SetUp differ within each string.
    o_meta_box_dummy* item(bool pocket, int cls, const std::string& code) {
        o_meta_box_dummy* found = nullptr;
        s->scene().each<o_meta_box_dummy>([&](o_meta_box_dummy& d) {
            if (d.in_pocket == (pocket ? 1 : 0) && d.item_class == cls && d.code() == code)
                found = &d;
        });
        return found;
    }
    int items() { return s->scene().count<o_meta_box_dummy>(); }
    // The pointer onto the item, Delete pressed and released there.
    void delete_over(const o_meta_box_dummy* d) {
        ASSERT_NE(d, nullptr);
        const ViewState& vs = view_state();
        // Scene to window coordinates: an item a quarter of the way across the world view lands at
        // a quarter of the window's width.
        const double wx = (d->x - vs.world.x) / vs.world.w * vs.window_w;
        const double wy = (d->y - vs.world.y) / vs.world.h * vs.window_h;
        // Script frames are absolute, so they count from the engine's current frame. The pointer
        // moves at f and the key follows at f + 2, when the item is already under it; six frames
        // run past both.
        const std::int64_t f = s->engine->frame();
        const std::string text = std::to_string(f) + " move " + std::to_string(wx) + " " +
                                 std::to_string(wy) + "\n" + std::to_string(f + 2) +
                                 " key delete\n";
        ScriptParse p = parse_input_script(text);
        ASSERT_TRUE(p.ok()) << p.error;
        s->engine->set_input_script(InputScript(std::move(p.events)));
        s->frames(6);
    }

    std::unique_ptr<test::ScreenRun> s;
    o_cheats* panel = nullptr;
};

TEST_F(DevPanelItems, DeleteTakesThePointedItemOutOfTheRun) {
    const int before = items();
    delete_over(item(true, box_class_unit, "h"));
    EXPECT_EQ(katka().start_unitpool, "sf") << panel->status;
    EXPECT_EQ(katka().units_inventory, "AE");
    EXPECT_EQ(items(), before - 1);
    EXPECT_EQ(item(true, box_class_unit, "h"), nullptr);
    // The run on file lost it too.
    KatkaSave file;
    Rng rng(1);
    // Read into a separate KatkaSave, so the check rests on the disk and not on the run in memory.
    ASSERT_EQ(load_katka_file(game_save_path(katka_file_name), file, rng), SaveRead::loaded);
    EXPECT_EQ(file.start_unitpool, "sf");
    EXPECT_EQ(shared_values().katka_save_exists, 1);

    delete_over(item(false, box_class_tile, "S"));
    EXPECT_EQ(katka().tiles_inventory, "L");
    EXPECT_EQ(katka().start_tilepool, "PF");
    EXPECT_EQ(items(), before - 2);
}

TEST_F(DevPanelItems, APublicBuildKeepsTheItem) {
    // Set after SetUp has built the screen and the panel, so the flag alone differs from the test
    // above.
    app().public_build = true;
    const int before = items();
    delete_over(item(true, box_class_unit, "h"));
    EXPECT_EQ(katka().start_unitpool, "shf");
    EXPECT_EQ(items(), before);
    EXPECT_FALSE(file_exists(game_save_path(katka_file_name)));
}

}  // namespace
}  // namespace kv
