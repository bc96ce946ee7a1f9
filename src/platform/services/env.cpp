/*
 * Reads the handheld flag, screens web addresses before passing them to the desktop's opener, and
 * answers text prompts with their default. open_url runs the screening itself, so an address that
 * fails it does not reach the opener. The opener runs as a separate process whose exit status a
 * detached thread collects, so the call returns without waiting for it.
 */
#include "platform/services/env.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace kv {

bool steam_deck() {
    const char* v = std::getenv("SteamDeck");
    return v && std::strcmp(v, "1") == 0;
}

bool url_is_openable(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2000) return false;
    if (url.substr(0, scheme.size()) != scheme) return false;
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    }
    std::string_view authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    std::string_view host = authority;
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
    }
    // Dot-separated labels, none empty: "https://", "https://.x" and "https://a..b" are not
    // pages, and a user part ("name@host") would hide the real host.
    if (host.empty() || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string_view::npos)
        return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool open_url(const std::string& url) {
    if (!url_is_openable(url)) {
        log_warn("open_url: refused an address that is not a plain https address");
        return false;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself and need not set errno, so strerror below is
    // given rc.
    if (rc != 0) {
        log_warn(std::string("open_url: could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the opener when it exits so it leaves no zombie; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    log_info("open_url: " + url);
    return true;
}

std::string get_string(const std::string& prompt, const std::string& default_text) {
    log_info("text prompt (no prompt box on desktop, default kept): " + prompt);
    return default_text;
}

}  // namespace kv
