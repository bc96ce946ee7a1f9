/*
 * Carries out the font preparation on the platform's text drawing. A plain font is registered
 * directly with its outline, while a rich font takes two steps: its unstyled source is registered,
 * then baked with an effect under the new name. Both paths end in attach_fallback(), which gives
 * the dyslexic faces a second font for missing glyphs. Calls find each other's fonts by name
 * alone, so a font must be baked before its spaces or glyph widths are adjusted.
 */
#include "shell/text/fonts_video.h"

#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/video/fonts.h"
#include "platform/video/richtext.h"

namespace kv {

namespace {

bool is_thick(PlainFont f) {
    switch (f) {
        case PlainFont::thick:
        case PlainFont::thick_dys:
        case PlainFont::thick_cn:
        case PlainFont::thick_jp:
        case PlainFont::thick_ko:
            return true;
        default:
            return false;
    }
}

int face_px(PlainFont f, bool large) {
    // Large wins over weight: a thick and a thin face both get kLargePx, and weight decides the
    // size only otherwise.
    if (large) return VideoFontBackend::kLargePx;
    return is_thick(f) ? VideoFontBackend::kThickPx : VideoFontBackend::kThinPx;
}

bool is_dyslexic(PlainFont f) {
    return f == PlainFont::thick_dys || f == PlainFont::thin_dys;
}

// covers() rebuilds this name to find the fallback again, so both sides must go through this
// function.
std::string fallback_name(std::string_view font) {
    return std::string(font) + "_fallback";
}

// The dyslexia-friendly face has no Cyrillic: Russian would show empty boxes. Its missing
// glyphs come from the plain face of the same weight, size and effect.
void attach_fallback(FontId id, const std::string& name, PlainFont face, bool large,
                     FontStyle style) {
    if (id == kNoFont || !is_dyslexic(face)) return;
    const PlainFont plain = is_thick(face) ? PlainFont::thick : PlainFont::thin;
    const PlainFace pf = plain_font_face(plain);
    const FontId fb = font_add_family(fallback_name(name), std::string(pf.family), pf.bold,
                                      face_px(face, large), style);
    // If the plain family is missing too, the font simply stays without a fallback.
    if (fb != kNoFont) font_set_fallback(id, fb);
}

// Registers a face under a name; a missing family is logged and text drawn with it then
// falls back to the renderer's default font.
FontId add_face(const std::string& name, PlainFont face, bool large, FontStyle style) {
    const PlainFace pf = plain_font_face(face);
    const FontId id =
        font_add_family(name, std::string(pf.family), pf.bold, face_px(face, large), style);
    if (id == kNoFont) log_warn("fonts: no font family " + std::string(pf.family) + " for " + name);
    attach_fallback(id, name, face, large, style);
    return id;
}

}  // namespace

void VideoFontBackend::outline_plain(PlainFont font, double width) {
    FontStyle style;
    style.effect = FontEffect::Outline;
    // Rounds to the nearest whole pixel, so a width of 2.0 gives 2 and 1.6 also gives 2.
    style.outline_px = static_cast<int>(std::lround(width));
    add_face(std::string(plain_font_name(font)), font, false, style);
}

void VideoFontBackend::bake(const RichFontBake& b) {
    const std::string source(b.source);
    // Registers the source only when no earlier bake has done so, and with an empty style, so that
    // the effect comes from the bake alone. If the family is missing there is nothing to bake from
    // and the new name is never created.
    if (font_find(source) == kNoFont && add_face(source, b.face, b.large, {}) == kNoFont) return;
    FontStyle style;
    if (b.kind == BakeKind::outline) {
        style.effect = FontEffect::Outline;
        style.outline_px = 2;
    } else {
        style.effect = FontEffect::Shadow;
        style.shadow_dx = 3;
        style.shadow_dy = 3;
        style.shadow_alpha = 0.8;
        style.extra_separation = 1;
    }
    const std::string name(b.name);
    // A failed bake yields kNoFont, which attach_fallback() turns away. The fallback takes the
    // same style, so borrowed glyphs carry the same outline or shadow.
    attach_fallback(font_bake(source, name, style), name, b.face, b.large, style);
}

bool VideoFontBackend::covers(std::string_view font, char32_t code) {
    const FontId id = font_find(font);
    if (id == kNoFont) return false;
    // The font's own glyphs are tried first, then those of its fallback: a Cyrillic letter in
    // FontThin_dys counts as covered when the plain thin face has it.
    if (font_has_glyph(id, code)) return true;
    const FontId fb = font_find(fallback_name(font));
    return fb != kNoFont && font_has_glyph(fb, code);
}

void VideoFontBackend::set_space_glyph(std::string_view font, int line_height, int width) {
    font_set_space(font_find(font), line_height, width);
}

void VideoFontBackend::tighten_glyphs(std::string_view font, char32_t last, int by) {
    font_tighten(font_find(font), last, by);
}

void VideoFontBackend::set_default_font(std::string_view font) {
    const FontId id = font_find(font);
    // An unknown name leaves the current default as it is.
    if (id != kNoFont) rich_set_default_font(id);
}

void VideoFontBackend::make_sprite_font(std::string_view font, std::string_view sprite,
                                        char32_t first) {
    rich_add_sprite_font(std::string(font), sprite, first);
}

VideoFontBackend& video_font_backend() {
    // Created on first use and kept until exit, so a Fonts object can hold a pointer to it.
    static VideoFontBackend backend;
    return backend;
}

}  // namespace kv
