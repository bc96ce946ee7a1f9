#pragma once
#include "platform/video/colour.h"
// Internal to platform/video: the renderer the drawing calls use, null when headless.
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace kv::video {

SDL_Renderer* renderer();
// Uploads straight-alpha RGBA bytes as a blendable texture (null when headless or on failure).
SDL_Texture* upload_rgba(const unsigned char* rgba, int w, int h);
// Called by the drawing layer when the renderer goes away: every cached texture is freed.
void fonts_drop_textures();
void sprites_drop_textures();
// Called by the window at the start of each frame it draws: the clock of sprite_release_unseen.
void sprites_frame_begins();
// Draws part of a texture into a scene rectangle under the current view and blend mode.
void draw_texture_scene(SDL_Texture* t, int sx, int sy, int sw, int sh, double x, double y,
                        double w, double h, Colour c, double alpha);

}  // namespace kv::video
