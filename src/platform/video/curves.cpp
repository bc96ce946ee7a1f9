/*
 * Parses animation curves and paths from a line-based text, keeps them in one process-wide store
 * and evaluates them at positions from 0 to 1. Loading builds a fresh store and then replaces the
 * old one as a whole, even when some lines were rejected; the good lines are kept. The lookups
 * return pointers into that store, so a pointer must not be kept across another load.
 */
#include "platform/video/curves.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/files.h"
#include "platform/log.h"

namespace kv {

namespace {

// The index limit is exclusive (0 to 63). The point limit holds for one channel line and for the
// total of a path.
constexpr int kMaxCurves = 64;
constexpr std::size_t kMaxPoints = 1024;

struct CurveStore {
    std::map<int, AnimCurve> curves;
    std::vector<StoredPath> paths;
};

// A local static is built at first use, so a lookup before any load finds an empty store.
CurveStore& cs() {
    static CurveStore s;
    return s;
}

// Accepts a finite number only if it takes up the whole text, so "1.5x" fails. out is left alone
// on failure.
bool num(std::string_view s, double& out) {
    // std::from_chars does not take a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool pair_of(std::string_view s, char sep, Pt& out) {
    const auto k = s.find(sep);
    if (k == std::string_view::npos) return false;
    return num(s.substr(0, k), out.x) && num(s.substr(k + 1), out.y);
}

// Uniform Catmull-Rom: passes through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping the
// slopes. The result can leave the range of its inputs: 0, 1, 1, 0 gives 1.125 at t = 0.5.
double catmull(double p0, double p1, double p2, double p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

}  // namespace

// Relies on the points being sorted by x, which the loader enforces. Outside the first and last
// point the end value holds; a channel without points gives 0.
double CurveChannel::evaluate(double pos) const {
    if (points.empty()) return 0;
    if (!std::isfinite(pos)) pos = 0;
    pos = std::clamp(pos, 0.0, 1.0);
    if (pos <= points.front().x) return points.front().y;
    if (pos >= points.back().x) return points.back().y;
    // The early returns leave pos strictly between the first and last x, so i is at least 1 and a
    // valid index. Where two points share an x, the later one becomes a, which allows a sudden
    // jump: with 0.5:0 and 0.5:1, position 0.5 yields 1.
    const auto it = std::upper_bound(points.begin(), points.end(), pos,
                                     [](double v, const Pt& p) { return v < p.x; });
    const std::size_t i = static_cast<std::size_t>(it - points.begin());  // points[i-1].x <= pos
    const Pt& a = points[i - 1];
    const Pt& b = points[i];
    const double span = b.x - a.x;
    const double t = span > 0 ? (pos - a.x) / span : 0;
    switch (interp) {
        case CurveInterp::step:
            return a.y;
        case CurveInterp::smooth: {
            // At either end the missing neighbour is replaced by the end point itself.
            const double y0 = i >= 2 ? points[i - 2].y : a.y;
            const double y3 = i + 1 < points.size() ? points[i + 1].y : b.y;
            return catmull(y0, a.y, b.y, y3, t);
        }
        default:
            return a.y + (b.y - a.y) * t;
    }
}

// Measures the straight lines between the points, also for a smooth path, and includes the way
// back to the start when closed.
double StoredPath::length() const {
    double len = 0;
    const std::size_t n = points.size();
    if (n < 2) return 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        len += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    if (closed) len += std::hypot(points[0].x - points[n - 1].x, points[0].y - points[n - 1].y);
    return len;
}

// Finds the segment by walking along the straight lengths, then interpolates inside it. On the
// open path (0,0), (3,0), (3,4), position 0.5 means 3.5 of 7: the first segment uses 3, and 0.5 /
// 4 of the second gives (3, 0.5).
Pt StoredPath::sample(double pos) const {
    const std::size_t n = points.size();
    if (n == 0) return {};
    if (n == 1) return points[0];
    if (!std::isfinite(pos)) pos = 0;
    // A closed path repeats, so 1.25 and 0.25 are the same place and 1 is the start again; an open
    // one stops at its ends.
    if (closed)
        pos -= std::floor(pos);
    else
        pos = std::clamp(pos, 0.0, 1.0);
    const std::size_t segs = closed ? n : n - 1;
    const double total = length();
    if (total <= 0) return points[0];
    double want = pos * total;
    for (std::size_t i = 0; i < segs; ++i) {
        const Pt& a = points[i];
        const Pt& b = points[(i + 1) % n];
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        // The last segment takes whatever is left, because rounding in the subtractions can leave
        // slightly more than its length; the clamp then holds t at 1.
        if (want <= d || i + 1 == segs) {
            const double t = d > 0 ? std::clamp(want / d, 0.0, 1.0) : 0;
            if (!smooth) return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            // Neighbours past the ends wrap around on a closed path, so the curve stays smooth
            // through the start; on an open one the end point repeats. The double modulo turns -1
            // into n - 1.
            auto at = [&](std::ptrdiff_t k) -> const Pt& {
                const auto nn = static_cast<std::ptrdiff_t>(n);
                if (closed) return points[static_cast<std::size_t>(((k % nn) + nn) % nn)];
                return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(k, 0, nn - 1))];
            };
            const auto ii = static_cast<std::ptrdiff_t>(i);
            const Pt &p0 = at(ii - 1), &p1 = at(ii), &p2 = at(ii + 1), &p3 = at(ii + 2);
            return {catmull(p0.x, p1.x, p2.x, p3.x, t), catmull(p0.y, p1.y, p2.y, p3.y, t)};
        }
        want -= d;
    }
    return points[closed ? 0 : n - 1];
}

// Each bad line is reported and skipped, and reading goes on. The result is false if any line was
// bad, and messages are appended to errors without clearing it.
bool curves_load_text(std::string_view text, std::string* errors) {
    CurveStore fresh;
    // The open block that channel or points lines belong to. Map nodes do not move on insertion,
    // and path is set anew after each push_back, so neither pointer outlives a reallocation.
    AnimCurve* curve = nullptr;
    StoredPath* path = nullptr;
    bool ok = true;
    int line_no = 0;
    auto bad = [&](const std::string& what) {
        ok = false;
        const std::string msg = "line " + std::to_string(line_no) + ": " + what;
        if (errors) *errors += msg + "\n";
        log_warn("curves: " + msg);
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++line_no;
        // A # starts a comment anywhere in a line. Splitting on whitespace also drops the carriage
        // return of Windows line ends.
        if (const auto h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string t; in >> t;) w.push_back(t);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (w[0] == "curve") {
            // Read as a double so that num can check it; the floor comparison then rejects
            // fractions such as 1.5.
            double idx = -1;
            if (w.size() != 3 || !num(w[1], idx) || idx != std::floor(idx) || idx < 0 ||
                idx >= kMaxCurves) {
                bad("expected: curve <0..63> <name>");
                // With no curve open, the channel lines after a bad header are reported and not
                // added to the curve before it.
                curve = nullptr;
                continue;
            }
            const int i = static_cast<int>(idx);
            if (fresh.curves.count(i)) {
                bad("curve " + w[1] + " defined twice");
                curve = nullptr;
                continue;
            }
            curve = &fresh.curves[i];
            curve->index = i;
            curve->name = w[2];
            path = nullptr;
        } else if (w[0] == "channel") {
            if (!curve) {
                bad("channel outside a curve");
                continue;
            }
            if (w.size() < 4) {
                bad("expected: channel <name> <linear|smooth|step> <x:y> ...");
                continue;
            }
            CurveChannel ch;
            ch.name = w[1];
            if (w[2] == "linear")
                ch.interp = CurveInterp::linear;
            else if (w[2] == "smooth")
                ch.interp = CurveInterp::smooth;
            else if (w[2] == "step")
                ch.interp = CurveInterp::step;
            else {
                bad("unknown interpolation " + w[2]);
                continue;
            }
            bool good = w.size() - 3 <= kMaxPoints;
            for (std::size_t k = 3; k < w.size() && good; ++k) {
                Pt p;
                // x has to lie in 0..1 and must not decrease, as evaluate searches by it. Equal
                // values are allowed and make a jump.
                if (!pair_of(w[k], ':', p) || p.x < 0 || p.x > 1 ||
                    (!ch.points.empty() && p.x < ch.points.back().x)) {
                    good = false;
                    break;
                }
                ch.points.push_back(p);
            }
            if (!good) {
                bad("bad point list in channel " + ch.name);
                continue;
            }
            // Stored only once every point has parsed. A channel's index is its place among the
            // accepted lines of its curve.
            curve->channels.push_back(std::move(ch));
        } else if (w[0] == "path") {
            if (w.size() != 4 || (w[2] != "open" && w[2] != "closed") ||
                (w[3] != "linear" && w[3] != "smooth")) {
                bad("expected: path <name> <open|closed> <linear|smooth>");
                path = nullptr;
                continue;
            }
            fresh.paths.push_back(StoredPath{w[1], w[2] == "closed", w[3] == "smooth", {}});
            path = &fresh.paths.back();
            curve = nullptr;
        } else if (w[0] == "points") {
            if (!path) {
                bad("points outside a path");
                continue;
            }
            std::vector<Pt> pts;
            bool good = true;
            for (std::size_t k = 1; k < w.size(); ++k) {
                Pt p;
                if (!pair_of(w[k], ',', p)) {
                    good = false;
                    break;
                }
                pts.push_back(p);
            }
            // Points lines add up for one path, and a line that fails adds none of its points.
            if (!good || path->points.size() + pts.size() > kMaxPoints) {
                bad("bad points of path " + path->name);
                continue;
            }
            path->points.insert(path->points.end(), pts.begin(), pts.end());
        } else {
            bad("unknown statement " + w[0]);
        }
        if (end == text.size()) break;
    }
    cs() = std::move(fresh);
    return ok;
}

bool curves_load_file(const std::string& p, std::string* errors) {
    const auto text = read_file(p);
    if (!text) {
        if (errors) *errors += "cannot read " + p + "\n";
        log_warn("curves: cannot read " + p);
        // An unreadable file empties the store, so curves from an earlier load do not linger.
        cs() = CurveStore{};
        return false;
    }
    return curves_load_text(*text, errors);
}

const AnimCurve* animcurve_get(int index) {
    auto it = cs().curves.find(index);
    return it == cs().curves.end() ? nullptr : &it->second;
}

// Goes through the map in index order, so of two curves with the same name the one with the lower
// index is found.
const AnimCurve* animcurve_find(std::string_view name) {
    for (const auto& [i, c] : cs().curves)
        if (c.name == name) return &c;
    return nullptr;
}

// An unknown curve or channel gives 0, the same as an empty channel, so callers cannot tell these
// cases apart by the result.
double animcurve_channel_evaluate(int curve, int channel, double pos) {
    const AnimCurve* c = animcurve_get(curve);
    if (!c || channel < 0 || static_cast<std::size_t>(channel) >= c->channels.size()) return 0;
    return c->channels[static_cast<std::size_t>(channel)].evaluate(pos);
}

// The loader accepts repeated path names; the one defined first is returned.
const StoredPath* path_find(std::string_view name) {
    for (const auto& p : cs().paths)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace kv
