// One sprite name means one picture. Every art module installs together without a clash (and
// installs again, as every battle does, without defining anything twice); the shared pictures
// of the meta screens and the hints keep their geometry whatever the battle installs; every
// sprite name the catalogue and the code use is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "battle/units/attack_marks.h"
#include "battle/units/projectile_art.h"
#include "battle_ui/board/overlay_art.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/board/view.h"
#include "battle_ui/counters/endturn_art.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/hand/art.h"
#include "battle_ui/o_gui_bg.h"
#include "battle_ui/tutorial/o_tutor_splash.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_pictos.h"
#include "meta_ui/new_run/o_meta_newgame_menu.h"
#include "meta_ui/report/art.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/video/art/card_art.h"
#include "platform/video/art/icon_art.h"
#include "platform/video/art/portrait_art.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/sprites.h"
#include "rules/icon.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "shell/anim_clocks.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/menus/background.h"
#include "shell/menus/main_menu_art.h"

namespace kv {
namespace {

const std::string kSourceDir = std::string(KORVANE_DATA_DIR) + "/../src";

// The battle's own art, as a battle installs it.
void install_battle_art() {
    hand_art_register();
    plan_art_register();
    overlay_art_register();
    effects_art_register();
    tutor_art_register();
    undo_button_art_register();
    battle_bg_art_register();
    board_art_register();
    attack_marks_art_register();
    projectile_art_register();
    endturn_art_register();
}

void install_all_art() {
    sprite_art_register();
    icon_art_register();
    card_art_register();
    portrait_art_register();
    install_battle_art();
    meta_art_register();
    report_art_register();
    meta_pictos_register();
    newgame_art_register();
    box_art_register();
    menu_art_register();
    menu_background_art_register();
    dev_panel_art_register();
    define_anim_clock_sprites();
}

std::string source(const std::filesystem::path& p) {
    const std::optional<std::string> text = read_file(p.string());
    return text ? *text : std::string();
}

template <class F>
int for_each_source(F&& f) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kSourceDir)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        f(e.path(), source(e.path()));
    }
    return files;
}

bool has_error_line(const std::string& log) {
    return log.find("[ERROR]") != std::string::npos;
}

TEST(SpriteRegistry, EveryArtModuleInstallsTwiceWithoutAClash) {
    sprites_clear();
    log_set_quiet(true);
    log_take_recent();
    install_all_art();
    install_all_art();  // the second battle installs its art again
    const std::string log = log_take_recent();
    log_set_quiet(false);
    EXPECT_EQ(sprite_clashes(), 0u) << log;
    EXPECT_FALSE(has_error_line(log)) << log;

    // Every module the code has is among those installed here, so a new one cannot clash
    // unseen.
    const std::regex module_re(R"re(SpriteModule module\("([a-z_]+)"\))re");
    std::set<std::string> modules;
    for_each_source([&](const std::filesystem::path&, const std::string& text) {
        for (std::sregex_iterator it(text.begin(), text.end(), module_re), end; it != end; ++it)
            modules.insert((*it)[1]);
    });
    EXPECT_GE(modules.size(), 20u);
    for (const std::string& m : modules) EXPECT_TRUE(sprite_module_installed(m)) << m;
}

// The pictures the meta screens and the hints need without a battle: the shared art owns
// them, and they stay as they are once the battle art is in.
TEST(SpriteRegistry, SharedPicturesKeepTheirGeometryOnceTheBattleArtIsIn) {
    sprites_clear();
    sprite_art_register();  // what the video layer installs at start
    struct Shape {
        const char* name;
        int w, h, frames;
        double xo, yo;
    };
    const Shape shared[] = {
        {"s_zoloto_statuses", 48, 48, 3, 24, 24},  // escorted, killed, waiting
        {"s_chest", 200, 170, 2, 100, 100},        // opened, closed
        {"s_danger_dot_big", 120, 120, 3, 60, 60},
        // The hint pictures hang from the middle of their top edge.
        {"s_tutor_screen_move", 480, 300, kRulePictureFrames, 240, 0},
        {"s_tutor_screens_atk", 320, 200, kRulePictureFrames, 160, 0},
        {"s_tutor_screen_hex", kActionHexPictureW, kActionHexPictureH, kActionHexPictureFrames,
         kActionHexPictureW / 2.0, 0},
    };
    auto check = [&](const char* when) {
        for (const Shape& s : shared) {
            SCOPED_TRACE(std::string(s.name) + " " + when);
            const SpriteId id = sprite_find(s.name);
            ASSERT_NE(id, kNoSpriteId);
            const SpriteInfo i = sprite_get_info(id);
            EXPECT_EQ(i.w, s.w);
            EXPECT_EQ(i.h, s.h);
            EXPECT_EQ(i.frames, s.frames);
            EXPECT_DOUBLE_EQ(i.xorigin, s.xo);
            EXPECT_DOUBLE_EQ(i.yorigin, s.yo);
            EXPECT_EQ(sprite_owner(s.name), "card_art");
        }
    };
    check("before any battle");
    log_set_quiet(true);
    install_battle_art();
    log_set_quiet(false);
    check("after the battle art");

    // Each frame the mission card and the pop-ups show is drawn, not blank.
    auto opaque = [](const char* name, int frame) {
        const Canvas cv = sprite_paint(sprite_find(name), frame);
        int n = 0;
        for (int y = 0; y < cv.height(); ++y)
            for (int x = 0; x < cv.width(); ++x) n += (cv.pixel(x, y) & 255) > 128;
        return n;
    };
    for (int f = 0; f < 3; ++f) EXPECT_GT(opaque("s_zoloto_statuses", f), 600) << f;
    EXPECT_GT(opaque("s_chest", 0), 3000);  // the pop-up's opened chest
    EXPECT_GT(opaque("s_chest", 1), 9000);  // the mission card's closed chest
    for (int f = 0; f < kActionHexPictureFrames; f += 7) EXPECT_GT(opaque("s_tutor_screen_hex", f), 15000) << f;
}

// Names a string literal holds when it is a whole sprite name: "s_..." neither ending in "_"
// nor followed by "+" (prefixes that are completed at run time or matched against).
std::set<std::string> literal_sprite_names(const std::string& text) {
    static const std::regex re(R"re("(s_[A-Za-z0-9_]+)"(\s*\+)?)re");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        if (!(*it)[2].matched && (*it)[1].str().back() != '_') out.insert((*it)[1]);
    return out;
}

TEST(SpriteRegistry, LiteralScanSkipsPrefixes) {
    EXPECT_EQ(literal_sprite_names(R"(draw("s_heart"); n = "s_cell_" + code; x("s_a_1",2); n.starts_with("s_fig_");)"),
              (std::set<std::string>{"s_a_1", "s_heart"}));
}

TEST(SpriteRegistry, EverySpriteNameTheCatalogueAndTheCodeUseIsDrawn) {
    sprites_clear();
    install_all_art();
    ASSERT_FALSE(init_units_properties().has_value());
    register_unit_kinds();
    std::set<std::string> names;  // name, then where it came from
    std::map<std::string, std::string> from;
    auto add = [&](const std::string& n, const std::string& where) {
        if (n.empty()) return;
        names.insert(n);
        from.emplace(n, where);
    };
    // The catalogue's pictures that are drawn by name (unit figures are drawn from the kind's
    // code, not from its base sprite names).
    for (std::string_view code : unit_kind_codes()) {
        const std::optional<Unit> u = unit_type(code);
        ASSERT_TRUE(u.has_value()) << code;
        const std::string where = "kind " + std::string(code);
        add(u->projectile_sprite, where);
        add(u->sprite_target_hurt, where);
        add(u->sprite_shadow_idle, where);
        add(u->sprite_shadow_hurt, where);
    }
    for (std::string_view code : spell_codes()) {
        const std::optional<Spell> s = spell_type(code);
        ASSERT_TRUE(s.has_value()) << code;
        add(s->effect_sprite, "spell " + std::string(code));
    }
    for (const std::optional<Tile>& t : tiles_types()) {
        if (!t) continue;
        add(t->sprite, "tile");
        add(t->sprite2, "tile");
        add(t->decal, "tile");
    }
    for (std::string_view name : icon_names()) {
        const std::optional<Icon> i = icon_by_name(name);
        ASSERT_TRUE(i.has_value()) << name;
        add(i->sprite, std::string(name));
        add(i->hint_picture, std::string(name));
    }
    // Every whole name the code writes, but the kinds' and spells' base names: figures are
    // drawn from the kind's code and card pictures from the spell's letter (the projectiles and
    // effects they name are checked above).
    const int files = for_each_source([&](const std::filesystem::path& p, const std::string& text) {
        if (p.stem() == "unit_kinds" || p.stem() == "spell_kinds") return;
        for (const std::string& n : literal_sprite_names(text)) add(n, p.filename().string());
    });
    EXPECT_GT(files, 100);
    EXPECT_TRUE(names.count("s_arrow"));
    EXPECT_TRUE(names.count("s_boost_badge"));
    for (const std::string& n : names) EXPECT_TRUE(sprite_exists(n)) << n << " (" << from[n] << ")";
}

}  // namespace
}  // namespace kv
