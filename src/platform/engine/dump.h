#pragma once
// The state dump: one JSON line per live instance, for tests and checks from outside.
#include <string>

namespace kv {

class Scene;

// Each line: type, layer, active, x, y, depth, visible, sprite, frame, scales, then the type's
// own fields (Instance::dump_fields).
std::string dump_scene_lines(const Scene& scene);
bool write_scene_dump(const Scene& scene, const std::string& path);  // false + log on failure

}  // namespace kv
