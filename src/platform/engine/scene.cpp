/*
 * Owns every instance of a scene and runs their events, timers and drawing in passes. A new
 * instance gets a slot and joins the type lists, the awake lists and the draw order; destroying it
 * only marks it, and flush later takes it out of them and deletes it once no pass is running.
 * Serial numbers rise with creation and keep the lists in order, which lets passes find their
 * place again when instances are woken or put to rest midway. Handles pair a slot index with a
 * generation, so a reused slot does not answer to an old one.
 */
#include "platform/engine/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <typeinfo>

#include "platform/log.h"

namespace kv {

// One record per exact type seen in this scene: which events it overrides and, per type list,
// whether it belongs (-1 not known yet: learnt from the next instance of the type).
struct Scene::TypeRec {
    int key = -1;
    std::uint32_t mask = 0;
    // Indexed by list number like lists_. Entry 0 stays unused, since list 0 takes every instance
    // without a test.
    std::vector<signed char> in_list;
};

namespace {

// Where an instance of this creation number stands or would stand in a list in creation order.
std::vector<Instance*>::iterator place_of(std::vector<Instance*>& items, std::uint64_t serial) {
    // Needs ascending serials. adopt appends rising numbers and set_awake inserts at the place
    // found here, so the awake lists stay sorted.
    return std::lower_bound(items.begin(), items.end(), serial,
                            [](const Instance* p, std::uint64_t s) { return p->serial() < s; });
}

// The standard layers, from the back to the front. The menus sit in their own area of the
// scene, so their depths only order them among themselves.
struct StandardLayer {
    const char* name;
    int depth;
};
const StandardLayer standard_layers[] = {
    {"main_layer", 1000}, {"Tiles", 900},     {"Tiles_1", 890},  {"Tiles_2", 880},
    {"Tiles_3", 870},     {"Tiles_4", 860},   {"Tiles_5", 850},  {"Tiles_6", 840},
    {"Units", 800},       {"GUI_1", 700},     {"GUI", 600},      {"Instances", 500},
    {"meta_screen", 400}, {"main_menu", 300}, {"end_game", 200}, {"InkStainLayer", 100},
};

struct Registered {
    detail::Factory make = nullptr;
    detail::TypeInfo info;
};
// A local static is built on first use, so types can register during static initialisation
// whatever the order of source files. The transparent comparison lets create_by_name search with a
// string_view.
std::map<std::string, Registered, std::less<>>& registry() {
    static std::map<std::string, Registered, std::less<>> r;
    return r;
}
std::vector<std::string>& names_by_key() {
    static std::vector<std::string> v;
    return v;
}

using EventFn = void (Instance::*)();
// The position here must equal the bit position of the matching event flag, because run_event_list
// uses one number for both this table and awake_.
constexpr EventFn step_events[] = {&Instance::on_begin_step, &Instance::on_step,
                                   &Instance::on_end_step};
// Turns a flag with a single bit set into its list number: 4 is shifted twice and gives 2.
constexpr int bit_index(std::uint32_t bit) {
    int i = 0;
    while (bit > 1) {
        bit >>= 1;
        ++i;
    }
    return i;
}

std::uint64_t g_scenes_down = 0;

}  // namespace

std::uint64_t Scene::scenes_taken_down() {
    return g_scenes_down;
}

namespace detail {

// Keys count up from 0, so they can index vectors such as type_by_key_ directly.
int next_type_key() {
    static int next = 0;
    return next++;
}

// A type registered under several names can be created by each of them, but the first name stays
// the one reported for it. Registering a name again replaces its factory.
void register_factory(std::string name, Factory make, TypeInfo info) {
    auto& names = names_by_key();
    if (info.key >= 0) {
        if (names.size() <= static_cast<std::size_t>(info.key)) names.resize(info.key + 1);
        // Must copy the name before it is moved into the registry below.
        if (names[info.key].empty()) names[info.key] = name;
    }
    registry()[std::move(name)] = Registered{make, info};
}

}  // namespace detail

const std::string& registered_type_name(const Instance& inst) {
    static const std::string none;
    const Scene* s = inst.scene_;
    if (!s || inst.type_ < 0) return none;
    const int key = s->types_[inst.type_]->key;
    const auto& names = names_by_key();
    if (key < 0 || key >= static_cast<int>(names.size())) return none;
    return names[key];
}

// Layer ids are indexes into layers_, so the standard layers take ids 0 to 15 in table order.
Scene::Scene() {
    for (const StandardLayer& l : standard_layers) {
        Layer layer;
        layer.name = l.name;
        layer.depth = l.depth;
        layers_.push_back(std::move(layer));
    }
    // It has no test function, which is why loops that call test start at 1.
    lists_.push_back(std::make_unique<TypeList>());  // 0: every instance
}

Scene::~Scene() {
    // No events now. A destructor that looks the scene up finds nothing rather than a
    // half-freed slot.
    ++g_scenes_down;
    timers_.clear();
    // Marking them first makes a destroy() called from a destructor return at once, so no destroy
    // event runs during teardown.
    for (Slot& s : slots_)
        if (s.ptr) s.ptr->destroyed_ = true;
    std::vector<Slot> doomed = std::move(slots_);
    slots_.clear();
    // Keeps flush from doing any work while the objects are being deleted.
    ++busy_;
    doomed.clear();
}

// ---- layers

int Scene::layer_id(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

// An existing layer is returned as it is and its depth is left alone; set_layer_depth is the call
// that changes it.
int Scene::add_layer(std::string_view name, int depth) {
    int id = layer_id(name);
    if (id >= 0) return id;
    Layer l;
    l.name = std::string(name);
    l.depth = depth;
    layers_.push_back(std::move(l));
    return static_cast<int>(layers_.size()) - 1;
}

void Scene::set_layer_depth(std::string_view name, int depth) {
    int id = layer_id(name);
    if (id < 0) id = add_layer(name, depth);
    layers_[id].depth = depth;
}

int Scene::layer_depth(std::string_view name) const {
    int id = layer_id(name);
    return id < 0 ? 0 : layers_[id].depth;
}

const std::string& Scene::layer_name(int id) const {
    static const std::string none;
    if (id < 0 || id >= static_cast<int>(layers_.size())) return none;
    return layers_[id].name;
}

// The pointer leads into layers_, so it must not be kept across a call that may add a layer.
const Layer* Scene::layer(std::string_view name) const {
    const int id = layer_id(name);
    return id < 0 ? nullptr : &layers_[id];
}

void Scene::set_layer_visible(std::string_view name, bool visible) {
    const int id = layer_id(name);
    if (id >= 0) layers_[id].visible = visible;
}

// An unknown layer counts as hidden, while set_layer_visible ignores it rather than adding it.
bool Scene::layer_visible(std::string_view name) const {
    const int id = layer_id(name);
    return id >= 0 && layers_[id].visible;
}

void Scene::set_layer_effect(std::string_view name, std::string_view effect, bool enabled) {
    // A missing layer is added with a warning, so an effect can be set before anything is placed
    // there.
    Layer& l = layers_[layer_for_create(name)];
    l.effect = std::string(effect);
    l.effect_enabled = enabled;
}

void Scene::set_layer_effect_param(std::string_view name, std::string_view param, double value) {
    Layer& l = layers_[layer_for_create(name)];
    for (auto& [k, v] : l.effect_params)
        if (k == param) {
            v = value;
            return;
        }
    l.effect_params.emplace_back(std::string(param), value);
}

// No list has to change: the draw order is checked against layer_ at the next draw pass.
void Scene::set_layer(Instance& inst, std::string_view layer) {
    if (inst.scene_ != this) return;
    inst.layer_ = layer_for_create(layer);
}

int Scene::layer_for_create(std::string_view layer) {
    int id = layer_id(layer);
    if (id >= 0) return id;
    log_warn("scene: layer \"" + std::string(layer) + "\" did not exist; added at depth 0");
    return add_layer(layer, 0);
}

// ---- creation and destruction

void Scene::adopt(std::unique_ptr<Instance> owned, const detail::TypeInfo& info,
                  std::string_view layer, double x, double y) {
    Instance& inst = *owned;
    std::int32_t index;
    // The slot freed last is reused first. Otherwise slots_, resting_ and anchored_ grow together,
    // so one index is valid in all three.
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::int32_t>(slots_.size());
        slots_.emplace_back();
        resting_.push_back(0);
        anchored_.emplace_back();
    }
    // A reused slot may still carry the mark of an instance that died at rest, while the new one
    // goes straight into the awake lists.
    resting_[index] = 0;
    Slot& slot = slots_[index];
    slot.ptr = std::move(owned);
    inst.scene_ = this;
    inst.id_ = InstanceId{index, slot.generation};
    inst.layer_ = layer_for_create(layer);
    // Serials only rise, so appending to the lists below keeps them in creation order.
    inst.serial_ = next_serial_++;
    inst.x = inst.xstart = inst.xprevious = x;
    inst.y = inst.ystart = inst.yprevious = y;

    // Maps the program-wide type key to this scene's own record, with -1 until the first instance
    // of that type arrives.
    if (info.key >= static_cast<int>(type_by_key_.size())) type_by_key_.resize(info.key + 1, -1);
    int& rec_index = type_by_key_[info.key];
    if (rec_index < 0) {
        auto rec = std::make_unique<TypeRec>();
        rec->key = info.key;
        rec->mask = info.mask;
        types_.push_back(std::move(rec));
        rec_index = static_cast<int>(types_.size()) - 1;
    }
    inst.type_ = rec_index;
    TypeRec& rec = *types_[rec_index];
    if (rec.in_list.size() < lists_.size()) rec.in_list.resize(lists_.size(), -1);

    lists_[0]->items.push_back(&inst);
    // The test runs once per type and list; its answer is stored and serves every later instance
    // of exactly that type.
    for (std::size_t q = 1; q < lists_.size(); ++q) {
        signed char& in = rec.in_list[q];
        if (in < 0) in = lists_[q]->test(&inst) ? 1 : 0;
        if (in) lists_[q]->items.push_back(&inst);
    }
    // The newest instance goes last: a pass running now does not reach it (see visit_awake).
    for (int e = 0; e < awake_every; ++e)
        if (rec.mask & (1u << e)) awake_[e].push_back(&inst);
    // The extra list past the event lists takes each instance whatever its mask. Alarms, animation
    // and the saved previous positions walk it.
    awake_[awake_every].push_back(&inst);
    // Appended without regard to depth; run_draw_passes sorts before drawing.
    draw_order_.push_back(&inst);
    ++live_;
}

// Runs after adopt, so the instance already has its id, layer and position when on_create sees it.
// The guard spans the call because on_create may destroy the instance it is running on.
void Scene::finish_create(Instance& inst) {
    if (inst.destroyed_) return;  // destroyed by its own init
    inst.created_ = true;
    VisitGuard guard(*this);
    inst.on_create();
}

Instance* Scene::create_by_name(std::string_view type, std::string_view layer, double x, double y) {
    auto& reg = registry();
    auto it = reg.find(type);
    if (it == reg.end() || !it->second.make) {
        log_warn("scene: no object type named \"" + std::string(type) + "\"");
        return nullptr;
    }
    std::unique_ptr<Instance> made = it->second.make();
    // Taken before ownership moves into the scene, since made is empty afterwards.
    Instance* p = made.get();
    adopt(std::move(made), it->second.info, layer, x, y);
    finish_create(*p);
    return p;
}

void Scene::on_destroyed(Instance& inst) {
    if (inst.destroyed_) return;
    // Set before any event runs, so an on_destroy that calls destroy() again returns at once
    // instead of recursing.
    inst.destroyed_ = true;
    ++pending_destroyed_;
    const TypeRec& rec = *types_[inst.type_];
    ++lists_[0]->destroyed;
    for (std::size_t q = 1; q < lists_.size() && q < rec.in_list.size(); ++q)
        if (rec.in_list[q] == 1) ++lists_[q]->destroyed;
    --live_;
    // Emptying fn cancels a timer. The entry itself stays, because run_alarms may be walking
    // timers_ by index right now, and that function erases it at its end.
    for (Timer& t : timers_)
        if (t.owned && t.owner == inst.id_) t.fn = nullptr;
    // Instances resting against this one are woken before its destroy event, as nothing would wake
    // them on its behalf later. Ids that no longer resolve are passed over.
    if (std::vector<InstanceId>& deps = anchored_[inst.id_.index]; !deps.empty()) {
        for (InstanceId d : deps)
            if (Instance* p = find_any(d)) set_awake(*p, true);
        deps.clear();
    }
    VisitGuard guard(*this);
    inst.on_destroy();
}

// An instance that was never given to a scene is only marked and told; freeing it is up to whoever
// holds it.
void Instance::destroy() {
    if (destroyed_) return;
    if (scene_) {
        scene_->on_destroyed(*this);
    } else {
        destroyed_ = true;
        on_destroy();
    }
}

void Scene::destroy_layer(std::string_view layer) {
    const int id = layer_id(layer);
    if (id < 0) return;
    VisitGuard guard(*this);
    auto& all = lists_[0]->items;
    // The count is fixed beforehand, so instances that destroy events create on this layer
    // survive, unlike in destroy_everything. Indexes are used because such creations may move the
    // vector's storage.
    const std::size_t n = all.size();
    for (std::size_t i = 0; i < n; ++i)
        if (all[i]->layer_ == id) all[i]->destroy();
}

void Scene::destroy_everything() {
    {
        VisitGuard guard(*this);
        auto& all = lists_[0]->items;
        // Instances made by destroy events go too.
        for (std::size_t i = 0; i < all.size(); ++i) all[i]->destroy();
    }
    // Called after the guard's scope has closed. Inside an outer pass busy_ is still above zero,
    // so the deletion waits for that pass to end.
    flush();
}

// Frees what destroy() has marked. It does nothing while busy_ is above zero, because running
// passes hold raw pointers and positions in these lists.
void Scene::flush() {
    if (busy_ > 0) return;
    auto gone = [](Instance* p) { return p->destroyed_; };
    // A destructor may destroy other instances: go round until none is left.
    while (pending_destroyed_ > 0) {
        std::vector<Instance*> dead;
        // Collected before the lists are purged, since list 0 is where the marked instances are
        // found.
        for (Instance* p : lists_[0]->items)
            if (p->destroyed_) dead.push_back(p);
        for (std::size_t q = 1; q < lists_.size(); ++q) std::erase_if(lists_[q]->items, gone);
        std::erase_if(lists_[0]->items, gone);
        for (auto& list : awake_) std::erase_if(list, gone);
        std::erase_if(draw_order_, gone);
        // Cleared before the deletions, so that anything destroyed by a destructor is counted
        // afresh and brings on another round.
        pending_destroyed_ = 0;
        // Slots are released first, then the objects deleted: a destructor that creates an
        // instance may grow slots_.
        std::vector<std::unique_ptr<Instance>> doomed;
        doomed.reserve(dead.size());
        for (Instance* p : dead) {
            const std::int32_t index = p->id_.index;
            Slot& slot = slots_[index];
            // Stepping the generation makes older handles to this slot stale. On wrapping round it
            // skips 0, the value a default InstanceId carries.
            if (++slot.generation == 0) slot.generation = 1;
            free_slots_.push_back(index);
            doomed.push_back(std::move(slot.ptr));
        }
        VisitGuard guard(*this);
        doomed.clear();
    }
}

// Takes an instance out of the passes until it is woken, or until its anchor is destroyed if one
// is given. With an anchor that is itself or cannot be found it stays awake, since nothing could
// wake it through that anchor.
void Scene::rest(Instance& inst, InstanceId anchor) {
    if (inst.scene_ != this || inst.destroyed_) return;
    if (!anchor.is_none()) {
        const Instance* a = find_any(anchor);
        if (!a || a == &inst) return;
        std::vector<InstanceId>& deps = anchored_[a->id_.index];
        // Resting repeatedly against the same anchor must not pile up entries, so an id is added
        // once.
        if (std::find(deps.begin(), deps.end(), inst.id_) == deps.end()) deps.push_back(inst.id_);
    }
    set_awake(inst, false);
}

void Scene::wake(Instance& inst) {
    if (inst.scene_ != this) return;
    set_awake(inst, true);
}

void Scene::set_awake(Instance& inst, bool on) {
    std::uint8_t& resting = resting_[inst.id_.index];
    // Leaves awake_changes_ alone when nothing changes, which keeps visit_awake on its quick path.
    if ((resting == 0) == on) return;
    resting = on ? 0 : 1;
    ++awake_changes_;
    const std::uint32_t mask = types_[inst.type_]->mask;
    for (int l = 0; l <= awake_every; ++l) {
        // An instance is only in the event lists its type's mask names, but always belongs in the
        // last one while awake.
        if (l < awake_every && !(mask & (1u << l))) continue;
        std::vector<Instance*>& list = awake_[l];
        // Inserting by serial rather than at the end keeps creation order after a wake.
        auto at = place_of(list, inst.serial_);
        if (on) {
            list.insert(at, &inst);
        } else if (at != list.end() && *at == &inst) {
            list.erase(at);
        }
    }
}

void Scene::after_pass() {
    if (busy_ == 0) flush();
}

// Reads the slots, so resting and inactive instances are included. Slots are reused out of order,
// hence the sort by serial.
std::vector<Instance*> Scene::live_instances() const {
    std::vector<Instance*> out;
    out.reserve(live_);
    for (const Slot& slot : slots_)
        if (slot.ptr && !slot.ptr->destroyed()) out.push_back(slot.ptr.get());
    std::sort(out.begin(), out.end(),
              [](const Instance* a, const Instance* b) { return a->serial() < b->serial(); });
    return out;
}

// Tries the instance's own object name, then the registered name, then the C++ class name without
// its scope: "kv::Card" becomes "Card".
std::string instance_type_name(const Instance& inst) {
    if (const char* own = inst.object_name(); own && *own) return own;
    const std::string& reg = registered_type_name(inst);
    if (!reg.empty()) return reg;
    int status = 0;
    const char* raw = typeid(inst).name();
    char* dem = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && dem ? dem : raw;
    // The demangler allocates its result with malloc and returns null on failure, which free
    // accepts.
    std::free(dem);
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::size_t Scene::instance_count() const {
    return live_;
}

// ---- lookup and lists

int Scene::add_list(int key, bool (*test)(const Instance*)) {
    if (key >= static_cast<int>(list_by_key_.size())) list_by_key_.resize(key + 1, -1);
    auto list = std::make_unique<TypeList>();
    list->key = key;
    list->test = test;
    const std::size_t q = lists_.size();
    for (Instance* p : lists_[0]->items) {
        TypeRec& rec = *types_[p->type_];
        if (rec.in_list.size() <= q) rec.in_list.resize(q + 1, -1);
        signed char& in = rec.in_list[q];
        if (in < 0) in = test(p) ? 1 : 0;
        if (in) list->items.push_back(p);
    }
    lists_.push_back(std::move(list));
    list_by_key_[key] = static_cast<int>(q);
    return static_cast<int>(q);
}

// Only the flag changes. Inactive instances stay in the lists, and the passes skip them through
// alive().
void Scene::set_list_active(int q, bool on) {
    ++activations_;
    for (Instance* p : lists_[q]->items)
        if (!p->destroyed_) p->active = on;
}

void Scene::set_layer_active(std::string_view layer, bool on) {
    const int id = layer_id(layer);
    if (id < 0) return;
    ++activations_;
    for (Instance* p : lists_[0]->items)
        if (!p->destroyed_ && p->layer_ == id) p->active = on;
}

void Scene::activate_all() {
    set_list_active(0, true);
}
void Scene::deactivate_all() {
    set_list_active(0, false);
}

// ---- timers

TimerId Scene::call_later(InstanceId owner, int frames, std::function<void()> fn) {
    if (!fn) return {};
    // Whether there is an owner is stored apart from the id, so a timer whose owner has gone is
    // dropped rather than run as ownerless. Zero or negative frames become 1.
    Timer t{next_timer_++, owner, !owner.is_none(), std::max(1, frames), std::move(fn)};
    timers_.push_back(std::move(t));
    return TimerId{timers_.back().id};
}

// Returns false for a timer that has fired or is being run right now, because run_alarms empties
// fn before making the call.
bool Scene::cancel_timer(TimerId id) {
    for (Timer& t : timers_)
        if (t.id == id.value && t.fn) {
            t.fn = nullptr;
            return true;
        }
    return false;
}

void Scene::cancel_all_timers() {
    for (Timer& t : timers_) t.fn = nullptr;
}

bool Scene::timer_pending(TimerId id) const {
    for (const Timer& t : timers_)
        if (t.id == id.value && t.fn) return true;
    return false;
}

// ---- passes

// Runs fn on each awake instance that was there when the pass began, in creation order, as
// if walking every instance and skipping those resting at the moment it comes to them: one
// woken during the pass further on is reached, one put to rest further on is not.
template <class F>
void Scene::visit_awake(int l, F&& fn) {
    const std::vector<Instance*>& list = awake_[l];
    // Instances created during the pass get this serial or a higher one and stand at the end of
    // the list, so meeting the first of them ends the walk.
    const std::uint64_t bound = next_serial_;
    std::uint64_t changes = awake_changes_;
    std::size_t i = 0;
    while (i < list.size()) {
        Instance* p = list[i];
        const std::uint64_t serial = p->serial_;
        if (serial >= bound) break;
        fn(p);
        // Nothing was woken or put to rest by fn, so the next index is still the next instance.
        if (awake_changes_ == changes) {
            ++i;
            continue;
        }
        changes = awake_changes_;
        // Finds the first instance after the one just visited. With serials 3, 5, 8, if visiting 5
        // puts 3 to rest, the list becomes 5, 8 and the search gives index 1; a plain step to 2
        // would miss 8.
        i = static_cast<std::size_t>(
            std::upper_bound(list.begin(), list.end(), serial,
                             [](std::uint64_t s, const Instance* q) { return s < q->serial_; }) -
            list.begin());
    }
}

void Scene::run_event_list(int e) {
    {
        VisitGuard guard(*this);
        const EventFn fn = step_events[e];
        visit_awake(e, [fn](Instance* p) {
            // The lists may hold inactive instances and ones destroyed earlier in this pass, so
            // each is checked when its turn comes.
            if (p->alive()) (p->*fn)();
        });
    }
    after_pass();
}

void Scene::run_begin_step() {
    // Saved for all awake instances before the first event runs, so no begin-step code sees a
    // mixture of old and new previous positions.
    for (Instance* p : awake_[awake_every]) {
        if (!p->alive()) continue;
        p->xprevious = p->x;
        p->yprevious = p->y;
    }
    run_event_list(bit_index(detail::ev_begin_step));
}

void Scene::run_step() {
    run_event_list(bit_index(detail::ev_step));
}
void Scene::run_end_step() {
    run_event_list(bit_index(detail::ev_end_step));
}

// Counts down the instances' alarms first and the scene's timers second, then lets destroyed
// instances go.
void Scene::run_alarms() {
    {
        VisitGuard guard(*this);
        visit_awake(awake_every, [this](Instance* p) {
            // Most instances have no alarm set: one branch-free test over the twelve.
            if (!p->alarm_set() || !p->alive()) return;
            // Alarms of a type without an on_alarm override still run down and switch off; only
            // the call is left out.
            const bool handles = types_[p->type_]->mask & detail::ev_alarm;
            // alive() is asked again for each alarm, since a handler may destroy or deactivate its
            // own instance.
            for (int a = 0; a < alarm_count && p->alive(); ++a) {
                int& left = p->alarm[a];
                if (left < 0) continue;
                if (left == 0) {  // set to 0 directly: never fires
                    left = -1;
                    continue;
                }
                // An alarm set to 2 drops to 1 in the first pass and fires in the second. It is
                // switched off before the call so that the handler can set it again.
                if (--left == 0) {
                    left = -1;
                    if (handles) p->on_alarm(a);
                }
            }
        });
        // Timers added by callbacks lie beyond this count and begin their countdown in the next
        // pass.
        const std::size_t nt = timers_.size();
        for (std::size_t i = 0; i < nt; ++i) {
            Timer& t = timers_[i];
            if (!t.fn) continue;
            if (t.owned) {
                Instance* owner = find_any(t.owner);
                if (!owner) {
                    t.fn = nullptr;
                    continue;
                }
                if (!owner->active) continue;  // waits with its owner
            }
            if (--t.frames_left > 0) continue;
            // Moved out first, because a callback that adds a timer may make timers_ reallocate
            // and so move the function while it runs.
            std::function<void()> fn = std::move(t.fn);
            t.fn = nullptr;
            fn();  // may add timers: `t` is not touched after this
        }
        // Removed only after the loop, which keeps the indexes above steady.
        std::erase_if(timers_, [](const Timer& t) { return !t.fn; });
    }
    after_pass();
}

void Scene::run_animation() {
    {
        VisitGuard guard(*this);
        visit_awake(awake_every, [](Instance* p) {
            // A speed of 0 leaves early, so setting image_index by hand on a still sprite is not
            // wrapped here.
            if (p->image_speed == 0 || !p->alive() || p->sprite_index.empty()) return;
            p->advance_animation();
        });
    }
    after_pass();
}

// Keeps image_index from 0 up to, but not including, the frame count. With 4 frames, 4.25 wraps to
// 0.25 and -0.5 to 3.5.
void Instance::advance_animation() {
    const double frames = image_number();
    image_index += image_speed;
    bool wrapped = false;
    if (!std::isfinite(image_index)) {
        image_index = 0;
    } else if (image_index >= frames) {
        image_index = std::fmod(image_index, frames);
        wrapped = true;
    } else if (image_index < 0) {
        image_index = std::fmod(image_index, frames) + frames;
        // An exact negative multiple such as -4 of 4 frames gives a remainder of zero plus 4,
        // which is one past the last frame.
        if (image_index >= frames) image_index = 0;
        wrapped = true;
    }
    // Comes last, so the event sees the wrapped index. An instance outside a scene has no type
    // record to ask.
    if (wrapped && scene_ && (scene_->types_[type_]->mask & detail::ev_animation_end))
        on_animation_end();
}

void Scene::run_draw_passes(bool gui, VideoBackend* backend) {
    // Orders by layer depth, layer id, own depth, then serial, with higher depths first. Since
    // serials are unique no two instances tie, so a plain sort gives the same order every time.
    auto before = [this](const Instance* a, const Instance* b) {
        const int la = layers_[a->layer_].depth, lb = layers_[b->layer_].depth;
        if (la != lb) return la > lb;
        if (a->layer_ != b->layer_) return a->layer_ < b->layer_;  // keeps each layer together
        // NaN would break the ordering the sort relies on.
        const double da = std::isnan(a->depth) ? 0 : a->depth;
        const double db = std::isnan(b->depth) ? 0 : b->depth;
        if (da != db) return da > db;
        return a->serial_ < b->serial_;
    };
    // Depths and layers can change at any moment, so the order is checked on each call. The check
    // is a single walk, and sorting is done only when something moved.
    if (!std::is_sorted(draw_order_.begin(), draw_order_.end(), before))
        std::sort(draw_order_.begin(), draw_order_.end(), before);
    {
        VisitGuard guard(*this);
        // Who draws this frame and in which passes, gathered once for the passes below.
        // Visibility and destruction are checked again at each call.
        drawing_.clear();
        for (Instance* p : draw_order_) {
            // Layer visibility is read here only; the check before each call looks at the
            // instance's own flags. Hiding a layer from a draw event therefore takes effect at the
            // next call.
            if (!p->alive() || !p->visible || !layers_[p->layer_].visible) continue;
            std::uint32_t mask = types_[p->type_]->mask;
            if (!p->sprite_index.empty()) mask |= detail::ev_draw;  // on_draw draws the sprite
            drawing_.push_back({p, mask});
        }
        // Screen overlays draw each screen pass after everyone else, ordered by depth alone.
        std::vector<Drawing>& front = front_;
        front.clear();
        if (gui) {
            for (const Drawing& d : drawing_)
                if (d.inst->screen_front) front.push_back(d);
            // Stable, so overlays of equal depth keep the order they had in the main list.
            std::stable_sort(front.begin(), front.end(), [](const Drawing& a, const Drawing& b) {
                const double da = std::isnan(a.inst->depth) ? 0 : a.inst->depth;
                const double db = std::isnan(b.inst->depth) ? 0 : b.inst->depth;
                return da > db;
            });
        }
        // Calls fn on the listed instances whose mask has the bit. With a backend, the main draw
        // pass is also bracketed by layer: for layers A, A, B it begins A, draws twice, ends A,
        // begins B, draws and ends B. A layer with nothing to draw gets no calls.
        auto pass = [&](const std::vector<Drawing>& list, std::uint32_t bit, EventFn fn) {
            const bool by_layer = backend && bit == detail::ev_draw;
            const bool fronts = &list == &front;
            int open = -1;  // the layer whose begin_layer was called last
            for (const Drawing& d : list) {
                if (!(d.mask & bit)) continue;
                Instance* p = d.inst;
                if (!p->alive() || !p->visible) continue;
                // Overlays are in both lists, so they are left out of the general one and drawn by
                // the call that passes front.
                if (gui && !fronts && p->screen_front) continue;
                if (by_layer && p->layer_ != open) {
                    if (open >= 0) backend->end_layer(layers_[open]);
                    open = p->layer_;
                    backend->begin_layer(layers_[open]);
                }
                (p->*fn)();
            }
            if (open >= 0) backend->end_layer(layers_[open]);
        };
        if (gui) {
            // Both kinds finish on_draw_gui before either starts on_draw_gui_end.
            pass(drawing_, detail::ev_draw_gui, &Instance::on_draw_gui);
            pass(front, detail::ev_draw_gui, &Instance::on_draw_gui);
            pass(drawing_, detail::ev_draw_gui_end, &Instance::on_draw_gui_end);
            pass(front, detail::ev_draw_gui_end, &Instance::on_draw_gui_end);
        } else {
            pass(drawing_, detail::ev_draw_begin, &Instance::on_draw_begin);
            pass(drawing_, detail::ev_draw, &Instance::on_draw);
            pass(drawing_, detail::ev_draw_end, &Instance::on_draw_end);
        }
    }
    after_pass();
}

void Scene::run_draw_world(VideoBackend* backend) {
    run_draw_passes(false, backend);
}
void Scene::run_draw_gui() {
    // No backend is passed, so screen drawing makes no layer calls.
    run_draw_passes(true, nullptr);
}

// ---- queries

bool Scene::box_contains(const BBox& b, double px, double py) {
    // The edges count as inside, so a box of zero size still contains its own point.
    return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
}

bool Scene::box_crosses_segment(const BBox& b, double x1, double y1, double x2, double y2) {
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0, t1 = 1;
    // The segment is treated as t from 0 to 1, and t0 to t1 is the part still inside. For a box
    // from 0 to 10 and a segment from (-10, 5) to (10, 5), the left edge raises t0 to 0.5, the
    // right edge leaves t1 at 1, and they meet.
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it. A segment of zero length takes this branch four times and becomes a point test.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment is entering across this edge and can only raise t0;
        // positive p means it is leaving and can only lower t1. Once the two cross, no part is
        // left inside.
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

// The ellipse is given by two opposite corners of its bounds, in either order. The box must have
// left <= right and top <= bottom, as std::clamp requires.
bool Scene::box_meets_ellipse(const BBox& b, double x1, double y1, double x2, double y2) {
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
    // A flat ellipse meets nothing, and leaving here also avoids dividing by zero.
    if (rx <= 0 || ry <= 0) return false;
    // The point of the box nearest the centre, in the ellipse's unit-circle space.
    const double nx = (std::clamp(cx, b.left, b.right) - cx) / rx;
    // Clamping each axis on its own still finds the nearest point after scaling. For corners (0,
    // 0) and (20, 10) and a box from (18, 5) to (30, 9), nx is 0.8 and ny is 0, so the sum of 0.64
    // counts as a hit.
    const double ny = (std::clamp(cy, b.top, b.bottom) - cy) / ry;
    return nx * nx + ny * ny <= 1.0;
}

}  // namespace kv
