/*
 * Turns marked-up text into positioned pieces and draws them. rich_parse yields styled items,
 * rich_layout cuts these into atoms, wraps them into lines and joins plain runs into pieces, and
 * rich_draw places the pieces and adds the effects. Measuring and drawing share layouts through a
 * least-recently-used cache keyed by markup, font and wrap width. The clock, scale, colour and
 * alpha options stay out of that key because they are applied after layout. The default font,
 * sprite fonts, clock and cache live in one shared state, and changing either kind of font setting
 * empties the cache.
 */
#include "platform/video/richtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <list>
#include <unordered_map>

#include "platform/utf8.h"
#include "platform/video/video_context.h"

namespace kv {

namespace {

struct SpriteFontDef {
    std::string name;
    std::string sprite;
    char32_t first;
    int separation;
};

// Each cache entry holds an iterator to its own key in lru, whose front is the most recently used.
// The two containers must therefore change together.
struct RichState {
    FontId default_font = kNoFont;
    std::vector<SpriteFontDef> sprite_fonts;
    double time = 0;
    std::unordered_map<std::string, std::pair<RichLayout, std::list<std::string>::iterator>> cache;
    std::list<std::string> lru;
    std::size_t limit = 1024;
};

RichState& rs() {
    static RichState s;
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits "name,a,b" into trimmed parts.
std::vector<std::string_view> split_args(std::string_view tag) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= tag.size(); ++i) {
        // Running one step past the end pushes the last part too, so the result holds at least one
        // element, even for an empty tag, and args[0] exists. "a,,b" gives three parts, the middle
        // one empty.
        if (i == tag.size() || tag[i] == ',') {
            out.push_back(trim(tag.substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

bool parse_number(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    // from_chars does not accept a leading plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be a finite number: "1.5x" fails, and out then keeps its old value.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

int sprite_font_index(std::string_view name) {
    const auto& v = rs().sprite_fonts;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) return static_cast<int>(i);
    return -1;
}

unsigned effect_bit(std::string_view name) {
    if (name == "shake" || name == "jitter") return fx_shake;
    if (name == "wave" || name == "wobble") return fx_wave;
    if (name == "wheel") return fx_wheel;
    if (name == "pulse") return fx_pulse;
    if (name == "blink") return fx_blink;
    if (name == "rainbow") return fx_rainbow;
    if (name == "cycle") return fx_cycle;
    return 0;
}

// Applies one tag to the style; false when the tag means nothing here.
bool apply_tag(std::string_view tag, RichStyle& st, const RichStyle& base, RichParsed& out,
               std::vector<RichItem>& items) {
    const auto args = split_args(tag);
    const std::string_view name = args[0];
    if (name.empty()) return false;
    if (name == "/") {
        st = base;
        return true;
    }
    if (name == "/c" || name == "/colour" || name == "/color") {
        // There is no stack of styles: a closing tag returns to the base style, not to the
        // enclosing tag's. In "[c_red]a[c_blue]b[/c]c" the last letter has no colour tag in force.
        st.has_colour = base.has_colour;
        st.colour = base.colour;
        return true;
    }
    if (name == "/scale" || name == "/s") {
        st.scale = base.scale;
        return true;
    }
    if (name == "/alpha" || name == "/a") {
        st.alpha = base.alpha;
        return true;
    }
    if (name == "/font" || name == "/f") {
        st.font = base.font;
        st.sprite_font = base.sprite_font;
        return true;
    }
    if (name.size() > 1 && name[0] == '/') {
        const unsigned bit = effect_bit(name.substr(1));
        if (!bit) return false;
        // Clears just this effect, so others that were opened before or after it stay on.
        st.effects &= ~bit;
        return true;
    }
    if (args.size() == 1) {
        // The first match wins, in this order: colour, alignment, effect, sprite font, normal
        // font. A sprite font therefore hides a normal font of the same name.
        if (auto c = colour_by_name(name)) {
            st.has_colour = true;
            st.colour = *c;
            return true;
        }
        if (name == "fa_left" || name == "fa_center" || name == "fa_right") {
            // Alignment belongs to the whole text, not to a style, so the last such tag decides
            // for all lines.
            out.has_halign = true;
            out.halign = name == "fa_left" ? fa_left : (name == "fa_center" ? fa_center : fa_right);
            return true;
        }
        if (name == "fa_top" || name == "fa_middle" || name == "fa_bottom") {
            out.has_valign = true;
            out.valign = name == "fa_top" ? fa_top : (name == "fa_middle" ? fa_middle : fa_bottom);
            return true;
        }
        // A bare "cycle" is not taken as an effect here, since it needs its two hues; the form
        // with arguments is handled further down.
        if (const unsigned bit = effect_bit(name); bit && bit != fx_cycle) {
            st.effects |= bit;
            return true;
        }
        const int sf = sprite_font_index(name);
        if (sf >= 0) {
            st.sprite_font = sf;
            return true;
        }
        const FontId f = font_find(name);
        if (f != kNoFont) {
            st.font = f;
            // Atoms look at sprite_font before font, so it must be reset for the normal font to
            // take effect.
            st.sprite_font = -1;
            return true;
        }
    }
    if (name == "scale" && args.size() == 2) {
        double v;
        if (!parse_number(args[1], v)) return false;
        st.scale = std::clamp(v, 0.01, 50.0);
        return true;
    }
    if (name == "alpha" && args.size() == 2) {
        double v;
        if (!parse_number(args[1], v)) return false;
        st.alpha = std::clamp(v, 0.0, 1.0);
        return true;
    }
    if (name == "cycle" && args.size() >= 3) {
        double a, b;
        if (!parse_number(args[1], a) || !parse_number(args[2], b)) return false;
        st.effects |= fx_cycle;
        st.cycle_a = std::clamp(a, 0.0, 255.0);
        st.cycle_b = std::clamp(b, 0.0, 255.0);
        return true;
    }
    if (name.substr(0, 2) == "s_" && args.size() <= 3) {
        const SpriteId id = sprite_find(name);
        if (id == kNoSpriteId) return false;
        double frame = 0;
        if (args.size() >= 2 && !parse_number(args[1], frame)) return false;
        RichItem it;
        it.kind = RichItem::Kind::sprite;
        it.sprite = id;
        // Clamped before the cast because converting an out-of-range double to int is undefined. A
        // fraction is cut off: 2.9 gives frame 2.
        it.frame = static_cast<int>(std::clamp(frame, -1e6, 1e6));
        it.style = st;
        items.push_back(std::move(it));
        return true;
    }
    return false;
}

void push_text(std::vector<RichItem>& items, std::string_view text, const RichStyle& st) {
    if (text.empty()) return;
    // Joining equal neighbours keeps a word whole across tags that cancel out: "ab[c_red][/c]cd"
    // becomes one item "abcd" and cannot wrap in the middle.
    if (!items.empty() && items.back().kind == RichItem::Kind::text && items.back().style == st) {
        items.back().str.append(text);
        return;
    }
    RichItem it;
    it.kind = RichItem::Kind::text;
    it.str = std::string(text);
    it.style = st;
    items.push_back(std::move(it));
}

bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// The smallest unit that wrapping moves as a whole. The flag space marks atoms that may be dropped
// at line edges, and index is the first character's position in the text.
struct Atom {
    RichItem::Kind kind = RichItem::Kind::text;
    std::string str;
    SpriteId sprite = kNoSpriteId;
    int frame = 0;
    RichStyle style;
    bool space = false;
    double w = 0, h = 0;
    int index = 0;
};

double text_height(const RichStyle& st) {
    if (st.sprite_font >= 0) {
        const auto& sf = rs().sprite_fonts[static_cast<std::size_t>(st.sprite_font)];
        return sprite_get_height(sf.sprite) * st.scale;
    }
    return font_line_height(st.font) * st.scale;
}

// Kind, style and the string or sprite must be set before this call. Sizes are taken unscaled and
// then multiplied by the style's scale.
void measure(Atom& a) {
    if (a.kind == RichItem::Kind::sprite) {
        const SpriteInfo i = sprite_get_info(a.sprite);
        a.w = i.w * a.style.scale;
        a.h = i.h * a.style.scale;
        return;
    }
    a.w = font_measure(a.style.font, a.str).w * a.style.scale;
    a.h = text_height(a.style);
}

// Text to atoms: words, single spaces, CJK characters one by one, effect text per character,
// sprite-font text as sprite frames.
void atomise(const RichItem& it, std::vector<Atom>& out, int& index) {
    if (it.kind == RichItem::Kind::sprite || it.kind == RichItem::Kind::line_break) {
        Atom a;
        a.kind = it.kind;
        a.sprite = it.sprite;
        a.frame = it.frame;
        a.style = it.style;
        a.index = index++;
        if (a.kind == RichItem::Kind::sprite) measure(a);
        out.push_back(std::move(a));
        return;
    }
    const std::u32string cps = utf8::decode(it.str);
    // Effects vary with the character index, so each character needs an atom of its own; sprite
    // fonts draw each character as a frame.
    const bool per_char = it.style.effects != fx_none || it.style.sprite_font >= 0;
    std::u32string word;
    auto flush_word = [&]() {
        if (word.empty()) return;
        Atom a;
        a.str = utf8::encode(word);
        a.style = it.style;
        a.index = index;
        // Advances by code points, not bytes, so later characters keep the same index whether or
        // not this word is cut up.
        index += static_cast<int>(word.size());
        measure(a);
        out.push_back(std::move(a));
        word.clear();
    };
    for (char32_t c : cps) {
        if (c == U'\n') {
            flush_word();
            Atom a;
            a.kind = RichItem::Kind::line_break;
            a.style = it.style;
            a.index = index++;
            out.push_back(std::move(a));
            continue;
        }
        // Carriage returns vanish without using up an index, so "\r\n" acts as a single break.
        if (c == U'\r') continue;
        if (it.style.sprite_font >= 0) {
            flush_word();
            const auto& sf = rs().sprite_fonts[static_cast<std::size_t>(it.style.sprite_font)];
            const SpriteId sid = sprite_find(sf.sprite);
            const int frames = sprite_get_number(sf.sprite);
            // With first = 32, the letter A (65) maps to frame 33. Codes before first come out
            // negative and are caught by the range check below.
            const long frame = static_cast<long>(c) - static_cast<long>(sf.first);
            Atom a;
            a.style = it.style;
            a.index = index++;
            a.space = c == U' ';
            if (sid != kNoSpriteId && frame >= 0 && frame < frames) {
                a.kind = RichItem::Kind::sprite;
                a.sprite = sid;
                a.frame = static_cast<int>(frame);
                measure(a);
                // Added after measure(), which sets w afresh, so the order matters.
                a.w += sf.separation * it.style.scale;
            } else {
                // A character with no frame leaves a blank gap of half the sprite's width and
                // still counts for the line height.
                a.w = sprite_get_width(sf.sprite) * 0.5 * it.style.scale;
                a.h = sprite_get_height(sf.sprite) * it.style.scale;
                a.kind = RichItem::Kind::text;
                a.str.clear();
            }
            out.push_back(std::move(a));
            continue;
        }
        // A tab is laid out as one ordinary space.
        if (c == U' ' || c == U'\t') {
            flush_word();
            Atom a;
            a.str = " ";
            a.space = true;
            a.style = it.style;
            a.index = index++;
            measure(a);
            out.push_back(std::move(a));
            continue;
        }
        // Flushing before and after makes the character an atom by itself, so a line can break on
        // either side of it.
        if (per_char || is_cjk(c)) {
            flush_word();
            word.push_back(c);
            flush_word();
            continue;
        }
        word.push_back(c);
    }
    flush_word();
}

// A word wider than the wrap width is cut into characters.
void split_long(std::vector<Atom>& atoms, double wrap) {
    std::vector<Atom> out;
    out.reserve(atoms.size());
    for (auto& a : atoms) {
        // Sprites, breaks, single characters and words that fit pass through unchanged, as does
        // everything when wrapping is off. With wrap 100, a 250-wide word becomes single
        // characters that the line loop then fills in.
        if (wrap <= 0 || a.kind != RichItem::Kind::text || a.w <= wrap || utf8::length(a.str) < 2) {
            out.push_back(std::move(a));
            continue;
        }
        // Continues the numbering from the word's own index, which leaves the indexes of the
        // following atoms correct.
        int idx = a.index;
        for (char32_t c : utf8::decode(a.str)) {
            Atom b;
            b.str = utf8::encode(c);
            b.style = a.style;
            b.index = idx++;
            measure(b);
            out.push_back(std::move(b));
        }
    }
    atoms.swap(out);
}

// Closes a line: drops trailing spaces, places the pieces and appends the line to the layout. It
// moves from line and empties atoms, so the caller must start a new RichLine whose y is the
// updated L.h. min_h is the least height, which gives an empty line its size.
void finish_line(RichLayout& L, RichLine& line, std::vector<Atom>& atoms, double min_h) {
    while (!atoms.empty() && atoms.back().space) atoms.pop_back();
    double x = 0, h = min_h;
    for (const auto& a : atoms) h = std::max(h, a.h);
    line.h = h;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        Atom& a = atoms[i];
        const bool mergeable =
            a.kind == RichItem::Kind::text && a.style.effects == fx_none && a.style.sprite_font < 0;
        if (mergeable && !line.pieces.empty()) {
            RichPiece& last = line.pieces.back();
            // Words and spaces of equal style join into one piece, so a run is drawn as one
            // texture. The exact comparison of positions is harmless: a rounding difference merely
            // starts another piece. Equal style also means equal height, so last.h needs no
            // update.
            if (last.kind == RichItem::Kind::text && last.style == a.style &&
                last.x + last.w == x) {
                last.str += a.str;
                last.w += a.w;
                x += a.w;
                continue;
            }
        }
        if (a.kind == RichItem::Kind::text && a.str.empty() && a.style.sprite_font < 0) {
            x += a.w;
            continue;
        }
        RichPiece p;
        p.kind = a.kind;
        p.str = std::move(a.str);
        p.sprite = a.sprite;
        p.frame = a.frame;
        p.style = a.style;
        p.x = x;
        p.w = a.w;
        p.h = a.h;
        p.index = a.index;
        line.pieces.push_back(std::move(p));
        x += a.w;
    }
    line.w = x;
    // Pieces of different heights are centred on the line: a 20-high word in a 40-high line sits
    // 10 below its top.
    for (auto& p : line.pieces) p.y = line.y + (line.h - p.h) / 2;
    L.w = std::max(L.w, line.w);
    L.h = line.y + line.h;
    L.lines.push_back(std::move(line));
    atoms.clear();
}

}  // namespace

RichParsed rich_parse(std::string_view s, FontId default_font) {
    RichParsed out;
    RichStyle base;
    base.font = default_font;
    RichStyle st = base;
    std::size_t i = 0;
    std::size_t text_start = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            push_text(out.items, s.substr(text_start, i - text_start), st);
            RichItem br;
            br.kind = RichItem::Kind::line_break;
            br.style = st;
            out.items.push_back(std::move(br));
            ++i;
            text_start = i;
            continue;
        }
        if (s[i] != '[') {
            ++i;
            continue;
        }
        const std::size_t close = s.find(']', i + 1);
        const std::size_t next_open = s.find('[', i + 1);
        // Another "[" before the "]" makes this one plain text, so in "[a[c_red]b" just the inner
        // bracket opens a tag.
        if (close == std::string_view::npos ||
            (next_open != std::string_view::npos && next_open < close)) {
            ++i;  // not a tag: stays in the text
            continue;
        }
        const std::string_view tag = s.substr(i + 1, close - i - 1);
        std::vector<RichItem> pending;
        // The tag changes a copy, because the text before it has yet to be stored with the old
        // style.
        RichStyle next = st;
        RichParsed probe = out;
        if (apply_tag(tag, next, base, out, pending)) {
            // Earlier text goes in first, then any sprite the tag produced, which keeps the items
            // in reading order.
            push_text(out.items, s.substr(text_start, i - text_start), st);
            for (auto& p : pending) out.items.push_back(std::move(p));
            st = next;
            i = close + 1;
            text_start = i;
        } else {
            out.has_halign = probe.has_halign;
            out.halign = probe.halign;
            out.has_valign = probe.has_valign;
            out.valign = probe.valign;
            // text_start stays where it was, so the brackets and their content go out with the
            // next stored text.
            i = close + 1;  // unknown: drawn as text, with the text around it
        }
    }
    push_text(out.items, s.substr(text_start), st);
    return out;
}

RichLayout rich_layout(const RichParsed& parsed, double wrap) {
    RichLayout L;
    L.has_halign = parsed.has_halign;
    L.halign = parsed.halign;
    L.has_valign = parsed.has_valign;
    L.valign = parsed.valign;
    std::vector<Atom> atoms;
    int index = 0;
    for (const auto& it : parsed.items) atomise(it, atoms, index);
    split_long(atoms, wrap);
    RichStyle first_style;
    first_style.font = parsed.items.empty() ? rs().default_font : parsed.items.front().style.font;
    // Taken from the first item's font without any scale; it serves empty lines and the last line.
    const double min_h = font_line_height(first_style.font);
    RichLine line;
    std::vector<Atom> cur;
    double x = 0;
    for (auto& a : atoms) {
        if (a.kind == RichItem::Kind::line_break) {
            const double lh = text_height(a.style);
            // An empty line gets at least a font's height, so "a\n\nb" keeps a visible gap, while
            // a filled line is sized by its own atoms.
            finish_line(L, line, cur, cur.empty() ? std::max(min_h, lh) : 0);
            line = RichLine{};
            line.y = L.h;
            x = 0;
            continue;
        }
        // Also skips spaces after an explicit break when wrapping is on; the first line keeps its
        // leading spaces.
        if (a.space && cur.empty() && !L.lines.empty() && wrap > 0) continue;  // wrapped line start
        // Spaces never cause a wrap, as finish_line trims them at the end. With wrap 100, a
        // 60-wide word, a 10-wide space and a 40-wide word reach 110, so the second word moves
        // down and the first line is 60 wide. Requiring a non-empty line lets an atom wider than
        // the wrap width still be placed.
        if (wrap > 0 && !cur.empty() && !a.space && x + a.w > wrap) {
            finish_line(L, line, cur, 0);
            line = RichLine{};
            line.y = L.h;
            x = 0;
        }
        x += a.w;
        cur.push_back(std::move(a));
    }
    // Runs even with no atoms left, so an empty text still has one line and a height.
    finish_line(L, line, cur, min_h);
    return L;
}

void rich_set_default_font(FontId f) {
    rs().default_font = f;
    // A layout without items takes its height from the default font, not from the font in its key,
    // so kept layouts could go stale.
    rich_cache_clear();
}
FontId rich_get_default_font() {
    return rs().default_font;
}

void rich_add_sprite_font(const std::string& name, std::string_view sprite, char32_t first,
                          int separation) {
    auto& v = rs().sprite_fonts;
    const int i = sprite_font_index(name);
    SpriteFontDef d{name, std::string(sprite), first, separation};
    // A redefined font keeps its slot, because styles refer to sprite fonts by index.
    if (i >= 0)
        v[static_cast<std::size_t>(i)] = d;
    else
        v.push_back(d);
    // Kept layouts contain frames and widths worked out from the old definition.
    rich_cache_clear();
}

namespace {

// The returned reference lasts until its entry is evicted or the cache is cleared, so use it
// before asking for another layout.
const RichLayout& cached_layout(std::string_view markup, FontId font, double wrap) {
    auto& s = rs();
    std::string key(markup);
    // The separator keeps the numbers apart: font 1 with 23 and font 12 with 3 would otherwise end
    // in the same digits.
    key.push_back('\x1f');
    key += std::to_string(font);
    key.push_back('\x1f');
    // Widths are rounded to sixteenths, so 100 and 100.02 both give 1600 and share a layout.
    key += std::to_string(static_cast<long long>(std::llround(wrap * 16)));
    auto it = s.cache.find(key);
    if (it != s.cache.end()) {
        // Moves the key to the front without invalidating the iterator stored in the entry.
        s.lru.splice(s.lru.begin(), s.lru, it->second.second);
        return it->second.first;
    }
    // Makes room before inserting, taking the least recently used keys from the back.
    while (s.cache.size() >= s.limit && !s.lru.empty()) {
        s.cache.erase(s.lru.back());
        s.lru.pop_back();
    }
    RichLayout L = rich_layout(rich_parse(markup, font), wrap);
    s.lru.push_front(key);
    auto [pos, ok] = s.cache.emplace(std::move(key), std::make_pair(std::move(L), s.lru.begin()));
    return pos->second.first;
}

// Gives a repeatable value from 0 to 1 for a pair of numbers, so shaking needs no random generator
// and no stored state. The unsigned casts let the products wrap around without undefined
// behaviour.
double hash01(int a, int b) {
    std::uint32_t h =
        static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

}  // namespace

RichSize rich_measure(std::string_view markup, const RichOptions& opt) {
    const FontId f = opt.font != kNoFont ? opt.font : rs().default_font;
    const RichLayout& L = cached_layout(markup, f, opt.wrap_width);
    // Effect offsets are not included, so shaking or waving text can reach outside this size.
    return {L.w * opt.xscale, L.h * opt.yscale};
}

void rich_draw(double x, double y, std::string_view markup, const RichOptions& opt) {
    if (!draw_active() || markup.empty()) return;
    const FontId f = opt.font != kNoFont ? opt.font : rs().default_font;
    const RichLayout& L = cached_layout(markup, f, opt.wrap_width);
    const HAlign ha = L.has_halign ? L.halign : opt.halign;
    const VAlign va = L.has_valign ? L.valign : opt.valign;
    const double xs = opt.xscale, ys = opt.yscale;
    double top = y;
    if (va == fa_middle) top = y - L.h * ys / 2;
    if (va == fa_bottom) top = y - L.h * ys;
    const double t = rs().time;
    for (const auto& line : L.lines) {
        double left = x;
        // Each line is aligned by its own width, with x as the centre or right edge.
        if (ha == fa_center) left = x - line.w * xs / 2;
        if (ha == fa_right) left = x - line.w * xs;
        for (const auto& p : line.pieces) {
            const RichStyle& st = p.style;
            double dx = 0, dy = 0, grow = 1;
            double alpha = st.alpha * opt.alpha;
            Colour col = st.has_colour ? st.colour : opt.colour;
            const int i = p.index;
            if (st.effects & fx_shake) {
                // The tick changes every two frames, and each offset stays within 1.5 times the
                // scale. Adding 7919 to the index gives the vertical offset a different hash from
                // the horizontal one.
                const int tick = static_cast<int>(std::floor(t / 2));
                dx += (hash01(i, tick) - 0.5) * 3 * st.scale;
                dy += (hash01(i + 7919, tick) - 0.5) * 3 * st.scale;
            }
            // The index shifts the phase, so neighbouring characters are at different heights and
            // the wave runs along the text.
            if (st.effects & fx_wave) dy += std::sin(t * 0.1 + i * 0.5) * 4 * st.scale;
            if (st.effects & fx_wheel) {
                dx += std::cos(t * 0.08 + i * 0.6) * 2.5 * st.scale;
                dy += std::sin(t * 0.08 + i * 0.6) * 2.5 * st.scale;
            }
            // No index here, so all pulsing pieces grow and shrink together, between 0.88 and
            // 1.12.
            if (st.effects & fx_pulse) grow = 1 + 0.12 * std::sin(t * 0.1);
            // Thirty frames at full alpha, then thirty at a quarter: t = 45 gives 1, which is odd,
            // hence 0.25.
            if (st.effects & fx_blink) alpha *= (static_cast<long>(t / 30) % 2) ? 0.25 : 1;
            if (st.effects & fx_rainbow)
                col = make_colour_hsv(std::fmod(t * 2 + i * 12, 256), 190, 255);
            // Runs after rainbow and so replaces its colour when both are on. With hues 0 and 100,
            // a sine of 0 gives k = 0.5 and hue 50.
            if (st.effects & fx_cycle) {
                const double k = 0.5 + 0.5 * std::sin(t * 0.05 + i * 0.3);
                col = make_colour_hsv(st.cycle_a + (st.cycle_b - st.cycle_a) * k, 190, 255);
            }
            const double px = left + (p.x + dx) * xs, py = top + (p.y + dy) * ys;
            const double pw = p.w * xs, ph = p.h * ys;
            if (p.kind == RichItem::Kind::sprite) {
                const SpriteInfo si = sprite_get_info(p.sprite);
                const double sx = st.scale * xs * grow, sy = st.scale * ys * grow;
                // Shifts the origin so that the sprite's middle lands on the piece's middle, which
                // also makes a pulse grow from the centre. A 32-wide sprite with origin 0 at scale
                // 1 is drawn at centre - 16. Without a colour tag it stays c_white, whatever the
                // options or colour effects say.
                draw_sprite_id_ext(p.sprite, p.frame, px + pw / 2 + (si.xorigin - si.w / 2.0) * sx,
                                   py + ph / 2 + (si.yorigin - si.h / 2.0) * sy, sx, sy, 0,
                                   st.has_colour ? col : c_white, alpha);
                continue;
            }
            const TextTexture* tex = font_text_texture(st.font, p.str);
            if (!tex) continue;
            const double sx = st.scale * xs * grow, sy = st.scale * ys * grow;
            const double cx = px + pw / 2, cy = py + ph / 2;
            // Centres by the measured size m, not by the texture's own size, and applies the
            // offsets ox and oy at the same scale.
            video::draw_texture_scene(
                tex->tex, 0, 0, tex->w, tex->h, cx + (tex->ox - tex->m.w / 2.0) * sx,
                cy + (tex->oy - tex->m.h / 2.0) * sy, tex->w * sx, tex->h * sy, col, alpha);
        }
    }
}

void rich_advance_time(double frames) {
    // One clock serves all texts, and moving it leaves the cached layouts valid.
    rs().time += frames;
}
void rich_set_time(double frames) {
    rs().time = frames;
}

void rich_cache_clear() {
    // Both must be emptied together, since entries hold iterators into lru and eviction finds its
    // victims there.
    rs().cache.clear();
    rs().lru.clear();
}

std::size_t rich_cache_size() {
    return rs().cache.size();
}

}  // namespace kv
