// Any bytes as the run file "savegameH.sav": reading must not crash; a run that is taken holds
// only numbers the game can use, and saving it and reading it back gives the same run, with no
// number clamped the second time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json_io.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "shell/saves/katka.h"

namespace {

bool in(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

bool node_ok(int id, std::size_t nodes) {
    return id == -1 || (id >= 0 && static_cast<std::size_t>(id) < nodes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    const auto j = kv::json_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (j && j->is_object()) {
        kv::KatkaSave k;
        kv::Rng rng(1);
        bool damaged = false;
        if (kv::katka_from_json(*j, k, rng, &damaged)) {
            if (!in(k.hero_active, 1, 11) || !in(k.campaign_diffic, 1, 3) ||
                !in(k.deploy_distance, 0, 64) || !in(k.start_deploy_distance, 0, 64) ||
                !in(k.sparks_in_energy, 1, 99) || !in(k.take_button, 0, 2) || k.money < 0 ||
                !node_ok(k.mission_id_from, k.campaign.size()) ||
                !node_ok(k.mission_id_to, k.campaign.size()))
                std::abort();
            for (const kv::CampaignNode& n : k.campaign)
                if (!in(n.mission.chests, 0, 99)) std::abort();
            kv::log_take_recent();
            const auto again_json = kv::json_parse(kv::json_encode(kv::to_json(k)));
            kv::KatkaSave again;
            kv::Rng rng2(1);
            if (!again_json || !kv::katka_from_json(*again_json, again, rng2)) std::abort();
            if (!(again == k)) std::abort();
            if (kv::log_take_recent().find("\" was ") != std::string::npos) std::abort();
        }
    }
    kv::log_take_recent();
    return 0;
}
