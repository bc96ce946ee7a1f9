/*
 * Keeps a table of named fonts, opens their SDL_ttf faces on first use, and turns lines of text
 * into metrics, cached textures or canvas pixels. Measuring and drawing both go through lay_out,
 * which picks a font for each character along the fallback chain and cuts the line into pieces of
 * one font. The state sits in one FontState, where fonts borrow their faces from a shared table
 * and texture cache entries are keyed by font id and text. Because that key says nothing of style
 * or spacing, whatever changes a registered font has to drop the textures as well. The fontconfig
 * set is held apart and may still be loading on a worker, so it is reached through fc_config().
 */
#include "platform/video/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/utf8.h"
#include "platform/video/canvas.h"
#include "platform/video/video_context.h"

namespace kv {

namespace {

// What to open and how to space it. The face pointers are borrowed, so destroying a Font closes
// nothing.
struct Font {
    std::string name;
    FontFile file;
    int px = 16;
    FontStyle style;
    FontId fallback = kNoFont;
    // The line height is a floor under the face's own. A width of -1 means unset, so a space then
    // advances like other glyphs.
    int space_line_height = 0, space_width = -1;
    int advance_delta = 0;
    // Final advances: neither advance_delta nor the style's separation is added to them.
    std::unordered_map<char32_t, int> advance_override;
    // font_tighten: glyphs of the face itself up to tight_last, with the delta and separation
    // of that moment; each glyph's advance is worked out on first use and kept.
    bool tightened = false;
    char32_t tight_last = 0;
    int tight_by = 0, tight_extra = 0;
    std::unordered_map<char32_t, int> tight_cache;
    // Faces of the shared table (FontState::faces), not owned.
    TTF_Font* main = nullptr;
    TTF_Font* outline = nullptr;
    std::unordered_map<int, TTF_Font*> art_outlines;  // outline width -> face, for the art
    // Stays set for the life of this object; registering the name again builds a new Font and so
    // allows another try.
    bool failed = false;
};

// A texture and its place in the recency list. List iterators survive a splice, so moving an entry
// to the front needs no update here.
struct CacheEntry {
    TextTexture t;
    std::list<std::string>::iterator lru;
};

struct FontState {
    std::vector<std::unique_ptr<Font>> fonts;
    std::unordered_map<std::string, FontId> by_name;
    std::unordered_map<std::string, CacheEntry> cache;
    std::list<std::string> lru;  // front: most recent
    std::size_t limit = 4096;
    std::size_t renders = 0, hits = 0;
    bool ttf_started = false;
    std::map<std::pair<std::string, bool>, std::optional<FontFile>> located;  // font_locate
    // Every face opened, by file, face index, size and outline width: the plain fonts and the
    // rich-text bakes share their files and sizes, so each face is opened once for all of them.
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> faces;
    std::size_t opens = 0;
    void close_faces();
    ~FontState();
};

// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
FontState& st() {
    static FontState s;
    return s;
}

bool ttf_ready() {
    if (!st().ttf_started) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            log_error(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
            return false;
        }
        st().ttf_started = true;
    }
    return true;
}

// The face of a file at a size with an outline of outline_px (0: none); null when it cannot
// be opened, which is tried again the next time.
TTF_Font* face(const FontFile& file, int px, int outline_px) {
    auto& faces = st().faces;
    const auto key = std::make_tuple(file.path, file.face, px, outline_px);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), px, file.face);
    if (!f) return nullptr;
    ++st().opens;
    // The outline width is a setting of the face itself, which is why it is part of the key: set
    // on a shared plain face, it would outline every font using that face.
    if (outline_px > 0) TTF_SetFontOutline(f, outline_px);
    faces.emplace(key, f);
    return f;
}

// Font objects still hold these pointers, so callers clear the fonts first.
void FontState::close_faces() {
    for (auto& [key, f] : faces) TTF_CloseFont(f);
    faces.clear();
}

// Looks a font up without opening it; kNoFont and ids past the end give null.
Font* get(FontId f) {
    if (f < 0 || static_cast<std::size_t>(f) >= st().fonts.size()) return nullptr;
    return st().fonts[f].get();
}

// Opens the font's faces on first use; a font that cannot be opened is tried only once.
Font* opened(FontId id) {
    Font* f = get(id);
    if (!f || f->failed) return nullptr;
    if (f->main) return f;
    if (!ttf_ready()) {
        f->failed = true;
        return nullptr;
    }
    f->main = face(f->file, f->px, 0);
    if (!f->main) {
        log_error("fonts: cannot open " + f->file.path + ": " + TTF_GetError());
        f->failed = true;
        return nullptr;
    }
    // A missing outline face does not fail the font: its text can still be drawn, and
    // font_text_texture asks for the face again.
    if (f->style.effect == FontEffect::Outline && f->style.outline_px > 0)
        f->outline = face(f->file, f->px, f->style.outline_px);
    return f;
}

// The first call takes 16 bits, so a higher code point would be cut down to another character:
// U+1F600 would be looked up as U+F600.
bool provides(Font* f, char32_t cp) {
    return cp <= 0xFFFF ? TTF_GlyphIsProvided(f->main, static_cast<Uint16>(cp)) != 0
                        : TTF_GlyphIsProvided32(f->main, static_cast<Uint32>(cp)) != 0;
}

// The font of the chain that has the glyph; the first font when none has it.
FontId resolve(FontId id, char32_t cp) {
    FontId cur = id;
    // The depth limit ends a loop such as A to B to A. It also means that fonts beyond the eighth
    // in a chain are not consulted.
    for (int depth = 0; depth < 8 && cur != kNoFont; ++depth) {
        Font* f = opened(cur);
        if (f && provides(f, cp)) return cur;
        // Taken with get(), so a font that cannot be opened is passed over while its own fallback
        // is still followed.
        Font* raw = get(cur);
        cur = raw ? raw->fallback : kNoFont;
    }
    return id;
}

// A stretch of neighbouring characters drawn with the same font, positioned from the start of the
// line.
struct Piece {
    FontId font;
    std::u32string text;
    int x = 0;    // pen position
    int adv = 0;  // advance
    // Decided once in lay_out and followed by font_text_texture, so the drawn glyphs end where the
    // measured advance says.
    bool per_glyph = false;
};

// The face's own advance plus extra; 0 when the face cannot measure the glyph.
int face_advance(Font* f, char32_t cp, int extra) {
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(f->main, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
        return 0;
    return adv + extra;
}

// The first rule that applies wins: the set space width, an override, the tightening, then the
// face's advance plus delta and separation. With a face advance of 10, tight_extra 1 and tight_by
// 2, a tightened glyph gets 10 + 1 - 2 = 9.
int glyph_advance(Font* f, char32_t cp) {
    if (cp == U' ' && f->space_width >= 0) return f->space_width;
    if (!f->advance_override.empty()) {
        auto it = f->advance_override.find(cp);
        if (it != f->advance_override.end()) return it->second;
    }
    // Uses the extra stored by font_tighten rather than the present delta, so a later
    // font_adjust_advance leaves these glyphs alone. A glyph the face lacks falls through to the
    // plain rule.
    if (f->tightened && cp <= f->tight_last) {
        auto it = f->tight_cache.find(cp);
        if (it != f->tight_cache.end()) return it->second;
        if (provides(f, cp)) {
            const int adv = face_advance(f, cp, f->tight_extra) - f->tight_by;
            f->tight_cache.emplace(cp, adv);
            return adv;
        }
    }
    return face_advance(f, cp, f->advance_delta + f->style.extra_separation);
}

// Splits a line into runs of one font each and measures them.
std::vector<Piece> lay_out(FontId id, std::string_view utf8, int& width) {
    std::vector<Piece> pieces;
    width = 0;
    Font* base = opened(id);
    if (!base) return pieces;
    for (char32_t cp : utf8::decode(utf8)) {
        // Line breaks take no room and start no new line: "a\nb" is laid out as "ab".
        if (cp == U'\n' || cp == U'\r') continue;
        const FontId fid = resolve(id, cp);
        if (pieces.empty() || pieces.back().font != fid) pieces.push_back({fid, {}, 0, 0, false});
        pieces.back().text.push_back(cp);
    }
    for (auto& p : pieces) {
        // Not null here: resolve returns either a font it has just opened or the base font, which
        // was opened above.
        Font* f = opened(p.font);
        p.x = width;
        // Without spacing changes the run is measured whole, which keeps the kerning SDL_ttf
        // applies between glyphs. Any adjustment switches to summing single advances.
        p.per_glyph = f->advance_delta != 0 || !f->advance_override.empty() || f->tightened ||
                      f->style.extra_separation != 0 ||
                      (f->space_width >= 0 && p.text.find(U' ') != std::u32string::npos);
        if (p.per_glyph) {
            for (char32_t cp : p.text) p.adv += glyph_advance(f, cp);
        } else {
            int w = 0, h = 0;
            TTF_SizeUTF8(f->main, utf8::encode(p.text).c_str(), &w, &h);
            p.adv = w;
        }
        width += p.adv;
    }
    return pieces;
}

// The caller frees the surface; null when SDL_ttf cannot render the text.
SDL_Surface* render_run(TTF_Font* font, const std::u32string& text, SDL_Color c) {
    return TTF_RenderUTF8_Blended(font, utf8::encode(text).c_str(), c);
}

}  // namespace

namespace {
// The program's fontconfig set, and its load when fonts_load_config_ahead started one. Never
// freed itself, so it outlives every other static that may still reach for the set at exit.
struct FcHolder {
    FcConfig* cfg = nullptr;
    std::future<FcConfig*> loading;
};

FcHolder& fc_holder() {
    static FcHolder* h = new FcHolder;
    return *h;
}

// Waits for a load still running. Taking the result leaves the future invalid, so this happens
// once per load. The reference lets callers store a new set or null after destroying it.
FcConfig*& fc_config() {
    FcHolder& h = fc_holder();
    if (h.loading.valid()) h.cfg = h.loading.get();
    return h.cfg;
}

std::optional<FontFile> locate_uncached(const std::string& family, bool bold);
}  // namespace

void fonts_load_config_ahead() {
    FcHolder& h = fc_holder();
    // Does nothing when a set is held or a load is already under way.
    if (h.cfg || h.loading.valid()) return;
    h.loading = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
    // A program that ends before its first font (a window that cannot open) waits for the
    // load instead of ending under it.
    static const bool waits_at_exit = std::atexit([] { fc_config(); }) == 0;
    (void)waits_at_exit;
}

std::optional<FontFile> font_locate(const std::string& family, bool bold) {
    // Start-up asks for the same few families again and again, and each answer opens the file.
    auto& known = st().located;
    auto key = std::make_pair(family, bold);
    auto it = known.find(key);
    // A failed search is remembered too, so a missing family is searched for once but logged at
    // each request. A family installed later is not noticed until fonts_shutdown clears the table.
    if (it == known.end()) it = known.emplace(std::move(key), locate_uncached(family, bold)).first;
    if (!it->second) log_warn("fonts: family not installed: " + family);
    return it->second;
}

namespace {
// Gives nothing when fontconfig cannot load, finds no match, or answers with a different family.
std::optional<FontFile> locate_uncached(const std::string& family, bool bold) {
    // One fontconfig configuration for the program: loading it scans the font folders.
    FcConfig*& cfg = fc_config();
    if (!cfg) cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return std::nullopt;
    std::optional<FontFile> out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Both substitutions fill in the pattern from the configuration and the defaults; FcFontMatch
    // expects them to have been done.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // fontconfig substitutes another family when the one asked for is missing: refuse it.
        bool same_family = false;
        // A font can carry several family names, for instance one per language, so each is
        // compared. The comparison is exact, including case.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            if (family == reinterpret_cast<const char*>(fam)) same_family = true;
        }
        if (same_family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The file string belongs to match, so it is copied into the path before match is
            // destroyed.
            FontFile ff{reinterpret_cast<const char*>(file), index};
            const int by_name = font_face_index_for_family(ff.path, family);
            // When no face carries the name, fontconfig's own index is kept.
            if (by_name >= 0) ff.face = by_name;
            out = ff;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}
}  // namespace

int font_face_index_for_family(const std::string& path, const std::string& family) {
    if (!ttf_ready()) return -1;
    // A collection holds a handful of faces; opening past the last one fails.
    for (int i = 0; i < 32; ++i) {
        // Only the family name is read, so the size does not matter. The face is opened outside
        // the shared table and closed again at once.
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 12, i);
        if (!f) break;
        const char* name = TTF_FontFaceFamilyName(f);
        const bool hit = name && family == name;
        TTF_CloseFont(f);
        if (hit) return i;
    }
    return -1;
}

FontId font_add(const std::string& name, const FontFile& file, int px_size, FontStyle style) {
    auto f = std::make_unique<Font>();
    f->name = name;
    f->file = file;
    f->px = std::clamp(px_size, 1, 512);
    f->style = style;
    auto& s = st();
    auto it = s.by_name.find(name);
    if (it != s.by_name.end()) {
        // Replace in place: ids held elsewhere stay valid, cached strings are dropped.
        s.fonts[it->second] = std::move(f);
        video::fonts_drop_textures();
        return it->second;
    }
    // An id is an index into fonts. Entries are replaced but not removed one by one, so ids hold
    // until fonts_shutdown.
    const FontId id = static_cast<FontId>(s.fonts.size());
    s.fonts.push_back(std::move(f));
    s.by_name[name] = id;
    return id;
}

FontId font_add_family(const std::string& name, const std::string& family, bool bold, int px_size,
                       FontStyle style) {
    auto file = font_locate(family, bold);
    if (!file) return kNoFont;
    return font_add(name, *file, px_size, style);
}

FontId font_bake(const std::string& source, const std::string& new_name, FontStyle style) {
    Font* src = get(font_find(source));
    if (!src) {
        log_warn("fonts: cannot bake from unknown font " + source);
        return kNoFont;
    }
    // Copied out before font_add, which destroys src when new_name equals source. Only file, size
    // and fallback carry over; advances, space settings and tightening do not.
    const FontFile file = src->file;
    const int px = src->px;
    const FontId fb = src->fallback;
    const FontId id = font_add(new_name, file, px, style);
    if (Font* f = get(id)) f->fallback = fb;
    return id;
}

FontId font_find(std::string_view name) {
    auto it = st().by_name.find(std::string(name));
    return it == st().by_name.end() ? kNoFont : it->second;
}

const std::string& font_name(FontId id) {
    // Gives unknown ids an empty name whose reference stays valid after the return.
    static const std::string none;
    Font* f = get(id);
    return f ? f->name : none;
}

void font_set_fallback(FontId id, FontId fallback) {
    // A font set as its own fallback gets none; longer loops are stopped in resolve.
    if (Font* f = get(id)) f->fallback = fallback == id ? kNoFont : fallback;
    video::fonts_drop_textures();
}

void font_set_space(FontId id, int line_height, int width) {
    if (Font* f = get(id)) {
        f->space_line_height = std::max(0, line_height);
        // Negative widths become 0, so after this call the space has a fixed width, and 0 means it
        // takes no room.
        f->space_width = std::max(0, width);
    }
    video::fonts_drop_textures();
}

void font_adjust_advance(FontId id, int delta) {
    // Deltas add up: two calls with -1 give -2.
    if (Font* f = get(id)) f->advance_delta += delta;
    video::fonts_drop_textures();
}

bool font_has_glyph(FontId id, char32_t cp) {
    Font* f = opened(id);
    return f && provides(f, cp);
}

int font_line_height(FontId id) {
    Font* f = opened(id);
    if (!f) return 0;
    // Only this font counts; a taller fallback does not raise the line.
    return std::max(TTF_FontLineSkip(f->main), f->space_line_height);
}

TextMetrics font_measure(FontId id, std::string_view text) {
    TextMetrics m;
    lay_out(id, text, m.w);
    m.h = font_line_height(id);
    return m;
}

// The pointer belongs to the cache: it lasts until the entry is evicted or the textures are
// dropped, so it should not be kept across later calls. Null also when the font cannot be opened
// or the upload fails.
const TextTexture* font_text_texture(FontId id, std::string_view text) {
    SDL_Renderer* r = video::renderer();
    if (!r || text.empty()) return nullptr;
    auto& s = st();
    std::string key = std::to_string(id);
    // The separator ends the digits of the id. Without it, font 1 with the text "2a" and font 12
    // with "a" would share the key "12a".
    key.push_back('\x1f');
    key.append(text);
    auto it = s.cache.find(key);
    if (it != s.cache.end()) {
        ++s.hits;
        // Moves the existing node to the front; the iterator held by the entry stays good.
        s.lru.splice(s.lru.begin(), s.lru, it->second.lru);
        return &it->second.t;
    }
    Font* base = opened(id);
    if (!base) return nullptr;
    int width = 0;
    auto pieces = lay_out(id, text, width);
    const int lh = font_line_height(id);
    const int asc = TTF_FontAscent(base->main);
    int pad_l = 0, pad_t = 0, pad_r = 0, pad_b = 0;
    if (base->style.effect == FontEffect::Outline) {
        pad_l = pad_t = pad_r = pad_b = base->style.outline_px;
    } else if (base->style.effect == FontEffect::Shadow) {
        // Room is made on the side the shadow falls. A shadow_dx of 3 gives 5 pixels on the right
        // and 0 on the left; -3 gives 2 on the right and 3 on the left.
        pad_r = std::max(0, base->style.shadow_dx) + 2;
        pad_b = std::max(0, base->style.shadow_dy) + 2;
        pad_l = std::max(0, -base->style.shadow_dx);
        pad_t = std::max(0, -base->style.shadow_dy);
    }
    // Glyphs may overhang their advance (italics, wide CJK punctuation): leave a margin.
    const int margin = base->px / 4 + 1;
    // For a width of 100 at size 16 with a 2 pixel outline, the margin is 5 and the canvas is 100
    // + 2 + 2 + 10 = 114 wide.
    Canvas cv(width + pad_l + pad_r + 2 * margin, lh + pad_t + pad_b);
    const SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // Renders the pieces in order and hands each surface to put with its position relative to the
    // pen origin. In an outline's effect pass the wider outline faces are used.
    auto each_surface = [&](bool effect_pass, auto&& put) {
        for (const auto& p : pieces) {
            Font* f = opened(p.font);
            if (!f) continue;
            TTF_Font* tf = f->main;
            int dx = 0;
            if (effect_pass && base->style.effect == FontEffect::Outline) {
                // The outline comes from the base font's style, so a fallback glyph is outlined as
                // well even if its own style has none.
                if (!f->outline) f->outline = face(f->file, f->px, base->style.outline_px);
                if (!f->outline) continue;
                tf = f->outline;
                // An outlined glyph grows by outline_px on each side, so it is moved left and,
                // through dy, up by that much to stay centred behind the fill.
                dx = -base->style.outline_px;
            }
            // Puts every piece on the base font's baseline: with ascents of 20 for the base and 17
            // for a fallback, the fallback is drawn 3 pixels lower.
            const int dy = asc - TTF_FontAscent(f->main) + dx;
            if (p.per_glyph) {
                int x = p.x;
                for (char32_t cp : p.text) {
                    // A space only moves the pen.
                    if (cp != U' ') {
                        SDL_Surface* g = TTF_RenderGlyph32_Blended(tf, static_cast<Uint32>(cp),
                                                                   effect_pass ? black : white);
                        if (g) {
                            put(g, x + dx, dy);
                            SDL_FreeSurface(g);
                        }
                    }
                    x += glyph_advance(f, cp);
                }
            } else {
                SDL_Surface* g = render_run(tf, p.text, effect_pass ? black : white);
                if (g) {
                    put(g, p.x + dx, dy);
                    SDL_FreeSurface(g);
                }
            }
        }
    };
    const int bx = pad_l + margin, by = pad_t;
    // The whole effect is painted before any fill; done glyph by glyph, one glyph's outline could
    // cover its neighbour's fill.
    if (base->style.effect == FontEffect::Outline) {
        each_surface(
            true, [&](SDL_Surface* g, int x, int y) { cv.blit_alpha(g, bx + x, by + y, c_black); });
    } else if (base->style.effect == FontEffect::Shadow) {
        each_surface(false, [&](SDL_Surface* g, int x, int y) {
            cv.blit_alpha(g, bx + x + base->style.shadow_dx, by + y + base->style.shadow_dy,
                          c_black, base->style.shadow_alpha);
        });
    }
    each_surface(false,
                 [&](SDL_Surface* g, int x, int y) { cv.blit_alpha(g, bx + x, by + y, c_white); });
    SDL_Texture* tex = video::upload_rgba(cv.pixels().data(), cv.width(), cv.height());
    if (!tex) return nullptr;
    ++s.renders;
    // Evicts from the least recently used end until the new entry fits, which also trims the cache
    // after the limit was lowered. The key is popped even if no entry matches, so the loop ends.
    while (s.cache.size() >= s.limit && !s.lru.empty()) {
        auto old = s.cache.find(s.lru.back());
        if (old != s.cache.end()) {
            SDL_DestroyTexture(old->second.t.tex);
            s.cache.erase(old);
        }
        s.lru.pop_back();
    }
    // The list takes a copy of the key, so this comes before the key is moved into the map.
    s.lru.push_front(key);
    CacheEntry e;
    // The offsets undo the padding: drawn at the pen plus (-bx, -by), the text itself starts at
    // the pen.
    e.t = TextTexture{tex, cv.width(), cv.height(), -bx, -by, TextMetrics{width, lh}};
    e.lru = s.lru.begin();
    auto [pos, ok] = s.cache.emplace(std::move(key), e);
    // Elements of an unordered_map keep their address when it grows, so adding other strings does
    // not move this one.
    return &pos->second.t;
}

bool font_paint_centred(Canvas& cv, FontId id, std::string_view text, double cx, double cy,
                        Colour fill, int outline_px, double alpha) {
    Font* f = opened(id);
    if (!f) return false;
    int width = 0;
    auto pieces = lay_out(id, text, width);
    const int lh = TTF_FontHeight(f->main);
    const int asc = TTF_FontAscent(f->main);
    // With cx = 50 and a width of 21 the left edge is 39.5, which lround takes to 40.
    const int x0 = static_cast<int>(std::lround(cx - width / 2.0));
    const int y0 = static_cast<int>(std::lround(cy - lh / 2.0));
    const SDL_Color white{255, 255, 255, 255};
    // Pass 0 paints the black outline of all pieces and pass 1 the fill over it; without an
    // outline only pass 1 runs.
    for (int pass = outline_px > 0 ? 0 : 1; pass < 2; ++pass) {
        for (const auto& p : pieces) {
            Font* pf = opened(p.font);
            if (!pf) continue;
            TTF_Font* tf = pf->main;
            if (pass == 0) {
                // A reference into the map, so a face opened below is kept for the next call with
                // this width.
                TTF_Font*& o = pf->art_outlines[outline_px];
                if (!o) o = face(pf->file, pf->px, outline_px);
                if (!o) continue;
                tf = o;
            }
            SDL_Surface* g = render_run(tf, p.text, white);
            if (g) {
                const int o = pass == 0 ? outline_px : 0;
                cv.blit_alpha(g, x0 + p.x - o, y0 + asc - TTF_FontAscent(pf->main) - o,
                              pass == 0 ? c_black : fill, alpha);
                SDL_FreeSurface(g);
            }
        }
    }
    return true;
}

int font_glyph_advance(FontId id, char32_t cp) {
    Font* f = opened(id);
    if (!f || !provides(f, cp)) return 0;
    return glyph_advance(f, cp);
}

// The value replaces the measured advance as it is. The font need not be open for this.
void font_set_glyph_advance(FontId id, char32_t cp, int advance) {
    Font* f = get(id);
    if (!f) return;
    f->advance_override[cp] = advance;
    video::fonts_drop_textures();
}

void font_tighten(FontId id, char32_t last, int by) {
    Font* f = get(id);
    if (!f) return;
    // Glyphs already given an advance are tightened from it. Otherwise the face stays closed
    // until it is first used: opening it here would slow the start.
    if (!f->advance_override.empty() && opened(id)) {
        for (auto& [cp, adv] : f->advance_override) {
            // Overrides win in glyph_advance, so they are lowered directly: an override of 12
            // tightened by 2 becomes 10. Glyphs that would come from a fallback are left alone.
            if (cp <= last && provides(f, cp)) adv -= by;
        }
    }
    f->tightened = true;
    f->tight_last = last;
    f->tight_by = by;
    // Fixes the spacing as it stands at this moment, since the glyphs themselves are measured only
    // later.
    f->tight_extra = f->advance_delta + f->style.extra_separation;
    // These advances were worked out with the previous delta and separation.
    f->tight_cache.clear();
    video::fonts_drop_textures();
}

FontCacheStats font_cache_stats() {
    std::size_t bytes = 0;
    // Four bytes for each RGBA pixel.
    for (const auto& [key, e] : st().cache) bytes += static_cast<std::size_t>(e.t.w) * e.t.h * 4;
    return {st().cache.size(), st().renders, st().hits, bytes, st().opens};
}

void font_cache_set_limit(std::size_t entries) {
    // At least 1, so the newest string can be held. Nothing is evicted here; the next string
    // rendered trims the cache.
    st().limit = std::max<std::size_t>(1, entries);
}

// Goes from users to owners: textures, then the fonts that borrow faces, then the faces, and
// SDL_ttf last because closing a face needs it running. Ids start again from 0 afterwards, so old
// ones must not be reused.
void fonts_shutdown() {
    video::fonts_drop_textures();
    auto& s = st();
    s.fonts.clear();
    s.close_faces();
    s.opens = 0;
    s.by_name.clear();
    s.renders = s.hits = 0;
    s.located.clear();
    // Also waits for a load still running on the worker, so its set is destroyed rather than left
    // behind.
    if (fc_config()) {
        FcConfigDestroy(fc_config());
        fc_config() = nullptr;
    }
    if (s.ttf_started) {
        TTF_Quit();
        s.ttf_started = false;
    }
}

namespace {
// At exit: the faces and the fontconfig set are freed (textures went with their renderer).
FontState::~FontState() {
    cache.clear();
    fonts.clear();
    close_faces();
    if (fc_config()) {
        FcConfigDestroy(fc_config());
        fc_config() = nullptr;
    }
    // Comes after close_faces, since faces have to be closed while SDL_ttf is still up.
    if (ttf_started) TTF_Quit();
}
}  // namespace

namespace video {
// Has to run while the renderer is alive, because SDL frees a renderer's textures along with it.
// Pointers handed out by font_text_texture are dead after this.
void fonts_drop_textures() {
    auto& s = st();
    for (auto& [k, e] : s.cache) SDL_DestroyTexture(e.t.tex);
    // Cleared together with the list, as each entry holds an iterator into it.
    s.cache.clear();
    s.lru.clear();
}
}  // namespace video

}  // namespace kv
