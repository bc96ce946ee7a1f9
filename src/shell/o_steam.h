#pragma once
// The store client object: lives on "main_layer" for the whole program and keeps the store
// client running (one update at creation, then every frame).
#include <memory>

#include "platform/engine/instance.h"
#include "platform/services/store_client.h"
#include "shell/screenshots_leaderboard.h"

namespace kv {

class o_steam : public Instance {
  public:
    void on_create() override;
    void on_begin_step() override;
    // Timer 0: armed by the battle's end while the store is ready; the scores go up.
    void on_alarm(int which) override;
    void on_draw() override {}

    // Set before creation to use another client; else the local one in the save area.
    std::unique_ptr<StoreClient> client;
    // 0 not initialised, 1 initialised, 2 initialised with its stats arrived.
    int steam_api = 0;
    LeaderboardUploads uploads;

  private:
    void refresh_state();
};

// The store client of the running program's o_steam, null when there is none.
StoreClient* store_client();
// Its steam_api value, 0 when there is none.
int steam_api();
// A battle has ended: its timer 0 fires next frame and the scores go up (store ready only).
void leaderboards_upload_next_frame();

}  // namespace kv
