/*
 * Runs the tutorial window of a battle: a run of pages, each with text and at times a picture,
 * that grows from the mission card's corner to the middle of the screen and shrinks back when
 * closed. The window owns the page state and three separate button instances, which find it by id
 * and turn its pages directly. Open or closed is held in the battle's show_tutor_splash, written
 * by both the window and the close button. Each step the window eases toward its targets, refits
 * the current page and then sets new targets, so a change of size starts to show one step later.
 * Drawing only reads what the steps left behind.
 */
#include "battle_ui/tutorial/o_tutor_splash.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle_ui/cards/details_card.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/services.h"
#include "shell/anim_clocks.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/sound/ids.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

// Which device suffixes a page's key takes.
enum class Variants { none, phone, handheld_and_phone };
struct PageKey {
    const char* key;
    Variants variants = Variants::none;
};
// A page shows one or two texts under each other. An empty string, not null, marks a missing
// second text or picture, because the readers look at the first character.
struct PageDef {
    PageKey first;
    PageKey second;  // key "" for a page of one text
    const char* picture;
};

// The row index is the page number that the controller's ranges refer to, so rows must not be
// reordered. The table needs one row for each of the kTutorPageCount pages: a row left out at the
// end would hold null pointers, which the readers below do not expect.
constexpr PageDef kPages[kTutorPageCount] = {
    {{"tutor_x"}, {"tutor_0"}, "s_tutor_screens1"},
    {{"tutor_1", Variants::handheld_and_phone}, {""}, "s_tutor_screens2"},
    {{"tutor_27"}, {"tutor_2"}, ""},
    {{"tutor_3"}, {""}, ""},
    {{"tutor_4", Variants::handheld_and_phone}, {""}, ""},
    {{"tutor_5"}, {""}, ""},
    {{"tutor_6"}, {""}, ""},
    {{"tutor_7"}, {""}, ""},
    {{"tutor_8"}, {""}, "s_tutor_screens8"},
    {{"tutor_9", Variants::phone}, {""}, "s_tutor_screens3"},
    {{"tutor_10"}, {"middle_line_hint"}, "s_tutor_screen_move"},
    {{"tutor_11"}, {""}, ""},
    {{"tutor_12"}, {""}, ""},
    {{"tutor_13", Variants::phone}, {""}, ""},
    {{"tutor_14"}, {""}, "s_tutor_screens3"},
    {{"tutor_15"}, {""}, ""},
    {{"tutor_16"}, {""}, ""},
    {{"tutor_17"}, {""}, "s_tutor_screens4"},
    {{"tutor_18"}, {""}, ""},
    {{"tutor_19"}, {""}, ""},
    {{"tutor_20"}, {""}, "s_tutor_screens5"},
    {{"tutor_21"}, {""}, ""},
    {{"tutor_22"}, {""}, "s_tutor_screens6"},
    {{"tutor_23"}, {""}, "s_tutor_screens_atk"},
    {{"tutor_24", Variants::handheld_and_phone}, {""}, "s_tutor_screens7"},
    {{"tutor_25"}, {""}, ""},
    {{"tutor_26"}, {""}, ""},
};

// The phone variant passes false for the handheld flag, so such a page asks for the same key on a
// handheld as it would without one. A page marked none uses its key as it stands on every device.
std::string key_for(const PageKey& k, bool steamdeck, bool mobile) {
    switch (k.variants) {
        case Variants::handheld_and_phone:
            return device_key(k.key, steamdeck, mobile);
        case Variants::phone:
            return device_key(k.key, false, mobile);
        default:
            return k.key;
    }
}

constexpr Colour kGold{255, 225, 0};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kGlow{255, 255, 0};
constexpr Colour kFrameTint{255, 236, 120};
constexpr const char* kArrowSprite = "s_tutor_button";
constexpr const char* kPortrait = "s_Succubus_tutor";

// Covers 30 percent of the remaining way per call, then lands exactly on the target once closer
// than `snap`. From 0 to 1 with a snap of 0.01 the values run 0.3, 0.51, 0.657 and reach 1 on the
// 13th call. The exact landing matters: on_step compares scales with their targets by ==.
double ease(double v, double target, double snap) {
    v += (target - v) * 0.3;
    return std::abs(target - v) < snap ? target : v;
}

// The screen size, GUI scale and pulse for one step or draw. The defaults stand in when there is
// no main object, and singly for a size or scale that is not finite and positive, so the layout
// never works with a zero or negative scale.
struct ScreenNow {
    double w = 1280, h = 720, g = 1, pulse = 0.7;
};
ScreenNow screen_now(Scene* sc) {
    ScreenNow s;
    const o_main* m = sc ? main_object(*sc) : nullptr;
    if (!m) return s;
    if (std::isfinite(m->cur_width) && m->cur_width > 0) s.w = m->cur_width;
    if (std::isfinite(m->cur_height) && m->cur_height > 0) s.h = m->cur_height;
    if (std::isfinite(m->gui_scale) && m->gui_scale > 0) s.g = m->gui_scale;
    if (std::isfinite(m->image_pulsation)) s.pulse = m->image_pulsation;
    return s;
}

TutorPlace card_place_now(Scene& sc, const ScreenNow& s) {
    const o_gui_mission_details* card = sc.first<o_gui_mission_details>();
    const bool usable = card && card->card_width > 0 && card->card_height > 0;
    return tutor_card_place(s.w, s.g, usable, usable ? card->card_width : 0,
                            usable ? card->card_height : 0);
}

bool card_visible(Scene& sc) {
    const o_gui_mission_details* card = sc.first<o_gui_mission_details>();
    return card && card->visible;
}

// Null when no engine is running, so callers have to check before reading the pointer or keys.
const Input* input_now() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

// The size markup has to precede the text both when it is measured and when it is drawn, or the
// measured height would not match what appears.
std::string text_markup(double g) {
    return scrib_thin(g + 0.25);
}

// Leaves 50 pixels free on either side, which is why the draw code starts the text at the left
// edge plus 50. A 600 wide page wraps at 500; the floor of 50 keeps the wrap width positive.
RichOptions wrap_at(double w, double alpha = 1) {
    RichOptions o;
    o.wrap_width = std::max(50.0, w - 100);
    o.alpha = alpha;
    return o;
}

}  // namespace

// ---- pages

std::vector<std::string> tutor_page_keys(int page, bool steamdeck, bool mobile) {
    // A page number outside the table gives no keys, and so an empty text in tutor_page_text.
    if (page < 0 || page >= kTutorPageCount) return {};
    const PageDef& d = kPages[page];
    std::vector<std::string> keys{key_for(d.first, steamdeck, mobile)};
    if (*d.second.key) keys.push_back(key_for(d.second, steamdeck, mobile));
    return keys;
}

std::string tutor_page_picture(int page) {
    if (page < 0 || page >= kTutorPageCount) return "";
    return kPages[page].picture;
}

std::string tutor_page_text(int page) {
    const AppState& a = app();
    std::string out;
    for (const std::string& k : tutor_page_keys(page, a.steamdeck != 0, a.mobile != 0)) {
        // A text the table does not hold is left out rather than shown as its key.
        const std::string t = Text(k);
        if (t.empty() || t == k) continue;
        // The blank line goes in only between two texts that exist, so a page whose first text is
        // missing does not begin with a gap.
        if (!out.empty()) out += "\n\n";
        out += t;
    }
    return out;
}

TutorPages TutorPages::range(int first, int last) {
    TutorPages p;
    // A range the controller never asks for (reversed, outside the pages) still gives a
    // window that can be closed.
    p.min = std::clamp(first, 0, kTutorPageCount - 1);
    // Clamped against the already clamped minimum, so the maximum can never lie below it: range(5,
    // 2) becomes the single page 5.
    p.max = std::clamp(last, p.min, kTutorPageCount - 1);
    p.current = p.min;
    p.available = p.max - p.min + 1;
    // The first page counts as seen from the start, so a range of one page begins with `shown`
    // equal to `available`.
    p.shown = 1;
    return p;
}

void TutorPages::back() {
    if (can_back()) --current;
    note_current();
}

void TutorPages::forward() {
    if (can_forward()) ++current;
    note_current();
}

// `shown` is a high-water mark and never falls. With min 3, reaching page 5 makes it 3, and going
// back to page 4 leaves it at 3.
void TutorPages::note_current() {
    shown = std::max(shown, current - min + 1);
}

// The pointer test comes first: a press on the window or its buttons never closes it from here,
// even when all pages were seen.
TutorClickAway tutor_click_away(bool pointer_on_window, const TutorPages& pages) {
    if (pointer_on_window) return TutorClickAway::on_window;
    return pages.all_seen() ? TutorClickAway::closes : TutorClickAway::glows;
}

// The picture gets 25 scaled pixels on each side, but the page is at least 600 scaled pixels wide.
// At scale 1 a 700 wide picture gives 750, and a page without a picture gives 600.
double tutor_page_width(double g, double picture_w) {
    return std::max((picture_w + 50) * g, 600 * g);
}

// `text_h` is already in screen pixels, since the text was measured at the GUI scale, so only the
// picture and the 150 for margins and buttons are multiplied by g. The 250 floor is in plain
// pixels.
double tutor_page_height(double g, double picture_h, double text_h) {
    return std::max(text_h + (picture_h + 150) * g, 250.0);
}

// Finds how far the picture must shrink for the framed page to fit the screen. At scale 1 on a 720
// high screen, with 100 of text and a 600 high picture, the room is 710 / 1.1 - 250, about 395, so
// the factor is about 0.66. The picture is never enlarged, and never shrunk below the floor even
// if the page then stays too tall. The negated tests also send NaN to the plain result 1.
double tutor_picture_fit(double g, double picture_h, double text_h, double screen_h) {
    if (!(picture_h > 0) || !(g > 0)) return 1;
    // The frame stands 1.1 times the page's height; 10 pixels stay free.
    const double room = (screen_h - 10) / 1.1 - text_h - 150 * g;
    return std::clamp(room / (picture_h * g), kTutorPictureFitFloor, 1.0);
}

TutorPlace tutor_card_place(double screen_w, double g, bool card_exists, double card_w,
                            double card_h) {
    // Without a mission card the window still needs a place to shrink into: where the card
    // stands, at its width and a typical height.
    if (!card_exists || !(card_w > 0) || !(card_h > 0)) {
        card_w = 300 * g;
        card_h = 250 * g;
    }
    // Gives the centre of the card, which stands 20 pixels from the top and right edges, and
    // scales relative to the frame's side. Without a card, at scale 1 on a 1280 wide screen, the
    // size is 300 by 250 and the centre (1110, 145).
    TutorPlace p;
    p.x = screen_w - 20 - card_w / 2;
    p.y = 20 + card_h / 2;
    p.xscale = card_w / kTutorFrameSide;
    p.yscale = card_h / kTutorFrameSide;
    return p;
}

// ---- the window

void o_tutor_splash::on_create() {
    tutor_art_register();
    Scene* sc = scene();
    // The two bounds must be set before this runs, as open_tutor_splash does in its initialiser.
    // Everything else uses the clamped range in `pages`.
    pages = TutorPages::range(tut_screen_min, tut_screen_max);
    width = 600;
    height = 250;
    // Its curtain lies over the whole battle screen, whichever layer drew before it.
    screen_front = true;
    if (sc) {
        const char* funcs[] = {"left", "right", "close"};
        for (int i = 0; i < 3; ++i) {
            o_tutor_button* b =
                sc->create<o_tutor_button>(layer_name(), x, y, [&](o_tutor_button& nb) {
                    nb.button_func = funcs[i];
                    // The link is an id, not a pointer, so a button whose window is gone finds
                    // nothing in its step and hides.
                    nb.splash = id();
                    nb.depth = depth - 10;
                    nb.screen_front = true;
                    // Buttons start hidden; their own step shows them once the window is nearly
                    // opaque.
                    nb.visible = false;
                });
            buttons[static_cast<std::size_t>(i)] = b->id();
        }
        const ScreenNow s = screen_now(sc);
        const TutorPlace p = card_place_now(*sc, s);
        // Position and scale are set together with their targets, so the window starts at rest on
        // the card instead of drifting there from the point where it was created.
        x = target_x = p.x;
        y = target_y = p.y;
        image_xscale = target_image_xscale = p.xscale;
        image_yscale = target_image_yscale = p.yscale;
    }
    image_alpha = target_alpha = 0;
    refresh_texts();
}

// Rebuilt for all pages on every step, hidden or not, so a change in the device flags or in the
// looked-up texts reaches the window without reopening it.
void o_tutor_splash::refresh_texts() {
    for (int i = 0; i < kTutorPageCount; ++i) {
        tut_texts[static_cast<std::size_t>(i)] = tutor_page_text(i);
        tut_screens[static_cast<std::size_t>(i)] = tutor_page_picture(i);
    }
}

// The order matters. The picture sets the width, the width decides how the text wraps and thus its
// height, the text height decides how much the picture shrinks, and only then is the page height
// known. A picture whose sprite does not exist is treated as none.
void o_tutor_splash::fit_page(double g, double screen_h) {
    const std::string& pic = tut_screens[static_cast<std::size_t>(pages.current)];
    const bool has = !pic.empty() && sprite_exists(pic);
    const double pw = has ? sprite_get_width(pic) : 0, ph = has ? sprite_get_height(pic) : 0;
    width = tutor_page_width(g, pw);
    const std::string& text = tut_texts[static_cast<std::size_t>(pages.current)];
    const double th = text.empty() ? 0 : rich_measure(text_markup(g) + text, wrap_at(width)).h;
    picture_scale = tutor_picture_fit(g, ph, th, screen_h);
    height = tutor_page_height(g, ph * picture_scale, th);
}

// Tests the size as drawn at this moment, not the target size, so the hit area grows and shrinks
// with the window. The edges count as inside.
bool o_tutor_splash::covers(double px, double py) const {
    return std::abs(px - x) <= drawn_width() / 2 && std::abs(py - y) <= drawn_height() / 2;
}

bool o_tutor_splash::open() const {
    Scene* sc = scene();
    const o_game* g = sc ? find_game(*sc) : nullptr;
    return g && g->show_tutor_splash != 0;
}

// Relies on the mouse_over each button stored in its own last step; a hidden button stores 0 and
// so never counts.
bool o_tutor_splash::pointer_on_buttons() const {
    Scene* sc = scene();
    if (!sc) return false;
    for (InstanceId b : buttons) {
        if (const auto* btn = sc->find<o_tutor_button>(b); btn && btn->mouse_over) return true;
    }
    return false;
}

void o_tutor_splash::press_away() {
    Scene* sc = scene();
    o_game* g = sc ? find_game(*sc) : nullptr;
    if (!g || !g->show_tutor_splash) return;
    switch (tutor_click_away(mouse_over || pointer_on_buttons(), pages)) {
        case TutorClickAway::closes:
            g->show_tutor_splash = 0;
            break;
        case TutorClickAway::glows:
            for (InstanceId b : buttons) {
                // All three buttons get the alarm, but on_alarm acts only for the right one, so
                // just the next-page arrow lights up.
                if (auto* btn = sc->find<o_tutor_button>(b)) btn->alarm[0] = 1;
            }
            break;
        case TutorClickAway::on_window:
            break;
    }
}

void o_tutor_splash::on_step() {
    Scene* sc = scene();
    o_game* g = sc ? find_game(*sc) : nullptr;
    if (!sc || !g) {
        visible = false;
        return;
    }
    refresh_texts();
    const int phase = g->st.game_phase;
    visible = phase == 0 || phase == 5;
    // The window is created on another layer and moves as soon as GUI_1 exists, which is why this
    // is tried on each step. The buttons move along with it.
    if (layer_name() != "GUI_1" && sc->layer_id("GUI_1") >= 0) {
        sc->set_layer(*this, "GUI_1");
        for (InstanceId b : buttons) {
            if (auto* btn = sc->find<o_tutor_button>(b)) sc->set_layer(*btn, "GUI_1");
        }
    }
    // Set before the early return so that the target follows the flag even in phases when the
    // window is hidden.
    target_alpha = g->show_tutor_splash ? 1 : 0;
    if (!visible) return;  // hidden and frozen outside the player's phases

    // The targets used here were set in the previous step. Unlike ease, the position snaps before
    // it moves, once less than a pixel is left.
    x = std::abs(target_x - x) < 1 ? target_x : x + (target_x - x) * 0.3;
    y = std::abs(target_y - y) < 1 ? target_y : y + (target_y - y) * 0.3;
    image_xscale = ease(image_xscale, target_image_xscale, 0.01);
    image_yscale = ease(image_yscale, target_image_yscale, 0.01);
    image_alpha = ease(image_alpha, target_alpha, 0.01);
    pages.note_current();

    const ScreenNow s = screen_now(sc);
    // Has to run before the targets below, which are computed from the width and height it sets.
    fit_page(s.g, s.h);
    const Input* in = input_now();
    // Without input the pointer lies far outside any window, so the hover tests fail without a
    // separate check.
    const double mx = in ? in->gui_mouse_x() : -1e9, my = in ? in->gui_mouse_y() : -1e9;
    mouse_over = 0;
    if (g->show_tutor_splash) {
        mouse_over = covers(mx, my) ? 1 : 0;
        target_x = s.w / 2;
        target_y = s.h / 2;
        target_image_xscale = width / kTutorFrameSide;
        target_image_yscale = height / kTutorFrameSide;
        target_alpha = 1;
        if (in) {
            // A press away from the window (a mouse button, ending the turn, undo) closes it
            // once every page was reached, else makes the next page's button glow. A press
            // while it still grows does not close it: the player has not seen it yet.
            const bool left = in->mouse_pressed(MouseButton::left);
            const bool other = in->mouse_pressed(MouseButton::right) ||
                               in->key_released(vk_enter) || in->key_pressed(vk_backspace) ||
                               (in->key_held(vk_control) && in->key_released('z'));
            // The target height was just recomputed for the current page, so turning to a page of
            // another height also counts as growing until the scale settles. A left press in that
            // time still gets through while pages remain unseen, since it can only cause the glow.
            const bool grown = image_yscale == target_image_yscale;
            if ((left && (grown || !pages.all_seen())) || other) press_away();
        }
    } else {
        const TutorPlace p = card_place_now(*sc, s);
        target_x = p.x;
        target_y = p.y;
        target_image_xscale = p.xscale;
        target_image_yscale = p.yscale;
        target_alpha = 0;
        // While closed, the window rests invisibly over the mission card and serves as its click
        // area. Requiring the final scale keeps a click from reopening it while it is still
        // shrinking, and a hidden card cannot be clicked.
        if (covers(mx, my) && image_xscale == target_image_xscale && card_visible(*sc)) {
            mouse_over = 1;
            if (in && in->mouse_released(MouseButton::left)) {
                g->show_tutor_splash = 1;
                play_sound(sound_ids().snd_click);
            }
        }
    }
    // Picks the portrait's second frame for about one step in a hundred, and the first otherwise.
    fr = rng_draw().random01() < 0.01 ? 1 : 0;
}

void o_tutor_splash::on_draw_gui_end() {
    if (!visible || !draw_active()) return;
    Scene* sc = scene();
    if (!sc) return;
    const ScreenNow s = screen_now(sc);
    const double g = s.g, a = std::clamp(image_alpha, 0.0, 1.0);
    const Colour old_colour = draw_get_colour();
    const double old_alpha = draw_get_alpha();
    const FontId old_font = draw_get_font();

    // The curtain and the frame.
    if (a > 0) {
        draw_set_colour(c_black);
        draw_set_alpha(0.6 * a);
        draw_rectangle(0, 0, s.w, s.h, false);
        draw_set_alpha(a);
        const double hw = drawn_width() / 2, hh = drawn_height() / 2;
        draw_card_panel(x - hw, y - hh, x + hw, y + hh, g, c_white, kFrameTint);
    }
    const bool is_open = open();
    const std::size_t cur = static_cast<std::size_t>(pages.current);
    // The page appears only when the window is nearly opaque, on the fourth step of a fade from 0
    // (0.3, 0.51, 0.657, 0.76). It vanishes at once on closing, because the flag is tested too,
    // while the frame goes on fading.
    if (is_open && a > 0.7) {
        const std::string body = text_markup(g) + tut_texts[cur];
        const RichOptions o = wrap_at(width, a);
        const double th = tut_texts[cur].empty() ? 0 : rich_measure(body, o).h;
        const double tx = x - width / 2 + 50;
        const std::string& pic = tut_screens[cur];
        if (pic.empty() || !sprite_exists(pic)) {
            // Text alone is centred a little above the middle, leaving the bottom for the counter
            // and the buttons.
            rich_draw(tx, y - 30 - th / 2, body, o);
        } else {
            const double top = y - height / 2 + 30 * g;
            rich_draw(tx, top, body, o);
            // At least 1, so the remainder below never divides by zero.
            const int frames = std::max(1, sprite_get_number(pic));
            const int frame = (static_cast<int>(anim_ticker_frame(*sc)) + 1) % frames;
            // Placed by its top centre, whatever origin the picture has.
            const double k = g * picture_scale;
            // Shifts by the sprite's origin: a 400 wide picture with its origin at 200 is drawn at
            // x, and one with its origin at 0 is drawn 200 * k further left, so both end up
            // centred.
            const double px = x + (sprite_get_xoffset(pic) - sprite_get_width(pic) / 2.0) * k;
            const double py = top + th + 20 * g + sprite_get_yoffset(pic) * k;
            draw_sprite_ext(pic, frame, px, py, k, k, 0, c_white, a);
        }
    }
    if (a > 0.7 && pages.available > 1) {
        set_main_thick();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_set_alpha(a);
        // Counted from the start of the range, not of the table: page 5 in the range 4 to 7 reads
        // 2/4.
        const std::string counter =
            std::to_string(pages.current - pages.min + 1) + "/" + std::to_string(pages.available);
        draw_text_transformed(x, y + image_yscale * kTutorFrameSide / 2 - 50 * g, counter, 1.5 * g,
                              1.5 * g, 0);
        // The alignment is not among the values saved above, so it is put back to left and top by
        // hand.
        draw_set_halign(fa_left);
        draw_set_valign(fa_top);
    }
    draw_set_alpha(1);
    // The tutor rises from the bottom edge as the window opens, and peeks beside the card.
    const double ps = s.h / 250;
    // On a 1000 high screen ps is 4, and the portrait moves from y 1400, below the edge, at alpha
    // 0 up to 980 at alpha 1.
    draw_sprite_ext(kPortrait, fr, s.w / 5, s.h + 100 * ps - a * 120 * ps, ps, ps, -10, c_white, 1);
    // This second portrait moves the other way: it slides out past the right edge as the window
    // opens, and the negative x scale mirrors it.
    if (card_visible(*sc)) {
        draw_sprite_ext(kPortrait, fr, s.w - 20 + a * 120 * g, 80 * g, -1.25 * g, 1.25 * g, 30,
                        c_white, 1);
    }
    draw_set_colour(old_colour);
    draw_set_alpha(old_alpha);
    draw_set_font(old_font);
}

void o_tutor_splash::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    // The buttons are instances of their own and would outlive the window if it did not destroy
    // them here.
    for (InstanceId b : buttons) {
        if (Instance* btn = sc->find_any(b)) btn->destroy();
    }
}

// Reports the clamped range from `pages`, which can differ from the bounds the window was created
// with.
void o_tutor_splash::dump_fields(DumpFields& out) const {
    out.add("tut_screen_min", pages.min);
    out.add("tut_screen_max", pages.max);
    out.add("current_tut_screen", pages.current);
    out.add("tut_screens_available", pages.available);
    out.add("tut_screens_shown", pages.shown);
    out.add("width", width);
    out.add("height", height);
    out.add("alpha", image_alpha);
    out.add("mouse_over", mouse_over);
}

// ---- the buttons

bool o_tutor_button::covers(double px, double py) const {
    // The close mark is a disc; the arrows are about as high as half their width.
    const double hw = (button_func == "close" ? 24 : 40) * std::abs(image_xscale);
    // The absolute value is needed for the width because the left arrow is mirrored by a negative
    // x scale. At GUI scale 1 an arrow covers 50 pixels to each side and 22.5 up and down.
    const double hh = (button_func == "close" ? 24 : 30) * std::abs(image_yscale);
    return std::abs(px - x) <= hw && std::abs(py - y) <= hh;
}

void o_tutor_button::on_step() {
    Scene* sc = scene();
    o_tutor_splash* s = sc ? sc->find<o_tutor_splash>(splash) : nullptr;
    o_game* g = sc ? find_game(*sc) : nullptr;
    if (!s || !g) {
        visible = false;
        mouse_over = 0;
        return;
    }
    const TutorPages& p = s->pages;
    const bool one_page = p.available <= 1;
    // The threshold keeps buttons off a window that is still fading in; the two tests below can
    // only hide a button, never show it.
    visible = g->show_tutor_splash && s->visible && s->image_alpha >= 0.75;
    if (button_func != "close" && one_page) visible = false;
    // The close mark stays hidden until the last page was reached, which keeps the player from
    // closing the window early with it.
    if (button_func == "close" && !p.all_seen()) visible = false;
    const Input* in = input_now();
    // Uses the position and scale left by the previous step, since the new ones are worked out
    // only below. A hidden button always ends with 0.
    mouse_over = visible && in && covers(in->gui_mouse_x(), in->gui_mouse_y()) ? 1 : 0;
    if (!visible) return;

    const double gs = screen_now(sc).g;
    depth = s->depth - 10;
    y = s->y + s->drawn_height() / 2 - 50 * gs;
    image_xscale = 1.25 * gs;
    image_yscale = 0.75 * gs;
    if (button_func == "left") {
        x = s->x - 100 * gs;
        // The arrow picture points right, so the left button mirrors it; the hit test and the halo
        // take the absolute value.
        image_xscale = -image_xscale;
        inactive = p.can_back() ? 0 : 1;
        sprite_index = kArrowSprite;
    } else if (button_func == "right") {
        x = s->x + 100 * gs;
        inactive = p.can_forward() ? 0 : 1;
        sprite_index = kArrowSprite;
    } else {
        x = s->x + s->drawn_width() / 2 - 70 * gs;
        image_xscale = image_yscale = gs;
        inactive = p.all_seen() ? 0 : 1;
        sprite_index = "s_zoloto_statuses";
    }
    if (!inactive && mouse_over) {
        blend_fg = kSilver;
        blend_frm = kGold;
    } else if (!inactive) {
        blend_fg = kGold;
        blend_frm = kSilver;
    } else {
        blend_fg = kGrey;
        blend_frm = kSilver;
    }
    if (inactive || !mouse_over || !in || !in->mouse_pressed(MouseButton::left)) return;
    if (button_func == "left") {
        s->pages.back();
    } else if (button_func == "right") {
        s->pages.forward();
        // Going forward puts the glow out and restarts a ten second wait, counted in steps, after
        // which on_alarm lights it again if pages remain unseen.
        halo = 0;
        alarm[0] = room_speed * 10;
    } else {
        // The button is visible only while the flag is set, so in practice this closes the window.
        g->show_tutor_splash = g->show_tutor_splash ? 0 : 1;
    }
    play_sound(sound_ids().snd_click);
}

// Reached from two sides: the wait started by a forward click and a press away from the window.
// The pages are checked when the alarm fires, as the player may have reached the last one in the
// meantime.
void o_tutor_button::on_alarm(int which) {
    if (which != 0 || button_func != "right") return;
    Scene* sc = scene();
    const o_tutor_splash* s = sc ? sc->find<o_tutor_splash>(splash) : nullptr;
    if (s && !s->pages.all_seen()) halo = 1;
}

void o_tutor_button::on_draw_gui_end() {
    if (!visible || !draw_active() || sprite_index.empty()) return;
    Scene* sc = scene();
    const double pulse = sc ? screen_now(sc).pulse : 0.7;
    if (halo) {
        // The halo grows and thins slightly with the pulse. At a pulse of 0.7 the factor is 0.845
        // and the alpha 0.465.
        const double k = std::abs(image_xscale) * (0.6 + pulse * 0.35);
        draw_sprite_ext(sprite_index, 1, x + 2, y, k * 1.7, k * 1.05, 0, kGlow,
                        (1 - pulse * 0.1) / 2);
    }
    if (button_func != "close") {
        draw_sprite_ext(sprite_index, 0, x, y, image_xscale * 1.2, image_yscale * 1.2, 0, blend_fg,
                        1);
    }
    draw_sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, 0, blend_frm, 1);
}

void o_tutor_button::dump_fields(DumpFields& out) const {
    out.add("button_func", button_func);
    out.add("inactive", inactive);
    out.add("halo", halo);
    out.add("mouse_over", mouse_over);
}

// ---- the controller's side

void open_tutor_splash(Scene& scene, int first, int last) {
    // Any earlier window goes first, so there is only one and it starts at the first page of the
    // new range. The position given below is replaced by the card's place in on_create.
    destroy_tutor_splash(scene);
    const ScreenNow s = screen_now(&scene);
    scene.create<o_tutor_splash>("Instances", s.w / 2, s.h / 2, [&](o_tutor_splash& t) {
        t.tut_screen_min = first;
        t.tut_screen_max = last;
    });
}

// Does nothing when no window is open; the buttons go with their window through its on_destroy.
void destroy_tutor_splash(Scene& scene) {
    scene.destroy_all<o_tutor_splash>();
}

}  // namespace kv
