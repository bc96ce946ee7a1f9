/*
 * Tests the environment helpers: the SteamDeck variable check, the filter on addresses that may be
 * opened, the launch of the opener and the text prompt. The filter is run over a table of
 * addresses, and the refused ones also go through open_url. The launch test puts its own xdg-open
 * script first on PATH and compares what the script recorded with the address. Two tests change
 * variables of the whole process, so they keep the old value first and put it back at the end.
 */
#include "platform/services/env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(Env, SteamDeckOnlyWhenTheVariableIsOne) {
    struct Case {
        const char* value;  // null: unset
        bool deck;
    };
    const char* old = std::getenv("SteamDeck");
    // The value is copied because setenv may invalidate the pointer from getenv. From here on, old
    // only tells whether the variable was set.
    std::string keep = old ? old : "";
    for (Case c : {Case{nullptr, false}, Case{"1", true}, Case{"0", false}, Case{"", false},
                   Case{"true", false}, Case{"11", false}}) {
        if (c.value) {
            setenv("SteamDeck", c.value, 1);
        } else {
            unsetenv("SteamDeck");
        }
        EXPECT_EQ(steam_deck(), c.deck) << (c.value ? c.value : "(unset)");
    }
    if (old) {
        setenv("SteamDeck", keep.c_str(), 1);
    } else {
        unsetenv("SteamDeck");
    }
}

TEST(Env, OnlyPlainHttpsAddressesAreOpened) {
    struct Case {
        std::string url;
        bool ok;
    };
    // The whole string has to match. The scheme is lower case, the host is neither empty nor has
    // an empty label, and a port is all digits: :8443 passes while a bare colon, :443x and the six
    // digits of :123456 fail. An @ in the host part is refused, since the real host would be what
    // follows it. The run of 3000 letters makes 3008 characters, which is too long.
    for (const Case& c : {Case{"https://korvane.example/community", true},
                          Case{"https://example.com/a?b=1&c=2#x", true},
                          Case{"http://example.com", false},
                          Case{"https://", false},
                          Case{"HTTPS://example.com", false},
                          Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false},
                          Case{"--help", false},
                          Case{" https://example.com", false},
                          Case{"https://example.com/a b", false},
                          Case{"https://example.com/\n", false},
                          Case{"https://example.com/\"", false},
                          Case{"https://example.com/'x'", false},
                          Case{"https://example.com/\xc3\xa9", false},
                          Case{"https://" + std::string(3000, 'a'), false},
                          Case{"https://chat.example.org:8443/x", true},
                          Case{"https://chat.example.org?q", true},
                          Case{"https://chat.example.org@evil.example/", false},
                          Case{"https:///x", false},
                          Case{"https://a..b/", false},
                          Case{"https://.a/", false},
                          Case{"https://a./", false},
                          Case{"https://a.example:/x", false},
                          Case{"https://a.example:443x/", false},
                          Case{"https://a.example:123456/", false},
                          Case{"https://a_b.example/", false}}) {
        EXPECT_EQ(url_is_openable(c.url), c.ok) << c.url;
        if (!c.ok) {
            // open_url has to apply the filter itself and report false. The accepted addresses are
            // not passed on here, as that would launch the real opener.
            EXPECT_FALSE(open_url(c.url)) << c.url;
        }
    }
}

// A stand-in opener on PATH records the arguments it was given.
TEST(Env, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    log_set_quiet(true);
    char tmpl[] = "/tmp/korvane-open-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string out = dir + "/args.txt";
    {
        std::ofstream s(dir + "/xdg-open");
        // The shell's printf reuses its format for each argument, so the script writes the
        // argument count and then each argument, with a bar after each. The inner block closes the
        // stream, so the script is complete before it is run.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out << "'\n";
    }
    fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string keep = old_path ? old_path : "";
    setenv("PATH", (dir + ":" + keep).c_str(), 1);

    const std::string url = "https://example.com/x?a=$(touch%20" + dir + "/pwned)&b=;c";
    EXPECT_TRUE(open_url(url));
    std::string got;
    // The opener may still be running when open_url returns, so the output is polled for up to 300
    // × 10 ms, or 3 seconds.
    for (int i = 0; i < 300 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
    }
    setenv("PATH", keep.c_str(), 1);
    // A count of 1 and the unchanged text show that the address was neither split nor expanded on
    // its way.
    EXPECT_EQ(got, "1|" + url + "|");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    fs::remove_all(dir);
}

TEST(Env, TextPromptReturnsTheDefault) {
    log_set_quiet(true);
    EXPECT_EQ(get_string("Seed?", "1234"), "1234");
    EXPECT_EQ(get_string("", ""), "");
}

}  // namespace
}  // namespace kv
