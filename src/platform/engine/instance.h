#pragma once
// Base class of every object type of the game. The scene owns instances; everything else keeps
// an InstanceId, which resolves to nothing once its instance is gone.
#include <array>
#include <cstdint>
#include <string>

namespace kv {

class DumpFields;
class Scene;
struct Layer;

// Index into the scene's slots plus the slot's generation when the handle was taken: a slot
// reused by a later instance never answers to an old handle.
struct InstanceId {
    std::int32_t index = -1;
    std::uint32_t generation = 0;

    static constexpr InstanceId none() { return {}; }
    constexpr bool is_none() const { return index < 0; }
    // Stored form: -4 for none, otherwise a non-negative number that from_number turns back.
    constexpr std::int64_t to_number() const {
        return is_none() ? -4
                         : (static_cast<std::int64_t>(generation) << 24) |
                               static_cast<std::int64_t>(index & 0xFFFFFF);
    }
    static constexpr InstanceId from_number(std::int64_t n) {
        if (n < 0 || n > 0xFFFFFFFFFFFFFFLL) return none();
        return {static_cast<std::int32_t>(n & 0xFFFFFF), static_cast<std::uint32_t>(n >> 24)};
    }
    friend constexpr bool operator==(InstanceId a, InstanceId b) {
        return a.is_none() ? b.is_none() : a.index == b.index && a.generation == b.generation;
    }
};

// Stored value for "no instance".
inline constexpr std::int64_t noone = -4;

// Size and origin of a sprite, in unscaled pixels. The video layer fills the lookup.
struct SpriteSize {
    double w = 0, h = 0;
    double xorigin = 0, yorigin = 0;
};
using SpriteFramesLookup = int (*)(const std::string& sprite);
using SpriteSizeLookup = SpriteSize (*)(const std::string& sprite);
void set_sprite_frames_lookup(SpriteFramesLookup fn);  // null: every sprite has 1 frame
void set_sprite_size_lookup(SpriteSizeLookup fn);      // null: every sprite is 0 x 0
int sprite_frames(const std::string& sprite);          // at least 1
SpriteSize sprite_size(const std::string& sprite);

// Axis-aligned box in scene units.
struct BBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

inline constexpr int alarm_count = 12;

class Instance {
  public:
    Instance() { alarm.fill(-1); }
    virtual ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Events. Overrides should be public: the scene skips a pass for types that do not
    // override its event (and conservatively runs it when it cannot tell).
    virtual void on_create() {}
    virtual void on_begin_step() {}
    virtual void on_step() {}
    virtual void on_end_step() {}
    virtual void on_draw_begin() {}
    virtual void on_draw() { draw_self(); }
    virtual void on_draw_end() {}
    virtual void on_draw_gui() {}
    virtual void on_draw_gui_end() {}
    virtual void on_destroy() {}
    virtual void on_alarm(int /*which*/) {}
    virtual void on_animation_end() {}
    // The state dump's own fields of this type (a card's class, the controller's phase...).
    virtual void dump_fields(DumpFields& /*out*/) const {}
    // The game object a type stands for when its class is named otherwise (a board cell's
    // subclass, the battle unit); "" for the class's own name.
    virtual const char* object_name() const { return ""; }

    // Draws the sprite with the standard fields through the video layer's hook; nothing when
    // headless or when sprite_index is "".
    void draw_self() const;

    // Marks the instance destroyed: on_destroy runs now (once), the instance leaves every
    // query and visit at once, and it is freed at the end of the current event dispatch.
    void destroy();
    bool destroyed() const { return destroyed_; }
    // Active and not destroyed: gets events and is found by queries.
    bool alive() const { return active && !destroyed_; }

    InstanceId id() const { return id_; }
    Scene* scene() const { return scene_; }
    const std::string& layer_name() const;
    int layer_id() const { return layer_; }
    std::uint64_t serial() const { return serial_; }  // creation order

    // Collision box in scene units: the explicit box when set (relative to x, y, scaled),
    // else the sprite's box from its size and origin, scaled by image_xscale/yscale.
    // Rotation is not applied.
    BBox bbox() const;
    void set_bbox(double left, double top, double right, double bottom);  // relative to x, y
    void clear_bbox() { has_bbox_ = false; }

    // Frames of the current sprite (cached per sprite name).
    int image_number() const;

  private:
    // Read with the fields below by whoever asks whether it rests.
    Scene* scene_ = nullptr;
    InstanceId id_;

  public:
    // Standard fields. Those every frame pass reads come first, to share cache lines.
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double image_index = 0;
    double image_speed = 1;              // frames advanced per step
    double image_xscale = 1, image_yscale = 1;
    std::array<int, alarm_count> alarm;  // frames left, -1 off
    // Whether any alarm is set: one branch-free test over the twelve (most instances have none).
    bool alarm_set() const {
        int armed = 0;
        for (int a : alarm) armed |= ~a;
        return armed != 0;
    }
    bool active = true;                  // set through Scene::activate / deactivate
    bool visible = true;
    // Its screen-space draws come after those of every layer (each pass in turn), as an
    // overlay over the whole screen does; the world draws keep their layer's place.
    bool screen_front = false;

  private:
    bool destroyed_ = false;

  public:
    std::string sprite_index;  // "" = no sprite

  private:
    // Beside the name, for the animation pass: the frames of the sprite last looked up.
    mutable std::string cached_sprite_;
    mutable int cached_frames_ = 1;
    mutable unsigned cached_epoch_ = 0;

  public:
    double xstart = 0, ystart = 0;
    double image_angle = 0;                // degrees, counter-clockwise
    std::uint32_t image_blend = 0xFFFFFF;  // 0xRRGGBB
    double image_alpha = 1;
    double depth = 0;  // within a layer: higher draws first (further back)

    // One step of the animation pass (image_index += image_speed, wrapped), for an instance
    // that rests while its look is kept up by its owner.
    void advance_animation();

  private:
    friend class Scene;
    friend const std::string& registered_type_name(const Instance& inst);

    int layer_ = -1;
    int type_ = -1;  // exact type record in the scene
    std::uint64_t serial_ = 0;
    bool created_ = false;
    bool has_bbox_ = false;
    BBox bbox_;
    mutable SpriteSize cached_size_;
};

}  // namespace kv
