/*
 * Runs the thanks screen: the credits and farewell lines over the logo, with a worker on the left
 * and the boss of the campaign's faction on the right. on_create turns the faction into a boss
 * code and that into a figure sprite; on_step keeps the layout to the menu area and waits for the
 * key that leaves; on_draw paints from those fields. An empty sprite_index is the agreed sign for
 * no figure.
 */
#include "shell/menus/promiser_screen.h"

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_art.h"
#include "shell/o_main.h"
#include "shell/saves/katka.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

// The default when no boss_code hook is set. The match is exact and case matters: "I" gives "D"
// while "i" gives "_". An unknown faction gives an empty code.
std::string faction_boss_code(std::string_view faction) {
    struct Boss {
        const char* faction;
        const char* code;
    };
    static constexpr Boss bosses[] = {{"I", "D"}, {"i", "_"}, {"H", "g"}, {"F", "W"},
                                      {"O", "Ё"}, {"D", "Ц"}, {"N", "N"}, {"n", "1"},
                                      {"o", "«"}, {"U", "&"}, {"h", "δ"}};
    for (const Boss& b : bosses)
        if (faction == b.faction) return b.code;
    return "";
}

namespace {

// Covers ideographs, kana and full-width forms, but not the Hangul syllables from U+AC00, which
// therefore stay in the base font.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

}  // namespace

// Switches font only around characters that need another one. Such characters gather in run, and
// flush writes them between their own font tag and the tag back to the base font. In English with
// thin "T", "aÁb" becomes "[T][scale,1.5]a[FontThinEU_nodys][scale,1.5]Á[T][scale,1.5]b".
std::string credits_markup(std::string_view credits, int lang, bool dyslexic,
                           std::string_view thin) {
    const std::string back = "[" + std::string(thin) + "][scale,1.5]";
    const bool eu_letters = !dyslexic && (lang == lang_english || lang == lang_russian);
    const bool cn_names = lang != lang_chinese;
    std::string out = back;
    std::string run;  // a run of characters in a font of their own
    std::string run_font;
    auto flush = [&] {
        if (run.empty()) return;
        out += "[" + run_font + "][scale,1.5]" + run + back;
        run.clear();
    };
    for (char32_t c : utf8::decode(credits)) {
        std::string font;
        if (eu_letters && (c == U'Á' || c == U'ç')) font = "FontThinEU_nodys";
        if (cn_names && is_cjk(c)) font = "FontThinCN_nodys";
        // Must come before run_font changes, since flush labels the gathered run with the old
        // font.
        if (font != run_font) flush();
        run_font = font;
        if (font.empty())
            out += utf8::encode(c);
        else
            run += utf8::encode(c);
    }
    // Writes a run that reaches the end of the text; without this, credits ending in such a
    // character would lose it.
    flush();
    return out;
}

// The position given here does not matter, as on_create sets its own.
o_meta_promiser_screen* create_promiser_screen(Scene& scene) {
    return scene.create<o_meta_promiser_screen>("main_menu", 0, 0);
}

namespace {

std::string font_tag(std::string_view name) {
    return "[" + std::string(name) + "]";
}

void rich_at(double x, double y, const std::string& markup, HAlign h) {
    RichOptions o;
    o.halign = h;
    o.valign = fa_middle;
    rich_draw(x, y, markup, o);
}

}  // namespace

void o_meta_promiser_screen::on_create() {
    menu_art_register();
    const std::string& faction = katka().campaign_faction;
    const auto& hook = main_menu_hooks().boss_code;
    boss_code = hook ? hook(faction) : faction_boss_code(faction);
    UnitPose pose = UnitPose::idle;
    register_unit_kinds();  // cheap once done; the figure needs the kind's record
    // The attack pose is chosen only if the kind names a sprite for this screen and it is the same
    // as its attack sprite; otherwise the figure idles. A code with no unit kind is cleared, so no
    // figure is looked up for it.
    if (auto u = unit_type(boss_code)) {
        if (!u->sprite_promiser.empty() && u->sprite_promiser == u->sprite_attack)
            pose = UnitPose::attack;
    } else {
        boss_code.clear();
    }
    sprite_index = boss_code.empty() ? "" : unit_figure_sprite(boss_code, 2, pose);
    image_speed = 0.25;
    const MenuArea a = menu_area();
    x = 20;
    y = a.y0 + 80;
    header_y = a.y0 + 40;
    // The credits name a contributor in Chinese characters whatever the language.
    program_fonts().prepare_language(lang_chinese);
}

void o_meta_promiser_screen::on_step() {
    // Worked out anew each step, so the screen follows a change of the menu area.
    const MenuArea a = menu_area();
    x = 20;
    y = a.y0 + 80;
    header_y = a.y0 + 50;
    set_bbox(0, 0, a.w - 40, a.h - 100);
    Engine* e = engine_ptr();
    if (!e) return;
    bool quit = e->input().key_released(vk_escape);
#ifdef KORVANE_PHONE
    quit = quit || e->input().back_released();
#endif
    if (!quit) return;
    // On mobile, leaving restarts the program at its beginning; elsewhere it ends it.
    if (app().mobile)
        e->restart_program();
    else
        e->end_program();
}

void o_meta_promiser_screen::on_draw() {
    if (!draw_active()) return;
    const MenuArea a = menu_area();
    const double W = a.w, H = a.h, Y0 = a.y0, s = H / 250;
    const FontChoice& fc = program_fonts().choice();
    const AppState& app_state = app();
    // Cutting off the fraction turns 2.75 into frame 2. The boss and the worker share this number,
    // so they animate in step.
    const int frame = static_cast<int>(image_index);

    draw_sprite_ext("s_logo_shield", 0, W / 2, Y0 + 200, 1, 1, 0, Colour{192, 192, 192}, 0.9);
    // The figures are large beside the pictures the screen was drawn for.
    const double fs = s * 0.3;
    // The negative width mirrors the figure. Sizes follow the area's height: at H = 750, s is 3
    // and fs 0.9, and the figure's origin lies 195 pixels above the lower edge.
    if (!sprite_index.empty())
        draw_sprite_ext(sprite_index, frame, 0.9 * W, Y0 + H - 65 * s, -fs, fs, -5, c_white, 1);
    draw_sprite_ext("s_Worker_work", frame, 0.1 * W, Y0 + H / 2.2, fs, fs, -10, c_white, 1);

    const std::string thin = font_tag(fc.scrib_thin), thick = font_tag(fc.scrib_thick);
    rich_at(W / 2, header_y + 95,
            thin + "[scale,2][cycle,10,50][wheel]" + Text("thanks_for_playing"), fa_center);
    rich_at(W / 2, header_y, thick + "[scale,2]Korvane", fa_center);
    rich_at(W / 2, header_y + 40, thin + "[scale,1.5]" + app_state.version, fa_center);
    // Takes the bare font name, not thin, because credits_markup adds the brackets itself.
    rich_at(W / 5, Y0 + H / 2 - 60,
            credits_markup(Text("authors"), locale, app_state.dyslexic != 0, fc.scrib_thin),
            fa_left);
    rich_at(0.04 * W, Y0 + H / 2.2 + 220,
            thick + "[scale,1.5][cycle,100,300][wheel]" + Text("work_work"), fa_left);
    rich_at(0.98 * W, Y0 + H - 30,
            thick + "[scale,1.5][c_red][shake]" + Text("We'll meet again") + "!", fa_right);
}

}  // namespace kv
