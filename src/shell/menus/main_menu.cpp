/*
 * Builds, lays out, runs and draws the round buttons of the main menu, and carries out starting,
 * continuing and abandoning a run. The buttons share one type and differ by button_func: creation
 * makes the set for the device, the layout derives place, frames, texts and visibility from the
 * shared state, and on_step turns the mouse into looks and clicks. A click changes settings or
 * state, then lays the buttons out again, or rebuilds them after a larger change. Starting and
 * abandoning mostly work by setting paused, meta_screen and the saved flags. Hooks supply the
 * game's own part; each is tested before it is called.
 */
#include "shell/menus/main_menu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/services/env.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/menus/main_menu_art.h"
#include "shell/menus/main_menu_links.h"
#include "shell/menus/promiser_screen.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

MenuDevice menu_device() {
    const AppState& a = app();
    // The mobile flag wins when both flags are set.
    if (a.mobile) return MenuDevice::phone;
    return a.steamdeck ? MenuDevice::handheld : MenuDevice::desktop;
}

// The bounds are strict: 0.8 gives frame 12 and 0.9 gives 13. Zero, and anything else up to 0.2,
// gives 9.
int music_volume_frame(double v) {
    if (v > 0.8) return 13;
    if (v > 0.6) return 12;
    if (v > 0.4) return 11;
    if (v > 0.2) return 10;
    return 9;
}

// Relies on the sound frames lying in the same order as the music frames, a fixed distance away.
int sound_volume_frame(double v) {
    return music_volume_frame(v) + (button_frame::sound_lowest - button_frame::music_lowest);
}

MainMenuHooks& main_menu_hooks() {
    static MainMenuHooks h;
    return h;
}

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kGoldLight{255, 240, 127};
// Hovered, the disc darkens and the ring turns full gold.
constexpr Colour kDiscHovered{38, 38, 38};
constexpr Colour kDiscResting{51, 51, 51};
constexpr Colour kGreyDisc{64, 64, 64};
constexpr Colour kGreyLine{128, 128, 128};
constexpr Colour kRedLight{255, 127, 127};
constexpr Colour kGreenDark{32, 96, 32};
constexpr Colour kCommunityBlue{0, 84, 166};
// The thick font is drawn larger than the captions were sized for.
constexpr double kCaptionFontFactor = 0.6;

Input* frame_input() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

bool run_saved() {
    return shared_values().katka_save_exists != 0;
}

bool any_quest_started() {
    for (const Quest& q : global_progress().quests)
        if (q.cur_num > 0) return true;
    return false;
}

void play_click() {
    play_sound(sound_ids().snd_click);
}

void save_run() {
    if (services().save_katka) services().save_katka();
}

void save_progress() {
    if (services().save_global) services().save_global();
}

// Every button is made anew after an action that changes which of them exist.
void rebuild_buttons() {
    // When a button's own click leads here, that button is destroyed with the rest, so the caller
    // must not go on using it.
    Engine* e = engine_ptr();
    if (!e) return;
    main_menu_destroy_buttons(e->scene());
    main_menu_create_buttons(e->scene());
}

void relayout() {
    if (Engine* e = engine_ptr()) main_menu_buttons_sprites_and_align(e->scene());
}

// The fonts depend on both the language and the dyslexic setting, so this has to run after either
// changes.
void apply_fonts() {
    program_fonts().fonts_set_to_locale(locale, app().dyslexic != 0);
}

// Volumes move by a tenth; rounding off the last digits keeps the steps from drifting.
double step_volume(double v, bool down) {
    // std::clamp would let a NaN through, so a value that is not finite starts again from 0.
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v + (down ? -0.1 : 0.1), 0.0, 1.0);
    // In binary 0.1 + 0.1 + 0.1 lies just above 0.3. Six decimals bring such sums back, which
    // matters for the strict bounds in music_volume_frame.
    return std::round(v * 1e6) / 1e6;
}

void game_unpause() {
    if (o_main* m = main_object()) m->game_unpause();
}

void end_or_restart() {
    Engine* e = engine_ptr();
    if (!e) return;
    if (app().mobile)
        e->restart_program();
    else
        e->end_program();
}

FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

}  // namespace

// ---- creation and layout

std::vector<std::string> main_menu_kinds(MenuDevice device) {
    // Makes 15 kinds on the desktop, 14 on the handheld (no F) and 13 on phones (no F, no DC).
    // Kinds that are only sometimes shown are included, since the layout hides them.
    std::vector<std::string> k = {"L", "S", "M", "Q", "D"};
    if (device != MenuDevice::phone) k.push_back("DC");
    for (const char* s : {"U", "Z", "A", "A1", "A2"}) k.push_back(s);
    if (device == MenuDevice::desktop) k.push_back("F");
    for (const char* s : {"T", "SPD", "LOC"}) k.push_back(s);
    return k;
}

// Gives column, row and caption size for a kind, rows counting up from the bottom. The result is
// empty for a button the device lacks, and also for L, A, A1 and A2, which the layout places by
// itself. "T", for example, is row 5 on the right on the desktop but row 1 on the left on a phone.
std::optional<MenuSlot> main_menu_slot(std::string_view kind, MenuDevice d) {
    // Rows on the desktop, the handheld and phones; -1: the device has no such button.
    struct Row {
        const char* kind;
        bool right_on_phone;
        int desktop, handheld, phone;
        double caption;
    };
    static constexpr Row rows[] = {
        {"F", true, 0, -1, -1, 1},  {"D", true, 1, 0, 0, 1.2},  {"S", true, 2, 1, 1, 1},
        {"M", true, 3, 2, 2, 1},    {"LOC", true, 4, 3, 3, 1},  {"T", false, 5, 4, 1, 1},
        {"SPD", true, 6, 5, 4, 1},  {"Z", false, 7, 6, 2, 0.6}, {"U", false, 8, 7, 3, 0.6},
        {"Q", false, 0, 0, 0, 0.8}, {"DC", false, 1, 1, -1, 1},
    };
    for (const Row& r : rows) {
        if (kind != r.kind) continue;
        const int row = d == MenuDevice::desktop    ? r.desktop
                        : d == MenuDevice::handheld ? r.handheld
                                                    : r.phone;
        if (row < 0) return std::nullopt;
        // Q and DC stay on the left on every device. On a phone T, Z and U join them there, in
        // rows 1 to 3 above Q.
        const bool left_column = kind == "Q" || kind == "DC";
        const bool right = left_column ? false : (d == MenuDevice::phone ? r.right_on_phone : true);
        return MenuSlot{right, row, r.caption};
    }
    return std::nullopt;
}

void main_menu_create_buttons(Scene& scene) {
    menu_art_register();
    for (const std::string& kind : main_menu_kinds(menu_device())) {
        scene.create<o_button>("main_menu", 0, 0, [&kind](o_button& b) { b.button_func = kind; });
    }
    // The buttons were all created at (0, 0) without texts; this call gives them their places and
    // looks.
    main_menu_buttons_sprites_and_align(scene);
}

void main_menu_destroy_buttons(Scene& scene) {
    // Hidden buttons (the layer deactivated behind a battle) go too.
    scene.activate_type<o_button>();
    scene.destroy_all<o_button>();
}

namespace {
// The frames the buttons show go to the texture before the menu draws: the first frame after
// a layout then draws them without a stop of the renderer for each.
void send_button_frames(Scene& scene) {
    // Frames may repeat in the list, as many buttons share the same disc and ring. Hidden buttons
    // are left out, so their frames are sent by the layout that shows them.
    std::vector<int> frames;
    scene.each<o_button>([&](const o_button& b) {
        if (!b.visible) return;
        for (int f : {b.image_index_bg, b.image_index_frm, b.image_index_fg})
            if (f != button_frame::none) frames.push_back(f);
    });
    sprite_upload_frames(kMenuButtonSprite, frames);
}
}  // namespace

// Writes the layout fields of every button afresh, starting from defaults, so it may be called
// after any change of state and leaves nothing over from the layout before. The turning angle is
// not touched, so a spin in progress goes on.
void main_menu_buttons_sprites_and_align(Scene& scene) {
    const MenuDevice dev = menu_device();
    const bool phone = dev == MenuDevice::phone;
    const MenuArea m = menu_area();
    const double base_scale = phone ? 0.5 : 0.33;
    const double step = phone ? 155 : 105;
    const double margin = phone ? 125 : 90;
    // Row 0 lies 70 above the lower edge. In an area from 0 to 1080 that is 1010, and row 3 is at
    // 695 on the desktop (step 105) and 545 on a phone (step 155).
    const double bottom = m.y0 + m.h - 70;
    const SharedValues v = shared_values();
    const o_main* om = main_object();
    const int abort_pressed = om ? om->abort_pressed : 0;
    const bool saved = run_saved();
    // An open confirmation counts only while there is a saved run to abandon.
    const bool confirm = abort_pressed != 0 && saved;
    const int battles = global_progress().battles_completed_total;

    scene.each<o_button>([&](o_button& b) {
        const std::string& k = b.button_func;
        b.on_thanks_screen = false;
        b.image_xscale = b.image_yscale = base_scale;
        b.image_index_frm = button_frame::ring;
        b.image_index_bg = button_frame::disc;
        b.image_index_fg = button_frame::none;
        b.text.clear();
        b.hint_text.clear();
        b.text_scale_x = b.text_scale_y = 1;
        b.visible = true;
        if (const auto slot = main_menu_slot(k, dev)) {
            b.x = slot->right ? m.w - margin : margin;
            b.y = bottom - slot->row * step;
            b.text_scale_x = b.text_scale_y = slot->caption_scale;
        }
        if (k == "L") {
            // The start button follows the height of the area: 800 gives scale 0.8, and 500 is
            // held at 0.6. Its centre lies one and a half radii above the lower edge.
            const double s = std::clamp(m.h / 1000, 0.6, 1.0);
            b.image_xscale = b.image_yscale = s;
            b.x = m.w / 2;
            b.y = m.y0 + m.h - 0.75 * (2 * kMenuButtonRadius * s);
            b.image_index_fg = button_frame::start;
            // Names the three things main_menu_start can continue from: a paused battle, a
            // remembered screen and a saved run. A new way to resume has to be added in both
            // places.
            const bool resume = (om && shared_values().paused_in_battle == 1) ||
                                (om && om->paused_in_meta == 1) || saved;
            b.hint_text = Text(resume ? "resume" : "start");
        } else if (k == "S") {
            b.image_index_fg = sound_volume_frame(v.sound_volume);
            b.hint_text = Text("sound_volume");
        } else if (k == "M") {
            b.image_index_fg = music_volume_frame(v.music_volume);
            b.hint_text = Text("music_volume");
        } else if (k == "Q") {
            b.text = Text("quit");
        } else if (k == "D") {
            b.text = Text("Aa");
            b.hint_text = Text("dyslexic_fonts");
        } else if (k == "DC") {
            b.image_index_fg = button_frame::community;
            b.hint_text = Text("discord");
        } else if (k == "U") {
            b.text = Text("quests");
            // A hidden button still exists and keeps its place; the next layout after a quest has
            // begun shows it.
            b.visible = any_quest_started();
        } else if (k == "Z") {
            b.text = Text("Korvapedia");
            b.visible = battles > 0;
        } else if (k == "A" || k == "A1" || k == "A2") {
            b.image_xscale = b.image_yscale = 0.2;
            // These three sit along the top edge. With a width of 1920 and margin 90, "yes" is at
            // 1690, "no" at 1760 and the abort button at 1830.
            b.y = m.y0 + 70;
            if (k == "A") {
                b.x = m.w - margin;
                b.image_index_fg = button_frame::abort;
                if (!confirm) b.hint_text = Text("abort");
                b.visible = saved;
            } else {
                b.x = m.w - margin - (k == "A1" ? 140 : 70);
                b.text = Text(k == "A1" ? "yes" : "no");
                b.text_scale_x = b.text_scale_y = 0.8;
                if (k == "A1") b.hint_text = Text("abort");
                // A confirmation left open after the run ended elsewhere has nothing to abandon.
                b.visible = confirm;
            }
        } else if (k == "F") {
            b.image_index_fg = button_frame::fullscreen;
            b.hint_text = Text("fullscreen");
        } else if (k == "T") {
            b.image_index_fg = button_frame::tutorial;
            b.hint_text = Text(saved ? "finish_tutor" : "tutorial");
        } else if (k == "SPD") {
            // The clamp keeps a stored setting outside 0 to 3 from picking a frame that belongs to
            // something else; 5 shows as 3.
            b.image_index_fg = button_frame::speed_0 + std::clamp(v.anim_speed_setting, 0, 3);
            b.hint_text = Text("speed_settings");
            b.visible = battles > 0;
        } else if (k == "LOC") {
            b.image_index_bg = button_frame::flag_0 + std::clamp(locale, 0, locale_count - 1);
            if (!phone) b.hint_text = Text("loc_QA_attention");
        }
        // The animated scale jumps to the new size. Without this, on_step would be seen easing
        // each button from its old size after every layout.
        b.scale = b.target_scale = b.image_xscale;
        // Colours and the inactive flag depend on the state just read, so they are renewed now and
        // not one step later.
        b.settle_look();
    });
    // Has to come last, because it reads the frames and visibility set above.
    send_button_frames(scene);
}

// Lays out the closing screen, where only Q and DC are expected: every button is put at the same
// point and just these two are then told apart. The caller must destroy the others first. With a
// height of 1000 starting at 0, DC lands at 845 and Q at 950.
void main_menu_buttons_sprites_and_align_promiser(Scene& scene) {
    const MenuArea m = menu_area();
    const bool phone = menu_device() == MenuDevice::phone;
    scene.each<o_button>([&](o_button& b) {
        b.on_thanks_screen = true;
        b.image_xscale = b.image_yscale = 0.33;
        b.x = m.w / 2;
        b.y = m.y0 + 0.85 * m.h;
        b.visible = true;
        if (b.button_func == "Q") {
            // Phones have no DC button, so Q stays at the common point and is made larger.
            if (phone)
                b.image_xscale = b.image_yscale = 0.5;
            else
                b.y += 100;
            b.text = Text("quit");
            b.text_scale_x = b.text_scale_y = 0.8;
            b.image_index_fg = button_frame::none;
            b.hint_text.clear();
        } else if (b.button_func == "DC") {
            b.y -= 5;
            b.image_index_fg = button_frame::community;
            b.hint_text = Text("discord");
        }
        b.scale = b.target_scale = b.image_xscale;
        b.settle_look();
    });
    send_button_frames(scene);
}

// ---- the start rule, the tutorial and the abort

void main_menu_start_tutorial() {
    MainMenuHooks& h = main_menu_hooks();
    AppState& a = app();
    KatkaSave& k = katka();
    if (h.create_tutor_katka) {
        h.create_tutor_katka();
    } else {
        // Without the hook only these fields are reset; the rest of the run in memory stays as it
        // was.
        k.hero_active = 1;
        k.quests_this_katka_earned_xp = 0;
        k.quests_this_katka_earned_gold = 0;
    }
    if (h.create_campaign) h.create_campaign("I", 1, 10, 3);
    k.mission_id_to = 0;
    save_run();
    if (o_main* m = main_object()) m->paused_in_meta = 0;
    a.meta_screen = "Hand";
    game_unpause();
    Engine* e = engine_ptr();
    // A missing hook, a missing engine and a battle that reports failure are all treated alike.
    if (!h.start_tutorial_battle || !e || !h.start_tutorial_battle(e->scene())) {
        // A battle that never began is not marked as on: the next start tries the tutorial
        // again instead of resuming nothing.
        log_error("the tutorial battle did not start; back to the main menu");
        a.battle_on = 0;
        a.tutorial_started = 0;
        shell_links().save_settings();
        a.paused = app_states::pausing;
        return;
    }
    // Set only after the battle has begun, and saved at once: battle_on is what later makes
    // main_menu_start resume a battle instead of opening the hand.
    a.battle_on = 1;
    a.tutorial_started = 1;
    shell_links().save_settings();
}

// The first case that fits wins, so the order matters: a battle paused in memory, a remembered
// screen, a tutorial not yet begun, a saved run, and last a new run. Trying the saved run earlier
// would replace a paused battle with its older saved state.
void main_menu_start() {
    MainMenuHooks& h = main_menu_hooks();
    AppState& a = app();
    o_main* m = main_object();
    if (!m) return;
    if (shared_values().paused_in_battle == 1) {
        m->game_unpause();
        return;
    }
    // The note is used up here. meta_screen is left alone, so the screen the player came from
    // opens again.
    if (m->paused_in_meta == 1) {
        m->paused_in_meta = 0;
        a.paused = app_states::to_meta;
        return;
    }
    // A tutorial that was started but not finished passes this test and is continued as a saved
    // run below.
    if (a.tutorial_finished == 0 && a.tutorial_started == 0) {
        main_menu_start_tutorial();
        return;
    }
    if (run_saved()) {
        // The run as last saved, not as held in memory. One that cannot be read (kept aside
        // by the loader) is no run: the menu offers a new one instead.
        const SaveRead run = load_katka();
        if (run != SaveRead::loaded) {
            // Nothing may go on from a run that is not there: the menu stops offering it.
            log_error(std::string("continue: the saved run is ") +
                      (run == SaveRead::missing ? "missing" : "unreadable") +
                      "; the menu no longer offers to continue it");
            // With this flag and battle_on cleared, the next press no longer finds a saved run and
            // goes on to make a new one.
            shared_values().katka_save_exists = 0;
            a.battle_on = 0;
            shell_links().save_settings();
            rebuild_buttons();
            return;
        }
        // battle_on tells whether the saved run stopped inside a battle. If it did not, the run
        // goes on from the "Hand" screen.
        if (a.battle_on != 0) {
            m->game_unpause();
            if (h.resume_saved_battle)
                if (Engine* e = engine_ptr()) h.resume_saved_battle(e->scene());
        } else {
            m->paused_in_meta = 0;
            a.paused = app_states::to_meta;
            a.meta_screen = "Hand";
        }
        return;
    }
    // A new run. With --seed the whole program stays reproducible, so the clock is used only
    // when no seed was given.
    if (!app_services().seed) rng_seed_all(static_cast<std::uint64_t>(SDL_GetPerformanceCounter()));
    KatkaSave& k = katka();
    if (h.create_katka_with_hero) {
        // The hero of the run in memory is handed on to the new one.
        h.create_katka_with_hero(k.hero_active);
    } else {
        k.quests_this_katka_earned_xp = 0;
        k.quests_this_katka_earned_gold = 0;
        k.expa = 0;
        global_progress().game_over = 0;
    }
    k.campaign_diffic = 1;
    // Faction and difficulty are set first because create_campaign is given them. Without a hook
    // to choose, the faction is "I".
    k.campaign_faction = h.choose_boss ? h.choose_boss() : std::string("I");
    if (h.create_campaign) h.create_campaign(k.campaign_faction, k.campaign_diffic, 10, 3);
    a.tutorial_started = 0;
    // Saved after the campaign is made, so that the file already holds it if the program ends on
    // the next screen.
    save_run();
    save_progress();
    m->paused_in_meta = 0;
    a.meta_screen = "New";
    a.paused = app_states::to_new_meta;
    a.battle_on = 0;
}

// Ends the saved run for good, after the player's "yes". The game object goes first, then the
// quests are settled, and the outcome decides between the results screen and a rebuilt menu.
void main_menu_abort_run() {
    MainMenuHooks& h = main_menu_hooks();
    AppState& a = app();
    o_main* m = main_object();
    if (!m) return;
    m->abort_pressed = 0;
    m->kill_o_game();
    // An abandoned tutorial settles no quests and shows no results; its save is just marked as
    // absent.
    if (a.tutorial_started == 1) {
        a.tutorial_started = 0;
        shared_values().katka_save_exists = 0;
        shell_links().save_settings();
        m->paused_in_meta = 0;
        rebuild_buttons();
        return;
    }
    // The menu may be open without the run ever having been read into memory, so it is loaded
    // before its earnings are looked at.
    load_katka();
    // Taken now because settling the quests may clear it, as the fallback below does.
    const int earned = katka().quests_this_katka_earned_xp;
    if (h.quests_update_after_run) {
        h.quests_update_after_run();
    } else {
        katka().quests_this_katka_earned_xp = 0;
        save_run();
        save_progress();
        shared_values().katka_save_exists = 0;
        shell_links().save_settings();
    }
    bool advanced = false;
    // Looked at after the update, which may move the counts. A quest going from 3 to 5 has
    // advanced; one staying at 3 has not.
    for (const Quest& q : global_progress().quests) advanced = advanced || q.cur_num > q.prev_num;
    if (earned > 0 || advanced) {
        global_progress().game_over = 1;
        a.paused = app_states::to_meta;
        a.meta_screen = "Results";
    } else {
        // Nothing was gained, so the results are skipped. Clearing the note keeps the start button
        // from reopening a screen of the ended run.
        m->paused_in_meta = 0;
        rebuild_buttons();
    }
}

// ---- the button

void o_button::on_create() {
    sprite_index = kMenuButtonSprite;
    scale = target_scale = image_xscale;
}

// Measures with the layout's scale, not the animated one, so a button swelling under the mouse
// does not change its own hit area and flicker at the rim.
bool o_button::covers(double px, double py) const {
    const double r = kMenuButtonRadius * std::abs(image_xscale);
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_button::on_step() {
    Input* in = frame_input();
    // Without an input the point lies far outside every button, so nothing is hovered.
    const double px = in ? in->mouse_x() : -1e9, py = in ? in->mouse_y() : -1e9;
    old_mouse_over = mouse_over;
    mouse_over = visible && covers(px, py) ? 1 : 0;
    // At layout scale 0.33 a button rests at 0.3135 and grows to about 0.392 under the mouse.
    target_scale = image_xscale * 0.95 * (mouse_over ? 1.25 : 1);
    // Only the step on which the mouse arrives gives the kick in size and angle and the sound; the
    // lines below let it die away.
    if (mouse_over && !old_mouse_over) {
        angle += 20;
        scale *= 2;
        play_hover_sound();
    }
    // A quarter of the gap closes each step, 0.4 becoming 0.3 and then 0.225. Within 0.01 the
    // scale snaps to its target, as it would otherwise only creep closer.
    if (std::abs(target_scale - scale) > 0.01)
        scale += (target_scale - scale) * 0.25;
    else
        scale = target_scale;
    // The turn fades by 15 percent a step: 20, 17, 14.45 and so on, until it is 1 or less and
    // becomes 0.
    if (std::abs(angle) > 1)
        angle -= angle * 0.15;
    else
        angle = 0;

    // Comes after the hover test because the colours depend on it.
    settle_look();
    // The same comparison as in left_click, so the sign shown is the change a click makes. It
    // stays set when the mouse leaves, but hint_shown then hides it.
    if ((button_func == "S" || button_func == "M") && mouse_over)
        hint_text2 = px <= x ? " -" : " +";

    // An inactive button still reacts to hovering but takes no clicks.
    if (!in || !mouse_over || inactive) return;
    if (in->mouse_released(MouseButton::right)) {
        play_click();
        right_click();
    }
    // The right-click action may have rebuilt the menu.
    if (destroyed()) return;
    if (in->mouse_released(MouseButton::left)) {
        play_click();
        left_click(px);
    }
}

// Works out inactive before the colours, which use it. T is greyed and blocked while a saved run
// exists, so the tutorial cannot replace that run by a click.
void o_button::settle_look() {
    if (button_func == "A1" || button_func == "A2") inactive = visible ? 0 : 1;
    if (button_func == "A") inactive = 0;
    if (button_func == "T") inactive = run_saved() ? 1 : 0;
    if (visible) update_colours();
}

void o_button::update_colours() {
    const bool h = mouse_over != 0;
    const std::string& k = button_func;
    blend_bg = h ? kDiscHovered : kDiscResting;
    blend_frm = h ? kGold : kGoldLight;
    blend_fg = c_white;
    const o_main* om = main_object();
    const bool confirm = om && om->abort_pressed != 0;
    if (k == "L") {
        blend_frm = kGold;
        blend_fg = h ? kGold : c_white;
    } else if (k == "A" && confirm) {
        // This case must stand before the next one. While the question is open the abort button is
        // grey but still active: a second click on it closes the question.
        blend_bg = kGreyDisc;
        blend_frm = blend_fg = kGreyLine;
    } else if (k == "A" || k == "A1") {
        blend_bg = h ? c_red : kGreyDisc;
        blend_frm = kRedLight;
    } else if (k == "A2") {
        blend_bg = h ? c_lime : kGreyDisc;
        blend_frm = kGreenDark;
    } else if (k == "T" && inactive) {
        blend_bg = kGreyDisc;
        blend_frm = blend_fg = kGreyLine;
    } else if (k == "LOC") {
        // White leaves the flag in its own colours.
        blend_bg = c_white;
    } else if (k == "DC") {
        blend_bg = h ? c_white : kCommunityBlue;
        blend_fg = h ? kCommunityBlue : c_white;
    }
}

// On the language button the right click goes back one language and the left click forward; other
// kinds ignore it.
void o_button::right_click() {
    if (button_func != "LOC") return;
    prev_locale();
    apply_fonts();
    relayout();
    shell_links().save_settings();
}

void o_button::left_click(double px) {
    const std::string k = button_func;  // the action may destroy this button
    AppState& a = app();
    // Although v is const its fields can be assigned, because they refer to the live values; what
    // is written here reaches the program and is seen by relayout.
    const SharedValues v = shared_values();
    o_main* m = main_object();
    Engine* e = engine_ptr();
    if (k == "M" || k == "S") {
        const bool down = px <= x;
        if (k == "M") {
            v.music_volume = step_volume(v.music_volume, down);
            shell_audio().set_group_gain(AudioGroup::MenuMusic, v.music_volume, 100);
        } else {
            v.sound_volume = step_volume(v.sound_volume, down);
            // The effects play in two groups, and both have to get the new volume.
            shell_audio().set_group_gain(AudioGroup::Effects1, v.sound_volume, 0);
            shell_audio().set_group_gain(AudioGroup::Effects2, v.sound_volume, 0);
        }
        relayout();
        shell_links().save_settings();
    } else if (k == "D") {
        // No new layout is needed: draw_button picks the font of this caption each time it draws.
        a.dyslexic = a.dyslexic ? 0 : 1;
        apply_fonts();
        shell_links().save_settings();
    } else if (k == "LOC") {
        next_locale();
        apply_fonts();
        relayout();
        shell_links().save_settings();
    } else if (k == "SPD") {
        // Goes 0, 1, 2, 3 and back to 0. A negative stored value is brought up to 0.
        v.anim_speed_setting =
            v.anim_speed_setting >= 3 ? 0 : std::max(0, v.anim_speed_setting + 1);
        relayout();
        shell_links().save_settings();
    } else if (k == "Q") {
        // Quitting takes two clicks: the first opens the closing screen and keeps only Q and DC,
        // the second, made there, ends the program or restarts it on mobile.
        if (paused_is(app_states::paused) && e) {
            a.paused = app_states::promiser;
            e->scene().each<o_button>([](o_button& b) {
                if (b.button_func != "DC" && b.button_func != "Q") b.destroy();
            });
            create_promiser_screen(e->scene());
            main_menu_buttons_sprites_and_align_promiser(e->scene());
        } else if (paused_is(app_states::promiser)) {
            end_or_restart();
        }
    } else if (k == "A") {
        // A1 and A2 exist all along, so a new layout is enough to show or hide them.
        if (m) m->abort_pressed = m->abort_pressed ? 0 : 1;
        relayout();
    } else if (k == "A2") {
        if (m) m->abort_pressed = 0;
        relayout();
    } else if (k == "A1") {
        // Checked again at the click, because the run may have ended since the question was
        // opened; then the question is just closed.
        if (run_saved()) {
            main_menu_abort_run();
        } else {
            if (m) m->abort_pressed = 0;
            relayout();
        }
    } else if ((k == "U" || k == "Z") && e) {
        a.paused = k == "U" ? app_states::quests : app_states::korvapedia;
        // This button goes too, so from here on only the copied k and local values are used.
        main_menu_destroy_buttons(e->scene());
        const auto& open =
            k == "U" ? main_menu_hooks().open_quests : main_menu_hooks().open_korvapedia;
        if (open) {
            open(e->scene());
        } else if (m) {
            // Nothing to show yet: the menu button leads back.
            if (Instance* b = e->scene().find_any(m->game_menu_button)) e->scene().activate(*b);
        }
    } else if (k == "L") {
        main_menu_start();
    } else if (k == "T") {
        main_menu_start_tutorial();
    } else if (k == "DC") {
        if (main_menu_hooks().open_community_page)
            main_menu_hooks().open_community_page();
        else
            open_community_page();
    } else if (k == "F") {
        a.fullscreen = a.fullscreen ? 0 : 1;
    }
}

// ---- drawing

void o_button::on_draw() {
    // A hovered button waits for the end pass, so that it lies over its neighbours, and so does
    // the phone's start button. The test must match the one in on_draw_end, or a button would be
    // drawn twice or not at all.
    const bool top = mouse_over || (button_func == "L" && menu_device() == MenuDevice::phone);
    if (!top) draw_button(false);
}

void o_button::on_draw_end() {
    const bool top = mouse_over || (button_func == "L" && menu_device() == MenuDevice::phone);
    if (top) draw_button(true);
    // Hints come in the end pass for every button, since some show without being hovered.
    if (hint_shown()) draw_hint();
}

void o_button::draw_button(bool thick_ring) const {
    if (!visible || !draw_active()) return;
    draw_sprite_ext(kMenuButtonSprite, image_index_bg, x, y, 1.23 * scale, 1.23 * scale, angle,
                    blend_bg, 1);
    if (thick_ring) {
        // Three rings of slightly different size overlap into one thick line.
        for (double f : {1.09, 1.045, 1.0})
            draw_sprite_ext(kMenuButtonSprite, image_index_frm, x, y, f * scale, f * scale, angle,
                            blend_frm, 1);
    } else {
        draw_sprite_ext(kMenuButtonSprite, image_index_frm, x, y, scale, scale, angle, blend_frm,
                        1);
    }
    if (image_index_fg != button_frame::none)
        draw_sprite_ext(kMenuButtonSprite, image_index_fg, x, y, scale, scale, angle, blend_fg, 1);
    if (text.empty()) return;
    FontId f = thick_font();
    if (button_func == "D") {
        // Shows the other style, the one the button switches to.
        f = font_find(plain_font_name(app().dyslexic ? PlainFont::thick : PlainFont::thick_dys));
    }
    const FontId old_font = draw_get_font();
    draw_set_font(f);
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(blend_fg);
    // Follows the animated scale, so the caption swells with its button. At rest on the desktop,
    // 0.3135 with caption size 1 gives about 0.75.
    const double s = scale * 4 * text_scale_y * kCaptionFontFactor;
    draw_text_transformed(x, y, text, s, s, angle + 15);
    // Later drawing shares these settings, so they are put back.
    draw_set_font(old_font);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(c_white);
}

bool o_button::hint_shown() const {
    if (!visible) return false;
    if ((hint_text + hint_text2).empty()) return false;
    const std::string& k = button_func;
    // These show their hint without the mouse. On a phone LOC has no hint text and was already
    // ruled out above.
    if (k == "A1" || k == "DC" || k == "LOC") return true;
    const o_main* om = main_object();
    // While the question is open, "yes" carries this hint instead.
    if (k == "A" && om && om->abort_pressed) return false;
    return mouse_over || (k == "L" && menu_device() == MenuDevice::phone);
}

void o_button::draw_hint() const {
    if (!draw_active()) return;
    const std::string hint = hint_text + hint_text2;
    const FontId old_font = draw_get_font();
    draw_set_font(thick_font());
    // At least 1, so the divisions below never divide by zero.
    const double width = std::max(1.0, string_width(hint));
    const MenuArea m = menu_area();
    // Long hints shrink to fit 450: a width of 900 is halved, one of 300 stays as it is. The start
    // button may also enlarge its hint, up to twice.
    double s = std::min(1.0, 450 / width);
    double hx = x;
    HAlign h = fa_left;
    if (button_func == "L") {
        s = std::min(2.0, 600 / width);
        h = fa_center;
    } else if (button_func == "LOC") {
        s = std::min(1.0, 1000 / width);
    }
    if (button_func != "L") {
        // The hint runs towards the middle of the window. On the closing screen the buttons stand
        // exactly at the middle, where the comparison alone would choose the left side, so the
        // flag sends the hint right.
        if (on_thanks_screen || x < m.w / 2) {
            hx = x + 60;
            h = fa_left;
        } else {
            hx = x - 60;
            h = fa_right;
        }
    }
    draw_set_halign(h);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_text_transformed(hx, y, hint, s, s, 0);
    draw_set_font(old_font);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
}

// A list kept by hand: nothing ties it to the Text calls above, so a new caption there needs its
// key added here as well.
const std::vector<std::string>& main_menu_text_keys() {
    static const std::vector<std::string> keys = {"resume",
                                                  "start",
                                                  "sound_volume",
                                                  "music_volume",
                                                  "quit",
                                                  "Aa",
                                                  "dyslexic_fonts",
                                                  "discord",
                                                  "quests",
                                                  "Korvapedia",
                                                  "abort",
                                                  "yes",
                                                  "no",
                                                  "fullscreen",
                                                  "tutorial",
                                                  "finish_tutor",
                                                  "speed_settings",
                                                  "loc_QA_attention",
                                                  "menu_hint",
                                                  "menu_hint_sd",
                                                  "menu_hint_andr",
                                                  "thanks_for_playing",
                                                  "authors",
                                                  "work_work",
                                                  "We'll meet again",
                                                  "settings"};
    return keys;
}

}  // namespace kv
