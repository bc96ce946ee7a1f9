#include "platform/engine/dump.h"

#include <cmath>
#include <variant>

#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"

namespace kv {

namespace {

// JSON has no NaN or infinity; a field holding one is written as null rather than breaking
// the line.
Json number(double v) {
    return std::isfinite(v) ? Json(v) : Json(nullptr);
}

bool is_standard_key(const std::string& name) {
    static constexpr const char* standard[] = {"object", "layer",  "active",  "x",
                                               "y",      "depth",  "visible", "sprite",
                                               "frame",  "xscale", "yscale"};
    for (const char* s : standard)
        if (name == s) return true;
    return false;
}

}  // namespace

std::string dump_scene_lines(const Scene& scene) {
    std::string out;
    for (const Instance* inst : scene.live_instances()) {
        Json j;
        j["object"] = instance_type_name(*inst);
        j["layer"] = inst->layer_name();
        j["active"] = inst->active;
        j["x"] = number(inst->x);
        j["y"] = number(inst->y);
        j["depth"] = number(inst->depth);
        j["visible"] = inst->visible;
        j["sprite"] = inst->sprite_index;
        j["frame"] = number(inst->image_index);
        j["xscale"] = number(inst->image_xscale);
        j["yscale"] = number(inst->image_yscale);
        DumpFields own;
        inst->dump_fields(own);
        for (const auto& [name, value] : own.items()) {
            // The standard keys keep their meaning; an own field of the same name (a turn-order
            // card's `active`, an effect's `frame`) is kept beside them under a prefix.
            const std::string key = is_standard_key(name) ? own_field_prefix + name : name;
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, double>)
                        j[key] = number(v);
                    else
                        j[key] = v;
                },
                value);
        }
        out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

bool write_scene_dump(const Scene& scene, const std::string& path) {
    if (!write_file_atomic(path, dump_scene_lines(scene))) {
        log_error("state dump to " + path + " failed");
        return false;
    }
    return true;
}

}  // namespace kv
