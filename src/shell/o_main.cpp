/*
 * Brings the program up once and then drives it frame by frame. Start-up loads settings, saves,
 * texts, window and menus in a fixed order and leaves the application state at "pausing". On a
 * frame, on_step reads Esc and other input, which may set a transient state; run_transitions then
 * builds the matching screen and settles the state on "paused" or "meta". Window changes are found
 * by polling and end in gui_resize, which derives the sizes and both cameras. The results leave
 * through view_state() for the world view and through publish() into the shared values.
 */
#include "shell/o_main.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/rng.h"
#include "platform/services/env.h"
#include "platform/services/store_client.h"
#include "platform/video/curves.h"
#include "platform/video/draw.h"
#include "shell/anim_clocks.h"
#include "shell/app_state.h"
#include "shell/menus/background.h"
#include "shell/o_steam.h"
#include "shell/rules_bridge.h"
#include "shell/saves/common.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/services.h"
#include "shell/screenshake.h"
#include "shell/shell_links.h"
#include "shell/sound/o_sound_controller.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/fonts_video.h"
#include "shell/text/locale.h"

namespace kv {

// Built on first use, so it does not depend on the order in which globals are initialised.
// Start-up reads the store maker, the seed and the font choice a single time, so they must be
// filled in before start_application.
AppServices& app_services() {
    static AppServices s;
    return s;
}

// The service is looked up on each call, so an Audio handed in later takes over from the silent
// one, which is made once, at the first call that finds none.
Audio& shell_audio() {
    if (Audio* a = app_services().audio) return *a;
    static Audio silent([] {
        AudioOptions o;
        o.silent = true;
        return o;
    }());
    return silent;
}

o_main* main_object(Scene& scene) {
    return scene.first<o_main>();
}

o_main* main_object() {
    Engine* e = engine_ptr();
    return e ? main_object(e->scene()) : nullptr;
}

MenuArea menu_area() {
    MenuArea m{static_cast<double>(menu_width), 1080, app().main_y_offset};
    if (const o_main* om = main_object()) {
        m.w = om->cur_width_menu;
        m.h = om->cur_height_menu;
    }
    return m;
}

o_main* start_application(Scene& scene) {
    return scene.create<o_main>("main_layer", 0, 0);
}

// Returns a reference into the shared values, so an assignment through it, as in escape_pressed,
// changes the flag itself and not a copy.
int& o_main::paused_in_battle() {
    return shared_values().paused_in_battle;
}

int& o_main::cheats_active() {
    return shared_values().cheats_active;
}

namespace {

// The transient states are not listed: a frame that reaches the views in "pausing" counts as no
// menu until run_transitions has settled it, which is why on_step works out menu_view a second
// time.
bool is_menu_state() {
    using namespace app_states;
    return paused_is(paused) || paused_is(meta) || paused_is(quests) || paused_is(korvapedia) ||
           paused_is(promiser);
}

// The pointer's look in the menus: none on phones.
void menu_cursor() {
    app_window().set_cursor(app().mobile ? "" : "s_mouse_cursor");
}

Input* frame_input() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

// The glow curve's value at pos: the loaded curve when there is one, else the same shape
// (rising smoothly from 0 to 1 at the middle and back).
double glow_at(double pos) {
    const auto [curve, channel] = glow_curve_channel();
    // A curve that is missing or lacks the channel falls through to the formula below, so the
    // pulses run without the asset.
    if (const AnimCurve* c = animcurve_get(curve);
        c && channel >= 0 && static_cast<std::size_t>(channel) < c->channels.size())
        return animcurve_channel_evaluate(curve, channel, pos);
    // t is a triangle, 0 at both ends and 1 in the middle, and the cubic smooths it: pos 0.25
    // gives t = 0.5 and 0.25 * 2 = 0.5, pos 0.5 gives 1.
    const double t = 1 - std::abs(2 * pos - 1);
    return t * t * (3 - 2 * t);
}

double wrap(double v, double modulus) {
    // fmod keeps the sign of v, so a negative rest is lifted by one modulus: -0.2 with modulus 1
    // becomes 0.8, while 160.25 with modulus 160 becomes 0.25.
    v = std::fmod(v, modulus);
    return v < 0 ? v + modulus : v;
}

}  // namespace

namespace {
// The steady clock is not moved by changes of the system time. Its values have no meaning as a
// time of day; use differences.
double clock_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Both vectors grow together, so one index gives a step and its start. No end is recorded:
// on_create takes the next step's start for it, so work between two calls counts towards the
// earlier step.
void o_main::step(const char* name) {
    startup_log.emplace_back(name);
    startup_ms.push_back(clock_ms());
}

// ---- start-up

void o_main::on_create() {
    const double started = clock_ms();
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    AppWindow& win = app_window();
    Audio& audio = shell_audio();

    // 1. No anti-aliasing and no vertical sync: the frame loop paces itself by sleeping.
    step("display");

    // 2., 3. Build flags (fixed at build time, see AppState) and start values.
    step("build_flags");
    long_tap = long_tap_done = 0;
    if (!a.public_build) a.tutorial_finished = 1;
    a.version = version_text;
    a.zoloto_total = 100;

    // Not a step of its own: before anything reads or writes the save area, the temporaries
    // of writes that a killed process cut off are cleared away.
    remove_stale_save_temporaries();

    // 4. The store client object, ready for the language question of the settings.
    step("o_steam");
    // o_steam's create event falls back to a local store when its client is still null, so the
    // maker's client has to be set in this initialiser and not after create returns.
    steam = sc.create<o_steam>("main_layer", 150, 150, [](o_steam& s) {
                  if (app_services().make_store) s.client = app_services().make_store();
              })->id();

    // 5. The random generator.
    step("seed");
    // A given seed makes the random sequence repeatable from run to run; without one the
    // performance counter varies it.
    const std::uint64_t seed = app_services().seed
                                   ? *app_services().seed
                                   : static_cast<std::uint64_t>(SDL_GetPerformanceCounter());
    rng_seed_all(seed);

    // 6.
    shared_values().music_volume = 0;

    // 7. The start-up constants, then the animation curves they name.
    step("constants_main_initialize");
    MainStartFields f;
    StartupCalls calls;
    calls.window_set_min_size = [](int, int) {};  // the window never goes below 1280 x 720
    calls.window_size = [&win] { return std::pair{win.width(), win.height()}; };
    calls.set_cursor = [&win](const std::string& c) { win.set_cursor(c); };
    // An error from the constants is kept as text and start-up goes on; the fields of f are copied
    // below either way.
    if (auto err = shell_constants_main_initialize(f, calls, a.mobile)) unit_table_error = *err;
    katka_take_startup_defaults();
    global_take_startup_defaults();
    install_save_services();
    cur_width = f.cur_width;
    cur_height = f.cur_height;
    snake_roll = f.snake_roll;
    abort_pressed = f.abort_pressed;
    all_details_curtain_alpha = f.all_details_curtain_alpha;
    target_all_details_curtain_alpha = f.target_all_details_curtain_alpha;

    // 8. to 10. Settings, window geometry, global progress.
    step("load_settings");
    links.load_settings();
    step("load_screen_settings");
    links.load_screen_settings();
    step("load_global");
    links.load_global();

    // 11. Quest repairs, in this order.
    step("quests_check_after_demo");
    links.quests_check_after_demo();
    step("quests_fix_clear_duplicates");
    links.quests_fix_clear_duplicates();
    step("quests_add_for_dungeon_dlc");
    links.quests_add_for_dungeon_dlc();

    // Not a step of its own: the menu's pictures are painted on workers from here on, while
    // the fonts load and the window settles.
    menu_art_paint_ahead();

    // 12. Texts and fonts; Text() works from here on.
    step("InitTranslations");
    InitTranslations();
    install_locale_into_rules();
    step("fonts");
    Fonts& fonts = program_fonts();
    fonts.set_backend(app_services().fonts_on_video ? &video_font_backend() : nullptr);
    fonts.fonts_get_ready();
    fonts.fonts_set_to_locale(locale, a.dyslexic != 0);

    // 13. The handheld never starts fullscreen.
    a.steamdeck = steam_deck();
    if (a.steamdeck) a.fullscreen = 0;

    // 14. The window as it was left.
    step("window");
    // Starting equal to the wanted mode keeps the first track_window from taking the restored mode
    // for a change made by the player.
    last_fullscreen = a.fullscreen;
    fscd = 0;
    win.set_fullscreen(a.fullscreen != 0);
    if (a.fullscreen == 0) {
        win.set_size(a.windowed_width, a.windowed_height);
        win.set_position(a.windowed_x, a.windowed_y);
        // A negative y is not kept: the window is centred over the position just set. track_window
        // later records where it landed, as that differs from the stored place.
        if (a.windowed_y < 0) win.center();
    } else {
        // The switch to fullscreen needs time to settle, so the final layout and the save are left
        // to on_alarm.
        fscd = 1;
        alarm[0] = 10;
    }

    // 15., 16.
    step("gui_resize");
    gui_resize();
    a.main_y_offset = -2000;
    // gui_resize has just built the menu camera from the old offset. Changing the offset alone
    // would not move the camera until the next layout, so its y is set here too.
    menu_camera.y = a.main_y_offset;

    // 17. Gains at once.
    step("gains");
    const SharedValues v = shared_values();
    audio.set_group_gain(AudioGroup::MenuMusic, v.music_volume, 0);
    audio.set_group_gain(AudioGroup::Effects1, v.sound_volume, 0);
    audio.set_group_gain(AudioGroup::Effects2, v.sound_volume, 0);

    // 18. The in-game menu button and the sound controller.
    step("game_menu_button");
    game_menu_button = links.create_game_menu_button(sc);
    step("o_sound_controller");
    sound_controller = sc.create<o_sound_controller>("main_layer", 150, 150)->id();
    // The shared clocks live on "main_layer" beside it; battle and menus read them.
    create_anim_clocks(sc);

    // 19., 20. Clocks, depth, the first screen.
    anim_step2 = anim_step3 = 0;
    depth = -2000;
    screen_front = true;  // the all-details curtain and overlay lie over the whole screen
    x_bg_offset = y_bg_offset = 0;
    step("states");
    a.meta_screen = "Hand";
    sc.deactivate_layer("meta_screen");
    // Starting in "pausing" and not in "paused" makes the first run_transitions start the menu
    // theme and do the whole menu set-up, replacing the buttons created below.
    a.paused = app_states::pausing;
    paused_in_battle() = 0;
    paused_in_meta = 0;

    // 21. The developer panel, inactive.
    step("o_cheats");
    cheats = links.create_cheats(sc);
    cheats_active() = 0;
    // The panel is created asleep and kept by id; the toggle in on_step finds it again through
    // find_any and wakes it.
    if (Instance* p = sc.find_any(cheats)) sc.deactivate(*p);

    // 22. to 25.
    step("main_menu_create_buttons");
    links.main_menu_create_buttons(sc);
    music_menu = {};
    bloom_shader_value = 0.18;
    step("menu_particles");
    links.create_menu_particles();

    publish();
    const double finished = clock_ms();
    std::string order, slow;
    for (std::size_t i = 0; i < startup_log.size(); ++i) {
        order += (i ? ", " : "") + startup_log[i];
        // The last step ends at `finished`. Steps begun at 100, 103 and 110 ms with the end at 112
        // took 3, 7 and 2 ms, so the second alone is listed as slow.
        const double end = i + 1 < startup_ms.size() ? startup_ms[i + 1] : finished;
        const long took = std::lround(end - startup_ms[i]);
        if (took >= 5)
            slow +=
                (slow.empty() ? "" : ", ") + startup_log[i] + " " + std::to_string(took) + " ms";
    }
    log_info("start-up: " + order + " (" + std::to_string(std::lround(finished - started)) +
             " ms)");
    if (!slow.empty()) log_info("start-up steps of 5 ms or more: " + slow);
}

// ---- every frame

void o_main::on_step() {
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();

    // 1. Developer builds play with everything open.
    if (!a.public_build) {
        a.tutorial_finished = 1;
        links.dev_progress_every_frame();
    }

    // 2. GUI scale.
    gui_scale = gui_scale_for_width(cur_width);
    gui_scale_left = gui_scale_left_for(gui_scale, a.mobile);

    // 3. to 5. Cursor, menu sparks, cursor sparkles.
    links.cursor_update();
    if (paused_is(app_states::paused) || paused_is(app_states::meta)) links.menu_sparks_update();
    links.cursor_sparkles_update();

    if (a.mobile) update_long_tap();

    // 6. Esc and Back.
    if (Input* in = frame_input()) {
        // Reacting to the release and not to the held key gives one action per press; held, Esc
        // would flip between menu and battle on every frame.
        bool back = in->key_released(vk_escape);
#ifdef KORVANE_PHONE
        back = back || in->back_released();
#endif
        if (back) escape_pressed();
    }

    // 7. Views and parallax.
    menu_view = is_menu_state();
    if (menu_view) links.parallax_update(x_bg_offset, y_bg_offset);
    // Runs after the Esc handling, so a battle resumed by this frame's key already gets the board
    // camera.
    view_state().world = menu_view ? menu_camera : shaken_board_camera();

    // 8. The transient states. The views follow at once, so the screen a transition builds
    // is the one drawn in the same frame.
    const std::string before = a.paused;
    run_transitions();
    if (a.paused != before) {
        menu_view = is_menu_state();
        view_state().world = menu_view ? menu_camera : shaken_board_camera();
    }

    // 9. Developer builds: Shift + F12 toggles the developer panel.
    if (!a.public_build) {
        if (Input* in = frame_input(); in && in->key_held(vk_shift) && in->key_released(vk_f12)) {
            cheats_active() = cheats_active() ? 0 : 1;
            if (Instance* p = sc.find_any(cheats)) {
                if (cheats_active())
                    sc.activate(*p);
                else
                    sc.deactivate(*p);
            }
        }
    }

    // 10. Window tracking.
    track_window();

    // 11. Shared clocks.
    update_clocks();

    // 12. The all-details overlay.
    update_all_details();

    if (a.paused != logged_state_) {
        logged_state_ = a.paused;
        log_info("application state: " + a.paused);
    }
    publish();
}

void o_main::update_long_tap() {
    Input* in = frame_input();
    if (!in) return;
    if (in->mouse_held(MouseButton::left)) {
        Instance* g = shell_links().battle(*scene());
        // Frames count while there is no battle or no cell is selected in it; a selected cell
        // starts the count again from 0.
        if (!g || !shell_links().battle_cell_selected(*g)) {
            ++long_tap;
        } else {
            long_tap = long_tap_done = 0;
        }
        // The 13th counted frame raises the flag. update_all_details runs later in the same step,
        // so the overlay request appears, and goes on release, without a frame's delay.
        if (long_tap > 12) long_tap_done = 1;
    }
    if (in->mouse_released(MouseButton::left)) long_tap = long_tap_done = 0;
}

void o_main::escape_pressed() {
    using namespace app_states;
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    Instance* g = links.battle(sc);
    if (g) {
        const int phase = links.battle_phase(*g);
        // A battle in a phase other than 0 or 5 swallows the key. The test stands before the state
        // checks, so it also applies in the menus whenever links.battle still returns a battle.
        if (phase != 0 && phase != 5) return;
    }
    // One else-if chain, so a press makes one change even though a branch may set a state that a
    // later one tests. The flags paused_in_battle and paused_in_meta tell where the main menu was
    // entered from and thus where Esc leads back; with neither at 1, Esc in "paused" does nothing.
    if (paused_is(not_paused)) {
        paused_in_battle() = g ? 1 : 0;
        a.paused = pausing;
    } else if (paused_is(paused) && paused_in_battle() == 1) {
        game_unpause();
    } else if (paused_is(meta)) {
        // From the "Results" screen the flag is not raised, so this press leaves no way back to it
        // by Esc.
        if (a.meta_screen != "Results") paused_in_meta = 1;
        a.paused = pausing;
    } else if (paused_is(paused) && paused_in_meta == 1) {
        paused_in_meta = 0;
        a.paused = to_meta;
    } else if (paused_is(quests) || paused_is(korvapedia)) {
        a.paused = pausing;
    } else if (paused_is(promiser)) {
        // Quitting from the thanks screen; phones start the program again instead.
        if (Engine* e = engine_ptr()) {
            if (a.mobile)
                e->restart_program();
            else
                e->end_program();
        }
    }
}

void o_main::menu_mode_enter() {
    Scene& sc = *scene();
    // The order matters: everything is put to sleep, then this object and the two menu layers are
    // woken, and last come the exceptions. Handling the menu button before the layers could let a
    // layer wake it again.
    sc.deactivate_all();
    sc.activate(*this);
    sc.activate_layer("main_menu");
    sc.activate_layer("main_layer");
    if (Instance* b = sc.find_any(game_menu_button)) sc.deactivate(*b);
    if (Instance* s = sc.find_any(steam)) sc.activate(*s);
}

void o_main::run_transitions() {
    using namespace app_states;
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    Audio& audio = shell_audio();
    const double music = shared_values().music_volume;

    // Each of the two blocks ends by storing a settled state, so its work is done once and not
    // again on the next frame.
    if (paused_is(pausing)) {
        audio.set_group_gain(AudioGroup::BattleMusic, 0, 100);
        audio.set_group_gain(AudioGroup::MenuMusic, music, 1500);
        // Entering a battle merely fades the theme to 0, so it may still be running here; a second
        // play would lay another copy over it.
        if (!audio.is_playing(music_menu)) music_menu = audio.play("snd_bg_menu_theme", 10, true);
        menu_art_paint_ahead();
        sc.call_later(InstanceId::none(), 120, [] { memory_trim(); });
        links.destroy_meta_menu(sc);
        links.destroy_quests_menu(sc);
        links.destroy_korvapedia_menu(sc);
        meta_menu = InstanceId::none();
        menu_mode_enter();
        // The old buttons go first, or each return to the menu would add another set on top of
        // them.
        links.main_menu_destroy_buttons(sc);
        links.main_menu_create_buttons(sc);
        menu_cursor();
        a.paused = paused;
    }
    if (paused_is(to_meta) || paused_is(to_new_meta)) {
        // "to_new_meta" shares all of this but the rebuild, which is for coming back to a meta
        // screen that was left.
        const bool rebuild = paused_is(to_meta);
        audio.set_group_gain(AudioGroup::BattleMusic, 0, 100);
        audio.set_group_gain(AudioGroup::MenuMusic, music, 1500);
        sc.deactivate_layer("main_menu");
        sc.activate_layer("meta_screen");
        sc.activate_layer("main_layer");
        links.destroy_meta_menu(sc);
        meta_menu = links.create_meta_menu(sc);
        if (rebuild) links.meta_rebuild_on_return(sc);
        menu_cursor();
        a.paused = meta;
    }
}

void o_main::track_window() {
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    AppWindow& win = app_window();
    Audio& audio = shell_audio();

    if (a.fullscreen != last_fullscreen) {
        if (a.fullscreen != 0) {
            // The window's place and size are noted before set_fullscreen replaces them; leaving
            // fullscreen puts these values back.
            a.windowed_x = win.x();
            a.windowed_y = win.y();
            a.windowed_width = win.width();
            a.windowed_height = win.height();
            win.center();
        }
        win.set_fullscreen(a.fullscreen != 0);
        if (a.fullscreen == 0) {
            win.set_size(a.windowed_width, a.windowed_height);
            win.set_position(a.windowed_x, a.windowed_y);
        }
        // While fscd is 1 the size check below is skipped, so sizes passing by during the switch
        // do not each cause a layout and a save. Alarm 0 ends the wait.
        fscd = 1;
        alarm[0] = 10;
    } else if (fscd == 0) {
        const int ww = win.width(), wh = win.height();
        // Compared with the size the last layout was made for, not with the clamped size: a
        // fullscreen window whose aspect is clamped keeps its own size, and would otherwise
        // be laid out (and saved) again every frame.
        const bool changed = ww != seen_w_ || wh != seen_h_;
        if (ww > 0 && wh > 0 && changed) {
            if (a.fullscreen == 0) {
                // Must be stored before gui_resize: in windowed mode that reads windowed_width and
                // windowed_height, not the window, and would set the old size again.
                a.windowed_width = ww;
                a.windowed_height = wh;
            }
            gui_resize();
            links.save_screen_settings();
            if (paused_is(app_states::paused)) links.main_menu_buttons_sprites_and_align(sc);
            if (paused_is(app_states::promiser))
                links.main_menu_buttons_sprites_and_align_promiser(sc);
            const SharedValues v = shared_values();
            // Coming back from a minimised window finds every group at 0, so all four gains are
            // set here, with music for the battle or for the menus but not both.
            const bool battle = paused_is(app_states::not_paused);
            audio.set_group_gain(AudioGroup::Effects1, v.sound_volume, 100);
            audio.set_group_gain(AudioGroup::Effects2, v.sound_volume, 100);
            audio.set_group_gain(AudioGroup::BattleMusic, battle ? v.music_volume : 0, 100);
            audio.set_group_gain(AudioGroup::MenuMusic, battle ? 0 : v.music_volume, 100);
        } else if ((ww <= 0 || wh <= 0) && changed) {
            // Minimised: silence until the window comes back.
            old_cur_width = seen_w_ = ww;
            old_cur_height = seen_h_ = wh;
            for (int g = 0; g < kAudioGroupCount; ++g)
                audio.set_group_gain(static_cast<AudioGroup>(g), 0, 100);
        }
    }
    last_fullscreen = a.fullscreen;
    if (a.fullscreen == 0) {
        // Moves are polled like sizes; the comparison keeps an unmoved window from being saved on
        // every frame.
        const int x = win.x(), y = win.y();
        if (x != a.windowed_x || y != a.windowed_y) {
            a.windowed_x = x;
            a.windowed_y = y;
            links.save_screen_settings();
        }
    }
}

void o_main::update_clocks() {
    // A step of 0.04 makes a cycle of 25 frames, and 0.01 below one of 100. A glow from 0 to 1
    // takes the pulsation from 0.7 down to 0.45. snake_roll needs 320 frames for its 160 units.
    anim_step2 = wrap(anim_step2 + 0.04, 1);
    image_pulsation = 0.7 - 0.25 * glow_at(anim_step2);
    anim_step3 = wrap(anim_step3 + 0.01, 1);
    image_pulsation2 = 0.7 - 0.25 * glow_at(anim_step3);
    snake_roll = wrap(snake_roll + 0.5, 160);
}

void o_main::update_all_details() {
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    bool show = long_tap_done != 0;
    if (Input* in = frame_input())
        show = show || in->mouse_held(MouseButton::middle) || in->key_held(vk_alt);
    if (show) {
        if (Instance* g = links.battle(sc)) {
            const int phase = links.battle_phase(*g);
            // In battle the overlay is also allowed in phase 10, where Esc is refused; without a
            // battle the phase does not matter.
            show = phase == 0 || phase == 5 || phase == 10;
        }
    }
    if (show) show = links.all_details_available(sc);
    a.show_all_details = show;
    target_all_details_curtain_alpha = show ? 0.8 : 0;
    const double d = target_all_details_curtain_alpha - all_details_curtain_alpha;
    // Each frame covers a quarter of the remaining way: from 0 towards 0.8 come 0.2, 0.35 and
    // 0.4625. Easing alone would never arrive, so a rest of 0.03 or less is jumped. That gives an
    // exact 0 at the end, and on_draw_gui_end stops drawing the curtain.
    if (std::abs(d) > 0.03) {
        all_details_curtain_alpha += d * 0.25;
    } else {
        all_details_curtain_alpha = target_all_details_curtain_alpha;
    }
}

void o_main::on_alarm(int which) {
    if (which != 0) return;
    // A fullscreen change has settled.
    fscd = 0;
    gui_resize();
    shell_links().save_screen_settings();
}

// ---- leaving the menus

void o_main::game_unpause() {
    Scene& sc = *scene();
    AppState& a = app();
    Audio& audio = shell_audio();
    a.paused = app_states::not_paused;
    audio.set_group_gain(AudioGroup::BattleMusic, shared_values().music_volume, 1500);
    audio.set_group_gain(AudioGroup::MenuMusic, 0, 100);
    // This wakes the menu layers and the developer panel along with the battle, so they are put
    // back to sleep afterwards, the panel only if it was switched off.
    sc.activate_all();
    sc.deactivate_layer("main_menu");
    sc.deactivate_layer("meta_screen");
    if (cheats_active() == 0)
        if (Instance* p = sc.find_any(cheats)) sc.deactivate(*p);
    gui_resize();
    // Set here as well as in on_step, so the board view holds at once whenever this is called
    // within the frame.
    menu_view = false;
    view_state().world = shaken_board_camera();
    // The menu's pictures are not seen in battle; once the battle's own are painted, the
    // memory freed on the way is handed back.
    menu_art_release();
    sc.call_later(InstanceId::none(), 120, [] { memory_trim(); });
}

void o_main::kill_o_game() {
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    // A deactivated controller cannot be destroyed: wake everything first.
    sc.activate_all();
    links.destroy_battle(sc);
    // Left at 1, the flag would make Esc in the fresh menu call game_unpause for a battle that is
    // gone.
    paused_in_battle() = 0;
    menu_mode_enter();
    links.main_menu_destroy_buttons(sc);
    links.main_menu_create_buttons(sc);
    // The state goes straight to "paused", not through "pausing", so the music and the meta menu
    // are not touched here.
    app().paused = app_states::paused;
}

void o_main::gui_resize() {
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    AppState& a = app();
    AppWindow& win = app_window();
    double w = a.fullscreen != 0 ? win.width() : a.windowed_width;
    double h = a.fullscreen != 0 ? win.height() : a.windowed_height;
    // Nothing to lay out in a window of no size; the next real size does it.
    if (!(w > 0) || !(h > 0)) return;
    const ClampedSize c = aspect_clamp(w, h);
    w = c.w;
    h = c.h;
    // The window is asked to take the clamped size, while cur_width and cur_height keep that size
    // whatever the window really takes.
    win.set_size(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    seen_w_ = win.width();
    seen_h_ = win.height();
    old_cur_width = cur_width = w;
    old_cur_height = cur_height = h;
    cur_width_menu = menu_width;
    // The menu keeps a fixed width in its own units; only its height follows the window's ratio.
    cur_height_menu = menu_height_for_ratio(c.ratio);
    menu_camera = Camera{0, a.main_y_offset, static_cast<double>(cur_width_menu),
                         static_cast<double>(cur_height_menu), 0};
    board_camera = Camera{-1000, 0, w, h, 0};
    // With a battle present the main menu's buttons are not aligned here; track_window does that
    // itself when the menu is showing.
    if (links.battle(sc)) {
        links.gui_resize_battle(sc, w, h);
    } else {
        links.destroy_detail_cards(sc);
        links.main_menu_buttons_sprites_and_align(sc);
    }
    publish();
}

Camera o_main::shaken_board_camera() const {
    // Works on a copy, so the shake offsets never add up in board_camera itself.
    Camera c = board_camera;
    c.x += board_shake().x();
    c.y += board_shake().y();
    return c;
}

void o_main::publish() {
    // The local is const, yet assigning to its members writes the shared values, because they
    // refer to storage outside it.
    const SharedValues v = shared_values();
    v.gui_scale_left = gui_scale_left;
    v.cur_width = static_cast<int>(std::lround(cur_width));
    v.cur_height = static_cast<int>(std::lround(cur_height));
}

void o_main::dump_fields(DumpFields& out) const {
    out.add("cur_width", cur_width);
    out.add("cur_height", cur_height);
    out.add("gui_scale", gui_scale);
    const Camera& v = view_state().world;
    out.add("view_x", v.x);
    out.add("view_y", v.y);
    out.add("view_w", v.w);
    out.add("view_h", v.h);
}

// ---- draws

void o_main::on_draw_begin() {
    using namespace app_states;
    // "meta" is left out although is_menu_state counts it as a menu, so this background is not
    // drawn there.
    if (paused_is(paused) || paused_is(promiser) || paused_is(quests) || paused_is(korvapedia))
        shell_links().draw_menu_background(x_bg_offset, y_bg_offset);
}

void o_main::on_draw_gui() {
    shell_links().draw_menu_particles();
}

void o_main::on_draw_gui_end() {
    if (all_details_curtain_alpha > 0) {
        // The draw alpha is shared state: without putting it back, whatever is drawn next would
        // take on the curtain's transparency.
        const double alpha = draw_get_alpha();
        draw_set_alpha(all_details_curtain_alpha);
        draw_rectangle_colour(0, 0, cur_width, cur_height, c_black, c_black, c_black, c_black,
                              false);
        draw_set_alpha(alpha);
    }
    // Drawn after the curtain so that it lies on top. It follows the flag at once, while the
    // curtain is still fading in or out.
    if (app().show_all_details) shell_links().draw_all_details(gui_scale);
}

}  // namespace kv
