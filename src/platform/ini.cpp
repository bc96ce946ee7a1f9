#include "platform/ini.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "platform/files.h"
#include "platform/log.h"

namespace kv {
namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// A line break inside a key or value would split it into two lines on the next read.
std::string one_line(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

bool parse_real(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double v = 0;
    // from_chars ignores the process locale, so "1.5" reads the same everywhere.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

constexpr std::size_t npos_section = static_cast<std::size_t>(-1);

std::string format_real(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

}  // namespace

IniFile::Section* IniFile::find_section(std::string_view name) {
    for (auto& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find_section(std::string_view name) const {
    for (const auto& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

bool IniFile::parse(std::string_view text) {
    sections_.clear();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Indexes for this parse only, so a large or hostile file cannot make it quadratic.
    std::unordered_map<std::string, std::size_t> section_index;
    std::vector<std::unordered_map<std::string, std::size_t>> key_index;
    auto open_section = [&](std::string name) {
        const auto [it, fresh] = section_index.emplace(name, sections_.size());
        if (fresh) {
            sections_.push_back({std::move(name), {}});
            key_index.emplace_back();
        }
        return it->second;
    };
    bool any = false;
    std::size_t current = npos_section;  // keys before any header go to the unnamed section
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // A lone CR ends a line too (old editors), so no key or value ever holds one.
        auto nl = text.find_first_of("\r\n", pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        // A byte order mark can only be an editor's doing; it is never part of a key.
        while (line.substr(0, 3) == "\xEF\xBB\xBF") line = trim(line.substr(3));
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') continue;
            current = open_section(std::string(trim(line.substr(1, line.size() - 2))));
            any = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        if (current == npos_section) current = open_section("");
        const std::string value(unquote(trim(line.substr(eq + 1))));
        auto& keys = sections_[current].keys;
        const auto [it, fresh] = key_index[current].emplace(std::string(key), keys.size());
        if (fresh)
            keys.emplace_back(std::string(key), value);
        else
            keys[it->second].second = value;  // a repeated key: the later one wins
        any = true;
    }
    return any;
}

bool IniFile::load(const std::string& path) {
    const auto text = read_file(path);
    if (!text) return false;
    return parse(*text);
}

bool IniFile::save(const std::string& path) const {
    return write_file_atomic(path, to_string());
}

std::string IniFile::to_string() const {
    std::string out;
    // The unnamed section has no header, so it must come first to stay unnamed.
    auto write_keys = [&out](const Section& s) {
        for (const auto& [k, v] : s.keys) out += one_line(k) + "=\"" + one_line(v) + "\"\n";
    };
    if (const Section* top = find_section("")) write_keys(*top);
    for (const auto& s : sections_) {
        if (s.name.empty()) continue;
        if (!out.empty()) out += '\n';
        out += "[" + one_line(s.name) + "]\n";
        write_keys(s);
    }
    return out;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    const Section* s = find_section(section);
    if (!s) return false;
    for (const auto& kv : s->keys)
        if (kv.first == key) return true;
    return false;
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    if (const Section* s = find_section(section))
        for (const auto& kv : s->keys)
            if (kv.first == key) return kv.second;
    return std::string(def);
}

double IniFile::read_real(std::string_view section, std::string_view key, double def) const {
    if (const Section* s = find_section(section))
        for (const auto& kv : s->keys)
            if (kv.first == key) {
                double v;
                return parse_real(kv.second, v) ? v : def;
            }
    return def;
}

void IniFile::write_real(std::string_view section, std::string_view key, double value) {
    if (!std::isfinite(value)) {
        // "nan" would read back as the default anyway; keep the stored value instead.
        log_warn("ini: not writing a non-finite number for " + std::string(key));
        return;
    }
    write_string(section, key, format_real(value));
}

void IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find_section(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    for (auto& kv : s->keys)
        if (kv.first == key) {
            kv.second = std::string(value);
            return;
        }
    s->keys.emplace_back(std::string(key), std::string(value));
}

}  // namespace kv
