/*
 * Turns the quest table into cards on a scrolling panel that the quest list and the results screen
 * share. The choice functions pick table indices, make_cards copies those quests into card
 * instances, and the layout and slider functions are plain arithmetic without state. While a
 * screen is open the slider turns pointer and wheel into a percentage, meta_quests_rearrange turns
 * that into card positions, and draw_quest_panel paints the cards onto a surface that cuts them at
 * the panel's edges. Card positions are therefore relative to the panel's corner, while the slider
 * works in the pointer's own coordinates. Once started, fill_once reveals a card and animates its
 * gain through alarms.
 */
#include "meta_ui/quests/o_meta_quests.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/hand/art.h"
#include "campaign/heroes/hero.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/results/o_meta_results_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/art/portrait_art.h"
#include "platform/video/art/sprite_art.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/sound/ids.h"

namespace kv {

// The panel's top left corner in the pointer's coordinates, written by meta_quests_rearrange and
// draw_quest_panel. A card subtracts it before its hover test: with the panel at x 20, a pointer
// at 320 is at 300 for the cards. Both screens share the pair, so it describes the panel placed or
// drawn last.
double scroll_surface_x = 0, scroll_surface_y = 0;

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kSilver{170, 175, 185};
constexpr Colour kGrey{120, 120, 120};
constexpr Colour kMagenta{255, 0, 255};
// On the bar, kBarBefore paints the progress up to prev_num and kBarGain the part won since then.
constexpr Colour kBarBefore{40, 120, 170};
constexpr Colour kBarGain{120, 230, 255};

// The screen whose panel shows the cards: the results when they exist, else the quest list.
QuestPanelOwner* panel_owner(Scene& sc) {
    if (o_meta_results_menu* r = sc.first<o_meta_results_menu>()) return r;
    if (o_meta_quests_menu* q = sc.first<o_meta_quests_menu>()) return q;
    return nullptr;
}

// The same screen as an Instance, which the slider needs for its depth. The two tests must keep
// the order of panel_owner, or the slider would take its panel from one screen and its depth from
// the other.
Instance* panel_owner_instance(Scene& sc) {
    if (o_meta_results_menu* r = sc.first<o_meta_results_menu>()) return r;
    if (o_meta_quests_menu* q = sc.first<o_meta_quests_menu>()) return q;
    return nullptr;
}

bool started(const Quest& q) {
    return q.cur_num > 0;
}

// The test for cur_num > 0 keeps a quest with a target of 0 and no progress from counting as
// completed. Such a quest is not started either, so the quest list gives it no card.
bool completed(const Quest& q) {
    return q.cur_num > 0 && q.cur_num >= q.target_num;
}

// Sparks for the end of the filling bar: they leave in a narrow cone around 90 degrees, shrink,
// slow down and fade from c to white with additive blending.
ParticleType spark_type(Colour c) {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.size_min = 0.06;
    t.size_max = 0.12;
    t.size_incr = -0.002;
    t.speed_min = 1;
    t.speed_max = 3;
    t.speed_incr = -0.04;
    t.dir_min = 60;
    t.dir_max = 120;
    t.life_min = 25;
    t.life_max = 45;
    t.colour1 = c;
    t.colour2 = c_white;
    t.alpha1 = 1;
    t.alpha2 = 0;
    t.blend = BlendMode::Add;
    return t;
}

// Starts from spark_type and changes direction and speed alone: the full circle with nearly equal
// speeds makes the particles spread as a ring.
ParticleType ring_type(Colour c) {
    ParticleType t = spark_type(c);
    t.dir_min = 0;
    t.dir_max = 360;
    t.speed_min = 4;
    t.speed_max = 5;
    t.speed_incr = -0.12;
    return t;
}

// The enemy-side or boss picture of the tally quests, in a small size at (x, y).
void draw_tally_picture(const std::string& type, double x, double y) {
    // Scales art of kMetaIconArt pixels to 36. A type outside these four draws nothing; the unit
    // and spell quests get their pictures in draw_task_row.
    const double s = 36.0 / kMetaIconArt;
    if (type == quest_kill_any)
        draw_sprite_ext("s_enemy_marker", 0, x, y, s, s, 0, c_white, 1);
    else if (type == quest_kill_boss)
        draw_sprite_ext("s_boss", 0, x, y, s, s, 0, c_white, 1);
    else if (type == quest_earn_gold)
        draw_sprite_ext("s_coin", 0, x, y, s, s, 0, c_white, 1);
    else if (type == quest_earn_xp)
        draw_sprite_ext("s_expa", 0, x, y, s, s, 0, c_white, 1);
}

// Killing anything and killing a boss share one text, as do gold and experience; the picture
// beside the text tells them apart. An empty key means a card without task text, which on_create
// checks before it calls Text.
std::string task_key(const std::string& type) {
    if (type == quest_kill_unit) return "kill_lose";
    if (type == quest_cast_spells) return "cast";
    if (type == quest_kill_any || type == quest_kill_boss) return "kill";
    if (type == quest_earn_gold || type == quest_earn_xp) return "earn";
    return "";
}

}  // namespace

// ---- rules

std::vector<QuestCardChoice> quest_cards_static_choice(const std::vector<Quest>& table) {
    // Two passes put the unfinished quests first and the completed ones after them, each group in
    // table order. Quests without progress are left out. The entries hold indices, so they are
    // valid for this table only while its order and size stay the same.
    std::vector<QuestCardChoice> out;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (started(table[i]) && !completed(table[i])) out.push_back({i, false});
    for (std::size_t i = 0; i < table.size(); ++i)
        if (completed(table[i])) out.push_back({i, true});
    return out;
}

std::vector<QuestCardChoice> quest_cards_results_choice(const std::vector<Quest>& table) {
    std::vector<QuestCardChoice> out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Quest& q = table[i];
        // A quest gets a card when it moved since prev_num. With a target of 10, going from 4 to 7
        // gives a partial card and from 4 to 10 a full one; a quest that stayed at 10 gives none.
        if (q.cur_num > q.prev_num) out.push_back({i, q.cur_num >= q.target_num});
    }
    return out;
}

QuestPanelLayout quest_panel_layout(double area_w, double area_h, std::size_t visible) {
    QuestPanelLayout l;
    const double w = kQuestCardW + 20, h = kQuestCardH;
    // A panel narrower than one slot still shows one card a row.
    l.per_row = std::max(1, static_cast<int>(std::floor(area_w / (w + 20))));
    // The width left over is split into equal gaps between the cards and at both edges. With w 300
    // and area_w 1000, floor(1000 / 320) gives 3 cards a row and a gap of (1000 - 900) / 4 = 25.
    // The max keeps the gap from going negative when one slot is wider than the panel.
    l.gap = std::max(0.0, (area_w - w * l.per_row) / (l.per_row + 1));
    // Integer division rounded up: 5 cards at 2 a row give (5 + 2 - 1) / 2 = 3 rows. No cards give
    // 0 rows.
    const std::size_t rows =
        (visible + static_cast<std::size_t>(l.per_row) - 1) / static_cast<std::size_t>(l.per_row);
    // The 30 above the first row and the step of h + 10 are repeated in quest_card_slot and must
    // change together with it. With h 150, two rows need 30 + 2 * 160 + 10 = 360; in a panel 300
    // high that leaves a room of 60 to scroll.
    l.content_h = 30 + static_cast<double>(rows) * (h + 10) + 10;
    l.room = l.content_h - area_h;
    // The thumb is sized only for content taller than the panel; otherwise there is no bar.
    l.bar_shown = l.room > 0;
    if (l.bar_shown) {
        // The more there is to scroll, the smaller the thumb: a room of twice the panel height
        // halves it, while a room up to the panel height leaves it at kQuestThumbArt. It never
        // grows taller than the panel.
        l.thumb_h = std::min(area_h, kQuestThumbArt * std::min(1.0, area_h / l.room));
        // The limits are for the thumb's centre, measured from the panel's top edge, hence half a
        // thumb of distance at either end. The max keeps the bottom limit from falling above the
        // top one.
        l.top_limit = l.thumb_h / 2;
        l.bottom_limit = std::max(l.top_limit, area_h - l.thumb_h / 2);
    } else {
        l.top_limit = l.bottom_limit = kQuestThumbArt / 2;
    }
    return l;
}

// The top left corner of card i, relative to the panel, filling the rows from left to right. The
// max guards the division against a layout whose per_row was never set.
Pt quest_card_slot(const QuestPanelLayout& l, std::size_t i, double percentage) {
    const std::size_t m = static_cast<std::size_t>(std::max(1, l.per_row));
    const double w = kQuestCardW + 20;
    const double x = l.gap + static_cast<double>(i % m) * (l.gap + w);
    const double base = 30 + static_cast<double>(i / m) * (kQuestCardH + 10);
    const double room = l.bar_shown ? l.room : 0;
    const double p = std::clamp(percentage, 0.0, 100.0);
    // 100 percent is the top of the list and 0 its end. With a room of 200, 100 leaves the card at
    // its base, 75 lifts it by 50 and 0 lifts it by 200, which brings the end of the content to
    // the panel's lower edge.
    return {x, base + room * p / 100 - room};
}

int quest_slider_percentage(double thumb_y, double top, double bottom) {
    // Equal limits would divide by zero; a thumb that cannot move counts as being at the top.
    // Otherwise, with top 100 and bottom 300, a thumb at 150 gives (150 - 300) / (100 - 300) =
    // 0.75, so 75.
    if (!(top < bottom)) return 100;
    const double f = (thumb_y - bottom) / (top - bottom);
    return static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * 100));
}

double quest_slider_move(double thumb_y, double top, double bottom, bool grabbed, double pointer_y,
                         int wheel_steps) {
    // A grabbed thumb puts its centre on the pointer and ignores the wheel. Of wheel_steps just
    // the sign counts: negative moves the thumb down by one kQuestWheelStep, positive moves it up.
    double y = thumb_y;
    if (grabbed)
        y = pointer_y;
    else if (wheel_steps < 0)
        y += kQuestWheelStep;
    else if (wheel_steps > 0)
        y -= kQuestWheelStep;
    // std::clamp is undefined when its upper bound is below the lower one, so the upper bound is
    // raised to top first.
    return std::clamp(y, top, std::max(top, bottom));
}

double quest_fill_fraction(int step) {
    return std::clamp(step, 0, kQuestFillSteps) / static_cast<double>(kQuestFillSteps);
}

// The counter at a given fill step, rounded. From 3 to 10 at half the steps: 7 * 0.5 = 3.5 rounds
// to 4, so it shows 7. Step 0 gives prev_num and the last step exactly cur_num.
int quest_fill_number(int prev_num, int cur_num, int step) {
    const double f = quest_fill_fraction(step);
    return prev_num + static_cast<int>(std::lround((cur_num - prev_num) * f));
}

QuestBarParts quest_bar_parts(int prev_num, int cur_num, int target_num) {
    // Without a positive target there is nothing to divide by, so the whole bar is either gain or
    // earlier progress.
    if (target_num <= 0) return {cur_num > prev_num ? 0.0 : 1.0, cur_num > prev_num ? 1.0 : 0.0};
    const double t = target_num;
    const double before = std::clamp(prev_num / t, 0.0, 1.0);
    // Both ends are clamped to the bar before the subtraction, so the two parts together never
    // exceed 1. With 3 before, 12 now and a target of 10, the parts are 0.3 and 0.7. A count that
    // went down gives a gain of 0.
    const double total = std::clamp(cur_num / t, 0.0, 1.0);
    return {before, std::max(0.0, total - before)};
}

// ---- the card

void o_meta_results_quest::on_create() {
    hand_art_register();
    meta_art_register();
    // Whatever is not "full" becomes "partial", so the later tests need to compare with one value.
    anim = anim == "full" ? "full" : "partial";
    // The reward is looked up once here, and the drawing goes by the results. A unit or spell that
    // is not found leaves its pointer null, a hero that is not found leaves the picture unset.
    if (reward == quest_reward_unit) {
        reward_unit = unit_type(quest_reward_code(rew_value));
        if (reward_unit) reward_sprite = unit_figure_sprite(reward_unit->letter, 1);
        reward_scale = 0.35;
    } else if (reward == quest_reward_spell) {
        reward_spell = spell_type(quest_reward_code(rew_value));
        if (reward_spell) reward_sprite = spell_card_picture(*reward_spell);
        reward_scale = 0.35;
    } else if (reward == quest_reward_hero) {
        if (std::optional<Hero> h = hero_type(quest_reward_hero_number(rew_value)))
            reward_sprite = h->sprite;
        reward_scale = 0.5;
    }
    const std::string key = task_key(type);
    task_text = key.empty() ? std::string() : Text(key);
    // The spaces become part of task_text, whose measured width places the picture behind it in
    // draw_task_row.
    if (!app().dyslexic) {
        if (type == quest_kill_unit) task_text += " ";
        if (type == quest_cast_spells) task_text += "  ";
    }
    reward_text = Text("reward");
    if (hero != 0) {
        if (std::optional<Hero> h = hero_type(hero)) {
            hero_name = Text(h->hero_name);
            hero_sprite = h->sprite;
        }
    }
    fill_step = 0;
    cur_width_show = 0;
    // The counter starts at the old value and fill_once counts it up. Cards of the quest list get
    // prev_num equal to cur_num, so they show their final number at once.
    cur_num_show = prev_num;
    shine_angle = 0;
    mouse_over = 0;
}

void o_meta_results_quest::on_step() {
    Scene* sc = scene();
    if (!sc) return;
    Input* in = input_now();
    QuestPanelOwner* owner = panel_owner(*sc);
    mouse_over = 0;
    if (in && visible && owner) {
        // The card's x and y are relative to the panel, so the pointer is moved into the same
        // space first. The panel test below uses the unmoved pointer, because owner->panel is in
        // its coordinates.
        const double px = in->mouse_x() - scroll_surface_x, py = in->mouse_y() - scroll_surface_y;
        const bool inside = px >= x && px <= x + kQuestCardW && py >= y && py <= y + kQuestCardH;
        // Only the part the panel shows: a card scrolled past either edge is out of reach.
        const bool in_panel = in->mouse_y() >= owner->panel.y &&
                              in->mouse_y() <= owner->panel.y + owner->panel.area_height;
        mouse_over = inside && in_panel ? 1 : 0;
    }
    if (mouse_over && (reward_unit || reward_spell)) {
        // The hovered reward goes to the quest list's selection when that screen exists, else to
        // the hub's. The quest list forgets hovered entries in its begin step, so the card has to
        // report again each frame while the pointer rests on it.
        DetailsSelection* sel = nullptr;
        if (o_meta_quests_menu* q = sc->first<o_meta_quests_menu>())
            sel = &q->sel;
        else if (o_meta_menu* hub = meta_hub(*sc))
            sel = &hub->sel;
        if (sel && reward_unit) {
            sel->hovered_pool_unit_type = reward_unit;
            sel->hovered_pool_unit_dir = 1;
        } else if (sel && reward_spell) {
            sel->spell_hovered_type = reward_spell;
        }
    }
    const QuestBarParts parts = quest_bar_parts(prev_num, cur_num, target_num);
    // draw_on_panel uses these stored lengths. cur_width_show runs from 0 to 1 and scales the gain
    // alone; the earlier progress stands at full length from the start.
    prev_len = parts.before * bar_length();
    gain_len = parts.gain * bar_length() * cur_width_show;
    // The shine behind a completed reward turns clockwise.
    shine_angle = std::fmod(shine_angle - 0.15, 360.0);
    sparks.step();
}

// One step of the filling, repeated through alarm 0. After kQuestFillSteps steps one more firing
// ends it: a partial card plays its sound, a full one sets alarm 1 for the burst. Calling it again
// on a filled card adds no steps but repeats that ending.
void o_meta_results_quest::fill_once() {
    Scene* sc = scene();
    // Every firing keeps the panel at its end, so the newest card stays in view.
    if (sc) {
        // Moving the thumb is enough: the slider's next step turns the position into 0 percent,
        // and the next meta_quests_rearrange scrolls the cards. The panel's height counts visible
        // cards, so it grows as cards are revealed.
        if (o_meta_results_slider* s = sc->find<o_meta_results_slider>(
                panel_owner(*sc) ? panel_owner(*sc)->slider : InstanceId::none()))
            s->y = s->bottomLimit;
    }
    visible = true;
    if (fill_step < kQuestFillSteps) {
        ++fill_step;
        cur_width_show = quest_fill_fraction(fill_step);
        cur_num_show = quest_fill_number(prev_num, cur_num, fill_step);
        const QuestBarParts parts = quest_bar_parts(prev_num, cur_num, target_num);
        // The moving end of the gain. The inset of 20 and the height factor 0.62 repeat the bar's
        // place in draw_on_panel; if one changes alone, the sparks leave the bar.
        const double end = x + 20 + (parts.before + parts.gain * cur_width_show) * bar_length();
        sparks.burst(spark_type(kBarGain), end, y + kQuestCardH * 0.62, 3);
        alarm[0] = 2;
        return;
    }
    cur_width_show = 1;
    cur_num_show = cur_num;
    if (anim == "full")
        alarm[1] = 5;
    else
        play_sound(sound_ids().snd_pyck);
}

// The ring of gold around the reward, with the success sound. It is reached through alarm 1, which
// fill_once sets for full cards.
void o_meta_results_quest::burst() {
    const double cx = x + kQuestCardW - 80, cy = y + kQuestCardH / 2;
    sparks.burst(ring_type(kGold), cx, cy, 40);
    play_sound(sound_ids().snd_success);
}

void o_meta_results_quest::on_alarm(int which) {
    if (which == 0) fill_once();
    if (which == 1) burst();
}

// Draws the task text from left, centred on cy, and its picture behind it. It leaves the text
// aligned left, so the caller sets the alignment again for what follows.
void o_meta_results_quest::draw_task_row(double left, double cy) const {
    set_main_thin();
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    const double room = kQuestCardW - 160 - 40;
    const double tw = std::max(1.0, string_width(task_text));
    // Text wider than the room is shrunk to fit and shorter text is never enlarged. The width is
    // at least 1, so an empty text does not divide by zero.
    const double ts = std::min(1.0, room / tw);
    draw_set_colour(c_black);
    draw_text_transformed(left + 2, cy + 2, task_text, ts, ts, 0);
    draw_set_colour(c_white);
    draw_text_transformed(left, cy, task_text, ts, ts, 0);
    const double px = left + tw * ts + 22;
    if (type == quest_kill_unit) {
        const std::string fig = unit_figure_sprite(letter, 2);
        const double fs = 0.22;
        draw_sprite_ext(fig, 0, px, cy + 20, facing_xscale(fig, -fs), fs, 0, c_white, 1);
    } else if (type == quest_cast_spells) {
        // A letter that matches no spell leaves the row without a picture.
        if (std::optional<Spell> s = spell_type(letter)) {
            const double ss = 40.0 / kCardArt;
            draw_sprite_ext(spell_card_picture(*s), 0, px, cy, ss * 0.85, ss * 0.85, 0, c_white, 1);
            draw_sprite_ext("s_magic_icons", 15, px, cy, ss, ss, 0, kMagenta, 1);
        }
    } else {
        draw_tally_picture(type, px, cy);
    }
}

// The reward centred on (cx, cy): in colour on a full card, grey with a stripe across it on a
// partial one. The pointers set in on_create choose the branch; with neither a unit, a spell nor a
// picture, just the stripe of a partial card remains.
void o_meta_results_quest::draw_reward(double cx, double cy) const {
    const bool full = anim == "full";
    const Colour tint = full ? c_white : kGrey;
    const double s = 100.0 / kCardArt;  // the reward's bubble or frame, 100 across
    if (reward_unit) {
        draw_sprite_ext("s_unit_bubble", 1, cx, cy, s, s, 0, tint, 0.7);
        draw_sprite_ext("s_unit_bubble", 6, cx, cy, s, s, 0, full ? c_black : kSilver, 1);
        if (full) {
            draw_set_colour(c_black);
            draw_circle(cx, cy, 38, true);
            draw_set_colour(c_white);
        }
        const double fs = reward_scale;
        draw_sprite_ext(reward_sprite, 0, cx, cy + 80 * fs - 2, facing_xscale(reward_sprite, fs),
                        fs, 0, tint, 1);
    } else if (reward_spell) {
        draw_sprite_ext(reward_sprite, 0, cx, cy, s * 0.85, s * 0.85, 0, tint, 1);
        draw_sprite_ext("s_magic_icons", full ? 16 : 15, cx, cy, s, s, 0, full ? kMagenta : kSilver,
                        1);
    } else if (!reward_sprite.empty()) {
        const double ps = 90.0 / 200 * reward_scale * 2;
        draw_sprite_ext(reward_sprite, 0, cx, cy, ps, ps, 0, tint, 1);
        draw_set_colour(full ? kGold : kSilver);
        for (int i = 0; i < 3; ++i) draw_circle(cx, cy, 45 * ps / 0.45 * 0.5 + i, true);
        draw_set_colour(c_white);
    }
    if (!full) draw_sprite_ext("s_disabled_stripe", 0, cx, cy, 0.45, 0.45, 0, c_white, 0.9);
}

// Called by draw_quest_panel while the panel's surface is the draw target, so the coordinates are
// relative to the panel and whatever crosses its edge is cut. The order matters: the shine has to
// come before the reward that covers its middle, and the sparks go over everything.
void o_meta_results_quest::draw_on_panel() const {
    if (!visible) return;
    const bool full = anim == "full";
    const double L = x, T = y, R = x + kQuestCardW, B = y + kQuestCardH;
    // 1. The frame.
    draw_card_panel(L, T, R, B, 1, c_white, full ? kGold : kSilver);

    // 2. The progress bar.
    const double bx = L + 20, by = T + kQuestCardH * 0.62, bh = 22;
    draw_set_colour(Colour{20, 20, 28});
    draw_rectangle(bx, by - bh / 2, bx + bar_length(), by + bh / 2, false);
    draw_set_colour(kBarBefore);
    if (prev_len > 0) draw_rectangle(bx, by - bh / 2, bx + prev_len, by + bh / 2, false);
    draw_set_colour(kBarGain);
    if (gain_len > 0)
        draw_rectangle(bx + prev_len, by - bh / 2, bx + prev_len + gain_len, by + bh / 2, false);
    draw_set_colour(full ? kGold : kGrey);
    draw_line_width(bx, by - bh / 2, bx + bar_length(), by - bh / 2, 2);
    draw_line_width(bx, by + bh / 2, bx + bar_length(), by + bh / 2, 2);
    draw_line_width(bx, by - bh / 2, bx, by + bh / 2, 2);
    draw_line_width(bx + bar_length(), by - bh / 2, bx + bar_length(), by + bh / 2, 2);

    // 3. The hero the quest counts for.
    if (!hero_name.empty()) {
        set_main_thin();
        draw_set_halign(fa_center);
        draw_set_valign(fa_top);
        const double tw = std::max(1.0, string_width(hero_name));
        // The name is centred in the space right of the portrait, shown at 0.8 at most and shrunk
        // further when it is too long for that space.
        const double ts = std::min(0.8, (kQuestCardW - 50) / tw);
        draw_set_colour(kGold);
        draw_text_transformed((L + 45 + R) / 2, T + 6, hero_name, ts, ts, 0);
        // The portrait in its frame, inside the top left corner so the panel never cuts it.
        const double ps = 34.0 / kPortraitSize, px = L + 24, py = T + 22;
        draw_sprite_ext(hero_sprite, 0, px, py, ps, ps, 0, c_white, 1);
        draw_set_colour(kGold);
        draw_circle(px, py, 17.5, true);
        draw_circle(px, py, 18.5, true);
    }

    // 4. The task row.
    draw_task_row(bx, T + kQuestCardH * 0.34);

    // 5. The counter on the bar and the caption under the reward.
    set_main_thin();
    // Set again because draw_task_row left the text aligned left.
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const std::string counter = std::to_string(cur_num_show) + " / " + std::to_string(target_num);
    const double cs = 0.75;
    draw_set_colour(c_black);
    draw_text_transformed(bx + bar_length() / 2 + 1.5, by + 1.5, counter, cs, cs, 0);
    draw_set_colour(c_white);
    draw_text_transformed(bx + bar_length() / 2, by, counter, cs, cs, 0);
    const double rx = R - 80, ry = T + kQuestCardH / 2 - 8;
    const double rw = std::max(1.0, string_width(reward_text));
    const double rs = std::min(0.7, 130 / rw);
    draw_set_colour(full ? kGold : kSilver);
    draw_text_transformed(rx, B - 16, reward_text, rs, rs, 0);

    // 6. The turning shine behind a completed reward, once its gain is drawn.
    if (full && cur_width_show >= 1) {
        const double r1 = 70;
        draw_set_alpha(0.35);
        draw_set_colour(kGold);
        for (int i = 0; i < 8; ++i) {
            // Eight wedges 45 degrees apart, each reaching 0.16 radians to either side of its
            // middle. The sine is subtracted because y grows downwards on the screen.
            const double a = (shine_angle + i * 45) * 3.14159265358979 / 180;
            const double d = 0.16;
            draw_triangle(rx, ry, rx + std::cos(a - d) * r1, ry - std::sin(a - d) * r1,
                          rx + std::cos(a + d) * r1, ry - std::sin(a + d) * r1, false);
        }
        draw_set_alpha(1);
    }

    // 7. The reward.
    draw_reward(rx, ry);
    // Colour and alignment go back to their defaults so that the next card and the screen's own
    // text do not inherit them.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    sparks.draw();
}

void o_meta_results_quest::dump_fields(DumpFields& out) const {
    out.add("quest_type", type);
    out.add("letter", letter);
    out.add("target_num", target_num);
    out.add("cur_num", cur_num);
    out.add("prev_num", prev_num);
    out.add("reward", reward);
    out.add("anim", anim);
    out.add("hero", hero);
    out.add("cur_width_show", cur_width_show);
    out.add("cur_num_show", cur_num_show);
    out.add("mouse_over", mouse_over);
}

// ---- the scroll bar

void o_meta_results_slider::on_step() {
    Scene* sc = scene();
    if (!sc) return;
    QuestPanelOwner* owner = panel_owner(*sc);
    // A slider without a screen has no panel to measure against, so it removes itself.
    if (!owner) {
        destroy();
        return;
    }
    const QuestPanel& p = owner->panel;
    Input* in = input_now();
    if (shown && in) {
        const double mx = in->mouse_x(), my = in->mouse_y();
        const bool in_panel =
            mx >= p.x && mx <= p.x + p.area_width && my >= p.y && my <= p.y + p.area_height;
        const bool in_strip = in_panel && mx >= p.x + p.area_width - kQuestScrollStrip;
        // A grab begins in the strip at the right edge but lasts until the button is released,
        // even when the pointer leaves the strip or the panel. The test is for a held button, so
        // dragging into the strip grabs the thumb too.
        if (in->mouse_held(MouseButton::left) && in_strip) mousegrab = 1;
        if (!in->mouse_held(MouseButton::left)) mousegrab = 0;
        // The wheel counts only over the panel. Down becomes -1, which quest_slider_move turns
        // into a larger y, towards the end of the list.
        const int wheel = !in_panel ? 0 : (in->wheel_down() ? -1 : (in->wheel_up() ? 1 : 0));
        y = quest_slider_move(y, topLimit, bottomLimit, mousegrab != 0, my, wheel);
    } else {
        // A hidden bar must not keep a grab, or the thumb would jump to the pointer on its return.
        // The clamp still applies, as the limits may have changed.
        mousegrab = 0;
        y = std::clamp(y, topLimit, std::max(topLimit, bottomLimit));
    }
    // Derived from y each step, so code that wants to scroll sets y, as fill_once does; a
    // percentage written from outside lasts until this line while the limits differ.
    percentage = quest_slider_percentage(y, topLimit, bottomLimit);
    if (Instance* o = panel_owner_instance(*sc)) depth = o->depth + 1;
}

void o_meta_results_slider::on_draw() {
    if (!draw_active() || !shown) return;
    const double w = 14;
    draw_set_alpha(0.5);
    draw_set_colour(c_black);
    // The limits are for the thumb's centre, so the track reaches half a thumb past them at both
    // ends.
    draw_rectangle(x - w / 2, topLimit - thumb_h / 2, x + w / 2, bottomLimit + thumb_h / 2, false);
    draw_set_alpha(1);
    draw_set_colour(mousegrab ? kGold : kSilver);
    draw_rectangle(x - w / 2 + 2, y - thumb_h / 2, x + w / 2 - 2, y + thumb_h / 2, false);
    draw_set_colour(c_white);
}

void o_meta_results_slider::dump_fields(DumpFields& out) const {
    out.add("percentage", percentage);
    out.add("mousegrab", mousegrab);
    out.add("shown", shown);
    out.add("topLimit", topLimit);
    out.add("bottomLimit", bottomLimit);
}

// ---- the panel

InstanceId QuestPanelOwner::create_slider(Scene& sc, const std::string& layer, double depth) {
    // An earlier slider is destroyed first, so a panel owns one at most. The new one starts with
    // both limits at the panel's top and cannot move until meta_quests_rearrange has set the real
    // ones.
    if (Instance* old = sc.find_any(slider)) old->destroy();
    const double top = panel.y;
    o_meta_results_slider* s =
        sc.create<o_meta_results_slider>(layer, panel.x + panel.area_width - kQuestScrollStrip / 2,
                                         top, [&](o_meta_results_slider& b) {
                                             b.depth = depth + 1;
                                             b.topLimit = top;
                                             b.bottomLimit = top;
                                         });
    slider = s->id();
    return slider;
}

void QuestPanelOwner::meta_quests_rearrange(Scene& sc) {
    // The cards' pointer test reads the corner even where nothing is drawn.
    scroll_surface_x = panel.x;
    scroll_surface_y = panel.y;
    panel.topLimit = panel.y;
    panel.bottomLimit = panel.y + panel.area_height;
    // Hidden cards do not add to the height, but they keep their slot, since the loop below places
    // cards by their index in quests. Cards should therefore be revealed from the front of the
    // list, or a visible one could land below the counted rows.
    std::size_t shown = 0;
    for (InstanceId id : quests)
        if (const Instance* c = sc.find_any(id); c && c->visible) ++shown;
    const QuestPanelLayout l = quest_panel_layout(panel.area_width, panel.area_height, shown);
    panel.room_area_height = l.room;
    o_meta_results_slider* s = sc.find<o_meta_results_slider>(slider);
    // Without a slider or a bar the list stands at its top, which is 100 percent.
    const double pct = s && l.bar_shown ? s->percentage : 100;
    for (std::size_t i = 0; i < quests.size(); ++i) {
        if (Instance* c = sc.find_any(quests[i])) {
            const Pt p = quest_card_slot(l, i, pct);
            c->x = p.x;
            c->y = p.y;
        }
    }
    if (!s) return;
    s->x = panel.x + panel.area_width - kQuestScrollStrip / 2;
    s->topLimit = panel.y + l.top_limit;
    s->bottomLimit = panel.y + l.bottom_limit;
    s->shown = l.bar_shown;
    if (l.bar_shown) {
        s->thumb_h = l.thumb_h;
    } else {
        // The thumb waits at the top, so a bar that appears later starts from the beginning of the
        // list.
        s->y = s->topLimit;
        s->percentage = 100;
        s->mousegrab = 0;
    }
}

void QuestPanelOwner::draw_quest_panel(Scene& sc) {
    const int w = std::max(1, static_cast<int>(std::lround(panel.area_width)));
    const int h = std::max(1, static_cast<int>(std::lround(panel.area_height)));
    // The surface is kept between frames and made again when it no longer exists or the panel's
    // rounded size has changed. Drawing on with an old size would cut the cards in the wrong
    // place.
    if (scroll_surface != kNoSurface &&
        (!surface_exists(scroll_surface) || surface_get_width(scroll_surface) != w ||
         surface_get_height(scroll_surface) != h)) {
        surface_free(scroll_surface);
        scroll_surface = kNoSurface;
    }
    if (scroll_surface == kNoSurface) scroll_surface = surface_create(w, h);
    scroll_surface_x = panel.x;
    scroll_surface_y = panel.y;
    // When no surface can be had, the cards are skipped and the frame below is still drawn.
    if (scroll_surface != kNoSurface && surface_set_target(scroll_surface)) {
        draw_clear_alpha(c_black, 0.4);
        for (InstanceId id : quests)
            if (const auto* c = sc.find<o_meta_results_quest>(id)) c->draw_on_panel();
        surface_reset_target();
        draw_surface_ext(scroll_surface, panel.x, panel.y, 1, 1, 0, c_white, 1);
    }
    // Only the frame goes over the cards.
    const double l = panel.x - 2, t = panel.y - 2, r = panel.x + panel.area_width + 2,
                 b = panel.y + panel.area_height + 2;
    draw_set_colour(kSilver);
    draw_line_width(l, t, r, t, 3);
    draw_line_width(r, t, r, b, 3);
    draw_line_width(r, b, l, b, 3);
    draw_line_width(l, b, l, t, 3);
    draw_set_colour(c_white);
}

// Clears the ids and the surface handle along with what they refer to, so a later call or draw
// does not use them again.
void QuestPanelOwner::destroy_quest_panel(Scene& sc) {
    if (Instance* s = sc.find_any(slider)) s->destroy();
    slider = InstanceId::none();
    for (InstanceId id : quests)
        if (Instance* c = sc.find_any(id)) c->destroy();
    quests.clear();
    if (scroll_surface != kNoSurface) surface_free(scroll_surface);
    scroll_surface = kNoSurface;
}

namespace {

// Creates one hidden card per choice and returns the ids in the same order, which becomes the
// order of the slots. The choice must come from this very table, since its indices are used
// without a check.
std::vector<InstanceId> make_cards(Scene& sc, const std::string& layer,
                                   const std::vector<Quest>& table,
                                   const std::vector<QuestCardChoice>& choice, bool as_seen) {
    std::vector<InstanceId> out;
    for (const QuestCardChoice& c : choice) {
        const Quest& q = table[c.quest];
        o_meta_results_quest* card =
            sc.create<o_meta_results_quest>(layer, 0, 0, [&](o_meta_results_quest& r) {
                // on_create derives texts, pictures and the starting counter from these fields, so
                // they are filled in the initialiser and not after create returns.
                r.type = q.type;
                r.letter = q.letter;
                r.target_num = q.target_num;
                r.cur_num = q.cur_num;
                // A card shown as seen has no gain: its whole progress is drawn in the colour of
                // earlier progress.
                r.prev_num = as_seen ? q.cur_num : q.prev_num;
                r.rew_value = q.rew_value;
                r.reward = q.reward;
                r.hero = q.hero;
                r.anim = c.full ? "full" : "partial";
                r.visible = false;
            });
        out.push_back(card->id());
    }
    return out;
}

}  // namespace

std::vector<InstanceId> quests_cards_create_for_static(Scene& sc, const std::string& layer) {
    const std::vector<Quest>& table = global_progress().quests;
    return make_cards(sc, layer, table, quest_cards_static_choice(table), true);
}

std::vector<InstanceId> quests_cards_create_for_results(Scene& sc, const std::string& layer) {
    std::vector<Quest>& table = global_progress().quests;
    std::vector<InstanceId> out =
        make_cards(sc, layer, table, quest_cards_results_choice(table), false);
    // Marks the gains as seen. This must follow make_cards, which copies the old prev_num into the
    // cards; done earlier, no quest would count as changed. A second call without new progress
    // returns no cards.
    for (Quest& q : table) q.prev_num = q.cur_num;
    // The quest table lives in the progress: both files keep the progress as seen.
    save_run_now();
    save_progress_now();
    return out;
}

// ---- the quest list

void o_meta_quests_menu::place_panel() {
    // Leaves 20 at the sides and the bottom and 80 at the top for the title. A menu area of 1000
    // by 700 gives a panel of 960 by 600. The size never drops below 1.
    const MenuArea a = menu_area();
    panel.x = 20;
    panel.y = a.y0 + 80;
    panel.area_width = std::max(1.0, a.w - 40);
    panel.area_height = std::max(1.0, a.h - 100);
}

// Makes sure that one details card of each of the three kinds exists for this screen. It runs on
// creation and in every step, so a card destroyed in the meantime comes back.
void o_meta_quests_menu::create_details_cards() {
    Scene& sc = *scene();
    const InstanceId me = id();
    // The argument is a null pointer that just carries the type. Cards of other screens may exist
    // at the same time, so the parent name decides whether one is already there.
    const auto make = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        bool have = false;
        sc.each<T>([&](T& c) { have = have || c.parent == "o_meta_quests_menu"; });
        if (have) return;
        sc.create<T>("end_game", 0, 0, [me](T& c) {
            c.parent = "o_meta_quests_menu";
            c.parent_screen = me;
        });
    };
    make(static_cast<o_gui_cell_details*>(nullptr));
    make(static_cast<o_gui_unit_details*>(nullptr));
    make(static_cast<o_gui_spell_details*>(nullptr));
}

void o_meta_quests_menu::on_create() {
    Scene& sc = *scene();
    if (o_main* m = main_object())
        if (Instance* b = sc.find_any(m->game_menu_button)) sc.activate(*b);
    place_panel();
    quests = quests_cards_create_for_static(sc, layer_name());
    create_slider(sc, layer_name(), depth);
    scroll_surface = kNoSurface;
    // The cards must be visible before the rearranging, which takes the panel's height from the
    // visible ones.
    for (InstanceId q : quests)
        if (Instance* c = sc.find_any(q)) c->visible = true;
    meta_quests_rearrange(sc);
    int done = 0;
    for (InstanceId q : quests)
        if (const auto* c = sc.find<o_meta_results_quest>(q); c && c->cur_num == c->target_num)
            ++done;
    // The second number is the size of the whole table, so it includes quests that have no card
    // because they are not started.
    count_text = Text("unlock_to_get_quests") + " " + std::to_string(done) + "/" +
                 std::to_string(global_progress().quests.size());
    create_details_cards();
    dummy_fixed = InstanceId::none();
    sel = DetailsSelection{};
}

// Hovered entries are dropped each frame, before the cards report theirs in on_step. A fixed entry
// survives as long as dummy_fixed is set.
void o_meta_quests_menu::on_begin_step() {
    if (dummy_fixed.is_none()) forget_fixed(sel);
    forget_hovered(sel);
}

void o_meta_quests_menu::on_step() {
    Scene& sc = *scene();
    // The panel is measured again every frame, so it follows a change of the menu area; the cards
    // and the bar's limits follow from it in the same step.
    place_panel();
    create_details_cards();
    if (sc.find_any(slider)) meta_quests_rearrange(sc);
}

void o_meta_quests_menu::on_draw() {
    if (!draw_active()) return;
    Scene& sc = *scene();
    const MenuArea a = menu_area();
    // The font is put back at the end, as the texts below switch it.
    const FontId old = draw_get_font();
    set_main_thick();
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_black);
    draw_text_transformed(a.w / 2 + 2, panel.y - 38, count_text, 1.1, 1.1, 0);
    draw_set_colour(c_white);
    draw_text_transformed(a.w / 2, panel.y - 40, count_text, 1.1, 1.1, 0);
    // The hint about opening details is left out when the settings show them all anyway. It takes
    // at most 30 percent of the menu's width.
    if (!app().show_all_details) {
        set_main_thin();
        draw_set_halign(fa_right);
        const std::string hint = Text(device_text_key("details_view"));
        const double hw = std::max(1.0, string_width(hint));
        const double hs = std::min(0.8, a.w * 0.3 / hw);
        draw_set_colour(Colour{200, 200, 210});
        draw_text_transformed(panel.x + panel.area_width, panel.y - 40, hint, hs, hs, 0);
    }
    draw_set_colour(c_white);
    draw_quest_panel(sc);
    if (quests.empty()) {
        set_main_thick();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_text_transformed(a.w / 2, a.y0 + a.h / 2, Text("none"), 1.5, 1.5, 0);
    }
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

// The details cards are not part of the panel, so they are found by their parent name; those of
// other screens stay.
void o_meta_quests_menu::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    destroy_quest_panel(*sc);
    sc->each<o_gui_details_card>([](o_gui_details_card& c) {
        if (c.parent == "o_meta_quests_menu") c.destroy();
    });
}

void o_meta_quests_menu::dump_fields(DumpFields& out) const {
    out.add("cards", static_cast<int>(quests.size()));
    out.add("count_text", count_text);
    out.add("area_width", panel.area_width);
    out.add("area_height", panel.area_height);
    out.add("room_area_height", panel.room_area_height);
    // With nothing hovered the dump writes -4 in place of a letter.
    out.add("hovered_pool_unit_type",
            sel.hovered_pool_unit_type ? sel.hovered_pool_unit_type->letter : std::string("-4"));
    out.add("spell_hovered_type",
            sel.spell_hovered_type ? sel.spell_hovered_type->letter : std::string("-4"));
}

// Does nothing while a quest list is already open.
void open_quests_menu(Scene& sc) {
    if (sc.first<o_meta_quests_menu>()) return;
    sc.create<o_meta_quests_menu>("main_menu", 0, 0);
}

// The cards and sliders are destroyed by type across the scene, so those of an open results screen
// go as well.
void destroy_quests_menu(Scene& sc) {
    sc.destroy_all<o_meta_quests_menu>();
    sc.destroy_all<o_meta_results_quest>();
    sc.destroy_all<o_meta_results_slider>();
}

}  // namespace kv
