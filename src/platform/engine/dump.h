#pragma once
// The state dump: one JSON line per live instance, for tests and checks from outside.
#include <string>

namespace kv {

class Scene;

// Each line: object (the instance's type), layer, active, x, y, depth, visible, sprite, frame,
// scales, then the type's own fields (Instance::dump_fields); an own field named like one of
// those standard keys is written as own_field_prefix + its name, so none is lost.
inline constexpr const char* own_field_prefix = "own_";
std::string dump_scene_lines(const Scene& scene);
bool write_scene_dump(const Scene& scene, const std::string& path);  // false + log on failure

}  // namespace kv
