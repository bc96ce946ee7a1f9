#pragma once
// The one scene: named layers, the instances on them, one-shot timers and the per-frame event
// passes. Visits by type walk per-type lists kept in creation order, so they cost only the
// instances of that type, not the whole scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/instance.h"

namespace kv {

struct Layer {
    std::string name;
    int depth = 0;        // higher draws first (further back)
    bool visible = true;  // false: its instances get no draw events (they still step)
    // A named effect of the video layer applied to the layer's draw pass (a distortion, a
    // desaturation), with its parameters. The scene only keeps them.
    std::string effect;
    bool effect_enabled = false;
    std::vector<std::pair<std::string, double>> effect_params;
};

// Handle of a one-shot timer; 0 is none.
struct TimerId {
    std::int64_t value = 0;
    bool is_none() const { return value == 0; }
    friend bool operator==(TimerId a, TimerId b) { return a.value == b.value; }
};

namespace detail {

int next_type_key();
template <class T>
int type_key() {
    static const int key = next_type_key();
    return key;
}
template <class T>
bool is_a(const Instance* p) {
    return dynamic_cast<const T*>(p) != nullptr;
}

enum EventBit : std::uint32_t {
    ev_begin_step = 1u << 0,
    ev_step = 1u << 1,
    ev_end_step = 1u << 2,
    ev_draw_begin = 1u << 3,
    ev_draw = 1u << 4,
    ev_draw_end = 1u << 5,
    ev_draw_gui = 1u << 6,
    ev_draw_gui_end = 1u << 7,
    ev_alarm = 1u << 8,
    ev_animation_end = 1u << 9,
};

// Whether T (or a base between it and Instance) overrides an event; when the member cannot be
// named from here (say a private override) the event is assumed overridden.
#define KV_EVENT_BIT_(T, member, bit)                                                         \
    do {                                                                                      \
        if constexpr (requires { &T::member; }) {                                             \
            if constexpr (!std::is_same_v<decltype(&T::member), decltype(&Instance::member)>) \
                mask |= (bit);                                                                \
        } else {                                                                              \
            mask |= (bit);                                                                    \
        }                                                                                     \
    } while (0)

template <class T>
constexpr std::uint32_t event_mask() {
    std::uint32_t mask = 0;
    KV_EVENT_BIT_(T, on_begin_step, ev_begin_step);
    KV_EVENT_BIT_(T, on_step, ev_step);
    KV_EVENT_BIT_(T, on_end_step, ev_end_step);
    KV_EVENT_BIT_(T, on_draw_begin, ev_draw_begin);
    KV_EVENT_BIT_(T, on_draw, ev_draw);
    KV_EVENT_BIT_(T, on_draw_end, ev_draw_end);
    KV_EVENT_BIT_(T, on_draw_gui, ev_draw_gui);
    KV_EVENT_BIT_(T, on_draw_gui_end, ev_draw_gui_end);
    KV_EVENT_BIT_(T, on_alarm, ev_alarm);
    KV_EVENT_BIT_(T, on_animation_end, ev_animation_end);
    return mask;
}
#undef KV_EVENT_BIT_

struct NoInit {
    template <class T>
    void operator()(T&) const {}
};

using Factory = std::unique_ptr<Instance> (*)();
struct TypeInfo {
    int key = -1;
    std::uint32_t mask = 0;
    const char* debug_name = "";
};
template <class T>
TypeInfo type_info_of() {
    return {type_key<T>(), event_mask<T>(), typeid(T).name()};
}
void register_factory(std::string name, Factory make, TypeInfo info);

}  // namespace detail

// Makes `name` creatable from files: create_by_name(name, ...) builds a T.
template <class T>
void register_type(std::string name) {
    static_assert(std::is_base_of_v<Instance, T>);
    detail::register_factory(
        std::move(name), [] { return std::unique_ptr<Instance>(new T()); },
        detail::type_info_of<T>());
}
// Registered name of an instance's type, "" when its type was never registered.
const std::string& registered_type_name(const Instance& inst);
// The object name the type gives itself, else the registered name, else the C++ class name
// without its namespace.
std::string instance_type_name(const Instance& inst);

class Scene {
  public:
    Scene();
    ~Scene();  // frees every instance without destroy events
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- layers. The standard layers exist from the start; creating on an unknown name adds
    // it at depth 0 (and logs).
    int layer_id(std::string_view name) const;        // -1 when unknown
    int add_layer(std::string_view name, int depth);  // existing: its id, depth kept
    void set_layer_depth(std::string_view name, int depth);
    int layer_depth(std::string_view name) const;  // 0 when unknown
    const std::vector<Layer>& layers() const { return layers_; }
    const std::string& layer_name(int id) const;
    const Layer* layer(std::string_view name) const;  // null when unknown
    void set_layer_visible(std::string_view name, bool visible);
    bool layer_visible(std::string_view name) const;  // false when unknown
    // Unknown layers are added at depth 0, as for create.
    void set_layer_effect(std::string_view name, std::string_view effect, bool enabled);
    void set_layer_effect_param(std::string_view name, std::string_view param, double value);
    // Moves an instance to another layer (unknown names are added at depth 0).
    void set_layer(Instance& inst, std::string_view layer);

    // ---- creation. `init` runs on the new instance before its on_create.
    template <class T, class Init = detail::NoInit>
    T* create(std::string_view layer, double x, double y, Init&& init = {}) {
        static_assert(std::is_base_of_v<Instance, T>);
        T* p = new T();
        adopt(std::unique_ptr<Instance>(p), detail::type_info_of<T>(), layer, x, y);
        init(*p);
        finish_create(*p);
        return p;
    }
    // Null (and a log line) for a type name nobody registered.
    Instance* create_by_name(std::string_view type, std::string_view layer, double x, double y);

    // ---- lookup. find answers only active, not destroyed instances of T.
    template <class T = Instance>
    T* find(InstanceId id) const {
        Instance* p = find_any(id);
        if (!p || !p->active) return nullptr;
        if constexpr (std::is_same_v<T, Instance>) {
            return p;
        } else {
            // Most lookups name an instance of exactly T: that test is far cheaper than the cast.
            if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
            return dynamic_cast<T*>(p);
        }
    }
    // Active or not, but not destroyed.
    Instance* find_any(InstanceId id) const;
    bool exists(InstanceId id) const { return find(id) != nullptr; }

    // ---- visits over active instances of T (and its subclasses) in creation order. Instances
    // created during the visit are not visited in it; destroyed ones are skipped. A visitor
    // that returns bool stops the visit by returning false.
    template <class T, class F>
    void each(F&& fn) {
        const int q = list_of<T>();
        VisitGuard guard(*this);
        const std::size_t n = list_size(q);
        for (std::size_t i = 0; i < n; ++i) {
            Instance* p = list_at(q, i);
            if (!p->alive()) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<F&, T&>, bool>) {
                if (!fn(*static_cast<T*>(p))) return;
            } else {
                fn(*static_cast<T*>(p));
            }
        }
    }
    template <class T>
    int count() {
        int n = 0;
        each<T>([&n](T&) { ++n; });
        return n;
    }
    template <class T>
    T* first() {
        const int q = list_of<T>();
        const std::size_t n = list_size(q);
        for (std::size_t i = 0; i < n; ++i) {
            Instance* p = list_at(q, i);
            if (p->alive()) return static_cast<T*>(p);
        }
        return nullptr;
    }
    template <class T>
    bool any() {
        return first<T>() != nullptr;
    }

    // ---- activation. An inactive instance gets no events and is absent from every query and
    // visit; it keeps its fields. Instances created later on a layer are active.
    void activate(Instance& inst) {
        inst.active = true;
        ++activations_;
    }
    void deactivate(Instance& inst) {
        inst.active = false;
        ++activations_;
    }
    // Counts the calls above and their layer, type and whole-scene forms: what held an
    // instance's activity may trust it while the count stays.
    std::uint64_t activations() const { return activations_; }
    // Instances of T (and its subclasses) destroyed in this scene since it was first asked
    // about T, and scenes taken down in the process: what holds pointers to instances of T may
    // trust that none was freed while both counts stay.
    template <class T>
    std::uint64_t destroyed_count() {
        return lists_[list_of<T>()]->destroyed;
    }
    static std::uint64_t scenes_taken_down();
    void activate_layer(std::string_view layer) { set_layer_active(layer, true); }
    void deactivate_layer(std::string_view layer) { set_layer_active(layer, false); }
    template <class T>
    void activate_type() {
        set_list_active(list_of<T>(), true);
    }
    template <class T>
    void deactivate_type() {
        set_list_active(list_of<T>(), false);
    }
    void activate_all();
    void deactivate_all();

    // ---- rest. A resting instance gets no begin-step, step or end-step events, its alarms do
    // not count down and its animation does not advance; it still draws, is found and visited.
    // It rests until woken, or until its anchor (when given) is destroyed: then it wakes, so
    // that its own step sees what went. An anchor that does not exist leaves it awake.
    void rest(Instance& inst, InstanceId anchor = InstanceId::none());
    void wake(Instance& inst);
    bool resting(const Instance& inst) const;

    // ---- destruction helpers (each instance's destroy()).
    template <class T>
    void destroy_all() {
        each<T>([](T& t) { t.destroy(); });
    }
    void destroy_layer(std::string_view layer);
    // Destroys every instance, active or not, running on_destroy for each.
    void destroy_everything();

    // ---- one-shot timers, counted down in the alarm pass. A timer belongs to its owner: it
    // waits while the owner is inactive and is dropped when the owner is destroyed. frames < 1
    // counts as 1. An owner of none makes a timer of the whole scene.
    TimerId call_later(InstanceId owner, int frames, std::function<void()> fn);
    TimerId call_later(const Instance& owner, int frames, std::function<void()> fn) {
        return call_later(owner.id(), frames, std::move(fn));
    }
    bool cancel_timer(TimerId id);  // false when it already fired or never existed
    bool timer_pending(TimerId id) const;
    void cancel_all_timers();

    // ---- queries over active instances of T with a non-empty box, in creation order.
    template <class T = Instance>
    std::vector<T*> at_point(double px, double py) {
        return collect<T>([&](const BBox& b) { return box_contains(b, px, py); });
    }
    template <class T = Instance>
    std::vector<T*> on_line(double x1, double y1, double x2, double y2) {
        return collect<T>([&](const BBox& b) { return box_crosses_segment(b, x1, y1, x2, y2); });
    }
    // Ellipse inscribed in the rectangle (x1, y1)-(x2, y2).
    template <class T = Instance>
    std::vector<T*> in_ellipse(double x1, double y1, double x2, double y2) {
        return collect<T>([&](const BBox& b) { return box_meets_ellipse(b, x1, y1, x2, y2); });
    }
    template <class T = Instance>
    T* first_at_point(double px, double py) {
        auto v = at_point<T>(px, py);
        return v.empty() ? nullptr : v.front();
    }

    static bool box_contains(const BBox& b, double px, double py);
    static bool box_crosses_segment(const BBox& b, double x1, double y1, double x2, double y2);
    static bool box_meets_ellipse(const BBox& b, double x1, double y1, double x2, double y2);

    // ---- the frame's passes, run by the engine in this order. Each frees what was destroyed
    // during it once no pass or visit is running.
    void run_begin_step();  // also xprevious/yprevious := x/y
    void run_alarms();      // alarms of every instance, then one-shot timers
    void run_step();
    void run_end_step();
    void run_animation();  // image_index += image_speed; on_animation_end on wrap
    // World passes (draw begin, draw, draw end) and GUI passes (draw GUI, draw GUI end), each
    // from the deepest layer to the nearest, within a layer by depth then creation order.
    // Invisible instances get no draw events.
    // The backend, when given, hears begin_layer/end_layer around each layer's part of the
    // draw pass.
    void run_draw_world(VideoBackend* backend = nullptr);
    void run_draw_gui();

    // Frees destroyed instances now, unless a pass or visit is running.
    void flush();

    std::size_t instance_count() const;  // not destroyed, active or not
    // Every instance not destroyed, active or not, in creation order (for the state dump).
    std::vector<Instance*> live_instances() const;
    std::size_t slot_count() const { return slots_.size(); }

  private:
    friend class Instance;
    friend const std::string& registered_type_name(const Instance& inst);
    struct TypeList {
        int key = -1;
        bool (*test)(const Instance*) = nullptr;
        std::vector<Instance*> items;
        std::uint64_t destroyed = 0;
    };
    struct TypeRec;
    struct Slot {
        std::unique_ptr<Instance> ptr;
        std::uint32_t generation = 1;
    };
    struct Timer {
        std::int64_t id;
        InstanceId owner;
        bool owned;
        int frames_left;
        std::function<void()> fn;
    };
    class VisitGuard {
      public:
        explicit VisitGuard(Scene& s) : s_(s) { ++s_.busy_; }
        ~VisitGuard() { --s_.busy_; }
        VisitGuard(const VisitGuard&) = delete;
        VisitGuard& operator=(const VisitGuard&) = delete;

      private:
        Scene& s_;
    };

    template <class T>
    int list_of() {
        if constexpr (std::is_same_v<T, Instance>) {
            return 0;
        } else {
            return list_for(detail::type_key<T>(), &detail::is_a<T>);
        }
    }
    template <class T, class Pred>
    std::vector<T*> collect(Pred pred) {
        std::vector<T*> out;
        each<T>([&](T& t) {
            BBox b = t.bbox();
            if (!b.empty() && pred(b)) out.push_back(&t);
        });
        return out;
    }

    // Known lists are answered in line: visits by type ask for theirs at every call.
    int list_for(int key, bool (*test)(const Instance*)) {
        if (key < static_cast<int>(list_by_key_.size()) && list_by_key_[key] >= 0)
            return list_by_key_[key];
        return add_list(key, test);
    }
    int add_list(int key, bool (*test)(const Instance*));
    std::size_t list_size(int q) const { return lists_[q]->items.size(); }
    Instance* list_at(int q, std::size_t i) const { return lists_[q]->items[i]; }
    void set_list_active(int q, bool on);
    void set_layer_active(std::string_view layer, bool on);
    int layer_for_create(std::string_view layer);
    void adopt(std::unique_ptr<Instance> inst, const detail::TypeInfo& info, std::string_view layer,
               double x, double y);
    void finish_create(Instance& inst);
    void on_destroyed(Instance& inst);
    void run_event_list(int event_index);
    template <class F>
    void visit_awake(int list, F&& fn);
    void set_awake(Instance& inst, bool on);
    void run_draw_passes(bool gui, VideoBackend* backend);
    void after_pass();

    std::vector<Layer> layers_;
    std::vector<Slot> slots_;
    std::vector<std::int32_t> free_slots_;
    std::vector<std::unique_ptr<TypeList>> lists_;  // 0: every instance
    std::vector<int> list_by_key_;                  // type key -> list, -1
    std::vector<std::unique_ptr<TypeRec>> types_;
    std::vector<int> type_by_key_;                     // type key -> exact type record, -1
    // The instances that do not rest, in creation order: of the types with a begin step, a
    // step and an end step, and (last) of every type, for the alarm and animation passes. A
    // pass so never reads a resting instance. Every change of them is counted, so a pass that
    // ran an event knows whether its place must be found again.
    static constexpr int awake_every = 3;
    std::vector<Instance*> awake_[awake_every + 1];
    std::uint64_t awake_changes_ = 0;
    std::vector<std::uint8_t> resting_;              // by slot
    std::vector<std::vector<InstanceId>> anchored_;  // by slot: who rests on it
    std::vector<Instance*> draw_order_;
    struct Drawing {
        Instance* inst;
        std::uint32_t mask;
    };
    std::vector<Drawing> drawing_;
    std::vector<Drawing> front_;  // of them, the screen overlays (Instance::screen_front)
    std::vector<Timer> timers_;
    std::int64_t next_timer_ = 1;
    std::uint64_t next_serial_ = 1;
    std::size_t pending_destroyed_ = 0;
    std::uint64_t activations_ = 0;
    std::size_t live_ = 0;
    int busy_ = 0;
};

// In line: most events look instances up by handle, many a frame.
inline Instance* Scene::find_any(InstanceId id) const {
    if (id.index < 0 || id.index >= static_cast<std::int32_t>(slots_.size())) return nullptr;
    const Slot& slot = slots_[static_cast<std::size_t>(id.index)];
    if (slot.generation != id.generation || !slot.ptr) return nullptr;
    Instance* p = slot.ptr.get();
    return p->destroyed_ ? nullptr : p;
}

// In line: the battle looks at every cell's rest in each frame.
inline bool Scene::resting(const Instance& inst) const {
    return inst.scene_ == this && !inst.destroyed_ && resting_[inst.id_.index] != 0;
}

}  // namespace kv
