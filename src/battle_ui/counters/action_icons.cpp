/*
 * Runs the three action icons over the hand panel, the caption that counts the deploys left, and
 * the centre hint. Each step an icon gathers the battle's flags into an IconIn, turns them into a
 * named state and the state into colours and a scale; spark, hint, particles and hit box follow
 * from those. The icon classes differ in their letter, picture, column, texts and the battle
 * fields they read. The battle state is the shared source: icons and caption poll it every step,
 * so nothing has to notify them. The free functions at scene level create, query, burst and remove
 * the family.
 */
#include "battle_ui/counters/action_icons.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/enemy/suitability.h"
#include "battle_ui/board/overlay_art.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kGold{255, 225, 0};
// Doubles as a marker: action_icon_burst compares an icon's frame with this colour to recognise a
// repeat paid with sparks, so no icon_look entry may use it.
constexpr Colour kOrange{255, 160, 64};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kDarkGrey{96, 96, 96};
constexpr Colour kDark{64, 64, 64};
constexpr const char* kHintFrame = "s_frame_shaped_inventory_down_right";

double gsl_of(Scene* s) {
    return gui_scale_left_now(s);
}

// Without an o_main the pulse stands at 0.7, which gives a reminding icon a steady scale of 0.9 +
// 0.3 x 0.7 = 1.11.
double pulsation(Scene* s) {
    const o_main* m = s ? main_object(*s) : nullptr;
    return m ? m->image_pulsation : 0.7;
}

// A point of the hexagonal particle path (a pointy hex of radius 120) at parameter t.
struct Off {
    double x, y;
};
// Walks the six corners at constant pace per side, starting at the bottom one (y grows downwards).
// Any t is wrapped into one lap. For t = 0.25, f = 1.5: side 1, half way, so the point is (-104,
// 0). The % 6 catches a tiny negative t that wraps to exactly 1.
Off hex_path(double t) {
    t -= std::floor(t);
    static const Off v[6] = {{0, 120}, {-104, 60}, {-104, -60}, {0, -120}, {104, -60}, {104, 60}};
    const double f = t * 6;
    const int i = static_cast<int>(std::floor(f)) % 6;
    const double r = f - std::floor(f);
    return {v[i].x + (v[(i + 1) % 6].x - v[i].x) * r, v[i].y + (v[(i + 1) % 6].y - v[i].y) * r};
}

// Four significant digits, so 1.33333 becomes "1.333". The caption compares the resulting font
// string to decide on a new measurement, so smaller changes of scale do not trigger one.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// A missing o_main and a zero, negative or non-finite scale all give 1, so the text tags and sizes
// built from it stay usable.
double gui_scale_now(Scene* s) {
    const o_main* m = s ? main_object(*s) : nullptr;
    const double g = m ? m->gui_scale : 1;
    return std::isfinite(g) && g > 0 ? g : 1;
}

}  // namespace

// ---- the state table

std::string icon_state(const IconIn& in) {
    std::string s = "active idle";
    if (!in.possible) {
        s = "inactive";
    } else {
        const std::string me(1, in.letter);
        if (in.hover_icon == me) s = "cell selected";
        if (in.mouse_over && !in.tutor_open && in.no_modes) s = "icon hovered";
        if (in.in_use && !in.cell_selected) s = "in use";
        const bool other_icon = !in.hover_icon.empty() && in.hover_icon != me;
        // Another icon's mode, or another icon's letter under the pointer, beats this icon's own
        // hover and use.
        if ((!in.in_use && !in.no_modes) || other_icon) s = "another menu";
    }
    // An unused action outranks every state but "inactive" while the turn is about to end: an icon
    // that cannot act never reminds.
    if (s != "inactive" && in.ending_turn && !in.used) s = "reminding";
    // In phase 5 the deploy icon reminds without waiting for the end of the turn, but only from
    // plain idle, so hover and use still show.
    if (in.letter == 'D' && in.phase == 5 && s == "active idle") s = "reminding";
    return s;
}

// An unknown state falls through to the idle look. Only "in use" and "reminding" pulse: with a
// pulsation of 0.5 the scale is 1.05.
IconLook icon_look(const std::string& state, double pulsation) {
    if (state == "inactive") return {kDarkGrey, kGrey, kSilver, 0.9};
    if (state == "in use" || state == "reminding")
        return {kSilver, kGold, c_white, 0.9 + 0.3 * pulsation};
    if (state == "icon hovered") return {kSilver, kGold, c_white, 1};
    if (state == "cell selected") return {kSilver, kGold, c_white, 1.2};
    if (state == "another menu") return {kGrey, kGold, c_white, 0.9};
    return {kGrey, kGold, c_white, 1};  // active idle
}

// ---- one icon

void o_gui_magic_icon::on_create() {
    overlay_art_register();
    sprite_index = kIconSheetSprite;
    depth = -20;
}

// Only a spark still waiting belongs to the icon. One that has started moving must finish its
// flight, so it outlives the icon.
void o_gui_magic_icon::on_destroy() {
    if (Scene* s = scene())
        if (auto* sp = s->find<o_energy_spark>(spark); sp && sp->state == "waiting_still")
            sp->destroy();
    parts.clear();
}

void o_gui_magic_icon::on_step() {
    Scene* s = scene();
    o_game* g = s ? find_game(*s) : nullptr;
    if (!g) {
        visible = false;
        return;
    }
    // Must come before gui_magic_menus_step, which places the spark, the particles and the hit box
    // around x.
    x = column(*s);
    // Only the idle hint has a mobile wording, under the same key with "_andr" added; the other
    // two texts are shared.
    const std::string idle = idle_key() + (app().mobile ? "_andr" : "");
    hint1_text = Text(idle);
    hint2_text = Text(done_key());
    hint_enhex_text = Text("Extra action. Will consume your");
    gui_magic_menus_step(*g);
    parts.step();
}

// Settles state, look, spark and hint first, then the pointer and the position. The state
// therefore works with the mouse_over and y left by the previous step, and a new hover shows in
// the look one step later.
void o_gui_magic_icon::gui_magic_menus_step(o_game& g) {
    Scene& s = *scene();
    const BattleState& st = g.st;
    const int p = st.game_phase;
    const double gsl = gsl_of(&s);
    visible = p == 0 || p == 5 || p == 12;
    Engine* e = engine_ptr();
    const Input* in = e ? &e->input() : nullptr;

    IconIn ii;
    ii.letter = hover_icon;
    ii.phase = p;
    // In phase 12 the icons stay on screen but are forced to "inactive".
    ii.possible = possible(g) && p != 12;
    ii.used = used(g);
    ii.in_use = in_use(g);
    ii.hover_icon = g.hover_icon();
    ii.mouse_over = mouse_over;
    ii.tutor_open = g.show_tutor_splash;
    ii.no_modes = g.no_magic_menus_active();
    ii.cell_selected = g.cell_selected() != nullptr;
    // Enter's release ends the turn in this very frame: the sparks must still be there.
    ii.ending_turn = g.mouse_over || (in && (in->key_held(vk_enter) || in->key_released(vk_enter)));
    state = icon_state(ii);
    text_visible = mouse_over;

    const IconLook look = icon_look(state, pulsation(&s));
    blend_bg = look.bg;
    blend_frm = look.frm;
    blend_fg = look.fg;
    scale_mul = look.scale_mul;

    // The +1 spark beside an icon whose free action the end of the turn would reward.
    const bool wants_spark = visible && state == "reminding" && !(hover_icon == 'D' && p == 5);
    // A real spark token, so that the end of the turn sends this very spark into the hex.
    auto* sp = s.find<o_energy_spark>(spark);
    if (sp && sp->state != "waiting_still") sp = nullptr;  // already on its way
    // A waiting spark is kept, so a long reminder makes one spark and not one per step.
    if (wants_spark && !sp) {
        spark = create_preview_spark(s, x + 26 * gsl, y + 27 * gsl)->id();
    } else if (!wants_spark) {
        if (sp) sp->destroy();
        spark = InstanceId::none();
    }
    // Looked up again because the spark may have been created just above. Position and target are
    // written together, so a waiting spark follows the icon when the panel or the scale changes
    // and has no distance left to travel.
    if (auto* sp2 = s.find<o_energy_spark>(spark)) {
        sp2->x = sp2->move_to_x = sp2->move_to_x_center = x + 26 * gsl;
        sp2->y = sp2->move_to_y = sp2->move_to_y_center = y + 27 * gsl;
    }

    // The hint: the done text once used, the extra-action text while a repeat can be paid.
    hint = ii.used ? hint2_text : hint1_text;
    // The cost is met at equality: if sparks_in_energy were 3, three sparks would offer the repeat
    // and two would not. The frame colour is set anew from the look each step, so the orange goes
    // as soon as the condition fails.
    if (ii.used && state != "inactive" && st.energy_sparks >= st.sparks_in_energy &&
        !(hover_icon == 'D' && p == 5)) {
        blend_frm = kOrange;
        hint = hint_enhex_text;
    }

    if (state == "cell selected") hex_particles(60, 3.3, 15, 5);

    // The pointer.
    const double sc = image_xscale_base * scale_mul * gsl;
    // The hit area is a square, not the hexagon, and uses the drawn scale, so it grows and shrinks
    // with the pulse.
    const bool on = in && visible && std::abs(in->gui_mouse_x() - x) <= 120 * sc &&
                    std::abs(in->gui_mouse_y() - y) <= 120 * sc;
    if (on) {
        // Only the step in which the pointer arrives plays the sound and runs the check; resting
        // on the icon does not repeat them.
        if (!mouse_over) {
            play_hover_sound();
            check_for_cell_magic(g.st);
        }
        mouse_over = 1;
    } else {
        mouse_over = 0;
    }

    image_xscale = image_yscale = sc;
    const double row = [&] {
        const o_box_menu* panel = hand_panel(s);
        return panel ? panel->icon_row : 25 + 70 * gsl;
    }();
    // A scale above 1 lifts the icon, by 3 x gsl at 1.2; a scale below 1 leaves it on the row.
    y = row - 15 * (std::max(scale_mul, 1.0) - 1) * gsl;
}

// Called every step, so the chances are small. Each of the points along the hexagon rolls on its
// own, chance_out applying to the lower part of the outline and chance_in to the rest. With 60
// points at 15 and 5 in 2000, 23 low and 37 other points give about one particle in four steps.
// size_div shrinks the path: 120 / 3.3 is a radius of some 36 pixels at scale 1.
void o_gui_magic_icon::hex_particles(int points, double size_div, int chance_out, int chance_in) {
    const double gsl = gsl_of(scene());
    ParticleType t;
    t.colour1 = blend_frm;
    t.colour2 = kDark;
    t.dir_min = 85;
    t.dir_max = 95;
    t.speed_min = 0;
    t.speed_max = 1;
    t.gravity = 0.03;
    t.gravity_dir = 90;
    t.life_min = 40;
    t.life_max = 60;
    t.size_min = 0.12;
    t.size_max = 0.2;
    t.size_incr = -0.004;
    for (int i = 0; i < points; ++i) {
        const double param = (1 + 6.0 * i) / 360;
        const bool outside = param < 70.0 / 360 || param > 290.0 / 360;
        const int roll = static_cast<int>(rng_draw().irandom_range(0, 2000));
        if (roll >= (outside ? chance_out : chance_in)) continue;
        const Off o = hex_path(param);
        parts.burst(t, x + o.x / size_div * gsl, y + o.y / size_div * gsl, 1);
    }
}

void o_gui_magic_icon::on_alarm(int which) {
    if (which != 0) return;
    // The burst of a committed free action.
    const double gsl = gsl_of(scene());
    ParticleType t;
    t.colour1 = kGold;
    t.colour2 = kDark;
    t.speed_min = 1;
    t.speed_max = 3;
    t.speed_incr = -0.02;
    t.life_min = 30;
    t.life_max = 50;
    t.size_min = 0.12;
    t.size_max = 0.2;
    t.size_incr = -0.004;
    // Two rings of 60 particles, at radii 12 and 6 at scale 1.
    for (double div : {10.0, 20.0}) {
        for (int i = 0; i < 60; ++i) {
            const Off o = hex_path((1 + 6.0 * i) / 360);
            // Points away from the centre. The y is negated because directions count anticlockwise
            // with 90 as up: the bottom corner (0, 120) gives -90.
            const double dir = std::atan2(-o.y, o.x) * 180 / kPi;
            t.dir_min = t.dir_max = dir;
            parts.burst(t, x + o.x / div * gsl, y + o.y / div * gsl, 1);
        }
    }
}

void o_gui_magic_icon::on_draw_gui() {
    if (!visible || !draw_active()) return;
    // The sheet keeps three layers per icon, four frames apart: the swap icon (picture 1) takes 9,
    // 1 and 5. The background must be drawn first or it would cover the others.
    draw_sprite_ext(sprite_index, frame_picture + 8, x, y, image_xscale, image_yscale, 0, blend_bg,
                    1);
    draw_sprite_ext(sprite_index, frame_picture, x, y, image_xscale, image_yscale, 0, blend_frm, 1);
    draw_sprite_ext(sprite_index, frame_picture + 4, x, y, image_xscale, image_yscale, 0, blend_fg,
                    1);
    const o_game* g = scene() ? find_game(*scene()) : nullptr;
    if (text_visible && g && !g->show_tutor_splash)
        draw_hint_on_center(hint, hint == hint_enhex_text ? 1 : 0);
    parts.draw();
}

void o_gui_magic_icon::on_draw_gui_end() {}

void o_gui_magic_icon::dump_fields(DumpFields& out) const {
    out.add("hover_icon", std::string(1, hover_icon));
    out.add("state", state);
    out.add("mouse_over", mouse_over);
    out.add("text_visible", text_visible);
    out.add("hint", hint);
    out.add("scale_mul", scale_mul);
    // Packed as red, green, blue from the high byte down: kGold (255, 225, 0) is dumped as
    // 16769280.
    out.add("blend_frm",
            static_cast<long long>((blend_frm.r << 16) | (blend_frm.g << 8) | blend_frm.b));
    out.add("spark", static_cast<long long>(spark.to_number()));
}

// ---- the three icons

o_gui_magic1c_icon::o_gui_magic1c_icon() {
    hover_icon = 'C';
    frame_picture = 2;
}
void o_gui_magic1c_icon::on_draw_gui_end() {
    if (visible && draw_active()) parts.draw();
}
bool o_gui_magic1c_icon::used(const o_game& g) const {
    return g.st.magic_cell_succ != 0;
}
bool o_gui_magic1c_icon::in_use(const o_game& g) const {
    return g.actions().cell_change_mode != 0;
}
bool o_gui_magic1c_icon::possible(const o_game& g) const {
    return g.tile_change_possible != 0;
}
// The columns stand 60 scaled pixels apart around the panel's _x: deploy left, unit swap centre,
// tile change right. Without a panel the icon keeps its last x.
double o_gui_magic1c_icon::column(Scene& s) const {
    const o_box_menu* p = hand_panel(s);
    return p ? p->_x + 60 * p->gsl : x;
}
std::string o_gui_magic1c_icon::idle_key() const {
    return "Click on a map tile in your hand to swap it with another on the board";
}
std::string o_gui_magic1c_icon::done_key() const {
    return "Tile change is done";
}

o_gui_magic1d_icon::o_gui_magic1d_icon() {
    hover_icon = 'D';
    frame_picture = 0;
}
bool o_gui_magic1d_icon::used(const o_game& g) const {
    return g.st.magic_deploy_succ != 0;
}
bool o_gui_magic1d_icon::in_use(const o_game& g) const {
    const CellActions& a = g.actions();
    // Taking a unit counts as this icon's action too, except when take_button is 2; possible() is
    // stricter and accepts a take only at 1.
    return a.unit_deploy_mode || (a.unit_take_mode && g.st.take_button != 2);
}
bool o_gui_magic1d_icon::possible(const o_game& g) const {
    return g.deploy_possible || (g.unit_take_possible && g.st.take_button == 1);
}
double o_gui_magic1d_icon::column(Scene& s) const {
    const o_box_menu* p = hand_panel(s);
    return p ? p->_x - 60 * p->gsl : x;
}
std::string o_gui_magic1d_icon::idle_key() const {
    return "Click a unit in your hand to deploy it";
}
std::string o_gui_magic1d_icon::done_key() const {
    return "Unit deploy is done";
}

o_gui_magic1u_icon::o_gui_magic1u_icon() {
    hover_icon = 'U';
    frame_picture = 1;
}
bool o_gui_magic1u_icon::used(const o_game& g) const {
    return g.st.magic_unit_succ != 0;
}
bool o_gui_magic1u_icon::in_use(const o_game& g) const {
    return g.actions().unit_change_mode != 0;
}
bool o_gui_magic1u_icon::possible(const o_game& g) const {
    return g.unit_change_possible != 0;
}
double o_gui_magic1u_icon::column(Scene& s) const {
    const o_box_menu* p = hand_panel(s);
    return p ? p->_x : x;
}
std::string o_gui_magic1u_icon::idle_key() const {
    return "Click on a unit in your hand to swap it with another on the board";
}
std::string o_gui_magic1u_icon::done_key() const {
    return "Unit swap is done";
}

// ---- the family

namespace {

// Null when no icon has the letter, as before creation or after destruction, so callers must test
// the result.
o_gui_magic_icon* icon_of(Scene& scene, char letter) {
    o_gui_magic_icon* found = nullptr;
    scene.each<o_gui_magic_icon>([&](o_gui_magic_icon& i) {
        if (i.hover_icon != letter) return true;
        found = &i;
        return false;
    });
    return found;
}

}  // namespace

// An empty string means there is no such icon, which is different from "inactive".
std::string action_icon_state(Scene& scene, char letter) {
    const o_gui_magic_icon* i = icon_of(scene, letter);
    return i ? i->state : std::string();
}

void action_icon_burst(Scene& scene, char letter) {
    o_gui_magic_icon* i = icon_of(scene, letter);
    // A repeat paid with sparks gets no burst.
    if (i && !(i->blend_frm == kOrange)) i->alarm[0] = 1;
}

// Makes the icons forget their sparks without destroying them, so neither a later step nor
// on_destroy removes them. An icon that steps again while still reminding creates a new one.
void action_icons_release_sparks(Scene& scene) {
    scene.each<o_gui_magic_icon>([](o_gui_magic_icon& i) { i.spark = InstanceId::none(); });
}

// Clears the family first, so a repeated call leaves one set. The three icons start at the same x
// and move to their own columns in their first step.
void create_action_icons(Scene& scene) {
    destroy_action_icons(scene);
    const o_box_menu* p = hand_panel(scene);
    const double y = p ? p->icon_row : 0;
    // On the panel's own layer, in front of it: on "GUI" the panel's frame, drawn later,
    // would cover them.
    scene.create<o_gui_text_caption>("Instances", gui_width_now(&scene) / 2, (p ? p->y : 0) + 18);
    scene.create<o_gui_magic1u_icon>("Instances", p ? p->_x : 0, y);
    scene.create<o_gui_magic1c_icon>("Instances", p ? p->_x : 0, y);
    scene.create<o_gui_magic1d_icon>("Instances", p ? p->_x : 0, y);
}

void destroy_action_icons(Scene& scene) {
    scene.destroy_all<o_gui_magic_icon>();
    scene.destroy_all<o_gui_text_caption>();
}

// ---- the top caption

void o_gui_text_caption::on_step() {
    depth = -20;
    Scene* s = scene();
    const o_game* g = s ? find_game(*s) : nullptr;
    const int p = g ? g->st.game_phase : -1;
    visible = p == 0 || p == 5;
    // Phase 0 leaves the text empty, so the caption is flagged visible there but draws nothing.
    text = g && p == 5 ? Text("deploy_units") + " " + std::to_string(g->st.deploys_available) : "";
    x = gui_width_now(s) / 2;
    if (text.empty() || !app().hints_enabled) return;
    const double gs = gui_scale_now(s);
    const std::string f =
        "[" + program_fonts().choice().scrib_thick + "][scale," + number_text(gs) + "]";
    // Measured headless as in a window (the box's size is part of the game's state), and only
    // when the words or the scale change.
    y = 40 * gs;
    if (f == font && text == measured_) return;
    font = f;
    measured_ = text;
    // The 30 pixels of padding are added before the height is measured, so the wrap width equals
    // the one on_draw_gui uses and the text breaks the same way.
    width = rich_measure(font + text).w + 30;
    RichOptions wrap;
    wrap.wrap_width = width;
    txt_height = rich_measure(font + text, wrap).h + 15;
    // The scales stretch a frame of 123 by 102 pixels to the box: a width of 246 gives 2.
    xscale = width / 123;
    yscale = txt_height / 102;
}

void o_gui_text_caption::on_draw_gui() {
    if (!visible || text.empty() || !app().hints_enabled || !draw_active()) return;
    // The frame's origin is its shaped corner (bottom right): placed so the box is centred.
    const double fx = x + width / 2, fy = y + txt_height / 2;
    draw_sprite_ext(kHintFrame, 0, fx, fy, xscale, yscale, 0, c_white, 1);
    draw_sprite_ext(kHintFrame, 1, fx, fy, xscale, yscale, 0, c_white, 1);
    RichOptions o;
    o.wrap_width = width;
    o.halign = fa_center;
    o.valign = fa_middle;
    rich_draw(x, y, font + text, o);
}

void o_gui_text_caption::dump_fields(DumpFields& out) const {
    out.add("text", text);
    out.add("width", width);
    out.add("txt_height", txt_height);
}

// ---- the centre hint

void draw_hint_on_center(const std::string& text, int mode) {
    if (text.empty() || !app().hints_enabled || !draw_active()) return;
    Engine* e = engine_ptr();
    Scene* s = e ? &e->scene() : nullptr;
    const double gs = gui_scale_now(s);
    std::string t =
        "[" + program_fonts().choice().scrib_thin + "][scale," + number_text(gs) + "]" + text;
    // Appended before measuring, so the frame's width takes in the sparks.
    if (mode == 2) t += "[c_orange][s_energy_spark][s_energy_spark]";
    const RichSize sz = rich_measure(t);
    const double tw = sz.w, th = sz.h;
    const o_game* g = s ? find_game(*s) : nullptr;
    const double cw = gui_width_now(s), ch = gui_height_now(s);
    // In phase 5 the hint moves to the bottom edge, because the deploy caption holds the top. With
    // th = 40 and a height of 1080, cy is 1040 instead of 40.
    const double cy = g && g->st.game_phase == 5 ? ch - (20 + th / 2) : 20 + th / 2;
    const double w = tw + 40 + (mode == 1 ? 20 : 0), h = th + 15;
    const double cx = cw / 2;
    draw_sprite_ext(kHintFrame, 0, cx + w / 2, cy + h / 2, w / 123, h / 102, 0, c_white, 1);
    draw_sprite_ext(kHintFrame, 1, cx + w / 2, cy + h / 2, w / 123, h / 102, 0, c_white, 1);
    RichOptions o;
    o.halign = fa_center;
    o.valign = fa_middle;
    // Mode 1 widens the frame by 20 and shifts the text 15 left to make room. At scale 1 the
    // mark's centre is then 21 pixels past the text and 24 short of the frame's edge.
    rich_draw(cx - (mode == 1 ? 15 : 0), cy - 2, t, o);
    if (mode == 1) {
        // The mark stands clear of the text's last letter, inside the frame.
        const double ex = cx + tw / 2 + 6 * gs, ey = cy - 3;
        draw_sprite_ext(kEnergyFullSprite, 0, ex, ey, 0.2 * gs, 0.2 * gs, 0, kOrange, 1);
        draw_sprite_ext(kEnergyFullSprite, 1, ex, ey, 0.2 * gs, 0.2 * gs, 0, kOrange, 1);
        draw_sprite_ext(kEnergyFullSprite, 2, ex, ey, 0.2 * gs, 0.2 * gs, 0, c_white, 1);
    }
}

}  // namespace kv
