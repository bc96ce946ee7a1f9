/*
 * Reveals a battle's outcome step by step and leads on to the next screen. create_mission_report
 * makes one report, which copies the outcome at creation; alarm 0 then raises anim_state, and
 * thresholds on that number decide what is drawn, when container prizes get icons and when the
 * continue button appears. The battle must still exist meanwhile: the report destroys itself
 * without it, as the icons and the button do without the report. They take scale, position and
 * spacing from the report, which lays itself out again each step. The button picks its target in
 * on_step and leaves in on_end_step.
 */
#include "meta_ui/report/o_gui_mission_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle_ui/hand/art.h"
#include "campaign/campaign_battle_end.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/katka_create.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/report/art.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kDark{70, 70, 80};
constexpr Colour kPanel{30, 26, 38};

FontId font_of(PlainFont f) {
    return font_find(plain_font_name(f));
}

// Turns a slot's prize_id into the item class of its icon, or -1 for a slot that gets none. Only a
// single digit is accepted: "4" gives 4, while "empty", "3" and "12" give -1.
int slot_class(const PrizeSlot& p) {
    if (p.prize_id == "empty" || p.prize_id.size() != 1) return -1;
    const int c = p.prize_id[0] - '0';
    return c == 0 || c == 1 || c == 2 || c == 4 || c == 5 || c == 6 ? c : -1;
}

// Falls back to 1 for a missing main object and for a scale that is zero, negative or not finite,
// since the sizes and positions here are multiplied by it.
double gui_scale_now() {
    const o_main* m = main_object();
    const double s = m ? m->gui_scale : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
}

o_gui_mission_report* report_of(Scene* sc, InstanceId id) {
    return sc ? sc->find<o_gui_mission_report>(id) : nullptr;
}

// Draws in the font and alignment set by the caller and leaves the colour white, so a colour set
// before the call does not survive it.
void text_shadowed(double x, double y, const std::string& t, double s, Colour c) {
    draw_set_colour(c_black);
    draw_text_transformed(x + 2 * s, y + 2 * s, t, s, s, 0);
    draw_set_colour(c);
    draw_text_transformed(x, y, t, s, s, 0);
    draw_set_colour(c_white);
}

}  // namespace

// ---- rules

ReportCounts report_counts(const std::vector<PrizeSlot>& prizes) {
    ReportCounts c;
    c.prize_count = static_cast<int>(prizes.size());
    for (const PrizeSlot& p : prizes) {
        if (p.container_id == "reward") ++c.reward_count;
        if (p.container_id == "telega") ++c.telega_count;
        if (p.container_id == "chest") ++c.chest_count;
    }
    c.prizes_wo_rewards = c.prize_count - c.reward_count;
    return c;
}

// The frames to wait after reaching state s, for P containers and F kills; 0 ends the chain.
// States 1 to P show the containers, P + 1 to 2P their outcomes, and the next F the kills, with a
// longer pause at the end of each group. For P = 2 and F = 3, states 1 to 8 give 15, 20, 20, 50,
// 3, 3, 50, 0. The tests on anim_state in on_end_step and on_draw_gui use the same boundaries, so
// they must change together.
int report_delay_after(int s, int P, int F) {
    if (s < 1) return 10;
    if (s <= P) return s < P ? 15 : 20;
    if (s <= 2 * P) return s < 2 * P ? 20 : 50;
    if (s <= 2 * P + F) return s < 2 * P + F ? 3 : 50;
    return 0;
}

// One convoy member with status "E" is enough. Mission type 'H' gives 0 whatever the convoy did,
// yet report_title_key still titles it "victory"; the rewards row, which needs victory to be set,
// takes no room then.
int report_victory(char mission_type, const std::vector<std::string>& convoy_status) {
    if (mission_type == 'H') return 0;
    return std::any_of(convoy_status.begin(), convoy_status.end(),
                       [](const std::string& s) { return s == "E"; })
               ? 1
               : 0;
}

std::string report_title_key(bool tutor, int victory, char mission_type) {
    if (tutor && victory) return "tutorial_complete";
    return victory || mission_type == 'H' ? "victory" : "defeat";
}

// The order matters: a tutorial goes to "New" even if the game is over, and a finished game goes
// to the results even if a skill could be bought.
std::string report_continue_target(bool tutor, bool game_over, const KatkaSave& k) {
    if (tutor) return "New";
    if (game_over) return "Results!";
    return skill_ready_to_buy(k) ? "Skills" : "Hand";
}

void report_start_new_run() {
    // With --seed the whole program stays reproducible; otherwise the clock seeds the run.
    if (!app_services().seed)
        rng_seed_all(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    // Seeding comes before this point so that the hero's run, the boss and the campaign come from
    // the new seed. The boss is stored before create_campaign, which takes it as an argument, and
    // the saves follow once the run is filled in.
    KatkaSave& k = katka();
    create_katka_with_hero(k.hero_active);
    k.campaign_diffic = 1;
    k.campaign_faction = choose_boss();
    create_campaign(k.campaign_faction, 1, 10, 3);
    save_run_now();
    save_progress_now();
    if (o_main* m = main_object()) m->paused_in_meta = 0;
    AppState& a = app();
    a.meta_screen = "New";
    a.paused = app_states::to_new_meta;
    a.battle_on = 0;
}

o_gui_mission_report* create_mission_report(o_game& g, bool tutor) {
    Scene* sc = g.scene();
    if (!sc) return nullptr;
    // A second call while a report exists returns that one and ignores the new tutor value.
    if (o_gui_mission_report* r = sc->first<o_gui_mission_report>()) return r;
    const ViewState& vs = view_state();
    const InstanceId gid = g.id();
    // Both fields are set in the initialiser because on_create already reads them: game to find
    // the battle, tutor to choose the title.
    return sc->create<o_gui_mission_report>("end_game", vs.gui_w / 2, vs.gui_h / 2,
                                            [&](o_gui_mission_report& r) {
                                                r.tutor = tutor ? 1 : 0;
                                                r.game = gid;
                                            });
}

// ---- the report

void o_gui_mission_report::on_create() {
    meta_art_register();
    report_art_register();
    hand_art_register();
    const o_game* g = scene() ? scene()->find<o_game>(game) : nullptr;
    if (g) {
        mission_type = g->st.mission_type;
        // Status and code are pushed in pairs, so index k means the same convoy member in both
        // lists when the containers are drawn.
        for (const Zoloto& z : g->st.zoloto_pool) {
            convoy_status.push_back(z.status);
            convoy_codes.push_back(z.type);
        }
        for (const Chest& c : g->st.chest_pool) chest_status.push_back(c.status);
        // Each kill is one character of the string. Decoding first keeps a letter of several bytes
        // whole; a walk over the bytes would split it and miscount the kills.
        const std::u32string f = utf8::decode(g->st.frags);
        for (char32_t c : f) killed.push_back(utf8::encode(c));
    }
    victory = report_victory(mission_type, convoy_status);
    txt = Text(report_title_key(tutor != 0, victory, mission_type));
    counts = report_counts(battle_prizes());
    frags = static_cast<int>(killed.size());
    anim_state = 0;
    exp_total = 0;
    // Starts the reveal: on_alarm raises the state and sets the next delay itself. The layout
    // comes last because it needs victory, the counts and frags.
    alarm[0] = 10;
    layout();
}

void o_gui_mission_report::layout() {
    // The scale is fetched afresh on each call; shrinking the already shrunk value would make the
    // panel smaller with each frame.
    gs = gui_scale_now();
    place_rows();
    // A low window: the whole panel shrinks to fit it rather than running off the screen.
    const double room = view_state().gui_h - 16;
    // Every row height is proportional to gs, so one correction makes the panel fit exactly. With
    // rewards at scale 1 it is 790 high; a window of 720 leaves 704, so gs becomes 704 / 790,
    // about 0.89. The limit of 100 keeps a tiny or not yet sized window from giving a zero or
    // negative scale.
    if (panel_h > room && room > 100) {
        gs *= room / panel_h;
        place_rows();
    }
}

void o_gui_mission_report::place_rows() {
    const ViewState& vs = view_state();
    x = vs.gui_w / 2;
    y = vs.gui_h / 2;
    // The lower bound is never above gs, so this only caps the width's scale: 0.8 stays 0.8, while
    // 2 becomes 1.83. Taking the smaller of gs and 1 also keeps the bound below 1.83, as
    // std::clamp requires.
    panel_w = 860 * std::clamp(gs, std::min(gs, 1.0), 1.83);
    const bool rewards = tutor == 0 && victory && counts.reward_count > 0;
    const bool rest = tutor == 0;
    // h walks down the panel from its top. A row that is not wanted still gets a y but adds no
    // height, so the rows below move up into its place.
    double h = 30 * gs;
    y_title = h + 40 * gs;
    h += 90 * gs;
    y_rewards = h + 65 * gs;
    if (rewards) h += 140 * gs;
    y_div1 = h + 8 * gs;
    h += 20 * gs;
    y_containers = h + 60 * gs;
    y_contents = h + 180 * gs;
    if (rest) h += 250 * gs;
    y_div2 = h + 8 * gs;
    if (rest) h += 20 * gs;
    y_kills = h + 40 * gs;
    if (rest) h += 90 * gs;
    if (tutor && victory == 0) h += 60 * gs;  // the note of a lost tutorial battle
    y_label = h + 35 * gs;
    h += 150 * gs;
    panel_h = h;
    left = x - panel_w / 2;
    top = y - panel_h / 2;
    // The rows' absolute heights.
    for (double* row :
         {&y_title, &y_rewards, &y_div1, &y_containers, &y_contents, &y_div2, &y_kills, &y_label})
        *row += top;
    const double inner = panel_w - 80 * gs;
    // Spreads n items over the width but not further apart than most, and gives 0 for none,
    // avoiding a division by zero. At scale 1 the inner width is 780: five containers would get
    // 156 each and are held to 144, six get 130.
    const auto step = [&](double width, int n, double most) {
        return n > 0 ? std::min(width / n, most * gs) : 0.0;
    };
    reward_step = step(inner, counts.reward_count, 144);
    container_step = step(inner, container_count(), 144);
    kill_step = step(inner - 75 * gs, frags, 58);
}

void o_gui_mission_report::on_alarm(int which) {
    if (which != 0) return;
    ++anim_state;
    if (o_game* g = scene() ? scene()->find<o_game>(game) : nullptr) {
        // The sound's handle is kept in the battle, so a step that comes while the last sound
        // still plays does not start another over it.
        if (!sound_is_playing(g->st.snd_cell_pyck))
            g->st.snd_cell_pyck = play_sound(sound_ids().snd_pyck);
    } else {
        play_sound(sound_ids().snd_pyck);
    }
    const int d = report_delay_after(anim_state, container_count(), frags);
    if (d > 0) alarm[0] = d;
}

void o_gui_mission_report::on_step() {
    Scene* sc = scene();
    // The battle went without the continue button (an abort): the report goes with it.
    if (!sc || !sc->find<o_game>(game)) {
        destroy();
        return;
    }
    layout();
    Input* in = input_now();
    const int final_step = report_final_step(container_count(), frags);
    // Jumps to the end of the reveal, and on_end_step then makes the remaining icons in one go. An
    // alarm still pending may raise the state once more, which is harmless because the later tests
    // ask for at least a state, not an exact one.
    if (in && in->mouse_pressed(MouseButton::left) && tutor == 0 && anim_state < final_step) {
        anim_state = final_step;
        skipped = true;
    }
    // The developer's control of the reveal.
    const o_main* m = main_object();
    if (in && m && const_cast<o_main*>(m)->cheats_active() != 0 && tutor == 0) {
        if (in->wheel_up()) ++anim_state;
        // Going back hides containers, outcomes and kills again, but icons already made stay,
        // because their slots keep shown set.
        if (in->wheel_down()) anim_state = std::max(0, anim_state - 1);
        if (in->key_released('w')) {
            for (InstanceId id : icons)
                if (Instance* i = sc->find_any(id)) i->destroy();
            icons.clear();
            if (Instance* b = sc->find_any(cont_button)) b->destroy();
            cont_button = InstanceId::none();
            // Clearing shown is what lets on_end_step make the icons again; with the flags left
            // set, the replay would run without them.
            for (PrizeSlot& p : battle_prizes()) p.shown = 0;
            anim_state = 0;
            alarm[0] = 10;
        }
    }
}

void o_gui_mission_report::on_end_step() {
    Scene* sc = scene();
    // on_step may have destroyed the report earlier in this frame, and nothing new should be made
    // for it then.
    if (!sc || destroyed()) return;
    layout();
    if (tutor) {
        // Far past the reveal's steps; a tutorial has no containers or kills to wait for.
        anim_state = 1000;
    } else {
        std::vector<PrizeSlot>& prizes = battle_prizes();
        const int P = container_count();
        const int R = counts.reward_count;
        const auto make_icon = [&](const PrizeSlot& p, int index, int row, double y0,
                                   double rest_y) {
            const int cls = slot_class(p);
            if (cls < 0) return;
            std::optional<Unit> u;
            std::optional<Tile> t;
            std::optional<Spell> s;
            if (cls == 0) u = unit_type(p.code);
            if (cls == 1) t = tile_type(p.code);
            if (cls == 2) s = spell_type(p.code);
            // A kind the catalogue cannot build is left out rather than drawn wrong.
            if ((cls == 0 && !u) || (cls == 1 && !t) || (cls == 2 && !s)) return;
            const InstanceId rid = id();
            // The resting height is handed over as an offset, which the icon turns back into a
            // position with the report's current top and scale. It so keeps its row when the
            // window changes size.
            const double yo = offset_of(rest_y);
            o_prize_dummy* d = sc->create<o_prize_dummy>("end_game", x, y0, [&](o_prize_dummy& o) {
                o.item_class = cls;
                o.unit = std::move(u);
                o.tile = std::move(t);
                o.spell = std::move(s);
                o.amount = p.amount;
                o.i = index;
                o.row = row;
                o.y_offset = yo;
                o.report = rid;
            });
            icons.push_back(d->id());
        };
        // Counts on the rewards standing first in the list: they take slots 0 to R - 1, and
        // container k has slot R + k. Rewards do not wait for anim_state and are made at the first
        // end of step.
        for (int i = 0; i < R && i < static_cast<int>(prizes.size()); ++i) {
            PrizeSlot& p = prizes[static_cast<std::size_t>(i)];
            if (p.container_id != "reward" || p.shown) continue;
            p.shown = 1;
            make_icon(p, i, 1, y_rewards, y_rewards);
        }
        for (int k = 0; k < P; ++k) {
            const std::size_t at = static_cast<std::size_t>(R + k);
            if (at >= prizes.size()) break;
            PrizeSlot& p = prizes[at];
            if (anim_state <= k + P || p.shown) continue;
            // Set before the icon is made, so a slot that yields none is not tried again each
            // frame. A container's icon starts at the container and glides down to the contents
            // row.
            p.shown = 1;
            make_icon(p, k, 2, y_containers, y_contents);
        }
        // Counted from zero each frame, so the total grows with the figures shown and falls again
        // if the state is turned back. A kill whose unit type is not found adds nothing.
        exp_total = 0;
        for (int j = 0; j < frags; ++j) {
            if (anim_state <= 2 * P + j) break;
            if (const std::optional<Unit> u = unit_type(killed[static_cast<std::size_t>(j)]))
                exp_total += u->exp_for_kill;
        }
    }
    const bool all_shown = tutor || anim_state > 2 * container_count() + frags;
    // The stored id is looked up, so the button is made once and made again only if it has gone.
    if (all_shown && !sc->find_any(cont_button)) {
        const InstanceId rid = id();
        const int t = tutor;
        o_cont_button* b = sc->create<o_cont_button>("end_game", x, y_label, [&](o_cont_button& o) {
            o.report = rid;
            o.tutor = t;
            o.x_offset = 150;
            o.y_offset = offset_of(y_label);
        });
        cont_button = b->id();
    }
}

void o_gui_mission_report::on_draw_gui() {
    if (!draw_active()) return;
    const double s = gs;
    const int P = container_count();
    // The panel with its shadow.
    draw_set_alpha(0.45);
    draw_set_colour(c_black);
    draw_rectangle(left + 12 * s, top + 14 * s, left + panel_w + 12 * s, top + panel_h + 14 * s,
                   false);
    draw_set_alpha(0.93);
    draw_set_colour(kPanel);
    draw_rectangle(left, top, left + panel_w, top + panel_h, false);
    draw_set_alpha(1);
    draw_set_colour(kGold);
    draw_line_width(left, top, left + panel_w, top, 3 * s);
    draw_line_width(left, top + panel_h, left + panel_w, top + panel_h, 3 * s);
    draw_line_width(left, top, left, top + panel_h, 3 * s);
    draw_line_width(left + panel_w, top, left + panel_w, top + panel_h, 3 * s);
    draw_set_colour(c_white);

    const FontChoice& fc = program_fonts().choice();
    const FontId old = draw_get_font();
    draw_set_font(font_of(fc.main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const bool won_title = victory || mission_type == 'H';
    text_shadowed(x, y_title, txt, 2 * s * 0.9, won_title ? kGold : Colour{255, 90, 70});

    const auto divider = [&](double yy) {
        draw_set_colour(Colour{120, 110, 140});
        draw_line_width(left + 40 * s, yy, left + panel_w - 40 * s, yy, 2 * s);
        draw_set_colour(c_white);
    };
    divider(y_div1);
    if (tutor) {
        if (!victory) {
            draw_set_font(font_of(fc.main_thin));
            text_shadowed(x, y_div1 + 45 * s, Text("tutor_incomplete"), s, c_white);
        }
    } else {
        // The containers: convoy members first, then the chests.
        for (int k = 0; k < P; ++k) {
            if (anim_state < k + 1) continue;
            // Centres the row on x: three containers at a step of 144 stand at -144, 0 and +144.
            const double cx = x + (k - (P - 1) / 2.0) * container_step;
            // Container k appears at state k + 1 and shows its outcome P states later: with P = 2,
            // the first at 1 and 3, the second at 2 and 4. on_end_step makes its icon at that same
            // later state.
            const bool outcome = anim_state >= k + P + 1;
            bool good = false;
            if (k < counts.telega_count) {
                const std::size_t z = static_cast<std::size_t>(k);
                good = z < convoy_status.size() && convoy_status[z] == "E";
                const std::string code = z < convoy_codes.size() ? convoy_codes[z] : "";
                const std::string fig = unit_figure_sprite(code.empty() ? "G" : code, 1);
                const Colour tint = outcome && !good ? kDark : c_white;
                const double fs = 0.32 * s;
                draw_sprite_ext(fig, 0, cx, y_containers + 45 * s, facing_xscale(fig, fs), fs, 0,
                                tint, 1);
            } else {
                // Chests follow the convoy in the row, so their index starts after telega_count.
                const std::size_t c = static_cast<std::size_t>(k - counts.telega_count);
                good = c < chest_status.size() && chest_status[c] == "E";
                const bool open = outcome && good;
                const Colour tint = outcome && !good ? kDark : c_white;
                draw_sprite_ext("s_report_chest", open ? 1 : 0, cx, y_containers, 0.8 * s, 0.8 * s,
                                0, tint, 1);
            }
            if (outcome) {
                draw_sprite_ext(good ? "s_success_mark" : "s_missing_mark", 0, cx + 34 * s,
                                y_containers + 30 * s, 0.55 * s, 0.55 * s, 0, c_white, 1);
                const std::vector<PrizeSlot>& prizes = battle_prizes();
                const std::size_t at = static_cast<std::size_t>(counts.reward_count + k);
                // An "empty" slot gets no icon, so the dash is drawn here in its place.
                if (at < prizes.size() && prizes[at].prize_id == "empty") {
                    draw_set_font(font_of(fc.main_thick));
                    text_shadowed(cx, y_contents, "-", 1.4 * s, Colour{180, 180, 190});
                }
            }
        }
        if (anim_state >= 2 * P + 1) {
            divider(y_div2);
            for (int j = 0; j < frags; ++j) {
                if (anim_state < 2 * P + j + 1) break;
                const std::string fig = unit_figure_sprite(killed[static_cast<std::size_t>(j)], 2);
                const double fs = 0.2 * s;
                draw_sprite_ext(fig, 0, left + 60 * s + j * kill_step, y_kills + 28 * s,
                                facing_xscale(fig, -fs), fs, 0, c_white, 1);
            }
            if (frags > 0) {
                const double ex = left + panel_w - 40 * s;
                draw_set_font(font_of(fc.main_thick));
                draw_set_halign(fa_right);
                text_shadowed(ex - 55 * s, y_kills, std::to_string(exp_total), 1.2 * s, c_white);
                draw_sprite_ext("s_expa", 0, ex - 25 * s, y_kills, 0.22 * s, 0.22 * s, 0, c_white,
                                1);
                draw_set_halign(fa_center);
            }
        }
    }
    if (scene() && scene()->find_any(cont_button)) {
        draw_set_font(font_of(fc.main_thick));
        text_shadowed(x - 30 * s, y_label - 10 * s, Text("continue"), 1.3 * s, c_white);
        draw_set_font(font_of(fc.main_thin));
        text_shadowed(x, y_label + 62 * s, Text("hand_saved"), 0.8 * s, Colour{190, 190, 200});
    }
    // Alignment and font are put back because they are shared drawing state that the next drawer
    // would inherit.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_gui_mission_report::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    // Icons and button are instances of their own and would otherwise outlive the report until
    // their next step.
    for (InstanceId i : icons)
        if (Instance* d = sc->find_any(i)) d->destroy();
    if (Instance* b = sc->find_any(cont_button)) b->destroy();
}

void o_gui_mission_report::dump_fields(DumpFields& out) const {
    out.add("tutor", tutor);
    out.add("victory", victory);
    out.add("txt", txt);
    out.add("prize_count", counts.prize_count);
    out.add("reward_count", counts.reward_count);
    out.add("telega_count", counts.telega_count);
    out.add("chest_count", counts.chest_count);
    out.add("prizes_wo_rewards", counts.prizes_wo_rewards);
    out.add("frags", frags);
    out.add("anim_state", anim_state);
    out.add("exp_total", exp_total);
}

// ---- the prize icon

void o_prize_dummy::on_create() {
    hand_art_register();
    meta_art_register();
    report_art_register();
    // Starts small; on_step closes 17.5% of the remaining gap each time, so the icon pops up from
    // 0.25 through about 0.38 towards 1.
    scale_mul = 0.25;
    if (const o_gui_mission_report* r = report_of(scene(), report)) gs = r->gs;
}

double o_prize_dummy::drawn_scale() const {
    const double g = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
    return g * 0.8 * scale_mul * gs;
}

bool o_prize_dummy::covers(double px, double py) const {
    // The hit circle grows with the picture. With a sprite scale of 0.3 and the other factors at 1
    // the drawn scale is 0.24 and the radius 36.
    const double r = 150 * drawn_scale();
    return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
}

void o_prize_dummy::on_step() {
    Scene* sc = scene();
    const o_gui_mission_report* r = report_of(sc, report);
    if (!r) {
        destroy();
        return;
    }
    gs = r->gs;
    const int n = row == 1 ? r->counts.reward_count : r->container_count();
    const double step = row == 1 ? r->reward_step : r->container_step;
    x = r->x + (i - (n - 1) / 2.0) * step;
    // The goal is worked out each step, so a moving panel takes the icon along. The icon covers a
    // tenth of the way per step and snaps within 2 units, since such a glide would not quite
    // arrive.
    const double goal = r->top + y_offset * r->gs;
    if (std::abs(goal - y) > 2)
        y += (goal - y) * 0.1;
    else
        y = goal;

    Input* in = input_now();
    const double px = in ? in->gui_mouse_x() : -1e9, py = in ? in->gui_mouse_y() : -1e9;
    mouse_over = covers(px, py) ? 1 : 0;
    o_game* g = sc->find<o_game>(r->game);
    const bool kind = item_class == 0 || item_class == 1 || item_class == 2;
    if (g) {
        const bool nothing_fixed = g->dummy_fixed.is_none();
        // While an icon is fixed, only that one feeds the battle's details cards; hovering over
        // others counts only when nothing is fixed.
        if (g->dummy_fixed == id() || (nothing_fixed && mouse_over)) {
            if (item_class == 0) g->hovered_pool_unit_type = unit;
            if (item_class == 1) g->hovered_magic_cell_type = tile;
            if (item_class == 2) g->spell_hovered_type = spell;
            selected_for_show = 1;
        } else {
            selected_for_show = 0;
        }
        if (mouse_over && in && in->mouse_pressed(MouseButton::left)) {
            // Releases every icon first, so at most one stays fixed. A click on a prize other than
            // a unit, tile or spell ends there and just frees the battle's dummy_fixed.
            sc->each<o_prize_dummy>([](o_prize_dummy& d) { d.fixed = 0; });
            if (kind) {
                fixed = 1;
                selected_for_show = 1;
                g->dummy_fixed = id();
                if (item_class == 0) g->fixed_pool_unit_type = unit;
                if (item_class == 1) g->fixed_magic_cell_type = tile;
                if (item_class == 2) g->spell_fixed_type = spell;
            } else {
                g->dummy_fixed = InstanceId::none();
            }
        }
    }
    const double target = fixed ? 1.2 : (selected_for_show ? 1.1 : 1);
    if (std::abs(target - scale_mul) > 0.01) scale_mul += (target - scale_mul) * 0.175;
}

void o_prize_dummy::on_draw_gui() {
    if (!visible || !draw_active()) return;
    const double s = drawn_scale();
    const Engine* e = engine_ptr();
    const double rot = e ? static_cast<double>(e->frame()) * 2 / 8 : 0;
    Colour glow = c_white;
    if (item_class == 0) glow = Colour{255, 220, 60};
    if (item_class == 2) glow = Colour{255, 60, 255};
    if (item_class == 6) glow = Colour{255, 120, 120};
    if (item_class <= 2 || item_class == 6)
        draw_sprite_ext("s_prize_glow", 0, x, y, s * 1.6, s * 1.6, rot, glow, 0.8);
    switch (item_class) {
        case 0:
            if (unit) {
                const std::string fig = unit_figure_sprite(unit->letter, 1);
                draw_sprite_ext("s_unit_bubble", 1, x, y, s, s, 0, c_white, 0.7);
                draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, 0, c_black, 1);
                const double fs = s * 1.25;
                draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, facing_xscale(fig, fs), fs, 0, c_white,
                                1);
            }
            break;
        case 1:
            if (tile) {
                draw_sprite_ext(tile->sprite, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
                draw_sprite_ext(tile->decal, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
            }
            break;
        case 2:
            if (spell) {
                draw_sprite_ext(spell_card_picture(*spell), 0, x, y, 0.85 * s, 0.85 * s, 0, c_white,
                                1);
                draw_sprite_ext("s_magic_icons", 15, x, y, s, s, 0, Colour{255, 0, 255}, 1);
            }
            break;
        case 4:
        case 5: {
            const double ps = 2.5 * s * 0.45;
            draw_sprite_ext(item_class == 4 ? "s_coin" : "s_expa", 0, x, y - 12 * scale_mul, ps, ps,
                            0, c_white, 1);
            const FontId old = draw_get_font();
            draw_set_font(font_of(program_fonts().choice().main_thick));
            draw_set_halign(fa_center);
            draw_set_valign(fa_top);
            text_shadowed(x, y + 26 * scale_mul * gs, std::to_string(amount), scale_mul * gs,
                          c_white);
            draw_set_halign(fa_left);
            draw_set_font(old);
            break;
        }
        case 6:
            draw_sprite_ext("s_heart_big", 0, x, y, 1.75 * s * 0.5, 1.75 * s * 0.5, 0, c_white, 1);
            break;
        default:
            break;
    }
}

void o_prize_dummy::on_draw_gui_end() {
    // The highlight of the item shown in the cards, above everything else.
    if (!visible || !draw_active() || !selected_for_show) return;
    const double s = drawn_scale();
    // The bubble's rim, not its disc: the disc would hide the figure.
    if (item_class == 0) draw_sprite_ext("s_unit_bubble", 5, x, y, s, s, 0, kGold, 1);
    if (item_class == 1)
        draw_sprite_ext("s_card_hex_edges", 2, x, y, s * 1.05, s * 1.05, 0, kGold, 1);
    if (item_class == 2)
        draw_sprite_ext("s_magic_icons", 16, x, y, s, s, 0, Colour{255, 0, 255}, 1);
}

void o_prize_dummy::dump_fields(DumpFields& out) const {
    out.add("class", item_class);
    // Stays "-4" for an item with neither a letter nor an amount, such as the heart of class 6.
    std::string type = "-4";
    if (unit) type = unit->letter;
    if (tile) type = tile->letter;
    if (spell) type = spell->letter;
    if (item_class == 4 || item_class == 5) type = std::to_string(amount);
    out.add("type", type);
    out.add("i", i);
    out.add("row", row);
    out.add("fixed", fixed);
    out.add("selected_for_show", selected_for_show);
}

// ---- the continue button

void o_cont_button::on_create() {
    report_art_register();
}

bool o_cont_button::covers(double px, double py) const {
    const o_gui_mission_report* rep = report_of(scene(), report);
    // Leaves out the 1.08 hover growth of the drawing, so the hit area stays the same while the
    // pointer is on it. At scale 1 the radius is 70 * 0.6 = 42.
    const double r = kContArt / 2.0 * 0.6 * (rep ? rep->gs : gui_scale_now());
    return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
}

void o_cont_button::on_step() {
    const o_gui_mission_report* r = report_of(scene(), report);
    if (!r) {
        destroy();
        return;
    }
    x = r->x + x_offset * r->gs;
    y = r->top + y_offset * r->gs;
    Input* in = input_now();
    const int was = mouse_over;
    mouse_over = in && covers(in->gui_mouse_x(), in->gui_mouse_y()) ? 1 : 0;
    if (mouse_over && !was) play_hover_sound();
    // An empty target means no choice has been made yet, so a further click cannot replace one
    // still waiting for on_end_step.
    if (target.empty() && mouse_over && in && in->mouse_pressed(MouseButton::left)) {
        play_sound(sound_ids().snd_click);
        // Everything the hand-over needs is read now; the battle goes at the end of the frame.
        target = report_continue_target(tutor != 0, global_progress().game_over != 0, katka());
    }
}

void o_cont_button::on_end_step() {
    if (target.empty()) return;
    // Both values are copied first because destroying the report also destroys this button through
    // the report's on_destroy, and the hand-over below still needs them.
    const std::string to = target;
    const bool was_tutor = tutor != 0;
    target.clear();
    Scene* sc = scene();
    if (sc)
        if (Instance* r = sc->find_any(report)) r->destroy();
    if (was_tutor) {
        meta_return_from_battle("New");
        // Runs after the return from the battle, so the screen and pause state it sets are the
        // ones that stand.
        report_start_new_run();
    } else {
        meta_return_from_battle(to);
    }
}

void o_cont_button::on_draw_gui() {
    if (!visible || !draw_active()) return;
    const o_gui_mission_report* rep = report_of(scene(), report);
    const double s = 0.6 * (rep ? rep->gs : gui_scale_now()) * (mouse_over ? 1.08 : 1);
    draw_sprite_ext("s_cont_button", 0, x, y, s, s, 0, mouse_over ? Colour{90, 200, 110} : c_white,
                    1);
    draw_sprite_ext("s_cont_button", 1, x, y, s, s, 0, mouse_over ? kGold : c_white, 1);
    draw_sprite_ext("s_cont_button", 2, x, y, s, s, 0, c_white, 1);
}

void o_cont_button::dump_fields(DumpFields& out) const {
    out.add("tutor", tutor);
    out.add("mouse_over", mouse_over);
}

}  // namespace kv
