/*
 * Keeps the store client running and tracks how far it is ready in steam_api: 0 for nothing, 1
 * once initialised, 2 once its statistics are ready. The begin step updates the client, refreshes
 * that level and then handles uploads and screenshots. The free functions look the object up on
 * each call and fall back to null, 0 or no action without it.
 */
#include "shell/o_steam.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/screenshots.h"
#include "shell/shell_links.h"

namespace kv {

namespace {
o_steam* the_store_object() {
    Engine* e = engine_ptr();
    if (!e) return nullptr;
    // Found even while deactivated: the menus deactivate everything for a moment.
    o_steam* found = nullptr;
    // Returning false ends the walk at the first match.
    e->scene().each<o_steam>([&found](o_steam& s) {
        found = &s;
        return false;
    });
    return found;
}
}  // namespace

void o_steam::on_create() {
    if (!client) client = std::make_unique<LocalStoreClient>(save_path("store.json"));
    // Results of other states are not ours to log.
    client->set_event_handler([this](const StoreEvent& e) {
        if (steam_api == 2) uploads.on_store_event(e);
    });
    // The handler above drops events below level 2, so the level is brought up to date before the
    // update that may deliver some, and again after it.
    refresh_state();
    client->store_update();
    refresh_state();
    // These callbacks go through the free functions and do not capture this object, so they still
    // answer when it no longer exists.
    install_rules_store([] { return kv::steam_api(); },
                        [](const std::string& id) {
                            StoreClient* c = store_client();
                            return c && c->achievement_is_unlocked(id) ? 1 : 0;
                        },
                        [](const std::string& id) {
                            if (StoreClient* c = store_client()) c->achievement_unlock(id);
                        },
                        [] { leaderboards_upload_next_frame(); });
}

void o_steam::on_begin_step() {
    client->store_update();
    refresh_state();
    if (steam_api == 2) uploads.step(*client);
    if (steam_api > 0) {
        Engine* e = engine_ptr();
        AppWindow& win = app_window();
        const ScreenshotResult r =
            screenshot_on_request(*client, steam_api, app().scrn_num, e ? e->backend() : nullptr,
                                  win.width(), win.height());
        if (r.saved) {
            // The new number is saved only after a successful shot, so a failed one changes
            // nothing.
            app().scrn_num = r.scrn_num;
            shell_links().save_settings();
        }
    }
}

void o_steam::on_alarm(int which) {
    if (which != 0 || steam_api != 2) return;
    const GlobalSave& g = global_progress();
    uploads.post(*client, g.battles_completed_total, g.bossfights_completed_total);
}

// Only rises: a store that stops reporting keeps what it once offered.
void o_steam::refresh_state() {
    // Both tests can pass in one call, taking the level from 0 to 2 at once.
    if (steam_api == 0 && client->store_is_initialised()) steam_api = 1;
    if (steam_api == 1 && client->store_stats_ready()) steam_api = 2;
}

void leaderboards_upload_next_frame() {
    o_steam* s = the_store_object();
    // Arming again within the frame is still one upload.
    if (s && s->steam_api == 2) s->alarm[0] = 1;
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
