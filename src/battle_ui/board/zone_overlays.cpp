#include "battle_ui/board/zone_overlays.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "battle/board/board.h"
#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/board/overlay_art.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/gui_layout.h"
#include "platform/engine/backend.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "shell/anim_clocks.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kOrange{255, 160, 64};
constexpr Colour kPurple{128, 0, 128};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kDark{64, 64, 64};

// Each cell's three overlays, by the cell's handle.
struct CellOverlays {
    InstanceId hatch, hex, frame;
};
std::unordered_map<std::int64_t, CellOverlays>& overlay_index() {
    static std::unordered_map<std::int64_t, CellOverlays> m;
    return m;
}

Colour rgb_colour(const Rgb& c) {
    return make_colour_rgb(c.r, c.g, c.b);
}
Rgb colour_rgb(Colour c) {
    return Rgb{c.r, c.g, c.b};
}

double anim_speed_now() {
    const double s = globals().anim_speed;
    return std::isfinite(s) && s > 0 ? s : 1.6;
}

// The overlays of every cell as the last end update found them, in the board's order. They
// stand while no overlay went, the board holds the same cells and each overlay is active.
struct HeldOverlays {
    const Scene* scene = nullptr;
    std::uint64_t gone = 0;  // overlays_gone() when they were looked up
    std::vector<o_cell*> cells;
    std::vector<InstanceId> cell_ids;
    std::vector<o_cell_overlay*> hatches;
    std::vector<Instance*> hexes, frames;
    std::unordered_map<const o_cell*, std::size_t> index;  // a cell's place in the lists
    std::vector<std::int32_t> place_by_slot;  // the same by a live cell's scene slot, -1
    std::uint64_t cells_destroyed = 0, scenes_down = 0;  // the counts when looked up
    std::uint64_t built = 0;                                // which look-up this is
    const Instance* lead = nullptr;                         // the first-made frame
    bool complete = false;  // every cell had its three overlays, all active
    std::uint64_t activations = 0;
};
HeldOverlays& held_overlays() {
    static HeldOverlays h;
    return h;
}

// A live cell's place in the held lists (as `index` answers, without hashing), -1 for none.
std::ptrdiff_t held_place(const HeldOverlays& h, const o_cell* c) {
    if (!c) return -1;
    const std::int32_t slot = c->id().index;
    if (slot < 0 || slot >= static_cast<std::int32_t>(h.place_by_slot.size())) return -1;
    const std::int32_t i = h.place_by_slot[static_cast<std::size_t>(slot)];
    return i >= 0 && h.cells[static_cast<std::size_t>(i)] == c ? i : -1;
}
std::uint64_t& overlays_gone() {
    static std::uint64_t n = 0;
    return n;
}

bool held_overlays_stand(Scene& scene, const o_game& g) {
    const HeldOverlays& h = held_overlays();
    const auto& cells = g.st.board.all_cells;
    if (h.scene != &scene || h.gone != overlays_gone() || h.cells.size() != cells.size())
        return false;
    // Nobody was activated or deactivated since every overlay was found: they still are.
    if (h.complete && h.activations == scene.activations()) {
        if (cells != h.cells) return false;
        // No cell was freed since: the same pointers are the same cells.
        if (h.cells_destroyed == scene.destroyed_count<o_cell>() &&
            h.scenes_down == Scene::scenes_taken_down())
            return true;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] && cells[i]->id() != h.cell_ids[i]) return false;
        return true;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        o_cell* c = cells[i];
        if (c != h.cells[i]) return false;
        if (!c) continue;
        // (An overlay made on an inactive layer is not found: it is made again each frame.)
        if (c->id() != h.cell_ids[i] || !h.hatches[i] || !h.hexes[i] || !h.frames[i] ||
            !h.hatches[i]->active || !h.hexes[i]->active || !h.frames[i]->active)
            return false;
    }
    return true;
}

// The overlays of every cell of the board, made where missing.
void ensure_overlays(Scene& scene, o_game& g) {
    if (held_overlays_stand(scene, g)) return;
    auto& idx = overlay_index();
    for (o_cell* c : g.st.board.all_cells) {
        if (!c) continue;
        CellOverlays& o = idx[c->id().to_number()];
        if (!scene.find<o_cell_overlay>(o.hatch)) {
            o.hatch = scene
                          .create<o_cell_overlay>(kOverlayLayer, c->x, c->y,
                                                  [&](o_cell_overlay& v) { v.cell = c->id(); })
                          ->id();
        }
        if (!scene.find<o_cell_overlay1>(o.hex)) {
            o.hex = scene
                        .create<o_cell_overlay1>(kOverlayLayer, c->x, c->y,
                                                 [&](o_cell_overlay1& v) { v.cell = c->id(); })
                        ->id();
        }
        if (!scene.find<o_cell_overlay2>(o.frame)) {
            o.frame = scene
                          .create<o_cell_overlay2>(kOverlayLayer, c->x, c->y,
                                                   [&](o_cell_overlay2& v) { v.cell = c->id(); })
                          ->id();
        }
    }
    // Entries of cells that went.
    if (idx.size() > g.st.board.all_cells.size() * 2 + 64) {
        for (auto it = idx.begin(); it != idx.end();) {
            if (!scene.find_any(InstanceId::from_number(it->first))) {
                it = idx.erase(it);
            } else {
                ++it;
            }
        }
    }
    HeldOverlays& h = held_overlays();
    h = HeldOverlays{};
    for (o_cell* c : g.st.board.all_cells) {
        if (c && h.index.emplace(c, h.cells.size()).second) {
            const auto slot = static_cast<std::size_t>(c->id().index);
            if (h.place_by_slot.size() <= slot) h.place_by_slot.resize(slot + 1, -1);
            h.place_by_slot[slot] = static_cast<std::int32_t>(h.cells.size());
        }
        h.cells.push_back(c);
        h.cell_ids.push_back(c ? c->id() : InstanceId::none());
        const CellOverlays* o = c ? &idx[c->id().to_number()] : nullptr;
        h.hatches.push_back(o ? scene.find<o_cell_overlay>(o->hatch) : nullptr);
        h.hexes.push_back(o ? scene.find<o_cell_overlay1>(o->hex) : nullptr);
        h.frames.push_back(o ? scene.find<o_cell_overlay2>(o->frame) : nullptr);
    }
    h.scene = &scene;
    h.gone = overlays_gone();
    h.activations = scene.activations();
    h.cells_destroyed = scene.destroyed_count<o_cell>();
    h.scenes_down = Scene::scenes_taken_down();
    h.complete = true;
    for (std::size_t i = 0; i < h.cells.size(); ++i)
        if (h.cells[i] && (!h.hatches[i] || !h.hexes[i] || !h.frames[i])) h.complete = false;
    static std::uint64_t builds = 0;
    h.built = ++builds;
    Instance* lead = nullptr;
    for (Instance* f : h.frames)
        if (f && (!lead || f->serial() < lead->serial())) lead = f;
    // The one that watches may have been resting when another took its place.
    if (lead) scene.wake(*lead);
    h.lead = lead;
}

// The cells whose player-colour hex shows, as last set.
struct ShownHexes {
    std::uint64_t built = 0;  // the held overlays they were set on
    std::vector<const o_cell*> cells;
};
ShownHexes& shown_hexes() {
    static ShownHexes s;
    return s;
}

// A cell's hex shows while a unit stands on it. The units are few: their cells are gathered
// each frame and the hexes touched only where that changed (or the overlays were looked up
// anew).
void refresh_hexes(Scene& scene) {
    const HeldOverlays& held = held_overlays();
    ShownHexes& shown = shown_hexes();
    static std::vector<const o_cell*> now;  // kept, so a frame allocates nothing
    now.clear();
    scene.each<BattleUnit>([&](BattleUnit& u) {
        if (u.cell && u.cell->unit == &u && held_place(held, u.cell) >= 0) now.push_back(u.cell);
    });
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    if (shown.built != held.built) {
        for (std::size_t i = 0; i < held.cells.size(); ++i)
            if (held.cells[i] && held.hexes[i]) held.hexes[i]->visible = held.cells[i]->unit;
    } else if (now != shown.cells) {
        auto set = [&](const o_cell* c) {
            const std::ptrdiff_t i = held_place(held, c);
            if (i < 0) return;
            if (Instance* h = held.hexes[static_cast<std::size_t>(i)]) h->visible = c->unit != nullptr;
        };
        for (const o_cell* c : shown.cells) set(c);
        for (const o_cell* c : now) set(c);
    }
    shown.built = held.built;
    shown.cells.swap(now);
}

// The hatches the end update has to look at. Every other hatch of the held overlays is hidden
// and unbordered, white unless it is one of the tinted, and (while the zone stays the unit's)
// carries that zone's look already: a frame on which nothing changes touches only the shown
// ones.
struct HatchTrack {
    std::uint64_t built = 0;            // the held overlays it is about; another: all hatches
    std::vector<std::size_t> tracked;   // places in the held lists, ascending
    std::vector<std::size_t> tinted;    // hidden hatches left in a colour, for the next marks
    std::vector<std::size_t> pending;   // marked since the last end update
    std::string zone = "none";          // the zone of the last end update
    std::uint64_t visits = 0;           // hatches the end update went through, in all
};
HatchTrack& hatch_track() {
    static HatchTrack t;
    return t;
}

// Hidden and with every edge: nothing for the next end update to do. With no zone shown no
// hatch's border changes, so a hidden one keeps whatever outline it was left with.
bool hatch_at_rest(const o_cell_overlay& h, const std::string& zone) {
    if (h.visible) return false;
    if (zone == "none") return true;
    if (h.show_borders[0]) return false;
    for (int i = 1; i <= 6; ++i)
        if (!h.show_borders[static_cast<std::size_t>(i)]) return false;
    return true;
}

// Everything a frame's look follows besides its own animation, as the last check saw it.
struct FrameInputs {
    const o_game* game = nullptr;
    int ready = 0, aiming = 0;
    const o_cell* selected = nullptr;
    InstanceId fixed;
    std::array<int, 5> modes{};
    std::array<int, 3> selected_suits{};
    const o_cell* ring = nullptr;
    const o_cell* hovered = nullptr;
    std::vector<const o_cell*> pointed;  // the cells with the pointer on them
    friend bool operator==(const FrameInputs&, const FrameInputs&) = default;
};
struct FrameWatch {
    std::uint64_t built = 0;
    FrameInputs seen;
    std::uint64_t wakes = 0;
    std::uint64_t frames = 0;  // resting frames those wakes woke
};
FrameWatch& frame_watch() {
    static FrameWatch w;
    return w;
}

void read_frame_inputs(FrameInputs& in, const o_game& g) {
    in.game = &g;
    in.ready = g.st.all_cells_are_ready;
    in.aiming = g.units.anim_attk_phase == 2;
    in.selected = g.cell_selected();
    in.fixed = g.cell_fixed;
    const CellActions& a = g.actions();
    in.modes = {a.unit_deploy_mode, a.unit_take_mode, a.cell_change_mode, a.unit_change_mode,
                a.spell_mode};
    in.selected_suits = {};
    if (in.selected)
        in.selected_suits = {in.selected->suits_for_spawn1, in.selected->suits_for_unit_magic,
                             in.selected->suits_for_cell_magic};
    in.ring = g.next_unit_anim > 0 ? g.next_unit_anim_id : nullptr;
    in.hovered = g.cell_hovered;
}

BattleUnit* unit_of(const o_cell* c) {
    return c ? unit_on(const_cast<o_cell*>(c)) : nullptr;
}

bool in_phase(int p, std::initializer_list<int> ps) {
    return std::find(ps.begin(), ps.end(), p) != ps.end();
}

// Terrain bits the kind prefers.
bool prefers(const Unit& k, const o_cell& c) {
    return shares_bit(c.type.passability, k.preferred_passability);
}

}  // namespace

std::uint64_t hatches_visited() {
    return hatch_track().visits;
}

bool frame_leads(const Instance& frame) {
    // Only while every overlay looked up still stands: once one went (a copy of the battle
    // sheds them between end updates) the lead and the frames held may be gone too.
    const HeldOverlays& h = held_overlays();
    return h.lead == &frame && h.gone == overlays_gone();
}

std::uint64_t frames_woken() {
    return frame_watch().wakes;
}

std::uint64_t resting_frames_woken() {
    return frame_watch().frames;
}

void wake_frames_on_change(o_game& g) {
    Scene* sp = g.scene();
    if (!sp) return;
    const HeldOverlays& held = held_overlays();
    if (held.gone != overlays_gone()) return;  // the frames held may be gone
    FrameWatch& w = frame_watch();
    // The cells with the pointer on them: those that had it and the hovered one. Every cell
    // that takes the pointer is the hovered cell as it does, so a new one changes that too.
    static FrameInputs now;  // kept, so a frame allocates nothing
    read_frame_inputs(now, g);
    now.pointed.clear();
    for (const o_cell* c : w.seen.pointed)
        if (held.index.contains(c) && c->mouse_over) now.pointed.push_back(c);
    if (const o_cell* h = g.cell_hovered; h && h->mouse_over && held.index.contains(h) &&
                                          std::find(now.pointed.begin(), now.pointed.end(), h) ==
                                              now.pointed.end())
        now.pointed.push_back(h);
    if (w.built == held.built && now == w.seen) return;
    // Something changed: the pointed cells are taken from the whole board, and the frames the
    // change is about look again this frame. What every frame reads wakes them all; the rest
    // concerns only the cells named before and after (a frame of any other cell shows as it
    // did).
    now.pointed.clear();
    for (const o_cell* c : held.cells)
        if (c && c->mouse_over) now.pointed.push_back(c);
    const FrameInputs& was = w.seen;
    auto wake = [&](Instance& f) {
        if (!sp->resting(f)) return;
        sp->wake(f);
        ++w.frames;
    };
    if (w.built != held.built || now.game != was.game || now.ready != was.ready ||
        now.aiming != was.aiming) {
        for (Instance* f : held.frames)
            if (f) wake(*f);
    } else {
        // Looked up by the pointer alone: a cell named before may have gone since.
        auto wake_of = [&](const o_cell* c) {
            if (!c) return;
            const auto it = held.index.find(c);
            if (it != held.index.end())
                if (Instance* f = held.frames[it->second]) wake(*f);
        };
        auto fixed_cell = [&](InstanceId id) {
            return dynamic_cast<const o_cell*>(sp->find_any(id));
        };
        for (const FrameInputs* in : {&was, static_cast<const FrameInputs*>(&now)}) {
            wake_of(in->selected);
            wake_of(fixed_cell(in->fixed));
            wake_of(in->ring);
            wake_of(in->hovered);
            for (const o_cell* c : in->pointed) wake_of(c);
        }
    }
    ++w.wakes;
    w.built = held.built;
    w.seen = now;
}

// ---- layers

const std::string& desat_layer_name(int level) {
    static const std::string names[kDesatLevels] = {"Tiles",   "Tiles_1", "Tiles_2",
                                                    "Tiles_3", "Tiles_4", "Tiles_5"};
    return names[std::clamp(level, 0, kDesatLevels - 1)];
}

void setup_tile_layers(Scene& scene) {
    // Every level a little greyer and the last nearly grey, so the board stays readable.
    for (int k = 1; k < kDesatLevels; ++k) {
        const std::string& n = desat_layer_name(k);
        scene.set_layer_effect(n, "desaturate", true);
        scene.set_layer_effect_param(n, "intensity", 0.16 * k);
    }
    scene.add_layer(kLiftLayer, scene.layer_depth("Tiles_5") - 5);
    scene.add_layer(kFrameLayer, scene.layer_depth("Units") - 10);
}

// ---- the zone values

ZoneView& zone_view() {
    static ZoneView z;
    return z;
}

void zone_view_reset() {
    const int order = zone_view().show_order, danger = zone_view().show_danger_zones;
    zone_view() = ZoneView{};
    zone_view().show_order = order;
    zone_view().show_danger_zones = danger;
}

std::string choose_zone(const ZoneChoiceIn& in) {
    std::string z = "none";
    if (in.phase == 0) {
        if (in.cellmagic) z = "cellmagic";
        if (in.unitmagic) z = "unitmagic";
        if (in.spawn1) z = z == "unitmagic" ? "unit_change_n_deploy" : "deploy_1";
        if (in.take) z = z == "deploy_1" ? "unit_take_n_deploy" : "unit_take";
    }
    if (in.phase == 5 && in.spawn1) z = "deploy_1";
    if (in.danger_unit) z = "danger_unit";
    if (in.spell) z = "spellmagic";
    return z;
}

SpendModes spend_modes(const SpendIn& in) {
    SpendModes m;
    if (!in.cell_selected) return m;
    const bool paid = in.energy_sparks >= in.sparks_in_energy;
    const bool deploy_cell = in.suits_spawn1 || in.suits_spawn1_for_sparks;
    if (paid) {
        if (in.unit_change_mode && in.magic_unit_succ && in.suits_unit_magic)
            m.energy_spend_mode = 1;
        if (in.unit_take_mode && in.take_button == 1 && in.magic_deploy_succ && in.phase != 5 &&
            in.suits_unit_magic)
            m.energy_spend_mode = 1;
        if (in.unit_deploy_mode && in.magic_deploy_succ && in.phase != 5 && deploy_cell)
            m.energy_spend_mode = 1;
        if (in.cell_change_mode && in.magic_cell_succ) m.energy_spend_mode = 1;
    }
    if (in.unit_card && in.energy_sparks >= 2 && in.unit_deploy_mode &&
        in.suits_spawn1_for_sparks && !in.magic_deploy_succ && in.phase != 5 &&
        in.outside_zone_on_preferred)
        m.sparks_spend_mode = 1;
    return m;
}

std::array<int, 7> border_edges(const o_cell& c,
                                const std::function<bool(const o_cell&)>& bordered) {
    // Edge i faces the neighbour at offset i: up-right, up-left, left, down-left, down-right,
    // right.
    static constexpr int kOffsets[6][2] = {{1, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {1, 1}, {1, 0}};
    std::array<int, 7> e{};
    e[0] = bordered(c) ? 1 : 0;
    for (int i = 0; i < 6; ++i) {
        e[static_cast<std::size_t>(i + 1)] = 1;
        if (!e[0]) continue;
        const o_cell* n = shift_cell(&c, kOffsets[i][0], kOffsets[i][1]);
        if (n && bordered(*n)) e[static_cast<std::size_t>(i + 1)] = 0;
    }
    return e;
}

int desat_delay(double d, double anim_speed) {
    const double k = std::isfinite(anim_speed) && anim_speed > 0 ? anim_speed / 1.6 : 1;
    const double dd = std::isfinite(d) && d > 0 ? d : 0;
    return static_cast<int>(std::floor(dd / 120) / k) + 1;
}

BattleUnit* acting_unit_of(const o_game& g) {
    const int cp = g.st.current_player;
    if (cp < 0 || cp > 3) return nullptr;
    const auto& order = g.units.turn_order[static_cast<std::size_t>(cp)];
    const int i = g.moving_unit_index;
    if (i < 1 || i >= static_cast<int>(order.size())) return nullptr;
    return order[static_cast<std::size_t>(i)].get();
}

o_cell_overlay* cell_hatch(Scene& scene, const o_cell& c) {
    auto& idx = overlay_index();
    auto it = idx.find(c.id().to_number());
    return it == idx.end() ? nullptr : scene.find<o_cell_overlay>(it->second.hatch);
}

o_cell_overlay2* cell_frame(Scene& scene, const o_cell& c) {
    auto& idx = overlay_index();
    auto it = idx.find(c.id().to_number());
    return it == idx.end() ? nullptr : scene.find<o_cell_overlay2>(it->second.frame);
}

o_cell* CellLink::find(const Scene& scene, InstanceId id) const {
    const Instance* p = scene.find_any(id);
    if (!p || !p->active) return nullptr;
    if (id != id_ || p != seen_) {
        id_ = id;
        seen_ = p;
        cell_ = dynamic_cast<o_cell*>(const_cast<Instance*>(p));
    }
    return cell_;
}

void cell_overlay_gone() {
    ++overlays_gone();
}

// ---- the hatch

o_cell_overlay::~o_cell_overlay() {
    cell_overlay_gone();
}

void o_cell_overlay::on_destroy() {
    cell_overlay_gone();
}

void o_cell_overlay::on_create() {
    overlay_art_register();
    sprite_index = kHatchSprite;
    visible = false;
    image_alpha = 0;
    image_xscale = image_yscale = 0.75;
    depth = 850;
    // Its cell stays put: the end update sets its look, and its own step only has to see the
    // cell go.
    if (Scene* s = scene()) s->rest(*this, cell);
}

void o_cell_overlay::on_end_step() {
    Scene* s = scene();
    const auto* c = s ? link.find(*s, cell) : nullptr;
    if (!c) {
        destroy();
        return;
    }
    x = c->x;
    y = c->y;
    depth = 850;
}

void o_cell_overlay::on_draw() {
    if (!visible || !draw_active()) return;
    const int frame = static_cast<int>(image_index);
    draw_sprite_ext(sprite_index, frame, x, y, image_xscale, image_yscale, 0, colour, image_alpha);
    if (overlay_sprite2 != "s_empty" && !overlay_sprite2.empty())
        draw_sprite_ext(overlay_sprite2, 0, x, y, 1, 1, 0, colour, image_alpha2);
    if (show_borders[0]) {
        const double a = std::clamp(4 * image_xscale - 2.8, 0.0, 1.0);
        for (int i = 1; i <= 6; ++i) {
            if (!show_borders[static_cast<std::size_t>(i)]) continue;
            draw_sprite_ext(kBorderSprite, 0, x, y, 1.05, 1.05, (i - 1) * 60.0, colour, a);
        }
    }
}

void o_cell_overlay::dump_fields(DumpFields& out) const {
    const Scene* s = scene();
    const auto* c = s ? link.find(*s, cell) : nullptr;
    out.add("cell", c ? std::to_string(c->grid_x) + " " + std::to_string(c->grid_y) : "");
    out.add("colour", static_cast<long long>((colour.r << 16) | (colour.g << 8) | colour.b));
    out.add("image_alpha", image_alpha);
    out.add("target_image_alpha", target_image_alpha);
    out.add("overlay_sprite2", overlay_sprite2);
    out.add("image_alpha2", image_alpha2);
    std::string b;
    for (int v : show_borders) b += static_cast<char>('0' + v);
    out.add("show_borders", b);
    // Where the cell shows on screen, for scripts that point at it.
    if (c) {
        const ScreenPt sp = board_to_screen(c->x, c->y);
        out.add("screen_x", sp.x);
        out.add("screen_y", sp.y);
    }
}

// ---- the player-colour hex

o_cell_overlay1::~o_cell_overlay1() {
    cell_overlay_gone();
}

void o_cell_overlay1::on_destroy() {
    cell_overlay_gone();
}

void o_cell_overlay1::on_create() {
    overlay_art_register();
    visible = false;
    depth = 849;
    // The end update shows it while a unit stands on the cell; its own step only has to see
    // the cell go.
    if (Scene* s = scene()) s->rest(*this, cell);
}

void o_cell_overlay1::on_step() {
    Scene* s = scene();
    const auto* c = s ? link.find(*s, cell) : nullptr;
    if (!c) {
        destroy();
        return;
    }
    x = c->x;
    y = c->y;
    depth = 849;
    visible = c->unit != nullptr;
}

void o_cell_overlay1::on_draw() {
    if (!visible || !draw_active()) return;
    Scene* s = scene();
    const auto* c = s ? link.find(*s, cell) : nullptr;
    const BattleUnit* u = unit_of(c);
    const o_game* g = s ? find_game(*s) : nullptr;
    if (!c || !u || !u->visible || !g) return;
    const Colour col = make_colour_rgb(static_cast<int>((u->order_color >> 16) & 0xFF),
                                       static_cast<int>((u->order_color >> 8) & 0xFF),
                                       static_cast<int>(u->order_color & 0xFF));
    const int p = g->st.game_phase;
    const int frame = std::clamp(u->player, 0, 3);
    if (zone_view().show_usual && (p == 0 || p == 5) && u->state != "dropping") {
        draw_sprite_ext(kThickOutlineSprite, 0, u->x, u->y, 1, 1, 0, col, 1);
        draw_sprite_ext(kPlayerHexSprite, frame, c->x, c->y, 1.05 * c->image_xscale,
                        1.05 * c->image_yscale, 0, col, 0.6 * c->image_alpha);
    } else {
        draw_sprite_ext(kPlayerHexSprite, frame, c->x, c->y, 1.05 * c->image_xscale,
                        1.05 * c->image_yscale, 0, col, 0.9 * c->image_alpha);
    }
}

void o_cell_overlay1::dump_fields(DumpFields& out) const {
    const Scene* s = scene();
    const auto* c = s ? link.find(*s, cell) : nullptr;
    out.add("cell", c ? std::to_string(c->grid_x) + " " + std::to_string(c->grid_y) : "");
}

// ---- the attack zone of one unit

void unit_mark_zones(o_game& g, BattleUnit& u) {
    Scene* s = g.scene();
    if (!s) return;
    const Constants& k = constants();
    // Each cell's hatch: the ones the end update holds when they still stand, else looked up.
    ensure_overlays(*s, g);
    const HeldOverlays& held = held_overlays();
    HatchTrack& track = hatch_track();
    // The hatches outside the tracked ones are white already.
    auto whiten = [&](std::size_t i) {
        if (held.cells[i] && held.hatches[i]) held.hatches[i]->colour = c_white;
    };
    if (track.built == held.built) {
        for (std::size_t i : track.tracked) whiten(i);
        for (std::size_t i : track.tinted) whiten(i);
        for (std::size_t i : track.pending) whiten(i);
        track.tinted.clear();
    } else {
        for (std::size_t i = 0; i < held.cells.size(); ++i) whiten(i);
    }
    if (u.type.spawn_instead_attack) return;
    auto hatch_of = [&](const o_cell* c) -> o_cell_overlay* {
        // By the pointer alone, never read: a unit's lists are not ours to trust.
        auto it = held.index.find(c);
        if (it == held.index.end()) return nullptr;
        if (held.hatches[it->second]) track.pending.push_back(it->second);
        return held.hatches[it->second];
    };
    const Colour red = rgb_colour(k.los_color), black = rgb_colour(k.no_los_color);
    auto mark = [&](const o_cell* c, Colour col, double alpha, const std::string& second) {
        o_cell_overlay* h = hatch_of(c);
        if (!h) return;
        h->colour = col;
        h->image_alpha = alpha;
        h->sprite_index = kHatchSprite;
        if (!second.empty()) h->overlay_sprite2 = second;
        h->visible = true;
    };
    auto is_red = [&](const o_cell* c) {
        const o_cell_overlay* h = hatch_of(c);
        return h && h->colour == red;
    };
    const int ph = g.units.anim_attk_phase;
    if (ph == 2) {
        for (const o_cell* c : u.enemies_in_los) mark(c, red, k.los_alpha, "");
        return;
    }
    if (ph == 3 && !u.next_attack_has_no_choice) {
        if (u.enemy_to_attack) mark(u.enemy_to_attack, red, k.los_alpha, "");
        return;
    }
    if (u.type.attack_cells.empty()) return;
    const int p = g.st.game_phase;
    const bool planning = p == 0 || p == 5;
    std::vector<const o_cell*> from;
    if (planning) {
        for (const o_cell* c : u.step_order)
            if (c) from.push_back(c);
    } else if (u.cell) {
        from.push_back(u.cell);
    }
    const bool fv = u.type.forest_vision != 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const o_cell* P = from[i];
        const double f = !planning ? 1 : (i + 1 == from.size() ? 10 : 0.1);
        for (const cell_xy& off : u.type.attack_cells) {
            const o_cell* T = shift_cell(P, off.x, off.y);
            if (!T) continue;
            const bool keep_red = planning && is_red(T);
            if (!u.type.no_los_attack && !los_between_cells(P, T, fv, &u) && !keep_red) {
                mark(T, black, k.no_los_alpha * f, kNoLosSprite);
            } else if (((u.type.attack_from_preferred && !prefers(u.type, *P)) ||
                        (u.type.attack_to_preferred && !prefers(u.type, *T))) &&
                       !keep_red) {
                mark(T, black, k.no_los_alpha * f, kNoLikeSprite);
            } else {
                mark(T, red, k.los_alpha * f, "s_empty");
            }
        }
    }
}

// ---- the grey wave

void tiles_desat_redraw(o_game& g) {
    Scene* s = g.scene();
    o_cell* centre = nullptr;
    if (s) centre = dynamic_cast<o_cell*>(s->find_any(g.tiles_desaturate_center));
    double px = 0, py = 0;
    if (centre) {
        px = centre->x;
        py = centre->y;
    } else {
        Engine* e = engine_ptr();
        const double wh = view_state().window_h > 0 ? view_state().window_h : 1;
        const double my = e ? e->input().window_mouse_y() : 0;
        px = 0;
        py = my / wh * g.st.board.room_height;
    }
    const double sp = anim_speed_now();
    for (o_cell* c : g.st.board.all_cells) {
        if (!c) continue;
        if (s) s->set_layer(*c, desat_layer_name(c->desated_layer_id));
        c->alarm[0] = desat_delay(std::hypot(c->x - px, c->y - py), sp);
        wake_cell(*c);
    }
}

void cell_desat_step(o_game& g, o_cell& c) {
    if (g.tiles_desaturate && c.desated_layer_id < kDesatLevels - 1) {
        ++c.desated_layer_id;
        c.alarm[0] = 3;
        wake_cell(c);
    } else if (!g.tiles_desaturate && c.desated_layer_id > 0) {
        --c.desated_layer_id;
        c.alarm[0] = 2;
        wake_cell(c);
    }
    Scene* s = g.scene();
    if (!s) return;
    const CellActions& a = g.actions();
    const bool lifted = a.cell_change_mode && c.suits_for_cell_magic && g.cell_selected() == &c;
    s->set_layer(c, lifted ? kLiftLayer : desat_layer_name(c.desated_layer_id));
}

// ---- the end update

void battle_end_update(o_game& g) {
    Scene* sp = g.scene();
    if (!sp) return;
    Scene& s = *sp;
    ensure_overlays(s, g);
    refresh_hexes(s);
    // The ring of the unit about to act takes its side's colour.
    // (Only a cell of this board: the ring's cell may have gone with a reloaded board.)
    const auto& cells = g.st.board.all_cells;
    if (g.next_unit_anim > 0 && g.next_unit_anim_id &&
        std::find(cells.begin(), cells.end(), g.next_unit_anim_id) != cells.end()) {
        BattleUnit* u = acting_unit_of(g);
        if (o_cell_overlay2* f = cell_frame(s, *g.next_unit_anim_id); f && u) {
            f->next_unit_anim_color =
                make_colour_rgb(static_cast<int>((u->order_color >> 16) & 0xFF),
                                static_cast<int>((u->order_color >> 8) & 0xFF),
                                static_cast<int>(u->order_color & 0xFF));
            f->next_unit_anim_sprite = u->player;
        }
    }
    ZoneView& z = zone_view();
    BattleState& st = g.st;
    const CellActions& a = g.actions();
    const int p = st.game_phase;
    const o_cell* sel = g.cell_selected();
    const bool selected = sel != nullptr;
    const bool none_fixed = g.dummy_fixed.is_none();

    // 1. The end-turn button.
    if (g.inactive) {
        st.blend_bg = colour_rgb(kDark);
        st.blend_frm = colour_rgb(kGrey);
        st.blend_fg = colour_rgb(kGrey);
    } else {
        st.blend_bg = colour_rgb(g.mouse_over ? kSilver : kGrey);
        st.blend_frm = colour_rgb(g.mouse_over ? kGold : c_white);
        st.blend_fg = colour_rgb(kGold);
    }

    // 2. The zone flags.
    const std::string icon_c = action_icon_state(s, 'C');
    const std::string icon_d = action_icon_state(s, 'D');
    const std::string icon_u = action_icon_state(s, 'U');
    const bool unit_card_hovered = g.hovered_pool_unit_type.has_value() && none_fixed;
    z.show_cellmagic_zones =
        (a.cell_change_mode || icon_c == "icon hovered" ||
         (g.hovered_magic_cell_type && none_fixed && g.tile_change_possible)) &&
        !selected;
    z.show_spawn1_places = (a.unit_deploy_mode || icon_d == "icon hovered" ||
                            (unit_card_hovered && g.deploy_possible)) &&
                           !selected;
    z.show_take_unit_places = (a.unit_take_mode || icon_d == "icon hovered" ||
                               (g.take_button_hovered && none_fixed && g.unit_take_possible)) &&
                              st.take_button != 0 && !selected;
    z.show_unitmagic_zones = a.unit_change_mode || icon_u == "icon hovered" ||
                             (unit_card_hovered && g.unit_change_possible);

    // 3. The spend modes.
    {
        SpendIn in;
        in.cell_selected = selected;
        in.energy_sparks = st.energy_sparks;
        in.sparks_in_energy = st.sparks_in_energy;
        in.phase = p;
        in.take_button = st.take_button;
        in.unit_change_mode = a.unit_change_mode;
        in.unit_take_mode = a.unit_take_mode;
        in.unit_deploy_mode = a.unit_deploy_mode;
        in.cell_change_mode = a.cell_change_mode;
        in.magic_unit_succ = st.magic_unit_succ;
        in.magic_deploy_succ = st.magic_deploy_succ;
        in.magic_cell_succ = st.magic_cell_succ;
        if (sel) {
            in.suits_unit_magic = sel->suits_for_unit_magic;
            in.suits_spawn1 = sel->suits_for_spawn1;
            in.suits_spawn1_for_sparks = sel->suits_for_spawn1_for_sparks;
        }
        in.unit_card = a.card_class() == kCardUnit;
        if (sel && g.fixed_pool_unit_type)
            in.outside_zone_on_preferred = g.fixed_pool_unit_type->deploy_outside_zone &&
                                           prefers(*g.fixed_pool_unit_type, *sel);
        const SpendModes m = spend_modes(in);
        g.energy_spend_mode = m.energy_spend_mode;
        g.sparks_spend_mode = m.sparks_spend_mode;
    }

    // 4. Spell targets.
    z.show_spell_zones =
        (a.spell_mode || (g.spell_hovered_type && g.spell_hovered_type->manacost <= st.mana)) &&
        !selected && g.spells_possible;

    // 5. A unit in focus.
    const o_cell* fixed_cell = dynamic_cast<const o_cell*>(s.find_any(g.cell_fixed));
    const bool unit_hovered = !st.undoing && (g.hovered_pool_unit_type.has_value() ||
                                              (g.cell_hovered && g.cell_hovered->unit) ||
                                              (fixed_cell && fixed_cell->unit));

    // 6. The usual view.
    z.show_usual = !(z.show_order || z.show_danger_zones || z.show_spawn1_places ||
                     z.show_take_unit_places || z.show_cellmagic_zones || z.show_unitmagic_zones ||
                     unit_hovered || selected || z.show_spell_zones);
    z.show_usual_or_cell_magic = z.show_usual || z.show_cellmagic_zones;

    // 7. Every hatch hidden; this frame's zone starts from none.
    // (The overlays were just made where missing: every cell of the board has its hatch.)
    // Only the tracked hatches can show: the others stay hidden.
    const HeldOverlays& held = held_overlays();
    HatchTrack& track = hatch_track();
    const bool tracked_stand = track.built == held.built;
    std::vector<std::size_t> work;  // the hatches this update goes through, ascending
    if (tracked_stand) {
        // Hatches marked outside an end update are looked at from now on.
        track.tracked.insert(track.tracked.end(), track.pending.begin(), track.pending.end());
        std::sort(track.tracked.begin(), track.tracked.end());
        track.tracked.erase(std::unique(track.tracked.begin(), track.tracked.end()),
                            track.tracked.end());
        work = track.tracked;
    } else {
        for (std::size_t i = 0; i < held.cells.size(); ++i) work.push_back(i);
    }
    track.pending.clear();
    auto hatches_of = [&](const std::vector<std::size_t>& places) {
        std::vector<std::size_t> v = places;
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        std::vector<std::pair<o_cell*, o_cell_overlay*>> out;
        out.reserve(v.size());
        for (std::size_t i : v)
            if (held.cells[i] && held.hatches[i]) out.emplace_back(held.cells[i], held.hatches[i]);
        return out;
    };
    std::vector<std::pair<o_cell*, o_cell_overlay*>> hatches = hatches_of(work);
    for (auto& [c, h] : hatches) h->visible = false;
    z.zones_for_show_prev = z.zones_for_show;
    z.zones_for_show_uniq_id_prev = z.zones_for_show_uniq_id;
    z.zones_for_show = "none";
    z.zones_for_show_uniq_id = 0;
    z.show_danger_zones_unit = 0;

    // 8. The attack zone of the unit in focus, or of the acting unit.
    BattleUnit* marked_unit = nullptr;
    if ((p == 0 || p == 5) && !a.spell_mode && !z.show_spell_zones) {
        BattleUnit* hu =
            g.cell_hovered && g.cell_hovered->mouse_over ? unit_of(g.cell_hovered) : nullptr;
        BattleUnit* fu = unit_of(fixed_cell);
        if (hu) {
            unit_mark_zones(g, *hu);
            marked_unit = hu;
        } else if (fu) {
            unit_mark_zones(g, *fu);
            marked_unit = fu;
        }
        if (marked_unit) z.show_danger_zones_unit = 1;
    } else if (in_phase(p, {1, 2, 3}) && g.units.anim_attk_phase >= 0 &&
               g.units.anim_attk_phase <= 3) {
        if (BattleUnit* u = acting_unit_of(g)) {
            unit_mark_zones(g, *u);
            marked_unit = u;
            z.show_danger_zones_unit = 1;
        }
    }

    // 9. The zone.
    ZoneChoiceIn zin;
    zin.phase = p;
    zin.cellmagic = z.show_cellmagic_zones;
    zin.unitmagic = z.show_unitmagic_zones;
    zin.spawn1 = z.show_spawn1_places;
    zin.take = z.show_take_unit_places;
    zin.danger_unit = z.show_danger_zones_unit;
    zin.spell = z.show_spell_zones;
    z.zones_for_show = choose_zone(zin);
    if (z.zones_for_show == "danger_unit") {
        BattleUnit* who = nullptr;
        if (in_phase(p, {1, 2, 3})) {
            who = acting_unit_of(g);
        } else if (p == 0) {
            who = unit_of(fixed_cell);
            if (g.cell_hovered && g.cell_hovered->unit) who = unit_of(g.cell_hovered);
        }
        z.zones_for_show_uniq_id = who ? who->id().to_number() + 1 : 0;
    }
    const std::string& zone = z.zones_for_show;
    z.zones_for_show_reset =
        zone != z.zones_for_show_prev ||
        (zone != "spellmagic" && z.zones_for_show_uniq_id != z.zones_for_show_uniq_id_prev);

    // The unit's zone over the same hatches gives them all the same look as last frame; any other
    // zone, a new one, or a restart of the grow-in goes through every hatch.
    bool every_hatch = !tracked_stand || z.zones_for_show_reset ||
                       (zone != "none" && !(zone == "danger_unit" && track.zone == zone));
    work.insert(work.end(), track.pending.begin(), track.pending.end());  // marked just now
    track.pending.clear();
    if (every_hatch) {
        work.clear();
        for (std::size_t i = 0; i < held.cells.size(); ++i) work.push_back(i);
    }
    hatches = hatches_of(work);
    track.visits += hatches.size();

    // 10. Each hatch's look.
    const double cm = constants().cellmagic_alpha;
    const bool tile_icon = icon_c == "icon hovered", unit_icon = icon_u == "icon hovered";
    for (auto& [c, h] : hatches) {
        if (zone == "none") break;
        if (zone == "danger_unit") {
            h->show_borders[0] = h->visible && h->colour == rgb_colour(constants().los_color);
            h->target_image_alpha = constants().los_alpha * 1.2;
            h->target_image_alpha2 = 1;
            h->sprite_index = kHatchSprite;
            if (h->show_borders[0]) h->overlay_sprite2 = "s_empty";
            continue;
        }
        h->show_borders[0] = 0;
        h->overlay_sprite2 = "s_empty";
        h->sprite_index = kHatchSprite;
        bool show = false;
        Colour col = kGold;
        const bool deploy = c->suits_for_spawn1 || c->suits_for_spawn1_for_sparks ||
                            c->suits_for_spawn1_for_sparks_but_not;
        const bool sparks_case =
            c->suits_for_spawn1_for_sparks || c->suits_for_spawn1_for_sparks_but_not;
        if (zone == "cellmagic") {
            if (tile_icon) {
                show = c->suits_for_cell_magic_all_types;
            } else {
                show = c->suits_for_cell_magic || c->suits_for_cell_magic_but_not;
                if (c->suits_for_cell_magic_but_not) col = c_black;
            }
            h->target_image_alpha = cm * 1.5;
            h->target_image_alpha2 = cm;
        } else if (zone == "unitmagic") {
            if (unit_icon) {
                show = c->unit && c->unit->player == 1;
            } else {
                show = c->suits_for_unit_magic || c->suits_for_unit_magic_but_not;
                if (c->suits_for_unit_magic_but_not) col = c_black;
            }
            h->target_image_alpha = cm * 2;
            h->target_image_alpha2 = 1;
        } else if (zone == "unit_take") {
            show = c->suits_for_unit_magic;
            h->target_image_alpha = cm * 2;
            h->target_image_alpha2 = 1;
        } else if (zone == "deploy_1" || zone == "unit_change_n_deploy" ||
                   zone == "unit_take_n_deploy") {
            show = deploy;
            if (c->suits_for_spawn1_for_sparks) col = kOrange;
            if (c->suits_for_spawn1_for_sparks_but_not) col = c_black;
            if (zone == "unit_change_n_deploy") {
                if (c->suits_for_unit_magic || c->suits_for_unit_magic_but_not) show = true;
                if (c->suits_for_unit_magic_but_not) col = c_black;
                if (c->suits_for_spawn1_for_sparks) col = kOrange;  // orange wins here
            } else if (zone == "unit_take_n_deploy") {
                if (c->suits_for_unit_magic) show = true;
            }
            if (deploy && sparks_case) h->overlay_sprite2 = kTwoSparksSprite;
            h->target_image_alpha = zone == "deploy_1" ? cm * 1.5 : cm * 2;
            h->target_image_alpha2 = 0.8;
        } else if (zone == "spellmagic") {
            show = c->ready_for_spell;
            col = kPurple;
            h->target_image_alpha = cm * 1.5;
            h->target_image_alpha2 = 1;
        }
        h->colour = col;
        if (show) h->visible = true;
    }

    // 11. Grow-in and fade.
    const double speed = anim_speed_now();
    const int hatch_frame = [&] {
        const auto* t2 = s.first<o_sprite_anim_ticker2>();
        return t2 ? t2->image_index_reversed : 0;
    }();
    for (auto& [c, h] : hatches) {
        if (z.zones_for_show_reset) {
            h->image_xscale = h->image_yscale = 0.75;
            h->image_alpha = 0;
            h->image_alpha2 = 0;
        }
        if (!h->visible) continue;
        if (h->image_xscale < 0.95) {
            h->image_xscale += 0.11 * (0.95 - h->image_xscale) * (speed / 1.6);
        } else {
            h->image_xscale = 0.95;
        }
        if (h->image_alpha < h->target_image_alpha) {
            h->image_alpha += 0.08 * (h->target_image_alpha - h->image_alpha);
        } else {
            h->image_alpha = h->target_image_alpha;
        }
        if (h->image_alpha2 < h->target_image_alpha2) {
            h->image_alpha2 += 0.08 * (h->target_image_alpha2 - h->image_alpha2);
        } else {
            h->image_alpha2 = h->target_image_alpha2;
        }
        h->image_yscale = h->image_xscale;
        // The hatches rest, so the animation pass does not move them on: a shown hatch takes
        // the ticker's frame and the one step that pass would add after it.
        h->image_index = hatch_frame;
        h->advance_animation();
    }

    // 12. The plan arrows' fade.
    if (z.zones_for_show_reset) {
        g.arrow_alpha = -1;
    } else if (std::abs(g.arrow_alpha - 1) > 0.05) {
        g.arrow_alpha += 0.1;
    } else {
        g.arrow_alpha = 1;
    }

    // 13. The outline of a bordered zone.
    for (auto& [c, h] : hatches) {
        if (!h->show_borders[0]) {  // outside a bordered zone every edge is drawn
            for (int i = 1; i <= 6; ++i) h->show_borders[static_cast<std::size_t>(i)] = 1;
            continue;
        }
        const auto e = border_edges(*c, [&](const o_cell& n) {
            const std::ptrdiff_t i = &n == c ? -1 : held_place(held, &n);
            const o_cell_overlay* o = &n == c ? h
                                      : i >= 0 ? held.hatches[static_cast<std::size_t>(i)]
                                               : cell_hatch(s, n);
            return o && o->show_borders[0];
        });
        for (int i = 1; i <= 6; ++i)
            h->show_borders[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i)];
    }

    // What stays to look at next frame.
    {
        std::vector<std::size_t> next, tinted;
        auto keep = [&](std::size_t i) {
            if (!held.cells[i] || !held.hatches[i]) return;
            const o_cell_overlay& h = *held.hatches[i];
            if (!hatch_at_rest(h, zone)) {
                next.push_back(i);
            } else if (!(h.colour == c_white)) {
                tinted.push_back(i);
            }
        };
        if (tracked_stand && !every_hatch)
            for (std::size_t i : track.tinted) keep(i);
        for (std::size_t i : work) keep(i);
        for (auto* v : {&next, &tinted}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        track.tracked = std::move(next);
        track.tinted = std::move(tinted);
        track.built = held.built;
        track.zone = zone;
    }

    // 15. The grey wave: on while anything but the usual view (or tile targets) shows.
    const int was = g.tiles_desaturate;
    const InstanceId was_centre = g.tiles_desaturate_center;
    int desat = z.show_usual_or_cell_magic ? 0 : 1;
    if (p != 0 && p != 5) desat = 0;
    g.tiles_desaturate = desat;
    if (desat && g.cell_hovered) {
        g.tiles_desaturate_center = g.cell_hovered->id();
    } else if (!desat && !was_centre.is_none() && s.find_any(was_centre)) {
        g.tiles_desaturate_center = was_centre;
    } else {
        g.tiles_desaturate_center = InstanceId::none();
    }
    if (g.tiles_desaturate != was) tiles_desat_redraw(g);
}

}  // namespace kv
