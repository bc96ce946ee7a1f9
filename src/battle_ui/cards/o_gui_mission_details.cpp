/*
 * Lays out and draws the card at the top right of the screen, which shows the mission or, while
 * tutor_scenario_step is above 0, a tutorial page. on_end_step chooses texts and colours, decides
 * visibility and measures the height; on_draw_gui then paints the panel from those stored values
 * and passes on to draw_mission or draw_tutorial. Measuring and drawing walk the same rows
 * separately, so a changed gap, wrap width or text scale in one has to be repeated in the other.
 * The mission wording and the test for pending tutorial pages are replaceable functions kept in
 * local statics.
 */
#include "battle_ui/cards/o_gui_mission_details.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle/units/o_unit.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr Colour kGrey{128, 128, 128};
constexpr Colour kTutorFill{255, 240, 127};
// Our convoy figures are 200 units high; this shows them about as big as a chest.
constexpr double kConvoyFigureScale = 0.22;

// A local static is built on first use, so the hook can be set from another file's static
// initialiser without depending on initialisation order.
TutorPagesPending& pages_pending() {
    static TutorPagesPending f;
    return f;
}

// Lower case for the scripts the game's languages use: Latin (with its accented letters),
// Greek and Cyrillic; other scripts have no case and stay as they are.
char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xC0 becomes 0xE0, for example. 0xD7 is the multiplication sign, and adding 32 would turn it
    // into the division sign.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    // The excluded codes do not follow the pair rule: 0x138 is a lower-case letter with an even
    // code and would otherwise become 0x139, a different letter.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // Latin Extended-A pairs: even upper, odd lower, except a run that is the other way.
        const bool odd_run = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // In these runs the capital is odd: 0x141 becomes 0x142, while elsewhere in the block
        // 0x100 becomes 0x101.
        if (odd_run) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c == 0x130) return U'i';
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // 0x3A2 is an unassigned gap in the middle of the Greek capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    return c;
}

// The first letter kept, the rest lowered.
std::string first_kept_rest_lowered(const std::string& s) {
    // Works on code points because an accented or Cyrillic letter takes several bytes in UTF-8.
    // "CAPTURE" gives "Capture"; an empty string skips the loop and stays empty.
    std::u32string u = utf8::decode(s);
    for (std::size_t i = 1; i < u.size(); ++i) u[i] = lower(u[i]);
    return utf8::encode(u);
}

// Status "F" draws no status mark, only the danger dot when in_danger is set. Any status other
// than "F", "E" and "K" gets frame 2.
void draw_status(const std::string& status, bool in_danger, double x, double y, double g) {
    if (status == "F") {
        if (in_danger)
            draw_sprite_ext("s_danger_dot_big", 1, x, y, 0.5 * g, 0.5 * g, 0, c_white, 1);
        return;
    }
    const int frame = status == "E" ? 0 : status == "K" ? 1 : 2;
    draw_sprite_ext("s_zoloto_statuses", frame, x, y, 0.6 * g, 0.6 * g, 0, c_white, 1);
}

// The chest row from x: the first n chests of the pool, 35 apart.
void draw_chests(const std::vector<Chest>& pool, int n, double x, double y, double g) {
    // n is the caller's count and is capped by the pool's size. At g = 1 the third chest stands at
    // x + 70.
    for (int i = 0; i < n && i < static_cast<int>(pool.size()); ++i) {
        const Chest& c = pool[static_cast<std::size_t>(i)];
        const double cx = x + 35 * g * i;
        draw_sprite_ext("s_chest", 1, cx, y, 0.2 * g, 0.2 * g, 0, c.status == "F" ? c_white : kGrey,
                        1);
        draw_status(c.status, false, cx, y + 6 * g, g);
    }
}

}  // namespace

// ---- texts

std::string default_mission_type_text(std::string_view type) {
    // "C" and any unknown type fall through to the convoy text. The goal text below differs: for a
    // type it does not list it returns an empty string, and the card then gives the goal no
    // height.
    if (type == "D") return Text("defense");
    if (type == "H") return Text("capture");
    if (type == "B") return Text("boss");
    if (type == "S") return Text("merchant");
    if (type == "M") return Text("arcanist");
    if (type == "U") return Text("blacksmith");
    if (type == "Y") return Text("mystery");
    return Text("convoy");
}

std::string default_mission_goal_text(std::string_view type) {
    if (type == "C") return Text("convoy_desc");
    if (type == "D") return Text("defense_desc");
    if (type == "H") return Text("capture_desc");
    if (type == "B") return Text("boss_desc");
    return "";
}

// Returns a reference to the shared object, so assigning its members changes the wording on the
// card. A member may be empty: the card checks before calling and uses an empty string instead.
MissionTexts& mission_texts() {
    static MissionTexts t{default_mission_type_text, default_mission_goal_text};
    return t;
}

void set_tutor_pages_pending(TutorPagesPending f) {
    pages_pending() = std::move(f);
}

// With a grid 9 high, type D gives "/8" and type H gives "/4", as the halving is an integer
// division.
std::string mission_turn_limit(char type, int grid_height) {
    if (type == 'D') return "/" + std::to_string(grid_height - 1);
    if (type == 'H') return "/" + std::to_string(grid_height / 2);
    return "";
}

// Empty before turn 1, which also removes the row from both the height and the drawing.
std::string mission_turn_line(char type, int grid_height, int game_turn) {
    if (game_turn <= 0) return "";
    return Text("turn") + " " + std::to_string(game_turn) + mission_turn_limit(type, grid_height);
}

// goal_h is already measured in pixels at scale g, so it is added after the multiplication.
// Example for type D at g = 1 with a turn line, chests and a goal 40 high: 225 + 30 - 102 + 40 +
// 45 = 238.
double mission_card_height(char type, bool turn_line, double goal_h, bool chests, double g) {
    double h = 225;
    if (turn_line) h += 30;
    if (type == 'D') h -= 102;
    if (type == 'H') h -= 45;
    return h * g + goal_h + (chests ? 45 * g : 0);
}

// Keeps the first and last figure at most 85 apart: two stand 44 apart, three 42.5, five 21.25.
// The test for n <= 1 also avoids dividing by zero.
double convoy_figure_spacing(int n) {
    return n <= 1 ? 44 : std::min(44.0, 85.0 / (n - 1));
}

bool tutor_page_for(int step, TutorPage& p) {
    const auto dev = [](const char* k) { return device_text_key(k); };
    // The page is cleared before the lookup, so a step without a page returns false with an empty
    // page rather than the caller's old one.
    p = TutorPage{};
    switch (step) {
        case 11:
            p.label = "1/10";
            p.keys = {"tutor_0", dev("tutor_1"), "tutor_27", "tutor_2"};
            return true;
        case 21:
            p.label = "2/10";
            p.keys = {"tutor_3", dev("tutor_4")};
            return true;
        case 22:
            p.label = "3/10";
            p.keys = {"tutor_5", "tutor_6", "tutor_7"};
            return true;
        case 23:
            p.label = "4/10";
            p.keys = {"tutor_10", "middle_line_hint", "tutor_11"};
            return true;
        case 31:
            p.label = "5/10";
            p.keys = {"tutor_12", app().mobile ? "tutor_13_andr" : "tutor_13"};
            return true;
        case 32:
            p.label = "6/10";
            p.keys = {"tutor_14", "tutor_15"};
            return true;
        case 33:
            p.label = "7/10";
            p.keys = {"tutor_16", "tutor_17"};
            return true;
        case 41:
            p.label = "8/10";
            p.keys = {"tutor_18", "tutor_19"};
            return true;
        case 42:
            p.label = "9/10";
            p.keys = {"tutor_20"};
            return true;
        case 43:
            p.label = "10/10";
            p.keys = {"tutor_21", "tutor_22", "tutor_23"};
            return true;
        default:
            break;
    }
    // These steps share one page. Its label is a text key that the caller has to translate, unlike
    // the literal "1/10" labels.
    if (step >= 51 && step <= 55) {
        p.label = "done";
        p.label_is_key = true;
        p.keys = {dev("tutor_24"), "tutor_25", "tutor_26"};
        return true;
    }
    return false;
}

double tutor_text_scale(double g, double room, const std::function<double(double)>& height_at) {
    // Starts at 1 for g = 1 and at 2.05 for g = 2. The 80 * g in the loop stands for the part of
    // the card outside the text, the same amount on_end_step adds to the height. The 1e-9 absorbs
    // rounding from the repeated subtraction, so the last step down to the floor is not lost.
    double sc = 1.05 * g - 0.05;
    // Lowered in steps while the card stands taller than the room, but not below the floor:
    // a page still too tall there is clipped.
    while (sc - 0.05 >= kTutorTextScaleFloor - 1e-9 && height_at(sc) + 80 * g >= room) sc -= 0.05;
    // A small GUI scale can start below the floor without entering the loop; this lifts it back
    // up.
    return std::max(sc, kTutorTextScaleFloor);
}

// ---- the card

void o_gui_mission_details::on_create() {
    image_xscale = 2.5;
    image_yscale = 2.94;
}

void o_gui_mission_details::on_end_step() {
    Scene* sc = scene();
    o_game* g = sc ? find_game(*sc) : nullptr;
    const o_main* m = sc ? main_object(*sc) : nullptr;
    if (!g || !m) {
        visible = false;
        return;
    }
    const double gs = m->gui_scale > 0 ? m->gui_scale : 1;
    const BattleState& st = g->st;
    card_width = 300 * gs;
    image_xscale = 2.5 * gs;
    const bool tutorial = st.tutor_scenario_step > 0;
    if (!tutorial) {
        c_background = c_white;
        c_frame = c_white;
        turn_txt = mission_turn_line(st.mission_type, st.board.grid_height, st.game_turn);
    } else {
        const double ibo = g->image_blend_outline;
        // image_blend_outline drives the colours. At 0.5 the fill is mixed 0.15 towards black and
        // the frame is fully white; at 0.1 both amounts clamp to 0, leaving plain fill and yellow.
        // Without the clamps the amounts would leave the 0 to 1 range.
        c_background = merge_colour(kTutorFill, c_black, std::clamp(ibo - 0.35, 0.0, 1.0));
        c_frame = merge_colour(c_yellow, c_white, std::clamp(3 * ibo - 0.5, 0.0, 1.0));
        TutorPage page;
        // The text is built once per step number, not every frame. page_step_ changes only when a
        // page was found, so a step without one keeps the previous page's text.
        if (st.tutor_scenario_step != page_step_ && tutor_page_for(st.tutor_scenario_step, page)) {
            page_step_ = st.tutor_scenario_step;
            txt_tut_num = page.label_is_key ? Text(page.label) : page.label;
            txt.clear();
            for (const std::string& k : page.keys) {
                // A page text the table does not hold yet is left out rather than shown as
                // its key.
                const std::string t = Text(k);
                if (t.empty() || t == k) continue;
                // The gap is added before a paragraph only when text precedes it, so a skipped key
                // leaves no blank lines.
                if (!txt.empty()) txt += "\n\n";
                txt += t;
            }
        }
    }
    // x is the card's right edge and y its top; the panel extends left by card_width.
    x = m->cur_width - 20;
    y = 20;

    const o_gui_cell_details* tile = sc->first<o_gui_cell_details>();
    const o_gui_unit_details* unit = sc->first<o_gui_unit_details>();
    const bool tile_vis = tile && tile->visible;
    const bool unit_vis = unit && unit->visible;
    // A visible tile card hides this one in any mode, a visible unit card only during the
    // tutorial. Outside it both may stay, provided the height check further down finds room.
    bool show = (st.game_phase == 0 || st.game_phase == 5) && !tile_vis &&
                (!unit_vis || !tutorial) && st.all_cells_are_ready != 0 &&
                g->show_tutor_splash == 0;
    // The hook is empty until someone sets it, hence the test before the call.
    if (show && tutorial && pages_pending() && pages_pending()(*g)) show = false;
    visible = show;
    // A hidden card skips the text measuring, so card_height keeps its last computed value.
    if (!show) return;
    if (!tutorial) {
        RichOptions o;
        o.wrap_width = card_width - 50;
        const std::string goal =
            mission_texts().mission_goals
                ? mission_texts().mission_goals(std::string(1, st.mission_type))
                : std::string();
        const double goal_h = goal.empty() ? 0 : rich_measure(scrib_thin(gs) + goal, o).h;
        // The count decides whether the card has a chest row and is also how many chests
        // draw_mission asks for.
        chests_to_show = 0;
        for (const Chest& c : st.chest_pool) chests_to_show += c.status != "R";
        card_height =
            mission_card_height(st.mission_type, !turn_txt.empty(), goal_h, chests_to_show > 0, gs);
        // The heights above suit texts of a line or two; a longer note (a language with
        // longer words, a larger font) makes the card grow rather than spill out of it.
        double content = 35 * gs + (turn_txt.empty() ? 0 : 30 * gs) + 25 * gs + goal_h + 30 * gs +
                         (st.mission_type != 'H' && chests_to_show > 0 ? 45 * gs : 0);
        // These types end with a dividing line and a note. draw_mission goes down 32 to the line,
        // then 25 less 10 to the top of the note, which is the 32 and 15 added here. The wrap
        // width has to match too, or the measured height would not be that of the drawn note.
        if (st.mission_type == 'C' || st.mission_type == 'B' || st.mission_type == 'H') {
            RichOptions n;
            n.wrap_width = card_width - 30;
            content +=
                32 * gs + 15 * gs + rich_measure(scrib_thin(gs) + Text("ranged_gets_smth"), n).h;
        } else {
            content += 30 * gs;  // the convoy row
        }
        // The fixed formula acts as a minimum; the summed rows plus a bottom margin of 20 take
        // over once they are taller.
        card_height = std::max(card_height, content + 20 * gs);
        // Example: on a screen 720 high, a card of 300 and a unit card of 350 leave 720 - 300 - 40
        // - 350 = 30, under 40, so this card gives way.
        if (unit_vis && m->cur_height - card_height - 40 - unit->card_height < 40) {
            visible = false;  // no room for both in the right margin
            return;
        }
    } else {
        const double room = m->cur_height - 60 * gs;
        // Uses the same wrap width and font markup as draw_tutorial, so the height found here is
        // the height drawn there.
        const auto height_at = [&](double scale) {
            RichOptions o;
            o.wrap_width = card_width - 50;
            return rich_measure(scrib_thin(scale) + txt, o).h;
        };
        text_scale = tutor_text_scale(gs, room, height_at);
        // When the text is too tall even at the lowest scale, the height stops at `room` and
        // draw_tutorial shortens the text to fit.
        card_height = std::min(height_at(text_scale) + 80 * gs, room);
    }
    image_yscale = card_height / (tutorial ? 103 : 100);
}

void o_gui_mission_details::draw_mission(double g) {
    const o_game* game = scene() ? find_game(*scene()) : nullptr;
    if (!game) return;
    const BattleState& st = game->st;
    const double W = card_width, L = x - W, T = y;
    const double cx = x - W / 2;
    const std::string type(1, st.mission_type);
    // `cur` is the vertical position of the row being drawn. Each row moves it down before
    // drawing, so leaving out an optional row closes its gap.
    double cur = T + 35 * g;
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    set_main_thick();
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    const std::string title =
        Text("mission") + " " +
        (mission_texts().mission_types ? mission_texts().mission_types(type) : std::string());
    draw_text_transformed(cx, cur, title, 0.92 * g, 0.92 * g, 0);
    if (!turn_txt.empty()) {
        cur += 30 * g;
        set_main_thin();
        draw_text_transformed(cx, cur, turn_txt, 0.92 * g, 0.92 * g, 0);
    }
    cur += 25 * g;
    const std::string goal =
        mission_texts().mission_goals ? mission_texts().mission_goals(type) : std::string();
    RichOptions o;
    o.wrap_width = W - 50;
    const double lx = L + 25 * g;
    rich_draw(lx, cur, scrib_thin(g) + goal, o);
    // The goal is measured again with the options it was drawn with, so the next row starts below
    // however many lines it wrapped to. An empty goal adds just the 30.
    cur += (goal.empty() ? 0 : rich_measure(scrib_thin(g) + goal, o).h) + 30 * g;

    set_main_thin();
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    // With the dyslexia-friendly fonts the marks after the texts close up a little.
    const bool dys = app().dyslexic != 0;
    // string_width measures in the current font, so this must come after set_main_thin. The
    // negative tail takes one space off the position text_then returns.
    const double tail = dys ? -string_width(" ") * g : 0;
    const double mark_dy = dys ? 2 : 0;
    const auto text_then = [&](const std::string& t, double at_x) {
        draw_text_transformed(at_x, cur, t, g, g, 0);
        return at_x + string_width(t) * g + tail;
    };
    if (st.mission_type != 'H') {
        double px = text_then(Text("protect"), lx);
        draw_sprite_ext("s_heart", 0, px + 14 * g, cur + mark_dy, 0.6 * g, 0.6 * g, 0, c_white, 1);
        px += 30 * g;
        const Rgb cc = constants().side_color[3];
        // An entry equal to a default Rgb counts as not set, and side_colour(3) supplies the
        // colour instead.
        const Colour convoy = cc == Rgb{} ? side_colour(3) : make_colour_rgb(cc.r, cc.g, cc.b);
        draw_sprite_ext("s_hex_overlay_players", 3, px + 10 * g, cur + mark_dy, 0.1 * g, 0.1 * g, 0,
                        convoy, 0.7);
        px += 22 * g;
        px = text_then(" :", px) + 28 * g;
        const int n = st.zoloto_qty_on_mission_start;
        const double step = convoy_figure_spacing(n) * g;
        for (int k = 0; k < n && k < static_cast<int>(st.zoloto_pool.size()); ++k) {
            // The last member first.
            const Zoloto& z = st.zoloto_pool[static_cast<std::size_t>(n - 1 - k)];
            std::string letter = z.type;
            // A living unit's own letter takes precedence over the one recorded in the pool; "T"
            // is used when neither gives one. destroyed() is asked before the unit's type is read.
            if (z.unit && !z.unit->destroyed()) letter = z.unit->type.letter;
            if (letter.empty()) letter = "T";
            const std::string fig = unit_figure_sprite(letter, 3);
            const double fx = px + step * k;
            const double feet = cur + 16 * g;
            const Colour tint = z.status == "F" ? c_white : kGrey;
            draw_sprite_ext(fig, 0, fx, feet, kConvoyFigureScale * g, kConvoyFigureScale * g, 0,
                            tint, 1);
            // Danger is looked up only for a member with status "F" whose unit exists and stands
            // on a cell. The order matters: each test guards the pointer used by the next.
            const bool danger = z.status == "F" && z.unit && !z.unit->destroyed() && z.unit->cell &&
                                game->rules.marks.is_in_danger(z.unit->cell) > 0;
            draw_status(z.status, danger, fx, feet - 4 * g, g);
        }
    } else {
        // On an H mission the chests take the convoy's row, which is why the optional chest row
        // below leaves that type out.
        const double px = text_then(first_kept_rest_lowered(Text("capture")) + ":  ", lx);
        draw_chests(st.chest_pool, chests_to_show, px + 18 * g, cur, g);
    }
    if (st.mission_type != 'H' && chests_to_show > 0) {
        cur += 45 * g;
        const double px = text_then(Text("optional_capture"), lx);
        draw_chests(st.chest_pool, chests_to_show, px + 24 * g, cur, g);
    }
    if (st.mission_type == 'C' || st.mission_type == 'B' || st.mission_type == 'H') {
        cur += 32 * g;
        draw_set_colour(c_white);
        // At GUI scale 1 the card is 300 wide and image_xscale is 2.5, so the line runs from 40
        // right of the left edge to 50 short of the right edge.
        draw_line_width(L + 20 * image_xscale - 10, cur, x - 50, cur, 2);
        cur += 25 * g;
        RichOptions n;
        n.wrap_width = W - 30;
        rich_draw(lx, cur - 10 * g, scrib_thin(g) + Text("ranged_gets_smth"), n);
    }
    // Colour and font return to the caller's values; alignment goes to left and top whatever it
    // was before.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(old_colour);
    draw_set_font(old_font);
}

void o_gui_mission_details::draw_tutorial(double g) {
    const double W = card_width, L = x - W, T = y;
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    set_main_thick();
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_text_transformed(x - W / 2, T + 35 * g, Text("tutorial") + " " + txt_tut_num, 0.92 * g,
                          0.92 * g, 0);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(old_colour);
    draw_set_font(old_font);
    RichOptions o;
    o.wrap_width = W - 50;
    // At the scale's floor a page that still does not fit is cut at a word.
    std::string body = txt;
    // The inverse of the height set in on_end_step: card height less the same 80 * g. The extra
    // pixel in `fits` keeps rounding from cutting a text that was measured to fit exactly.
    const double room = card_height - 80 * g;
    const auto fits = [&](const std::string& t) {
        return rich_measure(scrib_thin(text_scale) + t, o).h <= room + 1;
    };
    if (!fits(body)) {
        // Binary search over the length in bytes: `hi` is a length that does not fit, `lo` the
        // longest one found to fit, or 0. It ends when they are neighbours, after about ten
        // measurements for 1000 bytes.
        std::size_t lo = 0, hi = body.size();
        while (lo + 1 < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (fits(body.substr(0, mid) + "..."))
                lo = mid;
            else
                hi = mid;
        }
        // Goes back to the last space at or before `lo`, so the ellipsis follows a whole word.
        // Text without a usable space is cut at `lo` itself.
        std::size_t cut = body.rfind(' ', lo);
        if (cut == std::string::npos || cut == 0) cut = lo;
        // Never inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
        body = body.substr(0, cut) + "...";
    }
    rich_draw(L + 25 * g, T + 65 * g, scrib_thin(text_scale) + body, o);
}

void o_gui_mission_details::on_draw_gui() {
    if (!visible) return;
    Scene* sc = scene();
    const o_main* m = sc ? main_object(*sc) : nullptr;
    const o_game* game = sc ? find_game(*sc) : nullptr;
    if (!m || !game) return;
    const double g = m->gui_scale > 0 ? m->gui_scale : 1;
    // The panel goes first so that the texts and figures land on top of it.
    draw_card_panel(x - card_width, y, x, y + card_height, g, c_background, c_frame);
    if (game->st.tutor_scenario_step > 0) {
        draw_tutorial(g);
    } else {
        draw_mission(g);
    }
}

void o_gui_mission_details::dump_fields(DumpFields& out) const {
    out.add("parent", parent);
    out.add("turn_txt", turn_txt);
    out.add("txt_tut_num", txt_tut_num);
    out.add("chests_to_show", chests_to_show);
    out.add("height", card_height);
    out.add("text_scale", text_scale);
}

}  // namespace kv
