/*
 * Turns a request for a screenshot into a numbered PNG and a hand-over to the store client. The
 * request check passes on to the backend overload, which wraps the backend in a save function and
 * calls the overload that does the work. The counter comes in as an argument and goes back in the
 * result, so nothing is remembered here between calls.
 */
#include "shell/screenshots.h"

#include <climits>

#include "platform/engine/backend.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/store_client.h"

namespace kv {
namespace {

// How far past the counter a free number is looked for before giving up.
constexpr int kMaxProbes = 100000;

}  // namespace

std::string screenshot_file_name(int n) {
    return "Korvane_" + std::to_string(n) + ".png";
}

ScreenshotResult take_screenshot(int scrn_num, const std::function<bool(const std::string&)>& save,
                                 StoreClient& store, int width, int height) {
    ScreenshotResult r;
    // A counter read back from a damaged settings file may be negative.
    const int first = scrn_num < 0 ? 0 : scrn_num;
    r.scrn_num = first;
    int n = first;
    std::string path;
    // The counter is only a starting point: with scrn_num 7 and files 7 and 8 present, n stops at
    // 9 and the result carries 10.
    for (int probes = 0;; ++probes, ++n) {
        // Stopping at INT_MAX keeps both ++n and the later n + 1 from overflowing.
        if (probes >= kMaxProbes || n == INT_MAX) {
            log_warn("screenshot: no free file name from " + screenshot_file_name(first));
            return r;
        }
        path = save_path(screenshot_file_name(n));
        if (!file_exists(path)) break;
    }
    if (!save || !save(path)) {
        log_warn("screenshot: could not save " + path);
        return r;
    }
    r.saved = true;
    r.path = path;
    r.scrn_num = n + 1;
    store.screenshot_hand_over(path, width, height);
    return r;
}

ScreenshotResult take_screenshot(int scrn_num, VideoBackend* backend, StoreClient& store, int width,
                                 int height) {
    std::function<bool(const std::string&)> save;
    // A null backend leaves save empty, which the other overload treats as a failed save.
    if (backend) save = [backend](const std::string& p) { return backend->save_screenshot(p); };
    return take_screenshot(scrn_num, save, store, width, height);
}

ScreenshotResult screenshot_on_request(StoreClient& store, int steam_api, int scrn_num,
                                       VideoBackend* backend, int width, int height) {
    if (steam_api <= 0 || !store.screenshot_requested()) {
        ScreenshotResult r;
        r.scrn_num = scrn_num;
        return r;
    }
    return take_screenshot(scrn_num, backend, store, width, height);
}

}  // namespace kv
