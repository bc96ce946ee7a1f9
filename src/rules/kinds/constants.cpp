/*
 * Fills the program-wide constants at start-up, then builds all unit kinds once to derive the code
 * lists that depend on their properties. The steps run in a fixed order: defaults that influence a
 * unit's values come first, then the property table, then the lists, and last the quest reset that
 * reads those lists. Results go to the shared Constants and Globals objects and to the caller's
 * MainFields. Work that belongs to the window or the campaign goes through hooks, each tested
 * before use. Three small functions at the end keep the act chosen in the korvapedia.
 */
#include "rules/kinds/constants.h"

#include <cmath>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/kinds/unit_table_check.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

// The plain cell is a pointy-top hex: the art is drawn at this size, and a cell next door lies
// within the 300 units a "melee_ranged" unit strikes at (208 x 1.02), the next one beyond.
constexpr double kHexWidth = 208;
constexpr double kHexHeight = 240;
// One eighth of the plain cell each way (208 / 8 = 26, 240 / 8 = 30), so the small hex keeps the
// same proportions. Change both pairs together.
constexpr double kHexWidthTiny = 26;
constexpr double kHexHeightTiny = 30;

// Never offered by prizes, shops, quests or hero lists, whatever the table says.
constexpr std::string_view kNeverUnlockable = "Yн#ЙαβγδεÅ`¥";

// Case matters: "r" and "R" are two spells. The order here is the order of spell_types_full_list
// and of the joined spells_all.
constexpr std::string_view kSpellList[] = {
    "R", "r", "c", "C", "M", "m", "n", "h", "H", "t", "T", "k", "K", "N", "U", "u", "f",
    "F", "q", "Q", "s", "S", "D", "e", "a", "A", "p", "P", "y", "Y", "v", "V", "W", "w",
    "z", "Z", "x", "X", "b", "B", "l", "L", "0", "1", "2", "3", "4", "5", "9",
};

// Mixes each channel separately: f = 0 gives a, f = 1 gives b. The factor is not clamped, so keep
// it within 0 to 1. With {0, 255, 0}, {255, 255, 255} and 0.35, red is 255 * 0.35 = 89.25, rounded
// to 89, and the result is {89, 255, 89}.
Rgb lerp(Rgb a, Rgb b, double f) {
    auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Every occurrence of each code of `codes` removed from `s`.
std::string without(std::string s, std::string_view codes) {
    // The inner search starts over after each erase because the positions have shifted. Codes that
    // do not occur are skipped and the rest keep their order: "abca" without "a" is "bc".
    for (std::size_t i = 0, n = utf8::length(codes); i < n; ++i) {
        const std::string code = utf8::char_at(codes, i);
        for (std::size_t at; (at = utf8::find(s, code)) != utf8::npos;) s = utf8::erase(s, at);
    }
    return s;
}

// No separator is put in, so the string can be split again only because each code is a single code
// point.
std::string joined(const std::vector<std::string>& codes) {
    std::string s;
    for (const auto& c : codes) s += c;
    return s;
}

// Passed to the table check as its test for a known code. It works because a kind's name comes
// from its macro identifier and so is never empty.
bool is_kind_code(std::string_view code) {
    return !unit_kind_name(code).empty();
}

}  // namespace

// Created on the first call and shared from then on. Until constants_main_initialize has run, the
// fields hold only the zeros and empty values of the struct.
Constants& constants() {
    static Constants c;
    return c;
}

StartupHooks& startup_hooks() {
    static StartupHooks h;
    return h;
}

std::optional<std::string> constants_main_initialize(MainFields& main) {
    Constants& c = constants();
    Globals& g = globals();
    StartupHooks& hooks = startup_hooks();

    // 1. Window, language bound.
    c.window_min_width = 1280;
    c.window_min_height = 720;
    if (hooks.window_set_min_size) hooks.window_set_min_size(1280, 720);
    // Without a window hook the minimum size stands in for the current one.
    const auto size = hooks.window_size ? hooks.window_size() : std::pair{1280, 720};
    main.cur_width = size.first;
    main.cur_height = size.second;
    g.locale_last = 11;

    // 2. Animation-curve channels.
    c.ch_glow = {4, 0};
    c.dd_scale = {2, 0};
    c.dd_y = {2, 1};
    c.boost_popup_y = {0, 0};
    c.boost_popup_x = {0, 3};
    c.boost_popup_scale = {0, 2};
    c.boost_popup_alpha = {0, 1};
    c.boost_popup_y_2 = {1, 0};
    c.boost_popup_x_2 = {1, 3};
    c.boost_popup_scale_2 = {1, 2};
    c.boost_popup_alpha_2 = {1, 1};
    c.dummy_fly = {3, 0};

    // 3. Drawing values.
    g.anim_speed_standard = 1.6;
    c.jump_height_coeff = 7;
    c.side_color[0] = {};
    c.side_color[1] = lerp({0, 255, 255}, {0, 0, 255}, 0.3);
    c.side_color[2] = {255, 79, 79};
    c.side_color[3] = lerp({0, 255, 0}, {255, 255, 255}, 0.35);
    c.action_color = {255, 225, 0};
    c.rotating_frame_color = {255, 225, 0};
    c.los_color = {255, 0, 0};
    c.los_alpha = 0.5;
    c.no_los_color = {0, 0, 0};
    c.no_los_alpha = 0.6;
    c.tile_desat_layers = {"Tiles",   "Tiles_1", "Tiles_2", "Tiles_3",
                           "Tiles_4", "Tiles_5", "Tiles_6"};
    c.hex_width = kHexWidth;
    c.hex_height = kHexHeight;
    c.hex_width_tiny = kHexWidthTiny;
    c.hex_height_tiny = kHexHeightTiny;
    c.gridborder = 1.02;
    c.gui_sprite_scale = 0.3;
    c.outline_scale = 0.2;
    c.frame_rotation = c.frame_rotation2 = c.frame_rotation3 = 0;
    c.image_blend_outline = 0;
    c.cellmagic_alpha = 0;
    g.anim_speed = 1.6;

    // 4. The application object's fields, the pointer.
    main.snake_roll = 0;
    main.abort_pressed = 0;
    c.cursor_sprite = g.mobile ? "" : "s_mouse_cursor";
    if (hooks.set_cursor) hooks.set_cursor(c.cursor_sprite);

    // 5. Run defaults; boss_diffic and hero 8's perks before any kind is built.
    c.heroes_types_total = 11;
    c.hero_active = 1;
    c.campaign = -4;
    c.campaign_faction = "I";
    c.campaign_diffic = 1;
    g.boss_diffic = 1;
    c.total_diffic = 1;
    c.psb = "";
    c.reroll_price = {4, 150};
    c.tutor_scenario_step = 0;
    c.show_tutor_splash = 0;
    c.mission_id_from = -1;
    c.mission_id_to = -1;
    c.ai_tune_min_dangers_for_easy = 2;
    c.ai_tune_max_dangers_for_hard = 0;
    c.zoloto_max_qty_on_mission_s = 2;
    c.zoloto_max_qty_on_mission_m = 3;
    c.zoloto_max_qty_on_mission_l = 4;
    c.tile_types_full_list = {"P", "F", "S", "M", "L"};
    // Building kind "G" copies these into the unit when they are not zero. Clearing them first
    // means the lists below are derived from the plain kind.
    g.alma_gives_vigilance = 0;
    g.alma_has_armor = 0;
    g.alma_has_magic_armor = 0;

    // 6. The unit property table, before the first kind is built; then its check.
    register_unit_kinds();
    // Registration comes first so that codes can be turned into units. An error is logged and held
    // until the end rather than returned here, so the lists and the quest reset still run. The
    // finer check below is skipped in that case, and also when the file cannot be read.
    std::optional<std::string> error = init_units_properties();
    if (error) log_error(*error);
    c.unit_table_problems.clear();
    if (const auto text = read_file(data_path("datau.csv")); text && !error) {
        c.unit_table_problems = check_unit_table_text(*text, &is_kind_code);
        for (auto& p : check_unit_kinds()) c.unit_table_problems.push_back(std::move(p));
        for (const auto& p : c.unit_table_problems) log_warn(p);
    }

    // 7. to 9. Every kind, and the lists derived from them.
    c.unit_types_full_list.clear();
    for (std::string_view code : unit_kind_codes()) c.unit_types_full_list.emplace_back(code);
    c.unit_types_bosses_list.clear();
    // Each code is built into a whole unit just to read one property; a code that yields no unit
    // is left out. The two loops are independent, so a kind may land in both lists.
    for (const auto& code : c.unit_types_full_list)
        if (const auto u = unit_type(code); u && u->boss != 0)
            c.unit_types_bosses_list.push_back(code);
    c.unit_types_telega_list.clear();
    for (const auto& code : c.unit_types_full_list)
        if (const auto u = unit_type(code); u && u->road_user != 0)
            c.unit_types_telega_list.push_back(code);
    c.units_all = joined(c.unit_types_full_list);
    // units_all stays complete, and only the unlockable copy is thinned out. A code named by more
    // than one of these passes does no harm, since a code already gone is simply not found.
    c.units_all_unlockable = without(c.units_all, kNeverUnlockable);
    c.units_all_unlockable = without(c.units_all_unlockable, joined(c.unit_types_bosses_list));
    c.units_all_unlockable = without(c.units_all_unlockable, joined(c.unit_types_telega_list));

    // 10. Spells: every kind but the dispel spell "d".
    c.spell_types_full_list.assign(std::begin(kSpellList), std::end(kSpellList));
    c.spells_all = joined(c.spell_types_full_list);
    c.spells_all_unlockable = c.spells_all;

    // 11. Progress, store, trade, sound and korvapedia defaults.
    c.battles_completed_total = 0;
    c.steam_api = 0;
    c.traders_share = 0.2;
    c.traders_randomizer = 0.1;
    c.target_select_mode = "max";
    g.sound_cell_click = -4;
    c.music = -4;
    c.prev_bg_music = "Theme04_wav";
    c.prev_bg_music_2 = "";
    c.quests = -4;
    main.all_details_curtain_alpha = 0;
    main.target_all_details_curtain_alpha = 0;
    c.units_unlocked_korvapedia = "tT";
    c.spells_unlocked_korvapedia = "";

    // 12. Last: the quest table and the per-hero progress, which read the lists above.
    if (hooks.quests_reset_quests_and_heroes) hooks.quests_reset_quests_and_heroes();
    return error;
}

// Stores a copy, so a later change of boss_diffic does not move an open korvapedia.
void korvapedia_act_open() {
    globals().korvapedia_act_chosen = globals().boss_diffic;
}

int korvapedia_act_cycle() {
    auto& act = globals().korvapedia_act_chosen;
    // With no act chosen yet, counting starts from boss_diffic. A value outside 1 to 3 falls back
    // to 1: 2 gives 3, 3 gives 1, and 0 gives 1.
    const int now = act ? *act : globals().boss_diffic;
    act = now >= 3 || now < 1 ? 1 : now + 1;
    return *act;
}

void korvapedia_act_close() {
    globals().korvapedia_act_chosen.reset();
}

}  // namespace kv
