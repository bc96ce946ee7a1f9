#pragma once
#include "platform/video/colour.h"
// Internal to platform/video: the renderer the drawing calls use, null when headless.
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace kv::video {

SDL_Renderer* renderer();
// Uploads straight-alpha RGBA bytes as a blendable texture (null when headless or on failure).
// Rows are `pitch` bytes apart (0: w * 4), so part of a larger picture goes up without a copy.
// Without bytes the texture's pixels are left unset, for parts uploaded later.
SDL_Texture* upload_rgba(const unsigned char* rgba, int w, int h, int pitch = 0);
// Called by the drawing layer when the renderer goes away: every cached texture is freed.
void fonts_drop_textures();
void sprites_drop_textures();
// Called by the window at the start of each frame it draws: the clock of sprite_release_unseen.
void sprites_frame_begins();
// Draws part of a texture into a scene rectangle under the current view and blend mode.
void draw_texture_scene(SDL_Texture* t, int sx, int sy, int sw, int sh, double x, double y,
                        double w, double h, Colour c, double alpha);

}  // namespace kv::video
