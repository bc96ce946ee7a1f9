#include "shell/o_steam.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "shell/rules_bridge.h"

namespace kv {

namespace {
o_steam* the_store_object() {
    Engine* e = engine_ptr();
    if (!e) return nullptr;
    // Found even while deactivated: the menus deactivate everything for a moment.
    o_steam* found = nullptr;
    e->scene().each<o_steam>([&found](o_steam& s) {
        found = &s;
        return false;
    });
    return found;
}
}  // namespace

void o_steam::on_create() {
    if (!client) client = std::make_unique<LocalStoreClient>(save_path("store.json"));
    client->store_update();
    refresh_state();
    install_rules_store([] { return kv::steam_api(); },
                        [](const std::string& id) {
                            StoreClient* c = store_client();
                            return c && c->achievement_is_unlocked(id) ? 1 : 0;
                        },
                        [](const std::string& id) {
                            if (StoreClient* c = store_client()) c->achievement_unlock(id);
                        });
}

void o_steam::on_begin_step() {
    client->store_update();
    refresh_state();
}

void o_steam::refresh_state() {
    if (!client->store_is_initialised()) {
        steam_api = 0;
    } else {
        steam_api = client->store_stats_ready() ? 2 : 1;
    }
}

StoreClient* store_client() {
    o_steam* s = the_store_object();
    return s ? s->client.get() : nullptr;
}

int steam_api() {
    o_steam* s = the_store_object();
    return s ? s->steam_api : 0;
}

}  // namespace kv
