#pragma once
// Screenshots the store client asks for: saved as PNG in the save area, numbered from the
// settings' counter, never over an earlier file, then handed over to the store client.
#include <functional>
#include <string>

namespace kv {

class StoreClient;
class VideoBackend;

// "Korvane_<n>.png".
std::string screenshot_file_name(int n);

struct ScreenshotResult {
    bool saved = false;
    std::string path;  // the file written, "" when none
    int scrn_num = 0;  // the counter to keep: one past the number used, unchanged on failure
};

// Writes the screen through `save` (a PNG of the last frame) to the first "Korvane_<n>.png"
// of the save area with n >= scrn_num that does not exist yet, and hands the file and the
// window size to the store client. On failure nothing is handed over and a line is logged.
ScreenshotResult take_screenshot(int scrn_num, const std::function<bool(const std::string&)>& save,
                                 StoreClient& store, int width, int height);
// The same through the video backend; headless (null) saves nothing.
ScreenshotResult take_screenshot(int scrn_num, VideoBackend* backend, StoreClient& store, int width,
                                 int height);

// o_steam's part of a frame: when the store client runs (steam_api > 0) and the user asked it
// for a screenshot, takes one. The caller keeps result.scrn_num and saves the settings when
// result.saved.
ScreenshotResult screenshot_on_request(StoreClient& store, int steam_api, int scrn_num,
                                       VideoBackend* backend, int width, int height);

}  // namespace kv
