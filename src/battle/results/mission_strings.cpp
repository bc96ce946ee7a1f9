/*
 * Turns the campaign's terrain and enemy strings into checked values. parse_map_string chooses
 * between a premade name and a random recipe, and passes the size letter and the digits of a
 * recipe to the two smaller readers; parse_enemies_string stands alone. Results are assigned only
 * once everything has passed, so a failed call leaves the output as it was.
 */
#include "battle/results/mission_strings.h"

#include "platform/utf8.h"

namespace kv {

bool board_size_for_letter(char letter, BoardSize& out) {
    switch (letter) {
        case 'S':
            out = {'S', 9, 6, 6};
            return true;
        case 'M':
            out = {'M', 11, 8, 8};
            return true;
        case 'L':
            out = {'L', 13, 10, 10};
            return true;
        case 'B':
            out = {'B', 15, 10, 12};
            return true;
        default:
            return false;
    }
}

// "01234" gives the weights 0, 1, 2, 3, 4. Single zeros are allowed, but at least one weight must
// be above 0.
bool parse_map_weights(std::string_view digits, std::array<int, 5>& out, std::string& error) {
    if (digits.size() != 5) {
        error =
            "map weights: expected 5 digits, got " + std::to_string(digits.size()) + " characters";
        return false;
    }
    std::array<int, 5> w{};
    int sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            error = "map weights: character " + std::to_string(i + 1) + " is not a digit";
            return false;
        }
        w[i] = c - '0';
        sum += w[i];
    }
    if (sum == 0) {
        error = "map weights: all five weights are 0";
        return false;
    }
    out = w;
    return true;
}

// "RNDM12345" gives size M and weights 1 to 5. The "Map" prefix is tested first and stays part of
// the stored name.
bool parse_map_string(std::string_view text, MapRecipe& out, std::string& error) {
    if (text.substr(0, 3) == "Map") {
        if (text.size() > 200) {
            error = "map string: premade map name too long";
            return false;
        }
        // The cast to unsigned char matters: where char is signed, bytes of non-ASCII letters are
        // negative and would count as below 32.
        for (char c : text) {
            // A map name becomes a file name: no folders, no control characters.
            if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) {
                error = "map string: bad character in premade map name";
                return false;
            }
        }
        MapRecipe r;
        r.premade = true;
        r.premade_name = std::string(text);
        out = r;
        return true;
    }
    if (text.size() != 9) {
        error = "map string: expected 9 characters (RND, a size letter, 5 digits), got " +
                std::to_string(text.size());
        return false;
    }
    if (text.substr(0, 3) != "RND") {
        error = "map string: must begin with RND or Map";
        return false;
    }
    MapRecipe r;
    if (!board_size_for_letter(text[3], r.size)) {
        error = std::string("map string: unknown size letter '") + text[3] + "'";
        return false;
    }
    if (!parse_map_weights(text.substr(4), r.weights, error)) return false;
    out = r;
    return true;
}

// An empty `known` function refuses the first code instead of being called. Positions in messages
// start at 1 and count code points, not bytes.
bool parse_enemies_string(std::string_view text, const std::function<bool(char32_t)>& known,
                          std::u32string& out, std::string& error) {
    const std::u32string codes = utf8::decode(text);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        // A real U+FFFD character in the text is refused here too.
        if (c == 0xFFFD) {
            error = "enemy string: bytes that are not UTF-8 at code " + std::to_string(i + 1);
            return false;
        }
        if (!known || !known(c)) {
            error = "enemy string: unknown unit code '" + utf8::encode(c) + "' at position " +
                    std::to_string(i + 1);
            return false;
        }
    }
    out = codes;
    return true;
}

}  // namespace kv
