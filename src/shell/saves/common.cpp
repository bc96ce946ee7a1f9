/*
 * Finds, opens and reads save files for the code that loads them. open_json_save hands back a JSON
 * object or moves an unusable file aside, and the read functions then take one member at a time,
 * changing their output only on success. The clamped variants report a changed value through
 * log_clamp, which counts it in g_clamps and names the file held in g_reading_file. A ReadingFile
 * must therefore live around such reads, since its clamped() compares that counter with the count
 * at its start. Both are plain globals without a lock, so loads must not run at the same time.
 */
#include "shell/saves/common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace kv {

std::string game_save_path(std::string_view name) {
#ifdef KORVANE_DEV_BUILD
    const std::string dir = save_area() + "dev/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged and the path is still returned, so callers get no other sign that
    // the folder is absent.
    if (ec) log_warn("cannot create the developer save folder " + dir + ": " + ec.message());
    return dir + std::string(name);
#else
    return save_path(name);
#endif
}

// 3.0 becomes the integer 3 and 2.5 stays a double. The finite test comes first, since casting NaN
// or infinity to an integer is undefined.
Json json_number(double v) {
    // Beyond 2^53 a double no longer holds every integer; keep it a double then.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
        return Json(static_cast<std::int64_t>(v));
    if (!std::isfinite(v)) return Json(0);  // JSON has no NaN or infinity
    return Json(v);
}

Json to_json_value(const NumOrText& v) {
    if (const double* d = std::get_if<double>(&v)) return json_number(*d);
    return Json(std::get<std::string>(v));
}

namespace {

// Any JSON number (or a flag written as true/false) as a double; false for other values.
bool number_of(const Json& j, double& out) {
    if (j.is_boolean()) {
        out = j.get<bool>() ? 1 : 0;
        return true;
    }
    // Unsigned is tested before integer because is_number_integer() is true for unsigned values
    // too, and one above the int64 maximum would come out negative through the signed branch.
    if (j.is_number_unsigned()) {
        out = static_cast<double>(j.get<std::uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        out = static_cast<double>(j.get<std::int64_t>());
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Refusing non-finite values here keeps NaN away from the clamps and int casts of the
        // callers.
        if (!std::isfinite(d)) return false;
        out = d;
        return true;
    }
    return false;
}

// The pointer leads into `obj` and is valid only while that object lives unchanged. Anything but
// an object gives null, so the readers treat it like a missing key.
const Json* member(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

bool from_json_value(const Json& j, NumOrText& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    double d = 0;
    if (!number_of(j, d)) return false;
    out = d;
    return true;
}

// Rounds and clamps silently: 2.6 reads as 3, halves round away from zero, and true reads as 1.
// Use read_int_clamped where a change has to be logged and counted.
bool read_int(const Json& obj, const char* key, int& out, int lo, int hi) {
    const Json* j = member(obj, key);
    double d = 0;
    if (!j || !number_of(*j, d)) return false;
    // Clamp as a double first: casting an out-of-range double to int is undefined.
    d = std::clamp(std::round(d), static_cast<double>(lo), static_cast<double>(hi));
    out = static_cast<int>(d);
    return true;
}

bool read_real(const Json& obj, const char* key, double& out, double lo, double hi) {
    const Json* j = member(obj, key);
    double d = 0;
    if (!j || !number_of(*j, d)) return false;
    out = std::clamp(d, lo, hi);
    return true;
}

bool read_text(const Json& obj, const char* key, std::string& out) {
    const Json* j = member(obj, key);
    if (!j || !j->is_string()) return false;
    out = j->get<std::string>();
    return true;
}

bool read_any(const Json& obj, const char* key, NumOrText& out) {
    const Json* j = member(obj, key);
    return j && from_json_value(*j, out);
}

namespace {

std::string g_reading_file = "save";
// Only ever goes up; a ReadingFile looks at the difference, so it needs no reset between files.
long g_clamps = 0;

std::string number_text(double v) {
    return json_number(v).dump();
}

void log_clamp(const char* key, double was, double used, double lo, double hi) {
    ++g_clamps;
    log_warn(g_reading_file + ": \"" + key + "\" was " + number_text(was) + ", using " +
             number_text(used) + " (the game uses " + number_text(lo) + " to " + number_text(hi) +
             ")");
}

}  // namespace

void log_clamp(std::string_view key, std::string_view was, std::string_view used) {
    ++g_clamps;
    log_warn(g_reading_file + ": \"" + std::string(key) + "\" was " + std::string(was) +
             ", using " + std::string(used));
}

bool read_codes_clamped(const Json& obj, const char* key, std::string& out, std::size_t max_codes) {
    if (!read_text(obj, key, out)) return false;
    // Only strings past the byte bound can be past the code bound; a code is 1 to 4 bytes.
    if (out.size() <= max_codes) return true;
    // Example with max_codes 3 and four two-byte letters: 8 bytes pass the quick test, 4 codes are
    // too many, and the cut falls at byte 6, between two letters.
    const std::size_t codes = utf8::length(out);
    if (codes <= max_codes) return true;
    out.resize(utf8::byte_offset(out, max_codes));
    log_clamp(key, std::to_string(codes) + " codes", "the first " + std::to_string(max_codes));
    return true;
}

// The previous name is moved into outer_ before the new one replaces it, and the destructor puts
// it back. Nested readers must therefore end in reverse order of their creation, as local
// variables do.
ReadingFile::ReadingFile(std::string name)
    : outer_(std::move(g_reading_file)), clamps_at_start_(g_clamps) {
    g_reading_file = std::move(name);
}

// Clamps made by a nested ReadingFile count for the outer one as well, since the counter is
// shared.
bool ReadingFile::clamped() const {
    return g_clamps != clamps_at_start_;
}

ReadingFile::~ReadingFile() {
    g_reading_file = std::move(outer_);
}

bool read_real_clamped(const Json& obj, const char* key, double& out, double lo, double hi) {
    const Json* j = member(obj, key);
    double d = 0;
    if (!j || !number_of(*j, d)) return false;
    out = std::clamp(d, lo, hi);
    if (out != d) log_clamp(key, d, out, lo, hi);
    return true;
}

bool read_int_clamped(const Json& obj, const char* key, int& out, int lo, int hi) {
    const Json* j = member(obj, key);
    double d = 0;
    if (!j || !number_of(*j, d)) return false;
    // Clamp as a double first: casting an out-of-range double to int is undefined.
    const double used = std::clamp(std::round(d), static_cast<double>(lo), static_cast<double>(hi));
    // Compares with the value before rounding, so a fraction counts as a change too: 2.4 in a
    // range of 0 to 3 is logged as 2 and marks the file as clamped.
    if (used != d) log_clamp(key, d, used, lo, hi);
    out = static_cast<int>(used);
    return true;
}

bool read_any_clamped(const Json& obj, const char* key, NumOrText& out, double lo, double hi) {
    // Read into a local first, so `out` gets only the clamped value and stays as it was on
    // failure.
    NumOrText v;
    if (!read_any(obj, key, v)) return false;
    if (double* d = std::get_if<double>(&v)) {
        const double used = std::clamp(*d, lo, hi);
        if (used != *d) log_clamp(key, *d, used, lo, hi);
        *d = used;
    }
    out = std::move(v);
    return true;
}

int read_battle_serial(const Json& obj, const char* key) {
    // An absent key is answered before any read, so it neither logs nor counts as a clamp; a key
    // of the wrong kind does both.
    if (!obj.is_object() || !obj.contains(key)) return 0;
    int v = 0;
    if (!read_int_clamped(obj, key, v, 0, 2147483647)) {
        log_clamp(key, "something other than a number", "0");
        return 0;
    }
    return v;
}

int clamp_logged(const char* key, int v, int lo, int hi) {
    const int used = std::clamp(v, lo, hi);
    if (used != v) log_clamp(key, v, used, lo, hi);
    return used;
}

void log_guard_failure(std::string_view file, std::string_view where, std::string_view message,
                       std::string_view fallback) {
    log_warn(std::string(file) + ": " + std::string(message));
    log_warn("  " + std::string(message) + " in \"" + std::string(file) +
             "\" (written by an older version); using " + std::string(fallback));
    log_warn("  at " + std::string(where));
    log_warn("  called from " + std::string(where) + " < load of \"" + std::string(file) + "\"");
}

void set_aside_unusable(const std::string& path, std::string_view why) {
    log_error("save " + path + " cannot be used (" + std::string(why) +
              "); keeping it aside and using defaults");
    // An empty result from keep_aside means that the move failed.
    if (keep_aside(path).empty()) log_error("could not move " + path + " aside; it stays in place");
}

// Unlike set_aside_unusable, this leaves the file where it is and writes its bytes under a second
// name. A file that cannot be read gives no copy.
void keep_copy_aside(const std::string& path, std::string_view why) {
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".damaged-" + stamp;
    // Two copies within the same second would share a stamp, so taken names are skipped: base,
    // then base-2, base-3 and so on up to base-100. The first free name is the only one tried,
    // whether or not the write succeeds.
    for (int n = 1; n <= 100; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (file_exists(target)) continue;
        if (write_file_atomic(target, *bytes))
            log_warn("save " + path + ": " + std::string(why) + "; a copy is kept as " + target);
        return;
    }
}

namespace {

// The files the game writes into the save area, and the copies it keeps of damaged ones.
bool is_game_file(std::string_view name) {
    constexpr std::string_view files[] = {"settings.sav",  "settings.ini",  "savegameG.sav",
                                          "savegameH.sav", "savegameC.sav", "store.json"};
    for (const std::string_view f : files) {
        if (name == f) return true;
        // Matches a game file name followed directly by ".damaged-", the form keep_copy_aside
        // produces; "settings.savx" does not match.
        if (name.substr(0, f.size()) == f && name.substr(f.size()).rfind(".damaged-", 0) == 0)
            return true;
    }
    // Maps saved from the developer panel.
    return name.size() > 4 && name.substr(name.size() - 4) == ".map";
}

}  // namespace

int remove_stale_save_temporaries() {
    int removed = remove_stale_temporaries(save_area(), is_game_file);
    const std::string own = game_save_path("");
    // The second sweep runs only when the game's own folder differs from the save area, as in a
    // developer build; otherwise the same folder would be swept twice.
    if (own != save_area()) removed += remove_stale_temporaries(own, is_game_file);
    return removed;
}

std::optional<Json> open_json_save(const std::string& path, SaveRead& status) {
    if (!file_exists(path)) {
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // something in the way rather than as a missing save.
        const bool something = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        status = something ? SaveRead::unreadable : SaveRead::missing;
        // A folder (or another odd entry) in its place would also block every later save.
        if (something) set_aside_unusable(path, "not a plain file");
        return std::nullopt;
    }
    std::optional<Json> j = json_read_file(path);
    // An array or a bare number is valid JSON but has no keys to read, so it is refused here and
    // callers can count on an object.
    if (!j || !j->is_object()) {
        status = SaveRead::unreadable;
        set_aside_unusable(path, j ? "not a JSON object" : "not readable as JSON");
        return std::nullopt;
    }
    status = SaveRead::loaded;
    return j;
}

}  // namespace kv
