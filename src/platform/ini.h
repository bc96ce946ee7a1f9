#pragma once
// INI files: [Section] then key=value lines. Values are kept as text and read as numbers or
// strings with a default. Order of sections and keys is kept, so a write is stable.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

class IniFile {
public:
    bool parse(std::string_view text);  // false on nothing usable; bad lines are skipped
    bool load(const std::string& path);  // false when missing or unreadable
    bool save(const std::string& path) const;  // safe write
    std::string to_string() const;

    bool has(std::string_view section, std::string_view key) const;
    double read_real(std::string_view section, std::string_view key, double def) const;
    std::string read_string(std::string_view section, std::string_view key, std::string_view def) const;
    void write_real(std::string_view section, std::string_view key, double value);
    void write_string(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Section { std::string name; std::vector<std::pair<std::string, std::string>> keys; };
    std::vector<Section> sections_;
    Section* find_section(std::string_view name);
    const Section* find_section(std::string_view name) const;
};

}  // namespace kv
