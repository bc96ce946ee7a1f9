/*
 * Turns key releases into changes to the running battle, the saved run and the application
 * settings. on_step hands each released key, with what the pointer is over, to command, which
 * passes it to any_command, removes a hand-screen item itself, or goes on to battle_command. Edits
 * of the board end in dev_board_refresh, so that plans and danger marks follow the change.
 * Questions go through ask: while one is open, on_begin_step feeds it the keys and on_step takes
 * no commands. Commands report through `status`, which the hint shows; public builds draw the
 * badge but run no command.
 */
#include "shell/dev_panel/dev_panel.h"

#include <algorithm>
#include <utility>

#include "battle/board/cell_actions.h"
#include "battle/board/cell_pointer.h"
#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/suitability.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/video/art/sprite_art.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/premade_map.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

// One set for the whole program, made on first use. A hook may be unset, so each call site tests
// it first, and the feature behind an unset hook is skipped or refused.
DevPanelHooks& dev_panel_hooks() {
    static DevPanelHooks h;
    return h;
}

// The name becomes part of a file name. Without dots, slashes or spaces it cannot carry a path:
// "Map_000" passes, "a/b" does not. The ranges are spelled out so that the C locale has no say.
bool dev_map_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Brings everything derived from the board up to date after an edit. The flags in `how` leave out
// steps a command does not want; replanning, turn order, the evacuation zone and the danger check
// run whatever the flags say.
void dev_board_refresh(Scene& scene, o_game& g, const BoardRefresh& how) {
    if (how.boosts) refresh_all_boosts(g.rules, true);
    replan_all(g.rules);
    unit_move_find_all_stops(g.units);
    plr_turn_order(g.units);
    turn_order_for_show(g.units);
    check_for_evac_zone(g.st);
    // Same call as under cell_copy below, but made before the danger check, so it works on the
    // marks from before the edit; the one below works on the fresh ones.
    if (how.static_first) danger_take_static(g.rules);
    check_for_danger_zones(g.rules);
    g.ui().gui_update_order(g);
    if (how.cell_copy) danger_take_static(g.rules);
    if (how.zoloto) check_dangers_for_zoloto(g.rules);
    if (how.dots && dev_panel_hooks().danger_dots_ready)
        dev_panel_hooks().danger_dots_ready(scene, g);
    // Comes last because it copies danger_for_zoloto, which must first hold the values of this
    // refresh. Only units of side 2 take the copy.
    if (how.enemy_copy)
        for (BattleUnit* u : g.all_units())
            if (u->side == 2) u->danger_for_zoloto_static = u->danger_for_zoloto;
}

namespace {

// Written by hand: a key added to or dropped from the switches below needs its line changed here
// and its entry in kKeys.
constexpr const char* kHelp =
    "CHEATS ENABLED\n"
    "Insert / Delete: add or remove a footman    Page Up / Down: the kind\n"
    "Home: the unit's side    End: the next tile    Numpad - / +: speed\n"
    "1 2 3 9: boosts    0: no boosts    B / V: lay or take the chest\n"
    "M: mana (Shift: none)    N: sparks    T: target choice    Z: snapshot\n"
    "S / L / C: save, load or create a map    Q: end the battle    R: end the run\n"
    "F: dyslexia fonts    U: fullscreen    I: 1920 x 1080    Y: language\n"
    "P: difficulty    D: no saved run    H: tutorial again    K: a new act\n"
    "J: new shop offers    G: J a thousand times    A: the node's battle again";

// The keys the panel listens to.
constexpr int kKeys[] = {vk_insert, vk_delete, vk_pageup, vk_pagedown, vk_home, vk_end, vk_subtract,
                         vk_add,    'm',       'n',       't',         'b',     'v',    's',
                         'l',       'c',       '1',       '2',         '3',     '9',    '0',
                         'z',       'q',       'r',       'f',         'u',     'd',    'h',
                         'k',       'j',       'g',       'i',         'y',     'a',    'p'};

// Null while no engine exists, so callers test the result before reading keys or the mouse.
Input* panel_input() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

// The neighbour of `code` in a full list, wrapping; none when the code is not in it.
std::optional<std::string> step_in(const std::vector<std::string>& list, const std::string& code,
                                   int dir) {
    const auto it = std::find(list.begin(), list.end(), code);
    if (it == list.end() || list.empty()) return std::nullopt;
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    // C++'s % keeps the sign of a negative number, so n is added before the last %. In a list of
    // three, stepping -1 from index 0 gives (0 - 1 + 3) % 3 = 2, the last entry; stepping +1 from
    // index 2 gives 0.
    const std::ptrdiff_t k = ((it - list.begin()) + dir % n + n) % n;
    return list[static_cast<std::size_t>(k)];
}

// The upper bound of irandom is included, hence size - 1. An empty list gives "", which adds
// nothing when appended. The draw comes from the rules' generator, so each call moves the sequence
// that later rules rolls take from.
std::string random_code(const std::vector<std::string>& list) {
    if (list.empty()) return "";
    return list[static_cast<std::size_t>(
        rng_rules().irandom(static_cast<std::int64_t>(list.size()) - 1))];
}

// A convoy member leaving the board costs its record: it counts as killed. The life itself is
// taken when the battle is settled, as for a convoy member that dies.
void convoy_member_lost(o_game& g, BattleUnit& u) {
    // A negative zoloto_num means the unit stands for no convoy record, and the call does nothing.
    // The number is set to -4 below, so a second call for the same unit cannot count the loss
    // twice.
    if (u.zoloto_num < 0 || u.zoloto_num >= static_cast<int>(g.st.zoloto_pool.size())) return;
    Zoloto& z = g.st.zoloto_pool[static_cast<std::size_t>(u.zoloto_num)];
    z.status = "K";
    z.unit = nullptr;
    u.zoloto_num = -4;
    // After the record is marked, so that the check already sees this member as killed.
    g.check_for_game_end();
}

// The sign is tested before the cast: -1 turned into an unsigned size would become a huge number.
bool valid_node(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < katka().campaign.size();
}

}  // namespace

// ---- the object

void o_cheats::on_create() {
    hint = kHelp;
    dev_panel_art_register();
    sprite_index = "s_cheats_panel";
    // Before any object's begin step, every frame: the field has the keyboard only while the
    // panel is active with a prompt open, so a panel put away with its field open (the menu
    // took the screen) never leaves the game without keys.
    if (Engine* e = engine_ptr(); e && scene() == &e->scene()) {
        // The hook keeps the panel's id and looks it up each frame instead of holding `this`, so
        // it never reaches into a destroyed panel; a panel that is not found counts as having no
        // prompt.
        const InstanceId me = id();
        Scene* sc = scene();
        // Set only when the hook is installed. cancel_prompt tests it to know whether the hook
        // will give the keyboard back or it has to do so itself.
        hook_engine_ = e;
        capture_hook_ = e->add_frame_hook([e, sc, me] {
            const o_cheats* p = sc->find<o_cheats>(me);
            e->input().set_key_capture(p && p->prompt.has_value());
        });
    }
}

void o_cheats::on_destroy() {
    if (prompt) cancel_prompt();
    // No frame hook hands the keyboard back once the panel is gone.
    if (hook_engine_) hook_engine_->input().set_key_capture(false);
    // An id of 0 stands for no hook. The hook refers to this panel's scene, so it must not stay
    // registered after the panel.
    if (hook_engine_ && capture_hook_ != 0) hook_engine_->remove_frame_hook(capture_hook_);
    capture_hook_ = 0;
    hook_engine_ = nullptr;
}

// Collects what lies under the pointer. A cell and a card are looked for only while a battle
// exists, an item also without one. More than one of the three can be set, and the commands decide
// which goes first.
o_cheats::Target o_cheats::pointed() const {
    Target t;
    Scene* sc = scene();
    Input* in = panel_input();
    if (!sc || !in) return t;
    if (o_game* g = find_game(*sc)) {
        const double mx = in->mouse_x(), my = in->mouse_y();
        // The first cell that contains the point wins; the list may hold null entries, which are
        // skipped.
        for (o_cell* c : g->st.board.all_cells)
            if (c && cell_contains(*c, mx, my)) {
                t.cell = c;
                break;
            }
        if (dev_panel_hooks().pointed_card) t.card = dev_panel_hooks().pointed_card(*sc, *g);
    }
    if (dev_panel_hooks().pointed_item) t.item = dev_panel_hooks().pointed_item(*sc);
    return t;
}

void o_cheats::on_begin_step() {
    // The field has the keyboard: nothing else reads keys meanwhile.
    if (prompt) prompt_keys();
}

void o_cheats::on_step() {
    const o_main* m = main_object();
    const double w = m ? m->cur_width : view_state().gui_w;
    const double h = m ? m->cur_height : view_state().gui_h;
    // The badge sits 150 from the right edge at half height. It is placed anew each step, so it
    // follows a resized window; without o_main the size comes from view_state.
    x = w - 150;
    y = h / 2;
    Input* in = panel_input();
    if (!in) return;
    const double px = in->gui_mouse_x(), py = in->gui_mouse_y();
    // A square reaching 40 to each side of the centre, measured in GUI coordinates like x and y.
    mouse_over = (std::abs(px - x) <= 40 && std::abs(py - y) <= 40) ? 1 : 0;

    // Placing and hovering above still work in a public build, since the badge is drawn there too;
    // nothing below runs.
    if (app().public_build) return;
    // One round of offers per step, which spreads the run over many frames instead of holding up
    // one. The count goes up even when shop_regenerate fails, so the repetition ends in any case.
    // An open prompt does not stop it.
    if (repeating_) {
        shop_regenerate();
        if (++i > 1000) {
            repeating_ = false;
            i = 0;
        }
    }
    if (prompt) return;
    const bool shift = in->key_held(vk_shift);
    for (int key : kKeys) {
        if (!in->key_released(key)) continue;
        // The target is looked up again for each key: an earlier command in this loop may have
        // destroyed the unit or card that a stored target points to.
        command(key, shift, pointed());
        if (prompt) break;  // the field takes the keys from here on
    }
}

void o_cheats::dump_fields(DumpFields& out) const {
    out.add("i", i);
    out.add("mouse_over", mouse_over);
    out.add("status", status);
    // An open prompt is reduced to its first line and the typed text; both keys are written,
    // empty, when none is open.
    out.add("prompt", prompt ? (prompt->lines.empty() ? "" : prompt->lines[0]) : "");
    out.add("prompt_text", prompt ? prompt->text : "");
}

// ---- the prompt

void o_cheats::ask(std::vector<std::string> lines, std::string def,
                   std::function<std::string(const std::string&)> on_answer) {
    // Capture and text input are switched on only when going from closed to open. A follow-up
    // question replaces the prompt while both are already on.
    const bool was_open = prompt.has_value();
    // `fresh` starts true: the default answer stays until the first typed character or Backspace,
    // which clears it whole.
    prompt = DevPrompt{std::move(lines), std::move(def), true, "", std::move(on_answer)};
    if (!was_open) {
        if (Input* in = panel_input()) in->set_key_capture(true);
        dev_text_input(true);
    }
}

void o_cheats::cancel_prompt() {
    if (!prompt) return;
    prompt.reset();
    // The keyboard comes back with the next frame (the frame hook): the Enter or Esc that
    // closed the field must not also end the turn or open the menu in this one.
    if (!hook_engine_)
        if (Input* in = panel_input()) in->set_key_capture(false);
    dev_text_input(false);
}

// False only when no question is open. A refused answer still counts as handled and gives true;
// the reason goes into the prompt and `status`.
bool o_cheats::answer_prompt(const std::string& text) {
    if (!prompt) return false;
    // The answer may open the next question (which replaces this one) or refuse.
    const auto before = prompt->lines;
    // A copy, because the handler may call ask, which overwrites `prompt` and would destroy the
    // function while it is still running.
    auto on_answer = prompt->on_answer;
    const std::string refused = on_answer ? on_answer(text) : "";
    if (!refused.empty()) {
        if (prompt) {
            prompt->refused = refused;
            // The refused text stays in the field for correction, so the next key must edit it and
            // not wipe it.
            prompt->fresh = false;
        }
        status = refused;
        return true;
    }
    // Unchanged lines mean the handler asked nothing new, so the field closes. A follow-up
    // question must therefore differ in its lines from the one it follows, as "Enemy Units"
    // differs from "Load map with name:", or it would be closed at once.
    if (prompt && prompt->lines == before) cancel_prompt();
    return true;
}

// Esc is looked at first, then Enter, and either ends the handling for this step; editing keys
// count only in a step without them.
void o_cheats::prompt_keys() {
    Input* in = panel_input();
    if (!in || !prompt) return;
    // Enter and Esc act when released, as the game's own keys do, so their release is never
    // left for another object to read.
    if (in->captured_key_released(vk_escape)) {
        status = "Cancelled.";
        cancel_prompt();
        return;
    }
    if (in->captured_key_released(vk_enter)) {
        answer_prompt(prompt->text);
        return;
    }
    if (in->captured_key_pressed(vk_backspace)) {
        if (prompt->fresh) {
            prompt->text.clear();
        } else {
            // One whole character off the end, however many bytes it takes.
            std::string& s = prompt->text;
            // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. They are
            // dropped first, then the lead byte: for C3 A9, A9 goes in the loop and C3 by the
            // pop_back after it.
            while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80)
                s.pop_back();
            if (!s.empty()) s.pop_back();
        }
        prompt->fresh = false;
    }
    // Bytes below 0x20 (control characters) are left out and the text stops growing at 200 bytes.
    // The cast to unsigned lets the bytes of non-ASCII characters through, which a signed char
    // would hold as negative numbers.
    if (!in->text().empty()) {
        if (prompt->fresh) prompt->text.clear();
        prompt->fresh = false;
        for (char c : in->text())
            if (static_cast<unsigned char>(c) >= 0x20 && prompt->text.size() < 200)
                prompt->text += c;
    }
}

// ---- commands

bool o_cheats::command(int key, bool shift, const Target& t) {
    // Public builds carry the panel but none of its commands.
    if (app().public_build) return false;
    Scene* sc = scene();
    if (!sc) return false;
    // The keys that need nothing answer for themselves, whether they acted or not.
    static constexpr int kAnyKeys[] = {'f', 'u', 'd', 'h', 'k', 'j', 'g', 'i', 'y', 'a', 'p'};
    // Sorted out before the battle is looked for, so these keys work on any screen.
    if (std::find(std::begin(kAnyKeys), std::end(kAnyKeys), key) != std::end(kAnyKeys))
        return any_command(key, shift);
    o_game* g = find_game(*sc);
    const bool hub = dev_panel_hooks().hub_exists && dev_panel_hooks().hub_exists(*sc);

    // The hand-and-inventory screen's items (battle or hub).
    if (key == vk_delete && t.item && !(g && (t.cell || t.card))) {
        // Reached only if no battle cell or card is under the pointer; with one there, Delete goes
        // on to battle_command instead.
        KatkaSave& k = katka();
        const std::string& code = t.item->code;
        std::string* list = nullptr;
        if (t.item->in_hand) {
            // Class 0 is a unit, 1 a tile, and any other value is treated as a spell. An item in
            // hand comes off the lists the run starts battles with, the others off the inventory
            // lists.
            list = t.item->item_class == 0   ? &k.start_unitpool
                   : t.item->item_class == 1 ? &k.start_tilepool
                                             : &k.spells_available;
        } else {
            list = t.item->item_class == 0   ? &k.units_inventory
                   : t.item->item_class == 1 ? &k.tiles_inventory
                                             : &k.spells_inventory;
        }
        // A list is one string of codes set end to end, and the first match is cut out: taking "f"
        // from "ffB" leaves "fB". An empty code is refused explicitly because find would report it
        // at position 0.
        const std::size_t at = code.empty() ? std::string::npos : list->find(code);
        if (at == std::string::npos) {
            status = "Delete: the item is not in the run.";
            return false;
        }
        list->erase(at, code.size());
        if (dev_panel_hooks().hand_screen_rebuild) dev_panel_hooks().hand_screen_rebuild(*sc);
        play_sound(sound_ids().snd_click);
        // The run is written first; then the flag that a saved run exists goes out with the
        // settings.
        save_katka();
        shared_values().katka_save_exists = 1;
        shell_links().save_settings();
        status = "Item " + code + " removed from the run.";
        return true;
    }
    if (!g) {
        // Only these four keys can mean something in the hub, so their message depends on whether
        // a hub exists; other keys simply need a battle.
        const bool battle_or_hub =
            key == vk_insert || key == vk_delete || key == vk_pageup || key == vk_pagedown;
        if (!battle_or_hub)
            status = "No battle.";
        else if (!hub)
            status = "No battle and no hub.";
        else
            status = "Nothing pointed at.";
        return false;
    }
    return battle_command(key, shift, t, *g);
}

// Runs one command on the battle. Each case ends in `done` (true) or `say` (false), which also set
// the status text, so a case that changes nothing still tells why.
bool o_cheats::battle_command(int key, bool shift, const Target& t, o_game& g) {
    Scene& sc = *scene();
    BattleState& st = g.st;
    const Constants& k = constants();
    // Null for an empty cell or no cell; cases that need a unit test it themselves.
    BattleUnit* u = t.cell ? t.cell->unit : nullptr;
    auto say = [this](std::string s) {
        status = std::move(s);
        return false;
    };
    auto done = [this](std::string s) {
        status = std::move(s);
        return true;
    };
    // Turns a unit into another kind in place. An unknown code returns before anything is touched.
    // Armour and hit points restart from the new kind's values, and the sprite, colour and attack
    // zones are chosen after `type` is assigned, since they are to fit the new kind.
    auto set_kind = [&](BattleUnit& unit, const std::string& code) {
        std::optional<Unit> kind = unit_type(code);
        if (!kind) return false;
        unit.type = *kind;
        unit.current_armor = unit.type.magic_armor;
        unit.current_hp = unit.type.extra_hp;
        unit.sprite_index = unit.figure(UnitPose::idle);
        choose_unit_color(unit);
        choose_unit_atk_zones(unit);
        // A number not used before, taken from the battle's own counter, as the unit now counts as
        // a different one.
        unit.unit_id = ++st.last_unit_id_used;
        return true;
    };
    auto gain = [&](std::initializer_list<Boost> boosts) {
        if (!u) return say("1 2 3 9: no unit pointed at.");
        for (const Boost& b : boosts) u->boosts.push_back(b);
        BoardRefresh how;
        how.dots = false;
        dev_board_refresh(sc, g, how);
        return done("Boost given.");
    };

    switch (key) {
        case vk_insert: {
            g.ui().gui_clear_menus(g);
            if (t.cell && !t.cell->unit) {
                // An occupied cell does not get here; it falls through to the card test and then
                // to the refusal.
                std::optional<Unit> f = unit_type("f");
                BattleUnit* made = f ? create_battle_unit(g.units, t.cell, *f, 1) : nullptr;
                if (!made) return say("Insert: no footman could be made.");
                dev_board_refresh(sc, g);
                return done("Footman placed.");
            }
            if (t.card) {
                std::optional<Unit> f = unit_type("f");
                if (!f) return say("Insert: no footman kind.");
                // The new record goes into pool 1, whichever card was pointed at; the card only
                // shows that the hand is meant.
                unitpool_create(st, 1, *f);
                fix_gui_after_action(g);
                return done("Footman card added.");
            }
            return say("Insert: point at an empty cell or a card.");
        }
        case vk_delete: {
            if (u) {
                u->state = "hurt";
                g.ui().gui_clear_menus(g);
                // Has to come before destroy: it clears the convoy record's pointer to this unit.
                // The cell is released before destroy as well, and the refresh waits until the
                // unit is gone, so that the new plans do not count it.
                convoy_member_lost(g, *u);
                u->release_cell();
                u->destroy();
                dev_board_refresh(sc, g);
                return done("Unit removed.");
            }
            if (t.card && t.card->card_class == 0 && st.unit_pool[1] && t.card->pool_num >= 0 &&
                t.card->pool_num < static_cast<int>(st.unit_pool[1]->size())) {
                // Safe to index here because the test above checked that pool 1 exists and that
                // pool_num lies inside it.
                unitpool_delete(st, 1, t.card->pool_num);
                if (dev_panel_hooks().unit_card_removed)
                    dev_panel_hooks().unit_card_removed(sc, g, *t.card);
                fix_gui_after_action(g);
                return done("Card removed.");
            }
            return say("Delete: point at a unit or a unit card.");
        }
        case vk_pageup:
        case vk_pagedown: {
            const int dir = key == vk_pageup ? -1 : 1;
            if (u) {
                const auto next = step_in(k.unit_types_full_list, u->type.letter, dir);
                if (!next) return say("Page Up / Down: this kind is not in the unit list.");
                // A convoy member that changes kind counts as lost, just as if it had been
                // deleted, because the new unit no longer stands for that record.
                convoy_member_lost(g, *u);
                if (!set_kind(*u, *next)) return say("Page Up / Down: no kind " + *next + ".");
                dev_board_refresh(sc, g);
                return done("Unit is now " + *next + ".");
            }
            if (t.card && t.card->card_class == 0 && st.unit_pool[1] && t.card->pool_num >= 0 &&
                t.card->pool_num < static_cast<int>(st.unit_pool[1]->size())) {
                // The record is overwritten in its slot, so the card keeps its place and the
                // numbers of the other cards stay right. The box is then rebuilt to show the new
                // kind.
                Unit& rec = (*st.unit_pool[1])[static_cast<std::size_t>(t.card->pool_num)];
                const auto next = step_in(k.unit_types_full_list, rec.letter, dir);
                std::optional<Unit> kind = next ? unit_type(*next) : std::nullopt;
                if (!kind) return say("Page Up / Down: this kind is not in the unit list.");
                rec = *kind;
                g.ui().box_dummy_rebuild(g);
                return done("Card is now " + *next + ".");
            }
            if (t.card && t.card->card_class == 2 && t.card->pool_num >= 0 &&
                t.card->pool_num < static_cast<int>(st.spellbook.size())) {
                const auto slot = static_cast<std::size_t>(t.card->pool_num);
                const auto next = step_in(k.spell_types_full_list, st.spellbook[slot].letter, dir);
                std::optional<Spell> kind = next ? spell_type(*next) : std::nullopt;
                if (!kind) return say("Page Up / Down: this spell is not in the spell list.");
                st.spellbook[slot] = *kind;
                // spells_cd holds one character per spell slot. It is set back to '0' so the old
                // spell's value does not carry over to the new one; a string shorter than the book
                // is left alone.
                if (slot < st.spells_cd.size()) st.spells_cd[slot] = '0';
                g.ui().box_dummy_rebuild(g);
                return done("Spell is now " + *next + ".");
            }
            return say("Page Up / Down: point at a unit, a unit card or a spell card.");
        }
        case vk_home: {
            if (!u) return say("Home: no unit pointed at.");
            // Goes 1, 2, 3 and back to 1: player 3 gives 3 % 3 + 1 = 1. Only player 2 is on side
            // 2; players 1 and 3 share side 1.
            u->player = u->player % 3 + 1;
            u->side = u->player == 2 ? 2 : 1;
            // The orig_ pair is set along with the current one, so the unit has no former owner on
            // record.
            u->orig_player = u->player;
            u->orig_side = u->side;
            choose_unit_color(*u);
            dev_board_refresh(sc, g);
            return done("Unit now plays for player " + std::to_string(u->player) + ".");
        }
        case vk_end: {
            if (t.cell) {
                const auto next = step_in(k.tile_types_full_list, t.cell->type.letter, 1);
                std::optional<Tile> tile = next ? tile_type(*next) : std::nullopt;
                if (!tile) return say("End: this tile is not in the tile list.");
                t.cell->type = *tile;
                t.cell->sprite_index = t.cell->type.sprite;
                BoardRefresh how;
                how.boosts = false;
                dev_board_refresh(sc, g, how);
                return done("Tile is now " + *next + ".");
            }
            if (t.card && t.card->card_class == 1 && dev_panel_hooks().tile_card_set) {
                // Stays null if there is no tile pool or the card's number lies outside it; the
                // case then refuses instead of reading past the pool.
                const Tile* now = nullptr;
                if (st.tile_pool && t.card->pool_num >= 0 &&
                    t.card->pool_num < static_cast<int>(st.tile_pool->size()))
                    now = &(*st.tile_pool)[static_cast<std::size_t>(t.card->pool_num)];
                const auto next =
                    now ? step_in(k.tile_types_full_list, now->letter, 1) : std::nullopt;
                std::optional<Tile> tile = next ? tile_type(*next) : std::nullopt;
                if (!tile) return say("End: this tile is not in the tile list.");
                dev_panel_hooks().tile_card_set(sc, *t.card, *tile);
                return done("Tile card is now " + *next + ".");
            }
            return say("End: point at a cell or a tile card.");
        }
        case vk_subtract:
        case vk_add: {
            if (!u) return say("Numpad - / +: no unit pointed at.");
            // `type` is the unit's own copy of its kind, so other units of the same kind keep
            // their speed.
            u->type.move_speed += key == vk_add ? 1 : -1;
            BoardRefresh how;
            how.boosts = false;
            // Slowing a unit keeps the earlier copies of the danger marks; speeding it up takes
            // new ones.
            if (key == vk_subtract) how.cell_copy = how.enemy_copy = false;
            dev_board_refresh(sc, g, how);
            return done("Speed " + std::to_string(u->type.move_speed) + ".");
        }
        case 'm':
            st.mana = shift ? 0 : st.mana + 1;
            st.mana_to_show = st.mana;
            return done("Mana " + std::to_string(st.mana) + ".");
        case 'n':
            ++st.energy_sparks;
            // With sparks_in_energy at 0 the energy is 0 rather than a division by zero.
            st.energy = st.sparks_in_energy > 0 ? st.energy_sparks / st.sparks_in_energy : 0;
            st.energy_sparks_to_show = st.energy_sparks;
            return done("Sparks " + std::to_string(st.energy_sparks) + ".");
        case 't': {
            // Goes random, max, min and back to random; any other value also becomes random. This
            // is a reference into the constants, and the battle's units hold a copy of their own,
            // so the new mode is written to both.
            std::string& mode = constants().target_select_mode;
            mode = mode == "random" ? "max" : (mode == "max" ? "min" : "random");
            g.units.target_select_mode = mode;
            return done("Targets: " + mode + ".");
        }
        case 'b': {
            if (st.chest_pool.empty()) return say("B: this battle has no chest.");
            if (!t.cell || t.cell->unit) return say("B: point at a cell without a unit.");
            // The cell and the first record of chest_pool are changed together; further chests of
            // the battle are not touched by this command or by V.
            t.cell->chest_id = 1;
            t.cell->decal2 = "s_chest_shiny";
            st.chest_pool[0].status = "F";
            st.chest_pool[0].cell = t.cell;
            st.chest_pool[0].taken = false;
            return done("Chest laid.");
        }
        case 'v': {
            if (st.chest_pool.empty()) return say("V: this battle has no chest.");
            if (!t.cell || t.cell->chest_id == 0) return say("V: point at a cell with a chest.");
            t.cell->chest_id = 0;
            t.cell->decal2 = "s_empty";
            st.chest_pool[0].status = "R";
            st.chest_pool[0].cell = t.cell;
            return done("Chest taken away.");
        }
        case 's': {
            // The answer comes in a later frame, when the battle may be gone, so the handler keeps
            // its id and looks it up again. The command itself only opens the question and
            // returns.
            const InstanceId game = g.id();
            ask({"Save map with name:"}, "Map_000", [this, game](const std::string& name) {
                if (!dev_map_name_ok(name))
                    return std::string("Refused: a map name takes only letters, digits, _ and -.");
                o_game* now = scene() ? scene()->find<o_game>(game) : nullptr;
                if (!now) return std::string("The battle is gone.");
                if (!save_map(now->st, name)) return std::string("The map could not be written.");
                status = "Map saved as " + name + ".map.";
                return std::string();
            });
            return done("Name the map.");
        }
        case 'l':
        case 'c': {
            // Two questions in a row: a map name (L) or a tile recipe (C), then the enemies, and
            // the second answer starts the battle.
            g.ui().gui_clear_menus(g);
            const InstanceId game = g.id();
            const bool load = key == 'l';
            std::vector<std::string> enemy_lines = {"Enemy Units", "tRoll gOg sKeleton hUnter"};
            if (!load) enemy_lines.emplace_back("Footman Heavyman Cavalry Scout");
            // The handlers capture by value because they run long after this function has
            // returned.
            auto start = [this, game](const std::string& map, const std::string& enemies) {
                o_game* now = scene() ? scene()->find<o_game>(game) : nullptr;
                if (!now) return std::string("The battle is gone.");
                MissionArgs m;
                m.map = map;
                m.enemies = enemies;
                std::string error;
                // The new battle starts under the rules of the run the current one holds. If it
                // fails without a message, "no battle" is shown instead.
                if (!now->start_battle(m, now->run, &error))
                    return "Refused: " + (error.empty() ? std::string("no battle") : error);
                status = "Battle on " + map + ".";
                return std::string();
            };
            // Serves as the handler of the first question. It calls ask, which puts the second
            // question in place of the first, and returns an empty string; answer_prompt then sees
            // other lines and leaves the field open.
            auto enemies = [this, enemy_lines, start](const std::string& map) {
                if (map.empty()) return std::string("Refused: no map given.");
                ask(enemy_lines, "RRRRRROOOOOOKKKKKKKKKUUUUUUUUU",
                    [start, map](const std::string& e) { return start(map, e); });
                return std::string();
            };
            if (load) {
                ask({"Load map with name:"}, "Map_000", [enemies](const std::string& name) {
                    if (!dev_map_name_ok(name))
                        return std::string(
                            "Refused: a map name takes only letters, digits, _ and -.");
                    // An empty path means there is no such map. Checked here, the mistake is
                    // reported while the name is still in the field.
                    if (premade_map_path(name).empty())
                        return "Refused: there is no map " + name + ".";
                    return enemies(name);
                });
            } else {
                ask({"Create map with tiles:", "Plain Forest Swamp Mountain Lake"}, "RNDM53322",
                    enemies);
            }
            return done(load ? "Name the map to load." : "Give the map's recipe.");
        }
        case '1':
            return gain({Boost{"speed_1", 1}});
        case '2':
            return gain({Boost{"speed_2", 2}});
        case '3':
            return gain({Boost{"speed_back", kBoostForever}});
        case '9':
            return gain({Boost{"static", kBoostForever}, Boost{"vigilant", kBoostForever}});
        case '0': {
            if (!u) return say("0: no unit pointed at.");
            u->boosts.clear();
            BoardRefresh how;
            how.zoloto = false;
            how.dots = false;
            how.static_first = true;
            how.cell_copy = false;
            dev_board_refresh(sc, g, how);
            return done("Boosts cleared.");
        }
        case 'z':
            save_cells(g);
            return done("Battle snapshot written.");
        case 'q': {
            Rng& r = rng_rules();
            // irandom(1) gives 0 or 1, so each record ends as "E" or "K" with equal chance.
            for (Zoloto& z : st.zoloto_pool) z.status = r.irandom(1) ? "K" : "E";
            for (Chest& c : st.chest_pool) c.status = r.irandom(1) ? "K" : "E";
            const std::int64_t n = r.irandom_range(1, 4);
            for (std::int64_t j = 0; j < n; ++j) {
                st.frags += random_code(k.unit_types_full_list);
                st.frags_all_sides += random_code(k.unit_types_full_list);
                st.casted += random_code(k.spell_types_full_list);
            }
            // Last, once each convoy and chest record has its final status.
            g.check_for_game_end();
            return done("Battle ended at random.");
        }
        case 'r': {
            Rng& r = rng_rules();
            // The run's convoy total and all of the battle's records are brought down before
            // check_for_game_end, which then finds no convoy member left.
            katka().zoloto_total = 0;
            for (Zoloto& z : st.zoloto_pool) z.status = "K";
            for (Chest& c : st.chest_pool) c.status = "K";
            st.frags_all_sides += "TTTTT";
            st.casted += "UUUUU";
            for (int j = 0; j < 40; ++j) {
                const std::string c = random_code(k.unit_types_full_list);
                // The same code goes into both lists, so frags_all_sides includes each kill
                // counted in `frags`.
                st.frags += c;
                st.frags_all_sides += c;
            }
            for (int j = 0; j < 10; ++j) st.casted += random_code(k.spell_types_full_list);
            katka().quests_this_katka_earned_gold += static_cast<int>(r.irandom_range(1, 300));
            g.check_for_game_end();
            return done("Run ended.");
        }
        default:
            return say("No such command here.");
    }
}

// Serves both J and the repeated run of G. The offers depend on the mission type of the node the
// run came from, so a valid node is needed; redrawing the shop is left out when no hook for it is
// set.
bool o_cheats::shop_regenerate() {
    const KatkaSave& k = katka();
    if (!valid_node(k.mission_id_from)) {
        status = "J / G: no road-map node to come from.";
        return false;
    }
    if (!dev_panel_hooks().create_shop_trades) {
        status = "J / G: no shops in this build.";
        return false;
    }
    dev_panel_hooks().create_shop_trades(
        k.campaign[static_cast<std::size_t>(k.mission_id_from)].mission.mission_type);
    if (Scene* sc = scene(); sc && dev_panel_hooks().shop_rebuild)
        dev_panel_hooks().shop_rebuild(*sc);
    status = "New shop offers.";
    return true;
}

bool o_cheats::any_command(int key, bool shift) {
    (void)shift;
    // Handles the keys of kAnyKeys in `command`; each of them has a case here. A new key must be
    // added to that list as well, or it would be sent on to the battle commands.
    AppState& a = app();
    Scene& sc = *scene();
    switch (key) {
        case 'f':
            a.dyslexic = a.dyslexic ? 0 : 1;
            program_fonts().fonts_set_to_locale(0, a.dyslexic != 0);
            status = a.dyslexic ? "Dyslexia-friendly fonts." : "Plain fonts.";
            return true;
        case 'u':
            // The application object moves the window and lays the screen out again.
            a.fullscreen = a.fullscreen ? 0 : 1;
            shell_links().save_screen_settings();
            status = a.fullscreen ? "Fullscreen." : "Windowed.";
            return true;
        case 'd': {
            shared_values().katka_save_exists = 0;
            a.tutorial_started = 0;
            shell_links().save_settings();
            // Hero experience lives in the global save, not in the settings, so it needs its own
            // save call. Each slot gets a value from 0 to 1000.
            GlobalSave& gp = global_progress();
            for (int h = 0; h < hero_slots; ++h)
                gp.meta_expa_heroes[static_cast<std::size_t>(h)] =
                    static_cast<int>(rng_rules().irandom(1000));
            save_global();
            status = "No saved run; hero experience at random.";
            return true;
        }
        case 'h':
            a.tutorial_finished = 0;
            shell_links().save_settings();
            status = "The tutorial counts as not finished.";
            return true;
        case 'k': {
            KatkaSave& k = katka();
            GlobalSave& gp = global_progress();
            // The faction of the act being left is appended first, because campaign_faction is
            // overwritten a few steps below.
            gp.psb += k.campaign_faction;
            ++gp.battles_completed_total;
            k.campaign_diffic = static_cast<int>(rng_rules().irandom_range(1, 3));
            const MainMenuHooks& mh = main_menu_hooks();
            // Without a boss hook the act is played against "I".
            const std::string faction = mh.choose_boss ? mh.choose_boss() : "I";
            k.campaign_faction = faction;
            if (mh.create_campaign) mh.create_campaign(faction, k.campaign_diffic, 10, 3);
            if (dev_panel_hooks().road_map_rebuild) dev_panel_hooks().road_map_rebuild(sc);
            status = "Act " + std::to_string(k.campaign_diffic) + " against " + faction + ".";
            return true;
        }
        case 'j':
            return shop_regenerate();
        case 'g':
            if (!valid_node(katka().mission_id_from)) {
                status = "J / G: no road-map node to come from.";
                return false;
            }
            // Only arms the repetition; on_step does the work. The node is checked beforehand, so
            // a run that could only fail is not started.
            repeating_ = true;
            i = 0;
            status = "Shop offers, a thousand times over.";
            return true;
        case 'i':
            app_window().set_size(1920, 1080);
            status = "Window 1920 x 1080.";
            return true;
        case 'y':
            InitTranslations();
            next_locale();
            // After next_locale, so that the fonts are chosen for the new language.
            program_fonts().fonts_set_to_locale(locale, a.dyslexic != 0);
            status = "Language " + std::to_string(locale) + ".";
            return true;
        case 'a': {
            const KatkaSave& k = katka();
            if (!valid_node(k.mission_id_to)) {
                status = "A: no road-map node chosen.";
                return false;
            }
            const DevPanelHooks& h = dev_panel_hooks();
            std::optional<MissionArgs> m =
                h.node_mission ? h.node_mission(k.mission_id_to) : std::nullopt;
            if (!m || !h.start_node_battle) {
                status = "A: the chosen node is no battle.";
                return false;
            }
            const Mission& node = k.campaign[static_cast<std::size_t>(k.mission_id_to)].mission;
            const Constants& c = constants();
            // Stays 3 when no branch below applies, for instance for a mission of type "D" and
            // size "L". Type is tested before size, so "H" gives 0 and "B" the run's whole convoy
            // whatever the size.
            int convoy = 3;
            if (node.mission_type == "H") {
                convoy = 0;
            } else if (node.mission_type == "B") {
                convoy = k.zoloto_total;
            } else if (node.size == "S") {
                convoy = c.zoloto_max_qty_on_mission_s;
            } else if (node.size == "M") {
                convoy = c.zoloto_max_qty_on_mission_m;
            } else if (node.size == "L" && node.mission_type != "D") {
                convoy = c.zoloto_max_qty_on_mission_l;
            }
            // Never more than the run still has: 3 with only 2 left gives 2. A negative total
            // gives 0.
            m->convoy = std::max(0, std::min(convoy, k.zoloto_total));
            m->chests = 1;
            std::string error;
            if (!h.start_node_battle(sc, *m, &error)) {
                status = "A: the battle did not start: " + error;
                return false;
            }
            status = "The chosen node's battle again.";
            return true;
        }
        case 'p': {
            int& d = global_progress().total_diffic;
            // Goes 1, 3, 2 and back to 1; any other value also leads to 1.
            d = d == 1 ? 3 : (d == 3 ? 2 : 1);
            status = "Difficulty " + std::to_string(d) + ".";
            return true;
        }
        default:
            return false;
    }
}

// ---- drawing

void o_cheats::on_draw_gui_end() {
    // The prompt is drawn after the badge and the hint, so it lies on top of them. The status line
    // is added below the help text once there is one.
    draw_dev_badge(x, y, mouse_over != 0, status, i);
    if (mouse_over && dev_panel_hooks().draw_hint)
        dev_panel_hooks().draw_hint(status.empty() ? hint : hint + "\n\n" + status);
    if (prompt) {
        Engine* e = engine_ptr();
        draw_dev_prompt(*prompt, view_state().gui_w, view_state().gui_h,
                        e ? static_cast<int>(e->frame()) : 0);
    }
}

}  // namespace kv
