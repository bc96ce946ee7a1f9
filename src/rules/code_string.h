#pragma once
// A string of one-code-point kind codes. Unit, tile and spell codes overlap ("B" is all three),
// so every code string carries the class of what it holds.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class CodeClass { Unit, Tile, Spell };

class CodeString {
  public:
    explicit CodeString(CodeClass cls, std::string_view text = {});

    CodeClass code_class() const { return cls_; }
    const std::string& text() const { return text_; }  // UTF-8

    std::size_t size() const;  // codes (code points)
    bool empty() const { return text_.empty(); }
    std::string at(std::size_t i) const;  // "" out of range
    std::vector<std::string> codes() const;

    bool contains(std::string_view code) const;
    std::size_t count(std::string_view code) const;
    std::size_t find(std::string_view code) const;  // index or npos
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Appends one code; anything but a single code point is refused (false).
    bool push_back(std::string_view code);
    void append(const CodeString& other);  // codes of another string of the same class
    void erase(std::size_t i);             // no-op out of range
    bool erase_first(std::string_view code);
    void clear() { text_.clear(); }

    friend bool operator==(const CodeString&, const CodeString&) = default;

  private:
    CodeClass cls_;
    std::string text_;
};

// True when `code` is exactly one code point.
bool is_single_code(std::string_view code);
// True for an upper-case letter of the scripts codes use (Latin, Latin-1, Greek, Cyrillic).
bool is_upper_case_code(std::string_view code);

}  // namespace kv
