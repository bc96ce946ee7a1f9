#pragma once
// The save area and safe file writes. A write goes to a temporary file in the same folder,
// is flushed and renamed over the old file, so a crash mid-write never loses the old file.
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Folder of saves and logs (ends with '/'): SDL_GetPrefPath, or the --save-dir folder.
const std::string& save_area();
void set_save_area(const std::string& dir);    // creates it if missing
std::string save_path(std::string_view name);  // save_area() + name

// Folder of the shipped data files (locale.csv, datau.csv, maps), ends with '/'.
const std::string& data_dir();
void set_data_dir(const std::string& dir);
std::string data_path(std::string_view name);

bool file_exists(const std::string& path);
std::optional<std::string> read_file(const std::string& path);            // whole file, binary
bool write_file_atomic(const std::string& path, std::string_view bytes);  // false + log on failure
bool remove_file(const std::string& path);
// Moves an unreadable file aside ("name.bad-YYYYMMDD-HHMMSS", never over another), returns
// the new path or "" when it could not be moved. The caller then writes defaults.
std::string keep_aside(const std::string& path);

// Removes what writes cut off by a dead process left in `dir`: files "<name>.tmp-<pid>" whose
// <name> `is_ours` accepts. Such a file is stale when its process is gone, is another program
// or is this process (whose own writes never leave one behind); a temporary of another
// running copy of this program, or of a process that cannot be told, is kept. Returns how
// many were removed; each removal is logged.
int remove_stale_temporaries(const std::string& dir, bool (*is_ours)(std::string_view name));

// Test hook: when set, write_file_atomic stops after the temporary file is complete,
// as if the process died before the rename.
void files_test_fail_before_rename(bool on);
// Test hook: when set, called with the path after each completed write_file_atomic (a crash
// test ends the process there).
void files_test_after_write(void (*fn)(const std::string& path));

}  // namespace kv
