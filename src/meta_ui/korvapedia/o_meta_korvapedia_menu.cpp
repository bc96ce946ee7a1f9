/*
 * Draws a catalogue of terrains, units and spells in a grid, shows details of the entry under the
 * pointer, and has a button that changes the act the records are built for. A rebuild lays out the
 * codes, gives each its slot and creates one entry for each code the rules know. Every frame the
 * screen first clears the hovered selection, then the entry under the pointer writes its record
 * into that shared selection. The act override is opened when the screen is created and closed
 * when it is destroyed, so the two must stay paired.
 */
#include "meta_ui/korvapedia/o_meta_korvapedia_menu.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/hand/art.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_art.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kMagenta{255, 0, 255};
// Used as the tint for locked pictures, which leaves little more than a dark silhouette.
constexpr Colour kLockedDark{22, 22, 28};
constexpr Colour kLockedRing{120, 120, 120};
// Each character is one tile code, in the order the entries appear.
constexpr const char* kTerrains = "PFSML";
// The caption of the act button is shrunk to this width; the hint beside it wraps here.
constexpr double kActCaptionWidth = 125, kActHintWrap = 210;
// The main-menu button picture is 200 units across; the act button's scales are in units of
// a picture 1.6 times that size.
constexpr double kButtonArtFactor = 1.6;

// Falls back to 0.3 when the constant is zero or negative, so the grid step that
// korvapedia_per_row divides by is never zero.
double sprite_scale() {
    const double g = constants().gui_sprite_scale;
    return g > 0 ? g : 0.3;
}

FontId font_of(PlainFont f) {
    return font_find(plain_font_name(f));
}

std::string tag(const std::string& font) {
    return font.empty() ? std::string() : "[" + font + "]";
}

o_meta_korvapedia_menu* pedia(Scene& sc) {
    return sc.first<o_meta_korvapedia_menu>();
}

o_meta_korvapedia_menu* pedia() {
    Engine* e = engine_ptr();
    return e ? pedia(e->scene()) : nullptr;
}

// Compares whole UTF-8 characters, so a code outside ASCII matches as a unit and never by one of
// its bytes.
bool has_code(std::string_view list, std::string_view code) {
    const std::size_t n = utf8::length(list);
    for (std::size_t i = 0; i < n; ++i)
        if (utf8::char_at(list, i) == code) return true;
    return false;
}

// The number goes where the text has {0}. A text without the placeholder gets it appended, so
// "Act" with act 2 still gives "Act 2".
std::string act_caption(int act) {
    std::string t = Text("Act");
    const std::size_t ph = t.find("{0}");
    if (ph != std::string::npos)
        t.replace(ph, 3, std::to_string(act));
    else
        t += " " + std::to_string(act);
    return t;
}

// The scale moves a share of the way to its goal and snaps when close.
double approach(double v, double goal, double share, double snap) {
    // The snap ends a motion that would otherwise only creep closer. From 1 to 1.2 with share 0.3
    // and snap 0.03 the values run 1.06, 1.102, 1.131, 1.152, 1.166, 1.176, then exactly 1.2.
    return std::abs(goal - v) > snap ? v + (goal - v) * share : goal;
}

}  // namespace

// ---- layout

int korvapedia_per_row(double canvas_width) {
    // The step counted here is 300 units wide while korvapedia_slot places columns 280 apart, so a
    // full row ends a little short of the room it was given. At sprite scale 0.3 the step is 88.2,
    // and a canvas 1280 wide gives floor(1030 / 88.2) = 11 columns.
    const double step = 300 * sprite_scale() * 0.98;
    const double n = std::floor((canvas_width - 250) / step);
    // A narrow canvas gives zero or a negative count, and converting a non-finite value to int is
    // undefined, so both end as one column.
    return std::isfinite(n) && n >= 1 ? static_cast<int>(n) : 1;
}

// Slots run left to right, then down. With scale 0.3, 11 per row and top 40, slot 12 is column 1
// of row 1, at x = 70 + 82.32 = 152.32 and y = 75 + 88.2 - 7.35 = 155.85.
PediaPoint korvapedia_slot(int slot, int per_row, double top) {
    const double s = sprite_scale() * 0.98;
    const int n = std::max(1, per_row);
    return {70 + (slot % n) * 280 * s, top + 35 + (slot / n) * 300 * s - 25 * s};
}

// Decides order, slots and locks without touching the scene. Spells carry on straight after the
// last unit, with no row break between them.
std::vector<PediaEntry> korvapedia_entries(std::string_view units_all, std::string_view spells,
                                           std::string_view units_open,
                                           std::string_view spells_open, int per_row,
                                           bool all_open) {
    std::vector<PediaEntry> out;
    const int n = std::max(1, per_row);
    // The top left corner is the in-game menu button's: the terrains start one place in, when
    // the row has room for them after it.
    const int terrains = static_cast<int>(utf8::length(kTerrains));
    // With 11 per row the terrains take slots 1 to 5, and the rounding up below moves the units
    // from 6 to 11. With 5 per row they start at 0, end at 4, and the units start at 5, already a
    // row start.
    int slot = n > terrains ? 1 : 0;
    for (std::size_t i = 0; i < utf8::length(kTerrains); ++i)
        out.push_back({pedia_terrain, utf8::char_at(kTerrains, i), slot++, false});
    // The unit kinds begin a row of their own.
    slot = (slot + n - 1) / n * n;
    for (std::size_t i = 0; i < utf8::length(units_all); ++i) {
        std::string c = utf8::char_at(units_all, i);
        const bool locked = !all_open && !has_code(units_open, c);
        out.push_back({pedia_unit, std::move(c), slot++, locked});
    }
    for (std::size_t i = 0; i < utf8::length(spells); ++i) {
        std::string c = utf8::char_at(spells, i);
        const bool locked = !has_code(spells_open, c);
        out.push_back({pedia_spell, std::move(c), slot++, locked});
    }
    return out;
}

// ---- an entry

std::string o_meta_korvapedia_dummy::code() const {
    if (unit) return unit->letter;
    if (tile) return tile->letter;
    if (spell) return spell->letter;
    return "";
}

// At sprite scale 0.3 and rest size this is 0.98 * 0.3 * 0.8 = 0.2352. Drawing and hit testing
// both use it, so the two grow together.
double o_meta_korvapedia_dummy::entry_scale() const {
    return 0.98 * sprite_scale() * 0.8 * scale_mul;
}

// The circle grows with the hover enlargement, which keeps a pointer near the rim from flickering
// in and out. At sprite scale 0.3 it goes from about 35 to 42, still clear of the neighbour 82
// away.
bool o_meta_korvapedia_dummy::covers(double px, double py) const {
    const double r = 150 * entry_scale();
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_korvapedia_dummy::on_step() {
    Input* in = input_now();
    old_mouse_over = mouse_over;
    mouse_over = visible && in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    if (mouse_over && !old_mouse_over) play_hover_sound();
    // A locked entry still reacts to the pointer with the sound, but is never selected, so its
    // details stay hidden and it does not grow.
    selected_for_show = mouse_over && !locked ? 1 : 0;
    // The selection holds for one frame only: on_begin_step of the screen clears it, so the entry
    // writes it again in every step the pointer stays.
    if (selected_for_show) {
        if (Scene* sc = scene()) {
            if (o_meta_korvapedia_menu* m = pedia(*sc)) {
                if (klass == pedia_unit && unit) {
                    m->sel.hovered_pool_unit_type = unit;
                    m->sel.hovered_pool_unit_dir = 1;
                } else if (klass == pedia_terrain && tile) {
                    m->sel.hovered_magic_cell_type = tile;
                } else if (klass == pedia_spell && spell) {
                    m->sel.spell_hovered_type = spell;
                }
            }
        }
    }
    target_scale_mul = selected_for_show ? 1.2 : 1;
    scale_mul = approach(scale_mul, target_scale_mul, 0.3, 0.03);
    // An enlarged entry lies over its neighbours.
    depth = selected_for_show ? -10 : 0;
}

void o_meta_korvapedia_dummy::on_draw() {
    if (!visible || !draw_active()) return;
    const double s = entry_scale();
    const bool shown = selected_for_show != 0;
    const bool dark = locked != 0;
    const Colour tint = dark ? kLockedDark : c_white;
    switch (klass) {
        case pedia_unit: {
            if (!unit) break;
            // The ring is the outer disc showing around the inner one.
            const Colour ring = dark ? kLockedRing : (shown ? kGold : Colour{20, 20, 24});
            const Colour fill = dark ? Colour{34, 34, 40} : Colour{92, 96, 112};
            // Order matters here: the outer disc goes down first, the fill covers all but its rim,
            // and the figure comes last so that nothing hides it.
            draw_sprite_ext("s_unit_bubble", 1, x, y, s, s, 0, ring, 1);
            draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, 0, fill, dark ? 1 : 0.85);
            if (shown) draw_sprite_ext("s_unit_bubble", 2, x, y, s, s, 0, kGold, 0.8);
            const std::string fig = unit_figure_sprite(unit->letter, 1);
            const double fs = s * 1.25;  // the figure on its feet, centred on the bubble
            draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, facing_xscale(fig, fs), fs, 0, tint, 1);
            break;
        }
        // Terrains are never created locked, so this case has no dark variant.
        case pedia_terrain:
            if (!tile) break;
            draw_sprite_ext(tile->sprite, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
            draw_sprite_ext(tile->decal, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
            if (shown)
                draw_sprite_ext("s_card_hex_edges", 2, x, y, s * 1.05, s * 1.05, 0, kGold, 1);
            break;
        case pedia_spell:
            if (!spell) break;
            draw_sprite_ext(spell_card_picture(*spell), 0, x, y, 0.85 * s, 0.85 * s, 0, tint, 1);
            if (shown)
                draw_sprite_ext("s_magic_icons", 3, x, y, s, s, 0, kGold, 1);
            else
                draw_sprite_ext("s_magic_icons", 15, x, y, s, s, 0, dark ? kLockedRing : kMagenta,
                                1);
            break;
        default:
            break;
    }
    if (!dark) return;
    const FontId old = draw_get_font();
    draw_set_font(font_of(program_fonts().choice().main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    // 0.2352 is the entry scale at rest for sprite scale 0.3, so the mark is drawn at 1.3 there
    // and keeps its proportion to the bubble at other scales.
    const double ts = s / 0.2352 * 1.3;
    draw_set_colour(c_black);
    draw_text_transformed(x + 2, y + 2, "?", ts, ts, 0);
    draw_set_colour(Colour{170, 170, 170});
    draw_text_transformed(x, y, "?", ts, ts, 0);
    // Colour, alignment and font are shared drawing state, so they are put back for whatever is
    // drawn next.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_korvapedia_dummy::dump_fields(DumpFields& out) const {
    out.add("class", klass);
    out.add("type", code());
    out.add("locked", locked);
    out.add("mouse_over", mouse_over);
    out.add("selected_for_show", selected_for_show);
}

// ---- the act button

bool o_meta_korvapedia_button::covers(double px, double py) const {
    // Uses the animated scale, so the hit circle follows the button as it is drawn, including the
    // jump on hover.
    const double r = kMenuButtonRadius * kButtonArtFactor * scale;
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_korvapedia_button::on_step() {
    Input* in = input_now();
    const MenuArea area = menu_area();
    // Placed again every step so that the button follows a change of the menu canvas. on_create of
    // the screen uses the same two formulas for the starting place.
    x = area.w - 295;
    y = area.y0 + area.h / 3.2;
    const o_meta_korvapedia_menu* m = scene() ? pedia(*scene()) : nullptr;
    text = act_caption(m ? m->act_chosen : unit_act_in_force());
    old_mouse_over = mouse_over;
    mouse_over = visible && in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    // Only the step in which the pointer arrives gives the kick. From rest at 0.95 of base_scale
    // the scale doubles to 1.9, then eases to 1.1875 while the pointer stays, and the tilt runs
    // from 20 back to 0.
    if (mouse_over && !old_mouse_over) {
        angle += 20;
        scale *= 2;
        play_hover_sound();
    }
    target_scale = base_scale * 0.95 * (mouse_over ? 1.25 : 1);
    scale = approach(scale, target_scale, 0.25, 0.01);
    angle = approach(angle, 0, 0.15, 1);
    if (mouse_over && in && in->mouse_pressed(MouseButton::left)) {
        // Replaces all the entries but not this button, so going on here is fine. The caption was
        // set earlier in this step and shows the new act from the next one.
        meta_korvapedia_next_act();
        play_sound(sound_ids().snd_click);
    }
}

void o_meta_korvapedia_button::on_draw() {
    if (!visible || !draw_active()) return;
    menu_art_register();
    const double s = scale * kButtonArtFactor;
    const bool h = mouse_over != 0;
    draw_sprite_ext(kMenuButtonSprite, button_frame::disc, x, y, 1.23 * s, 1.23 * s, angle,
                    h ? Colour{38, 38, 38} : Colour{51, 51, 51}, 1);
    draw_sprite_ext(kMenuButtonSprite, button_frame::ring, x, y, s, s, angle,
                    h ? kGold : Colour{255, 240, 127}, 1);
    const FontId old = draw_get_font();
    draw_set_font(font_of(program_fonts().choice().main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    // Measured after the font is set, since the width depends on it. The floor of 1 avoids
    // dividing by zero on an empty caption.
    const double w = std::max(1.0, string_width(text));
    // Long captions shrink and short ones are never enlarged. A width of 250 gives 0.5, times 0.95
    // at rest, and the caption then swells with the button.
    const double ts = std::min(1.0, kActCaptionWidth / w) * scale / base_scale;
    draw_set_colour(h ? kGold : c_white);
    draw_text_transformed(x, y, text, ts, ts, angle + 15);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
    RichOptions ro;
    ro.wrap_width = kActHintWrap;
    // From the button's top down, clear of the explanation above it.
    rich_draw(x + 75, y - 40,
              tag(program_fonts().choice().scrib_thin) + Text("korvapedia_acts_hint"), ro);
}

void o_meta_korvapedia_button::dump_fields(DumpFields& out) const {
    out.add("button_func", button_func);
    out.add("text", text);
    out.add("mouse_over", mouse_over);
}

// ---- the screen

void meta_korvapedia_dummy_rebuild() {
    Engine* e = engine_ptr();
    if (!e) return;
    Scene& sc = e->scene();
    o_meta_korvapedia_menu* m = pedia(sc);
    if (!m) return;
    sc.destroy_all<o_meta_korvapedia_dummy>();
    // The ids name entries just destroyed, so the list is emptied together with them.
    m->dummy.clear();
    hand_art_register();
    meta_art_register();
    const MenuArea area = menu_area();
    m->box_items_in_row_inv = korvapedia_per_row(area.w);
    const Constants& c = constants();
    const GlobalSave& g = global_progress();
    // Opening every unit takes both a non-public build and active cheats.
    const bool all_open = !app().public_build && globals().cheats_active != 0;
    for (const PediaEntry& en :
         korvapedia_entries(c.units_all, c.spells_all_unlockable, g.units_unlocked_korvapedia,
                            g.spells_unlocked_korvapedia, m->box_items_in_row_inv, all_open)) {
        const PediaPoint p = korvapedia_slot(en.slot, m->box_items_in_row_inv, m->top);
        // Each entry builds its own record, so a boss kind carries the act chosen now.
        o_meta_korvapedia_dummy* d = sc.create<o_meta_korvapedia_dummy>(
            "main_menu", p.x, p.y, [&](o_meta_korvapedia_dummy& d) {
                d.klass = en.klass;
                d.locked = en.locked ? 1 : 0;
                if (en.klass == pedia_unit) d.unit = unit_type(en.code);
                if (en.klass == pedia_terrain) d.tile = tile_type(en.code);
                if (en.klass == pedia_spell) d.spell = spell_type(en.code);
            });
        // A code the catalogue does not know gives no entry rather than an empty one.
        if (!d->unit && !d->tile && !d->spell) {
            // Slots were dealt out beforehand, so a dropped code leaves a gap in the grid and the
            // later entries keep their places.
            d->destroy();
            continue;
        }
        m->dummy.push_back(d->id());
    }
}

void meta_korvapedia_next_act() {
    o_meta_korvapedia_menu* m = pedia();
    if (!m) return;
    // The act has to change before the rebuild, because the new records are built for the act in
    // force at that moment.
    m->act_chosen = korvapedia_act_cycle();
    meta_korvapedia_dummy_rebuild();
}

// Makes sure this screen owns one details card of each of the three types. Safe to repeat, as a
// type that already has one is left alone. The screen must be in a scene, since the pointer is
// used unchecked.
void o_meta_korvapedia_menu::create_cards() {
    Scene& sc = *scene();
    const InstanceId self = id();
    const auto make = [&](auto* tag_ptr) {
        using T = std::remove_pointer_t<decltype(tag_ptr)>;
        bool have = false;
        // Only cards whose parent is this screen count, so a card belonging to another screen does
        // not stop this one from getting its own.
        sc.each<T>([&](T& c) { have = have || c.parent_screen == self; });
        if (have) return;
        sc.create<T>("end_game", 0, 0, [self](T& c) {
            c.parent = "o_meta_korvapedia_menu";
            c.parent_screen = self;
        });
    };
    // The null pointers only carry the card type into the generic lambda and are never
    // dereferenced.
    make(static_cast<o_gui_cell_details*>(nullptr));
    make(static_cast<o_gui_unit_details*>(nullptr));
    make(static_cast<o_gui_spell_details*>(nullptr));
}

void o_meta_korvapedia_menu::on_create() {
    const MenuArea area = menu_area();
    top = area.y0 + 40;
    // Comes before the act is read and before the entries are built, so that both go by the act
    // this screen has opened. on_destroy closes it again.
    korvapedia_act_open();
    act_chosen = unit_act_in_force();
    create_cards();
    act_button =
        scene()
            ->create<o_meta_korvapedia_button>("main_menu", area.w - 295, area.y0 + area.h / 3.2)
            ->id();
    // Needs top to be set already, since the rows are placed from it.
    meta_korvapedia_dummy_rebuild();
    dummy_fixed = InstanceId::none();
    sel = DetailsSelection{};
}

void o_meta_korvapedia_menu::on_begin_step() {
    // A fixed selection outlives the frame only while dummy_fixed names an entry, whereas the
    // hovered one is dropped every time.
    if (dummy_fixed.is_none()) forget_fixed(sel);
    forget_hovered(sel);
    sel.hovered_pool_unit_dir = 1;
}

void o_meta_korvapedia_menu::on_step() {
    // Repeated each step so that a card destroyed while the screen is open is made again.
    create_cards();
}

void o_meta_korvapedia_menu::on_draw() {
    if (!draw_active()) return;
    const MenuArea area = menu_area();
    const FontChoice& fc = program_fonts().choice();
    const FontId old = draw_get_font();
    draw_set_font(font_of(fc.main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    const std::string title = Text("Korvapedia");
    draw_set_colour(c_black);
    draw_text_transformed(area.w - 180 + 3, top + 3, title, 1.75, 1.75, 0);
    draw_set_colour(kGold);
    draw_text_transformed(area.w - 180, top, title, 1.75, 1.75, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_font(old);
    RichOptions ro;
    // The text is drawn at 0.9, so the wrap width is divided by 0.9, about 355.6, to give a column
    // 320 wide on the canvas.
    ro.wrap_width = 320 / 0.9;
    ro.xscale = ro.yscale = 0.9;
    rich_draw(area.w - 340, top + 70, tag(fc.scrib_thin) + Text("korvapedia_explanation"), ro);
}

void o_meta_korvapedia_menu::on_destroy() {
    // Done before the scene check, so the act is given back even when there is no scene to tidy.
    korvapedia_act_close();
    Scene* sc = scene();
    if (!sc) return;
    const InstanceId self = id();
    // Cards are matched by owner, which leaves those of other screens standing.
    sc->each<o_gui_details_card>([self](o_gui_details_card& c) {
        if (c.parent_screen == self) c.destroy();
    });
    // The cards' feature icons go with them (a kept battle's are inactive and stay).
    sc->destroy_all<o_gui_feature_icon>();
    sc->destroy_all<o_meta_korvapedia_dummy>();
    // The button is held by id and looked up again, so one that is already gone is skipped.
    if (Instance* b = sc->find_any(act_button)) b->destroy();
}

void o_meta_korvapedia_menu::dump_fields(DumpFields& out) const {
    out.add("act_chosen", act_chosen);
    out.add("box_items_in_row_inv", box_items_in_row_inv);
    out.add("entries", static_cast<int>(dummy.size()));
    // A hovered field with nothing in it is written as "-4", which keeps the field present in
    // every dump.
    out.add("hovered_pool_unit_type",
            sel.hovered_pool_unit_type ? sel.hovered_pool_unit_type->letter : std::string("-4"));
    out.add("hovered_magic_cell_type",
            sel.hovered_magic_cell_type ? sel.hovered_magic_cell_type->letter : std::string("-4"));
    out.add("spell_hovered_type",
            sel.spell_hovered_type ? sel.spell_hovered_type->letter : std::string("-4"));
}

// Opening twice gives the same screen: an existing one is returned as it stands, with its act and
// entries unchanged. The game menu button is activated first in either case.
o_meta_korvapedia_menu* open_korvapedia_menu(Scene& scene) {
    if (o_main* m = main_object()) {
        if (Instance* b = scene.find_any(m->game_menu_button)) scene.activate(*b);
    }
    if (o_meta_korvapedia_menu* old = pedia(scene)) return old;
    return scene.create<o_meta_korvapedia_menu>("main_menu", 0, 0);
}

void destroy_korvapedia_menu(Scene& scene) {
    scene.destroy_all<o_meta_korvapedia_menu>();
}

}  // namespace kv
