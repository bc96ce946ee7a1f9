/*
 * Draws and runs the hero choice screen: a carousel of heroes, the active hero's experience bar,
 * starting items, perks and level row, and a row of difficulty buttons. The buttons poll the mouse
 * in their own step and pass a press to newgame_apply, which changes the run, the progress or the
 * settings, rebuilds the icons and saves. The screen keeps no copy of the choice: layout() and the
 * draw code read the current run again each time, so a change shows without being passed on.
 * Buttons and rebuild functions find the screen through the engine's scene, and the screen holds
 * its children by instance id.
 */
#include "meta_ui/new_run/o_meta_newgame_menu.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/cards/hint.h"
#include "battle_ui/hand/art.h"
#include "campaign/heroes/hero.h"
#include "campaign/katka_create.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/o_meta_perk_icon.h"
#include "meta_ui/skills/o_meta_skill_icon.h"
#include "meta_ui/skills/o_meta_skill_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_art.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kGold{255, 225, 0};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kGreyLine{150, 150, 150};
// The difficulty captions are fitted to this width, never enlarged.
constexpr double kCaptionWidth = 125;
// The menu button picture is 200 units across; the Part's scales are in units of a picture
// 1.4 times that size.
constexpr double kButtonArtFactor = 1.4;
constexpr int kArrowArt = 120, kEmblemArt = 120, kEasyArt = 200;

// ---- pictures

void paint_arrow(Canvas& cv, int) {
    // A chevron pointing right.
    const double c = kArrowArt / 2.0;
    // The outline is concave, with the notch on the left. Only the right-pointing shape is
    // painted; the left arrow is the same frame drawn with a negative horizontal scale.
    cv.fill_polygon({{c - 30, c - 48},
                     {c + 36, c},
                     {c - 30, c + 48},
                     {c - 30, c + 22},
                     {c + 2, c},
                     {c - 30, c - 22}},
                    c_white);
}

void paint_emblem(Canvas& cv, int) {
    // A shield with a star: the mark of a hero ready to lead a run.
    const double c = kEmblemArt / 2.0;
    const std::vector<Pt> shield = {
        {c - 44, c - 46}, {c + 44, c - 46}, {c + 44, c + 4}, {c, c + 52}, {c - 44, c + 4}};
    // White takes a tint fully, so one frame serves for both the gold and the grey emblem, while
    // the dark outline and star stay dark under either.
    cv.fill_polygon(shield, c_white);
    cv.stroke(shield, 6, Colour{60, 60, 60}, 1, true);
    std::vector<Pt> star;
    // Ten corners, 36 degrees apart, alternate between radius 26 and 11, which gives five points.
    // The start at -pi/2 puts the first point at the top, as y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + kPi * i / 5;
        const double r = i % 2 == 0 ? 26 : 11;
        star.push_back({c + std::cos(a) * r, c - 6 + std::sin(a) * r});
    }
    cv.fill_polygon(star, Colour{60, 60, 60});
}

// Easy mode: 0 on (a turning-back arrow, the undo while units act), 1 off (the same, crossed).
void paint_easy(Canvas& cv, int f) {
    const double c = kEasyArt / 2.0;
    std::vector<Pt> arc;
    for (int i = 0; i <= 24; ++i) {
        // The angle runs from 0.95 pi to 2.05 pi. With y downwards that is an arch from the left,
        // over the top, to the right, with both ends a little below its centre.
        const double a = kPi * (0.95 + 1.1 * i / 24.0);
        arc.push_back({c + std::cos(a) * 46, c + 8 + std::sin(a) * 46});
    }
    cv.stroke(arc, 14, c_white);
    // The first point of the arc is its left end, so the arrowhead sits there and points down,
    // which makes the arch read as turning back.
    const Pt tip = arc.front();
    cv.fill_polygon({{tip.x - 26, tip.y - 6}, {tip.x + 22, tip.y - 6}, {tip.x - 2, tip.y + 26}},
                    c_white);
    if (f == 1) cv.stroke({{c - 58, c + 60}, {c + 58, c - 56}}, 14, c_white);
}

}  // namespace

void newgame_art_register() {
    const SpriteModule module("newgame_art");
    // The draw code calls this on every frame, so a repeated call has to end here before it
    // defines the sprites again.
    if (module.installed_before()) return;
    sprite_define("s_newgame_arrow",
                  SpriteInfo{kArrowArt, kArrowArt, 1, kArrowArt / 2.0, kArrowArt / 2.0},
                  paint_arrow);
    sprite_define("s_newgame_emblem",
                  SpriteInfo{kEmblemArt, kEmblemArt, 1, kEmblemArt / 2.0, kEmblemArt / 2.0},
                  paint_emblem);
    sprite_define("s_newgame_easy",
                  SpriteInfo{kEasyArt, kEasyArt, 2, kEasyArt / 2.0, kEasyArt / 2.0}, paint_easy);
}

namespace {

// ---- helpers

FontId font_of(PlainFont f) {
    return font_find(plain_font_name(f));
}

// Null when there is no engine or the screen is not open. Callers must check, since the rules
// below can run without the screen.
o_meta_newgame_menu* newgame_screen() {
    Engine* e = engine_ptr();
    return e ? e->scene().first<o_meta_newgame_menu>() : nullptr;
}

// Uses the font and alignment the caller has set, and leaves the draw colour white whatever it was
// before.
void text_shadowed(double x, double y, const std::string& t, double s, Colour c = c_white,
                   double angle = 0) {
    draw_set_colour(c_black);
    draw_text_transformed(x + 2, y + 2, t, s, s, angle);
    draw_set_colour(c);
    draw_text_transformed(x, y, t, s, s, angle);
    draw_set_colour(c_white);
}

// Counts characters, not bytes: in the item strings one character is one item, and a character may
// take several bytes.
std::size_t codes(std::string_view s) {
    return utf8::length(s);
}

// A hand limit's badge: a circle for units, a hex for tiles, a square for spells.
void draw_badge(int shape, double x, double y, int value) {
    const double r = 26;
    std::vector<Pt> pts;
    if (shape == meta_item_unit) {
        for (int i = 0; i < 32; ++i)
            pts.push_back({x + std::cos(2 * kPi * i / 32) * r, y + std::sin(2 * kPi * i / 32) * r});
    } else if (shape == meta_item_tile) {
        for (int i = 0; i < 6; ++i) {
            // The offset of 30 degrees puts corners at the top and bottom, so the hex stands on a
            // point. The factor 1.1 makes up for a hex covering less area than a circle of the
            // same radius.
            const double a = kPi / 3 * i + kPi / 6;
            pts.push_back({x + std::cos(a) * r * 1.1, y + std::sin(a) * r * 1.1});
        }
    } else {
        pts = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
    }
    draw_set_colour(Colour{40, 40, 48});
    draw_polygon(pts, false);
    draw_set_colour(kGold);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt& a = pts[i];
        // The modulo joins the last point to the first and so closes the outline.
        const Pt& b = pts[(i + 1) % pts.size()];
        draw_line_width(a.x, a.y, b.x, b.y, 3);
    }
    // The centred alignment is left set on return; a caller that needs another must set it again.
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    text_shadowed(x, y, std::to_string(value), 1.1);
}

}  // namespace

// Greedy wrapping: a word is collected first and joins the line only when it is complete. With
// width 5, "ab cd ef" gives "ab cd" (2 + 1 + 2 fits), then "ef" on a new line, since 5 + 1 + 2 is
// too wide.
std::string newgame_wrap_hint(std::string_view text, int width) {
    // Wide (CJK) characters count twice; lines break at a blank where there is one.
    std::string out, line, word;
    int line_w = 0, word_w = 0;
    const auto flush_word = [&] {
        if (word.empty()) return;
        // The 1 is the blank that would join the word to the line. An empty line takes the word
        // without this test, which cannot overflow because a word is cut before it grows past the
        // width.
        if (line_w > 0 && line_w + 1 + word_w > width) {
            out += line + "\n";
            line.clear();
            line_w = 0;
        }
        if (line_w > 0) {
            line += ' ';
            ++line_w;
        }
        line += word;
        line_w += word_w;
        word.clear();
        word_w = 0;
    };
    const std::size_t n = utf8::length(text);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string c = utf8::char_at(text, i);
        // A blank is not copied; flush_word puts one back between two words. Several blanks in a
        // row therefore shrink to one, as flushing an empty word does nothing.
        if (c == " ") {
            flush_word();
            continue;
        }
        // A line break in the text is kept, and two in a row leave an empty line.
        if (c == "\n") {
            flush_word();
            out += line + "\n";
            line.clear();
            line_w = 0;
            continue;
        }
        const int w = utf8::at(c, 0) >= 0x2E80 ? 2 : 1;
        // A run without blanks longer than a line is cut where it reaches the width.
        if (word_w + w > width) {
            // With width 4, "abcdefgh" reaches "abcd", and the e would make 5. The piece is
            // flushed and its line closed at once, so "efgh" starts a new line and no blank gets
            // in between the two pieces.
            flush_word();
            if (line_w > 0) {
                out += line + "\n";
                line.clear();
                line_w = 0;
            }
        }
        word += c;
        word_w += w;
    }
    // The last word is still waiting at the end of the text. The last line gets no line break
    // after it.
    flush_word();
    return out + line;
}

// ---- rules

NewgameExpBar newgame_exp_bar(const std::vector<MetaLevel>& levels, int hero_meta_level,
                              int meta_expa) {
    NewgameExpBar b;
    // The size is made signed first, so an empty table gives -1 and takes the early return instead
    // of wrapping to a huge index.
    const int last = static_cast<int>(levels.size()) - 1;
    if (last < 1) {
        // No ladder to climb: nothing more to reach.
        b.max_level = true;
        b.cur_width = 1;
        b.cur_lvl_for_expbar = std::max(1, hero_meta_level);
        return b;
    }
    // The table is indexed by level number. With min_expa {0, 0, 100, 300}, level 2 and 150
    // points, the bar is for level 3, runs from 100 to 300 and is 0.25 full. At level 3, the last,
    // it stays on that same band.
    const int level = std::clamp(hero_meta_level, 1, last);
    b.max_level = level == last;
    b.cur_lvl_for_expbar = b.max_level ? level : level + 1;
    b.expbar_min = levels[static_cast<std::size_t>(b.cur_lvl_for_expbar - 1)].min_expa;
    b.expbar_max = levels[static_cast<std::size_t>(b.cur_lvl_for_expbar)].min_expa;
    const double band = static_cast<double>(b.expbar_max) - b.expbar_min;
    // Two levels with the same threshold would divide by zero below, so such a band is either
    // empty or full.
    if (band <= 0)
        b.cur_width = meta_expa >= b.expbar_max ? 1 : 0;
    else
        b.cur_width = std::clamp((meta_expa - b.expbar_min) / band, 0.0, 1.0);
    return b;
}

// Keeps the grid about square: up to 2 by 2, 3 by 3 and 4 by 4, then five a row. The result is at
// least 2, and place_icons relies on that when it divides by one less.
int newgame_perks_per_row(int p) {
    if (p <= 4) return 2;
    if (p <= 9) return 3;
    if (p <= 16) return 4;
    return 5;
}

// Items stand 60 apart until the row would outgrow the width, then move closer so that the last
// one lands on its end. In a width of 600, 11 items keep 60 and 21 items get 30.
double newgame_item_step(double inventory_width, int count) {
    if (count <= 1) return 60;
    return std::min(inventory_width / (count - 1), 60.0);
}

// The row leaves 300 units of the area free: 1520 wide with 6 icons gives 1220 / 5 = 244. One icon
// needs no step, and the early return avoids dividing by zero.
double newgame_level_step(double area_width, int n) {
    if (n <= 1) return 0;
    return (area_width - 300) / (n - 1);
}

// The captions stand one step above the button names: "diffic_norm" is shown as "hard", while its
// hint key is "normal_hint". Take the key from here, not from the name. An empty key means the
// button has no caption.
std::string newgame_caption_key(std::string_view f) {
    if (f == "diffic_easy") return "normal";
    if (f == "diffic_norm") return "hard";
    if (f == "diffic_hard") return "nightmare";
    return "";
}

std::string newgame_hint_key(std::string_view f) {
    if (f == "diffic_easy") return "easy_hint";
    if (f == "diffic_norm") return "normal_hint";
    if (f == "diffic_hard") return "hard_hint";
    if (f == "ironman") return "easy_mode_description";
    return "";
}

// Zero also serves as the answer "not a difficulty button", which newgame_apply and the button's
// drawing both test for.
int newgame_button_diffic(std::string_view f) {
    if (f == "diffic_easy") return 1;
    if (f == "diffic_norm") return 2;
    if (f == "diffic_hard") return 3;
    return 0;
}

bool newgame_button_inactive(std::string_view f, int hero_active, int heroes_total) {
    if (f == "left") return hero_active <= 1;
    if (f == "right") return hero_active >= heroes_total;
    return false;
}

// Side portraits stand 150 + 100 * d units from the middle, and each owns a strip 100 wide around
// its centre. With W 1920, hero 3 active and a press at 710, floor((860 - 710) / 100) is 1, so
// hero 2. Zero means the press missed the strips.
int newgame_portrait_hero(std::string_view arrow, double px, double W, int hero_active,
                          int heroes_total) {
    int h = 0;
    if (arrow == "left") {
        const double from = W / 2 - 200 - 100.0 * (hero_active - 1), to = W / 2 - 200;
        if (px < from || px > to) return 0;
        h = hero_active - static_cast<int>(std::floor((W / 2 - 100 - px) / 100));
    } else if (arrow == "right") {
        const double from = W / 2 + 200, to = W / 2 + 200 + 100.0 * (heroes_total - hero_active);
        if (px < from || px > to) return 0;
        h = hero_active + static_cast<int>(std::floor((px - W / 2 - 100) / 100));
    } else {
        return 0;
    }
    // A press exactly on the outer edge counts one portrait too many. With W 1920, hero 3 active
    // and px 560, the sum gives 0, which is brought back to hero 1.
    return std::clamp(h, 1, std::max(1, heroes_total));
}

bool newgame_hero_unlocked(int n) {
    const GlobalSave& g = global_progress();
    // Heroes are numbered from 1, so index 0 is refused, and the upper bound is tested before the
    // array is read.
    return n >= 1 && n < hero_slots && g.heroes_unlocked[static_cast<std::size_t>(n)] != 0;
}

// Returns true only when something changed; an unknown function or a hero out of range returns
// false before any rebuild, sound or save.
bool newgame_apply(std::string_view f, int hero) {
    KatkaSave& k = katka();
    if (f == "left" || f == "right") {
        // Hero 0 means one step in the arrow's direction; another number comes from a press on a
        // portrait. Nothing here refuses a locked hero, for which the screen has its own greyed
        // view.
        const int n = hero != 0 ? hero : (f == "left" ? k.hero_active - 1 : k.hero_active + 1);
        if (n < 1 || n > heroes_types_total) return false;
        create_katka_with_hero(n);
    } else if (const int d = newgame_button_diffic(f); d != 0) {
        global_progress().total_diffic = d;
    } else if (f == "ironman") {
        app().easy_mode = app().easy_mode ? 0 : 1;
        shell_links().save_settings();
    } else {
        return false;
    }
    // The rebuild must follow the change, since the icons are made from the current run. Both
    // saves are made for every kind of change: the hero belongs to the run, the difficulty to the
    // global progress.
    meta_newgame_rebuild_all();
    play_sound(sound_ids().snd_click);
    save_run_now();
    save_progress_now();
    return true;
}

// ---- the buttons

bool o_meta_newgame_button::covers(double px, double py) const {
    // The radius uses the animated scale, so the area that reacts grows and shrinks with the
    // picture. An arrow at rest has scale 0.95 * 1.25 and reacts within about 71 units.
    const double r =
        is_arrow() ? kArrowArt / 2.0 * scale : kMenuButtonRadius * kButtonArtFactor * scale;
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_newgame_button::on_step() {
    const MenuArea area = menu_area();
    const double W = area.w, H = area.h, Y0 = area.y0;
    const o_meta_newgame_menu* screen = newgame_screen();
    const KatkaSave& k = katka();
    if (is_arrow()) {
        x = W / 2 + (button_func == "left" ? -140 : 140);
        // The arrows keep level with the portraits by reading the screen's name_y, with a fixed
        // height in case the screen is not found.
        y = screen ? screen->name_y : Y0 + 240;
        picture_scale = 1.25;
    } else {
        const double dx = button_func == "diffic_easy"   ? 800
                          : button_func == "diffic_norm" ? 680
                          : button_func == "diffic_hard" ? 560
                                                         : 400;
        x = W - dx;
        y = Y0 + H - 55;
        picture_scale = 0.33;
    }
    inactive = newgame_button_inactive(button_func, k.hero_active, heroes_types_total) ? 1 : 0;
    // Looked up every update, so that a change of language shows at once.
    const std::string ck = newgame_caption_key(button_func), hk = newgame_hint_key(button_func);
    text = ck.empty() ? std::string() : Text(ck);
    hint_text = hk.empty() ? std::string() : Text(hk);

    Input* in = input_now();
    // Without input the pointer is put far off the canvas, so that no button counts as hovered.
    const double px = in ? in->mouse_x() : -1e9, py = in ? in->mouse_y() : -1e9;
    old_mouse_over = mouse_over;
    mouse_over = visible && covers(px, py) ? 1 : 0;
    // True only on the step the pointer arrives. The picture jumps to double size once and the
    // easing below brings it back; doing this on every hovered step would make it grow without
    // end.
    if (mouse_over && !old_mouse_over) {
        scale *= 2;
        if (!is_arrow()) angle += 20;
        play_hover_sound();
    }
    target_scale = 0.95 * picture_scale * (mouse_over ? 1.25 : 1);
    // Moves a quarter of the way per step and snaps within 0.01. A difficulty button entered at
    // rest goes from 0.3135 to 0.627, then in the same step to about 0.568, heading for 0.392.
    scale = std::abs(target_scale - scale) > 0.01 ? scale + (target_scale - scale) * 0.25
                                                  : target_scale;
    angle = std::abs(angle) > 1 ? angle - angle * 0.15 : 0;

    const bool pressed = in && in->mouse_pressed(MouseButton::left);
    // An inactive arrow ignores presses on its side portraits too; there are none on that side at
    // the end of the row.
    if (!pressed || inactive) return;
    // The arrow comes before the portraits: when hovered it reaches about 89 units from its centre
    // and overlaps the nearest portrait strip. The return keeps one press from being applied twice
    // by this button.
    if (mouse_over) {
        newgame_apply(button_func);
        return;
    }
    // A press on a side portrait goes straight to that hero.
    if (is_arrow() && std::abs(py - y) <= 50) {
        const int h = newgame_portrait_hero(button_func, px, W, k.hero_active, heroes_types_total);
        if (h != 0 && h != k.hero_active) newgame_apply(button_func, h);
    }
}

void o_meta_newgame_button::on_draw() {
    if (!visible || !draw_active()) return;
    newgame_art_register();
    menu_art_register();
    const bool h = mouse_over != 0 && !inactive;
    if (is_arrow()) {
        const double dir = button_func == "left" ? -1 : 1;
        const Colour c = inactive ? Colour{90, 90, 90} : (h ? kGold : c_white);
        draw_sprite_ext("s_newgame_arrow", 0, x + 3, y + 3, scale * dir, scale, 0, c_black, 0.5);
        draw_sprite_ext("s_newgame_arrow", 0, x, y, scale * dir, scale, 0, c, inactive ? 0.6 : 1);
        return;
    }
    const int d = newgame_button_diffic(button_func);
    const bool chosen = d != 0 && d == global_progress().total_diffic;
    // The chosen difficulty is drawn a tenth larger, but covers() does not count that, so the area
    // that reacts stays the same.
    const double s = scale * kButtonArtFactor * (chosen ? 1.1 : 1);
    const Colour disc = h ? Colour{38, 38, 38} : Colour{51, 51, 51};
    draw_sprite_ext(kMenuButtonSprite, button_frame::disc, x, y, 1.23 * s, 1.23 * s, angle, disc,
                    1);
    if (chosen) {
        // Three rings of slightly different size lie over each other and look like one thick rim.
        for (double f : {1.12, 1.06, 1.0})
            draw_sprite_ext(kMenuButtonSprite, button_frame::ring, x, y, f * s, f * s, angle, kGold,
                            1);
    } else {
        draw_sprite_ext(kMenuButtonSprite, button_frame::ring, x, y, s, s, angle,
                        h ? kGold : kGreyLine, 1);
    }
    if (button_func == "ironman") {
        draw_sprite_ext("s_newgame_easy", app().easy_mode ? 0 : 1, x, y, s * 0.7, s * 0.7, angle,
                        app().easy_mode ? Colour{140, 230, 140} : Colour{220, 120, 110}, 1);
        return;
    }
    const FontId old = draw_get_font();
    draw_set_font(font_of(program_fonts().choice().main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const double w = std::max(1.0, string_width(text));
    // A caption 250 wide is halved to fit 125, and a short one keeps its size. Dividing the
    // animated scale by picture_scale lets the text pulse with the button, and the floor of 0.01
    // avoids dividing by zero.
    const double ts = std::min(1.0, kCaptionWidth / w) * scale / std::max(0.01, picture_scale);
    text_shadowed(x, y, text, ts, chosen || h ? kGold : c_white, angle + 15);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_newgame_button::on_draw_gui() {
    // An arrow has no hint key, so its hint_text is empty and it shows nothing here.
    if (!visible || !mouse_over || hint_text.empty() || !draw_active()) return;
    draw_hint(newgame_wrap_hint(hint_text, 48));
}

void o_meta_newgame_button::dump_fields(DumpFields& out) const {
    out.add("button_func", button_func);
    out.add("inactive", inactive);
    out.add("text", text);
    out.add("mouse_over", mouse_over);
}

// ---- the screen

void o_meta_newgame_menu::layout() {
    // All positions come from the current canvas area and are set anew, not moved, so calling this
    // on every step is harmless. With a canvas 1920 wide, area_width is 1520, the bar starts at
    // 200 and is 1420 long, and the level number stands at 1690.
    const MenuArea area = menu_area();
    const double W = area.w, H = area.h, Y0 = area.y0;
    area_width = W - 400;
    progressbar_x = W / 2 - area_width / 2;
    exp_progressbar_y = Y0 + H / 2;
    exp_progressbar_full_width = area_width - 100;
    name_y = exp_progressbar_y - 300;
    unlocks_y = exp_progressbar_y - 90;
    hero_lvl_x = progressbar_x + exp_progressbar_full_width + 70;
    hero_lvl_y = exp_progressbar_y;
    _x_inv = 0.4 * W;
    _x_perk = W / 2 - area_width / 2 + 200;
    y_units = exp_progressbar_y + 150;
    y_tiles = exp_progressbar_y + 250;
    y_spells = exp_progressbar_y + 350;
    const KatkaSave& k = katka();
    bar = newgame_exp_bar(k.meta_levels, k.hero_meta_level, k.meta_expa);
    // Shows the total points against the threshold at the bar's end, not the points inside the
    // band: 150 points towards 300 read "150 / 300" although the bar is a quarter full.
    exp_txt = bar.max_level ? Text("max_level")
                            : std::to_string(k.meta_expa) + " / " + std::to_string(bar.expbar_max);
}

void meta_newgame_dummies_rebuild() {
    Engine* e = engine_ptr();
    o_meta_newgame_menu* m = newgame_screen();
    if (!e || !m) return;
    Scene& sc = e->scene();
    // Removes the dummies by type, so the id lists are cleared right after; otherwise they would
    // name instances that are gone.
    sc.destroy_all<o_meta_dummy>();
    m->units.clear();
    m->tiles.clear();
    m->spells.clear();
    // The rows below copy y_units, y_tiles and y_spells, so the layout must be current first.
    // inventory_width is set here and not in layout(), and place_icons needs it too.
    m->layout();
    m->inventory_width = m->area_width / 2;
    const KatkaSave& k = katka();
    struct Row {
        int klass;
        std::string codes;
        double y;
        std::vector<InstanceId>* ids;
        int* shown;
        double* step;
    };
    // Each row joins the starting items with the inventory into one string of codes and points at
    // the screen's fields it fills, so one loop serves all three kinds.
    Row rows[] = {
        {meta_item_unit, k.start_unitpool + k.units_inventory, m->y_units, &m->units,
         &m->units_to_show, &m->x_step_units},
        {meta_item_tile, k.start_tilepool + k.tiles_inventory, m->y_tiles, &m->tiles,
         &m->tiles_to_show, &m->x_step_tiles},
        {meta_item_spell, k.spells_available + k.spells_inventory, m->y_spells, &m->spells,
         &m->spells_to_show, &m->x_step_spells},
    };
    const bool unlocked = newgame_hero_unlocked(k.hero_active);
    for (Row& r : rows) {
        // The count includes codes the catalogue may not know, and the spacing is worked out from
        // it.
        const int count = static_cast<int>(codes(r.codes));
        *r.shown = unlocked ? count : 0;
        *r.step = newgame_item_step(m->inventory_width, count);
        // A locked hero still gets its spacing, but shows no items.
        if (!unlocked) continue;
        for (int i = 0; i < count; ++i) {
            const std::string c = utf8::char_at(r.codes, static_cast<std::size_t>(i));
            o_meta_dummy* d = sc.create<o_meta_dummy>("meta_screen", m->_x_inv + 25 + *r.step * i,
                                                      r.y, [&](o_meta_dummy& d) {
                                                          d.item_class = r.klass;
                                                          d.enemy = 0;
                                                          if (r.klass == meta_item_unit)
                                                              d.unit = unit_type(c);
                                                          if (r.klass == meta_item_tile)
                                                              d.tile = tile_type(c);
                                                          if (r.klass == meta_item_spell)
                                                              d.spell = spell_type(c);
                                                      });
            // A code the catalogue does not know shows nothing rather than an empty icon.
            if (!d->unit && !d->tile && !d->spell) {
                // The loop index moves on all the same, so the other items keep their places and
                // the unknown one leaves a gap.
                d->destroy();
                continue;
            }
            r.ids->push_back(d->id());
        }
    }
}

void meta_newgame_rebuild_all() {
    meta_perks_rebuild();
    meta_skills_rebuild();
    meta_newgame_dummies_rebuild();
    // Comes last because it places the icons by the ids held in perks and unlocks, and new icons
    // need their positions. Without the screen there is nothing to place.
    if (o_meta_newgame_menu* m = newgame_screen()) m->place_icons();
}

void o_meta_newgame_menu::place_icons() {
    Scene* sc = scene();
    if (!sc) return;
    const MenuArea area = menu_area();
    // The perks: a grid level with the unit row, centred on the perk block.
    const int p = static_cast<int>(perks.size());
    if (p > 0) {
        const int r = newgame_perks_per_row(p);
        // The step is at most 100 and shrinks on a narrow canvas: 1280 wide leaves 240 units for
        // the perks, so four columns stand 80 apart.
        const double step = std::min((area_width - inventory_width - 200) / (r - 1), 100.0);
        // A grid of more than 16 perks is five wide and moves 60 units left, away from the hand
        // limits beside it.
        const double cx = _x_perk - (p > 16 ? 60 : 0);
        for (int i = 0; i < p; ++i) {
            if (Instance* icon = sc->find(perks[static_cast<std::size_t>(i)])) {
                // The columns are centred on cx: three with step 100 stand at -100, 0 and +100.
                // Rows are 100 apart, the same as the unit, tile and spell rows.
                icon->x = cx + (i % r) * step - (r - 1) / 2.0 * step;
                icon->y = y_units + (i / r) * 100.0;
            }
        }
    }
    // The level row: spread evenly over the area, centred on the canvas.
    const int n = static_cast<int>(unlocks.size());
    const double step = newgame_level_step(area_width, n);
    for (int i = 0; i < n; ++i) {
        // An icon that is no longer found is skipped, but its place in the row stays free.
        if (Instance* icon = sc->find(unlocks[static_cast<std::size_t>(i)])) {
            icon->x = area.w / 2 + i * step - (n - 1) / 2.0 * step;
            icon->y = unlocks_y;
        }
    }
}

void o_meta_newgame_menu::on_create() {
    hand_art_register();
    meta_art_register();
    newgame_art_register();
    layout();
    // Must come before place_icons, because it sets inventory_width, from which the perk spacing
    // is worked out.
    meta_newgame_dummies_rebuild();
    for (const char* f :
         {"left", "right", "diffic_easy", "diffic_norm", "diffic_hard", "ironman"}) {
        // The buttons start at the screen's own position; their first step moves each to its place
        // according to button_func, which the initialiser sets.
        buttons.push_back(
            scene()
                ->create<o_meta_newgame_button>(
                    "meta_screen", x, y, [f](o_meta_newgame_button& b) { b.button_func = f; })
                ->id());
    }
    meta_perks_rebuild();
    meta_skills_rebuild();
    place_icons();
}

void o_meta_newgame_menu::on_step() {
    // Runs on every step so that a changed canvas size or new experience shows at once. The icons
    // are placed after it because they use its results.
    layout();
    place_icons();
}

void o_meta_newgame_menu::on_draw() {
    if (!draw_active()) return;
    const MenuArea area = menu_area();
    const double W = area.w, H = area.h, Y0 = area.y0;
    const KatkaSave& k = katka();
    const FontChoice& fc = program_fonts().choice();
    const FontId old = draw_get_font();
    draw_set_font(font_of(fc.main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    text_shadowed(W / 2, Y0 + 60, Text("Choose Hero"), 1.5, kGold);

    // The carousel: the active hero in the middle, the others smaller the farther they stand.
    const auto portrait = [&](int n) {
        const std::optional<Hero> h = hero_type(n);
        const int d = std::abs(n - k.hero_active);
        // The sizes are 1, 0.66, about 0.44 and about 0.29; from the third neighbour on they
        // shrink no further.
        const double s = std::pow(0.66, std::min(3, d));
        // The offsets of 250, 350 and so on are the centres of the strips in
        // newgame_portrait_hero. Change both together, or a press will pick the wrong hero.
        const double px = n == k.hero_active  ? W / 2
                          : n < k.hero_active ? W / 2 - 150 - 100.0 * d
                                              : W / 2 + 150 + 100.0 * d;
        const bool open = newgame_hero_unlocked(n);
        if (h) draw_sprite_ext(h->sprite, 0, px, name_y, s, s, 0, open ? c_white : kGrey, 1);
        if (!open) draw_sprite_ext("s_disabled_stripe", 0, px, name_y, s, s, 0, c_black, 0.8);
        draw_sprite_ext("s_newgame_emblem", 0, px + 70 * s, name_y + 70 * s, 0.6 * s, 0.6 * s, 0,
                        open ? kGold : kGrey, 1);
    };
    // The farthest first, so that the nearer ones lie on top.
    for (int d = heroes_types_total; d >= 1; --d) {
        if (k.hero_active - d >= 1) portrait(k.hero_active - d);
        if (k.hero_active + d <= heroes_types_total) portrait(k.hero_active + d);
    }
    portrait(k.hero_active);

    const std::optional<Hero> hero = hero_type(k.hero_active);
    const bool unlocked = newgame_hero_unlocked(k.hero_active);
    if (hero) {
        const std::string name = Text(hero->hero_name);
        const std::string lvl = "  " + Text("lvl") + " " + std::to_string(k.hero_meta_level);
        const double w = std::max(1.0, string_width(name + lvl));
        // A long name is shrunk to 500 units and a short one is enlarged at most 1.75 times: a
        // width of 400 gives 1.25.
        const double s = std::min(500 / w, 1.75);
        // The level is drawn at half the name's scale, so its width is halved as well. The two
        // widths together give the left edge that centres the pair as one line.
        const double wn = string_width(name) * s, wl = string_width(lvl) * s / 2;
        const double left = W / 2 - (wn + wl) / 2, ny = name_y + 118;
        draw_set_halign(fa_left);
        text_shadowed(left, ny, name, s, kGold);
        text_shadowed(left + wn, ny + 4, lvl, s / 2);
        draw_set_font(font_of(fc.main_thin));
        draw_set_halign(fa_center);
        text_shadowed(W / 2, name_y + 153, Text(hero->hero_description), 0.85);
        // The texts that follow expect the thick font, so the thin one is set for the description
        // only.
        draw_set_font(font_of(fc.main_thick));
    }

    if (!unlocked) {
        text_shadowed(W / 2, Y0 + H / 2 + 60, Text("locked"), 3, Colour{200, 200, 200});
    } else {
        // The experience bar.
        const double bx = progressbar_x, by = exp_progressbar_y, bw = exp_progressbar_full_width;
        const double bh = 30;
        draw_set_colour(Colour{25, 25, 32});
        draw_rectangle(bx, by - bh / 2, bx + bw, by + bh / 2, false);
        draw_set_colour(Colour{120, 70, 200});
        draw_rectangle(bx, by - bh / 2, bx + bw * bar.cur_width, by + bh / 2, false);
        draw_set_colour(kGold);
        draw_rectangle(bx, by - bh / 2, bx + bw, by + bh / 2, true);
        // A second outline, one unit further out, makes the frame look thicker.
        draw_rectangle(bx - 1, by - bh / 2 - 1, bx + bw + 1, by + bh / 2 + 1, true);
        draw_sprite_ext("s_expa", 0, bx, by, 0.35, 0.35, 0, c_white, 1);
        text_shadowed(bx + bw / 2, by, exp_txt, 0.9);
        // This is the level the bar leads to, not the hero's present one, which stands beside the
        // name. They are equal only at the highest level.
        text_shadowed(hero_lvl_x, hero_lvl_y, std::to_string(bar.cur_lvl_for_expbar), 2, kGold);
        // Headings and the hand limits.
        text_shadowed(_x_perk, y_units - 75, Text("stats_n_perks"), 0.9, kGold);
        text_shadowed(_x_inv - 60, y_units - 75, Text("hand_limit"), 0.9, kGold);
        text_shadowed(_x_inv + 25 + inventory_width / 2, y_units - 75, Text("inventory"), 0.9,
                      kGold);
        draw_badge(meta_item_unit, _x_inv - 60, y_units, k.unitpool_limit);
        draw_badge(meta_item_tile, _x_inv - 60, y_tiles, k.tiles_limit);
        draw_badge(meta_item_spell, _x_inv - 60, y_spells, k.spells_limit);
    }

    // The difficulty row's label, just left of its first button.
    draw_set_halign(fa_right);
    // The 800 and the 55 repeat the place of the "diffic_easy" button from the button's step; move
    // them together.
    text_shadowed(W - 800 - 75, Y0 + H - 55, Text("choose_diffic"), 0.9);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_newgame_menu::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    for (InstanceId b : buttons)
        if (Instance* i = sc->find_any(b)) i->destroy();
    // Items, perk icons and skill icons are removed by type and not by the id lists, so one that
    // is missing from a list goes too.
    sc->destroy_all<o_meta_dummy>();
    sc->destroy_all<o_meta_perk_icon>();
    sc->destroy_all<o_meta_skill_icon>();
}

void o_meta_newgame_menu::dump_fields(DumpFields& out) const {
    const KatkaSave& k = katka();
    out.add("hero_active", k.hero_active);
    out.add("hero_unlocked", newgame_hero_unlocked(k.hero_active) ? 1 : 0);
    out.add("hero_meta_level", k.hero_meta_level);
    out.add("cur_lvl_for_expbar", bar.cur_lvl_for_expbar);
    out.add("cur_width", bar.cur_width);
    out.add("exp_txt", exp_txt);
    out.add("total_diffic", global_progress().total_diffic);
    out.add("easy_mode", app().easy_mode);
    // Counts the dummies that were made, so unknown codes are left out, and all three counts are 0
    // for a locked hero.
    out.add("units", static_cast<int>(units.size()));
    out.add("tiles", static_cast<int>(tiles.size()));
    out.add("spells", static_cast<int>(spells.size()));
    out.add("perks", static_cast<int>(perks.size()));
    out.add("unlocks", static_cast<int>(unlocks.size()));
}

}  // namespace kv
