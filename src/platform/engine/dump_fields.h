/*
 * Collects name and value pairs in call order, each value held as one of four types, so that
 * dump_scene_lines can visit them and write them as JSON.
 */
#pragma once
// Named fields an instance adds to the state dump (--dump FRAME:PATH), beside the standard ones.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kv {

class DumpFields {
  public:
    using Value = std::variant<long long, double, std::string, bool>;

    void add(const std::string& name, int v) {
        items_.emplace_back(name, static_cast<long long>(v));
    }
    void add(const std::string& name, long long v) { items_.emplace_back(name, v); }
    void add(const std::string& name, double v) { items_.emplace_back(name, v); }
    void add(const std::string& name, bool v) { items_.emplace_back(name, v); }
    void add(const std::string& name, const std::string& v) { items_.emplace_back(name, v); }
    // Without this overload a string literal would pick the bool one, since pointer to bool is a
    // built-in conversion. v must not be null.
    void add(const std::string& name, const char* v) { items_.emplace_back(name, std::string(v)); }

    const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

  private:
    std::vector<std::pair<std::string, Value>> items_;
};

}  // namespace kv
