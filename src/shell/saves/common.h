#pragma once
// What the save files share: their folder, the value that is a number or a text, strict reads
// of JSON values, the four-line log of a guarded read, and opening a save that may be damaged.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/json_io.h"

namespace kv {

// Path of a save file. A developer build keeps its saves in a folder of its own ("dev/" in the
// save area), so its editing keys never touch a player's progress.
std::string game_save_path(std::string_view name);

// A field that holds a number or a text (a code, "empty", an amount).
using NumOrText = std::variant<double, std::string>;
Json to_json_value(const NumOrText& v);
// False (and `out` unchanged) for anything but a number or a string.
bool from_json_value(const Json& j, NumOrText& out);
// Whole numbers are written as JSON integers, so a file reads back to the same bytes.
Json json_number(double v);

// Strict reads of one member of a JSON object: false when the key is missing or holds the
// wrong kind of value; numbers are clamped to [lo, hi] (and to int's range).
bool read_int(const Json& obj, const char* key, int& out, int lo = -2147483647 - 1,
              int hi = 2147483647);
bool read_real(const Json& obj, const char* key, double& out, double lo = -1e300,
               double hi = 1e300);
bool read_text(const Json& obj, const char* key, std::string& out);
bool read_any(const Json& obj, const char* key, NumOrText& out);

// The same reads for the run and the progress, where a number the game cannot use is brought
// into [lo, hi] (and a whole-number field rounded) with a log line naming the file being read.
bool read_int_clamped(const Json& obj, const char* key, int& out, int lo, int hi);
bool read_real_clamped(const Json& obj, const char* key, double& out, double lo, double hi);
// A number or a text; only a number is clamped.
bool read_any_clamped(const Json& obj, const char* key, NumOrText& out, double lo, double hi);
// A code string of at most `max_codes` code points: a longer one is cut there, with a log line
// (it counts as a clamp, so the file is kept aside).
bool read_codes_clamped(const Json& obj, const char* key, std::string& out, std::size_t max_codes);
// A battle number (see battle_bank.h): 0 when the key is missing (files from before battles were
// numbered), and 0 with a log line when it is there but not a number; negative ones clamp to 0.
int read_battle_serial(const Json& obj, const char* key);
// Brings a value that was read into [lo, hi], logging the change.
int clamp_logged(const char* key, int v, int lo, int hi);
// Logs a value read that the game cannot use and what is used instead.
void log_clamp(std::string_view key, std::string_view was, std::string_view used);

// Names the file in the clamp log lines while it lives, and tells whether any number read
// meanwhile had to be clamped.
class ReadingFile {
  public:
    explicit ReadingFile(std::string name);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
    bool clamped() const;

  private:
    std::string outer_;
    long clamps_at_start_;
};

// The four log lines of a guarded read that failed: what failed, the long story, where, and
// the chain of calls that led there.
void log_guard_failure(std::string_view file, std::string_view where, std::string_view message,
                       std::string_view fallback);

enum class SaveRead {
    missing,     // no such file
    loaded,      // read; guarded keys may have been completed
    unreadable,  // exists but cannot be used: kept aside, nothing taken from it
};

// Opens a JSON save: nullopt with `status` missing when there is no file, or unreadable (the
// file moved aside and logged) when it is not a JSON object or not a plain file at all.
std::optional<Json> open_json_save(const std::string& path, SaveRead& status);
// Moves a save that turned out unusable aside and logs why.
void set_aside_unusable(const std::string& path, std::string_view why);
// Keeps a copy of a save that was read but had a value broken beyond what older versions
// explain, before the defaults that replace it are written over the file.
void keep_copy_aside(const std::string& path, std::string_view why);

// At start: removes the temporaries that writes of the game's own files, cut off when a process
// died, left in the save area (see remove_stale_temporaries); nothing else is touched.
int remove_stale_save_temporaries();

}  // namespace kv
