#pragma once
// The sprite registry. Every sprite is drawn by code (no picture files ship with the game): a
// definition gives its size, frame count and origin at once, so the rules can read sizes
// headless, and a painter that is run the first time the sprite is drawn with a renderer.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/video/canvas.h"

struct SDL_Texture;

namespace kv {

using SpriteId = int;
constexpr SpriteId kNoSpriteId = -1;

struct SpriteInfo {
    int w = 1, h = 1;
    int frames = 1;
    double xorigin = 0, yorigin = 0;
};
using SpritePainter = std::function<void(Canvas& canvas, int frame)>;

// Defines a sprite. A name means one picture: defining a name again is a clash, logged as an
// error, and the first definition stays (its id is returned).
SpriteId sprite_define(const std::string& name, SpriteInfo info, SpritePainter painter);

// The install of one art module. The first since the registry was cleared defines the
// module's sprites; a later one (the battle installs its art again for every battle) finds it
// done and defines nothing. The sprites defined inside the scope are the module's, so a clash
// names both modules. Scopes nest (a module may install the shared art it builds on).
//     const SpriteModule module("plan_art");
//     if (module.installed_before()) return;
class SpriteModule {
  public:
    explicit SpriteModule(std::string_view name);
    ~SpriteModule();
    SpriteModule(const SpriteModule&) = delete;
    SpriteModule& operator=(const SpriteModule&) = delete;
    bool installed_before() const { return before_; }

  private:
    std::string previous_;
    bool before_ = false;
};
// The module that defined a sprite ("" when defined outside any module, or unknown).
const std::string& sprite_owner(std::string_view name);
// Whether a module was installed since the registry was cleared.
bool sprite_module_installed(std::string_view module);
// How many clashes were refused since the registry was cleared.
std::size_t sprite_clashes();
// Consulted for names not yet defined (families made on demand, such as unit figures); it may
// call sprite_define and returns whether it did. Several resolvers may be added.
using SpriteResolver = std::function<bool(std::string_view name)>;
void sprite_add_resolver(SpriteResolver r);

SpriteId sprite_find(std::string_view name);  // kNoSpriteId when unknown
bool sprite_exists(std::string_view name);
const std::string& sprite_get_name(SpriteId id);
SpriteInfo sprite_get_info(SpriteId id);      // a 1 x 1 sprite of one frame when unknown
int sprite_get_width(std::string_view name);  // 0 when unknown
int sprite_get_height(std::string_view name);
int sprite_get_number(std::string_view name);  // frames; 0 when unknown
double sprite_get_xoffset(std::string_view name);
double sprite_get_yoffset(std::string_view name);

// Texture of a sprite and the source rectangle of a frame (painted on first use; frames wrap
// around, negative ones included). Null when headless. The variants are made the first time
// they are asked for: flat_white, the same shapes in white for colour flashes; grey, the
// picture desaturated, for greyed board layers. A sprite of one frame keeps only the part of
// its picture inside its clear edges: the rectangle is that part, which lies at (ox, oy) in
// the frame (draw it there; the rest of the frame is clear).
enum class SpriteVariant { normal, flat_white, grey };
struct SpriteFrame {
    SDL_Texture* tex = nullptr;
    int sx = 0, sy = 0, w = 0, h = 0;
    int ox = 0, oy = 0;
};
SpriteFrame sprite_frame(SpriteId id, int frame, SpriteVariant variant = SpriteVariant::normal);
// Starts painting every frame of a sprite on worker threads, for a sprite sure to be drawn
// soon (a screen's large layers, its buttons); a frame's first draw waits for its picture
// instead of painting it. The frames not drawn yet go up to the texture a few each frame from
// the second frame the window draws, so the first one uploads only what it shows. Only for
// painters that draw into their canvas alone: no fonts, no shared state. Does nothing
// headless, for an unknown sprite, or once the sprite has its texture.
void sprite_paint_ahead(std::string_view name);
// Sends these frames of a sprite to its texture now (making it), for a screen that is about to
// show them: a frame sent in the middle of a frame that already drew the sprite makes the
// renderer finish everything drawn so far first. Does nothing headless or for an unknown
// sprite; frames wrap around as when drawn.
void sprite_upload_frames(std::string_view name, const std::vector<int>& frames);
// Told before the window opens that one will: the painting ahead can start while it opens.
void sprites_expect_window(bool expected = true);
// Drops a sprite's textures (every variant) while keeping its definition: the next draw paints
// it again. For large pictures of a screen that is not shown for a while.
void sprite_release(std::string_view name);
// Drops the textures of the sprites of several frames (figures' poses, effects: the large ones)
// that were not drawn in the last `frames` frames the window drew. Their definitions stay and
// the next draw paints them again. Between battles, so that the kinds and effects of one do
// not stay painted through every later one. Returns how many sprites let theirs go.
std::size_t sprite_release_unseen(int frames);
// Paints a frame into a canvas without any renderer (tests, and reading the art's pixels).
Canvas sprite_paint(SpriteId id, int frame);

std::size_t sprite_count();
std::size_t sprite_textures_made();
// Pixels sent to textures since the start (frames and parts as uploaded, margins included).
std::size_t sprite_pixels_uploaded();
// Frames painted ahead that wait to be sent to their texture.
std::size_t sprite_frames_waiting();
// Every texture alive and its size in bytes (the memory benchmark's breakdown).
std::vector<std::pair<std::string, std::size_t>> sprite_texture_sizes();  // how many textures were ever created (no per-frame ones)
void sprites_clear();                // drops every definition and texture

}  // namespace kv
