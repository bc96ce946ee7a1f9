#pragma once
// Animation curves (numbered and named, each with named channels sampled by a position 0..1)
// and stored paths, read from the game's data folder ("curves.txt").
//
// Format, one statement a line, "#" starts a comment:
//   curve <index 0..63> <name>
//   channel <name> <linear|smooth|step> <x:y> <x:y> ...      (x rising within 0..1)
//   path <name> <open|closed> <linear|smooth>
//   points <x,y> <x,y> ...                                   (more "points" lines may follow)
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/canvas.h"

namespace kv {

enum class CurveInterp { linear, smooth, step };

struct CurveChannel {
    std::string name;
    CurveInterp interp = CurveInterp::linear;
    std::vector<Pt> points;             // x rising
    double evaluate(double pos) const;  // pos clamped to 0..1; 0 for an empty channel
};

struct AnimCurve {
    int index = -1;
    std::string name;
    std::vector<CurveChannel> channels;
};

struct StoredPath {
    std::string name;
    bool closed = false;
    bool smooth = false;
    std::vector<Pt> points;
    Pt sample(double pos) const;  // by distance along the path, pos 0..1 (wraps when closed)
    double length() const;
};

// Replaces every loaded curve and path. Bad lines are skipped with a message in errors (one
// per line, "line N: ..."); false when any line was bad or the file could not be read.
bool curves_load_text(std::string_view text, std::string* errors = nullptr);
bool curves_load_file(const std::string& path, std::string* errors = nullptr);

const AnimCurve* animcurve_get(int index);
const AnimCurve* animcurve_find(std::string_view name);
// Channel `channel` of curve `curve` at pos; 0 when either is missing.
double animcurve_channel_evaluate(int curve, int channel, double pos);
const StoredPath* path_find(std::string_view name);

}  // namespace kv
