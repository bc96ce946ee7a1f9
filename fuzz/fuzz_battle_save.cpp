// Any bytes as the battle snapshot "savegameC.sav": reading must not crash; a snapshot that is
// taken reads back the same after a save, and putting it into a running battle (the resume and
// the undo) must not crash either.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "battle/controller/o_game.h"
#include "platform/engine/engine.h"
#include "platform/json_io.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "shell/saves/battle_save.h"

namespace {

// One headless battle, started once, that every input is put into.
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
    }
    std::unique_ptr<kv::Engine> engine;
    kv::o_game* game = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    static Battle battle;
    const auto j = kv::json_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (j) {
        kv::BattleSave s;
        std::string why;
        if (kv::battle_save_from_json(*j, s, why)) {
            const auto again_json = kv::json_parse(kv::json_encode(kv::to_json(s)));
            kv::BattleSave again;
            if (!again_json || !kv::battle_save_from_json(*again_json, again, why)) std::abort();
            if (!(again == s)) std::abort();
            kv::apply_battle_save(battle.game->st, s, kv::rng_rules());
            battle.engine->scene().flush();
        }
    }
    kv::log_take_recent();
    return 0;
}
