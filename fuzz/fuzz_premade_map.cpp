// Any bytes as a premade map file: loading it into a battle, as a convoy, a defence and a
// capture mission, must not crash; a map that is taken reads back the same after a save.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "battle/controller/o_game.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "shell/saves/premade_map.h"

namespace {

namespace fs = std::filesystem;

struct Battle {
    Battle() {
        kv::EngineOptions o;
        o.headless = true;
        engine = std::make_unique<kv::Engine>(o);
        if (kv::init_units_properties()) std::abort();
        kv::register_unit_kinds();
        game = engine->scene().create<kv::o_game>("GUI_1", 0, 0);
        kv::MissionArgs m;
        m.map = "RNDM53211";
        m.mission_type = "C";
        m.enemies = "rrookkuu";
        kv::RunState run;
        run.start_unitpool = "ffa";
        std::string error;
        if (!game->start_battle(m, run, &error)) std::abort();
        // The map file lives in a folder of its own, taken as the data folder.
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("korvane-fuzz-map-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        kv::set_data_dir(dir.string());
        kv::set_save_area(dir.string());
    }
    ~Battle() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<kv::Engine> engine;
    kv::o_game* game = nullptr;
    fs::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    static Battle battle;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto j = kv::json_parse(bytes)) {
        kv::PremadeMap m;
        std::string why;
        if (kv::premade_map_from_json(*j, m, why)) {
            const auto again_json = kv::json_parse(kv::json_encode(kv::to_json_map(m)));
            kv::PremadeMap again;
            if (!again_json || !kv::premade_map_from_json(*again_json, again, why)) std::abort();
            if (!(again == m)) std::abort();
        }
    }
    for (const char type : {'C', 'D', 'H'}) {
        std::ofstream(battle.dir / "Map_FUZZ.map", std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        battle.game->st.mission_type = type;
        kv::load_map(battle.game->st, "Map_FUZZ");
        battle.engine->scene().flush();
        // A refused map is moved aside; those copies are of no use here.
        for (const auto& e : fs::directory_iterator(battle.dir)) fs::remove(e.path());
    }
    kv::log_take_recent();
    return 0;
}
