#pragma once
// What the desktop offers the game: the handheld flag, the web browser, text prompts.
#include <string>
#include <string_view>

namespace kv {

// The environment variable "SteamDeck" is "1" on the handheld.
bool steam_deck();

// Only plain https addresses: a host name (letters, digits, dots and hyphens, an optional
// port), no user part, no spaces, quotes or control characters, at most 2000 bytes.
bool url_is_openable(std::string_view url);
// Hands the address to the desktop's opener (xdg-open) without a shell; false when refused
// or when the opener could not be started.
bool open_url(const std::string& url);

// Desktop builds have no prompt box: the prompt is logged and the default returned.
std::string get_string(const std::string& prompt, const std::string& default_text);

}  // namespace kv
