// The main menu's community button opens the page the settings name, through the desktop's
// opener and only for a plain https address. A stand-in opener on PATH records what it got.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app_test_support.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/menus/button.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_links.h"
#include "shell/saves/settings_file.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The recording links with the real menu buttons and layout.
class CommunityMenuLinks : public RecordingLinks {
  public:
    InstanceId create_game_menu_button(Scene& scene) override {
        return create_game_menu_button_instance(scene);
    }
    // The kv:: prefix is needed: inside the class the plain name means this member, not the free
    // function.
    void main_menu_create_buttons(Scene& scene) override { kv::main_menu_create_buttons(scene); }
    void main_menu_destroy_buttons(Scene& scene) override { kv::main_menu_destroy_buttons(scene); }
    void main_menu_buttons_sprites_and_align(Scene& scene) override {
        kv::main_menu_buttons_sprites_and_align(scene);
    }
};

// One settings line and the address that should reach the opener; an empty address means the
// opener must not run.
struct PageCase {
    const char* name;
    const char* setting;  // the line in "settings.sav", "" none
    const char* opened;   // what the opener gets, "" nothing
};

class CommunityPage : public AppFixture, public ::testing::WithParamInterface<PageCase> {
  protected:
    void SetUp() override {
        // The base comes first, so the links and hooks set below replace what it put in place.
        AppFixture::SetUp();
        log_set_quiet(true);
        set_shell_links(&menu_links_);
        main_menu_hooks() = MainMenuHooks{};  // the button's own opener
        fs::create_directories(dir_);
        bin_ = dir_ / "bin";
        fs::create_directories(bin_);
        out_ = dir_ / "opened.txt";
        ASSERT_TRUE(
            write_file_atomic((bin_ / "xdg-open").string(),
                              "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out_.string() + "'\n"));
        // Without the execute permission, the search along PATH would not run the script.
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests need the old search path
        // back.
        setenv("PATH", old_path_.c_str(), 1);
        main_menu_hooks() = MainMenuHooks{};
        AppFixture::TearDown();
    }
    // What the opener was given, waiting for it a little since it runs on its own.
    std::string opened(bool expect_one) {
        // 500 looks 10 ms apart wait about five seconds for the opener.
        for (int i = 0; i < (expect_one ? 500 : 1); ++i) {
            if (fs::exists(out_)) {
                const auto text = read_file(out_.string());
                // The shell creates the file before printf fills it, so an empty file means the
                // text is still to come.
                if (text && !text->empty()) return *text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }
    o_button* button(const std::string& kind) {
        // Stays null when no button has this kind, which click turns into a failed assertion.
        o_button* found = nullptr;
        scene().each<o_button>([&](o_button& b) {
            if (b.button_func == kind) found = &b;
        });
        return found;
    }
    // Pointer onto the button, pressed and released, one more frame for the action.
    void click(const std::string& kind) {
        o_button* b = button(kind);
        ASSERT_NE(b, nullptr) << kind;
        const ViewState& vs = view_state();
        // Turns world coordinates into window pixels. With a view that starts at 100 and is 200
        // wide in a window of 800, a button at 150 lands on pixel 200.
        const double wx = (b->x - vs.world.x) / vs.world.w * vs.window_w;
        const double wy = (b->y - vs.world.y) / vs.world.h * vs.window_h;
        // The script uses absolute frame numbers, so the move, press and release are counted from
        // the current frame.
        const std::int64_t f = engine->frame();
        ScriptParse p = parse_input_script(
            std::to_string(f) + " move " + std::to_string(wx) + " " + std::to_string(wy) + "\n" +
            std::to_string(f + 1) + " press left\n" + std::to_string(f + 2) + " release left\n");
        ASSERT_TRUE(p.ok()) << p.error;
        engine->set_input_script(InputScript(std::move(p.events)));
        frames(4);
    }

    CommunityMenuLinks menu_links_;
    fs::path bin_, out_;
    std::string old_path_;
};

// Starts the application on a settings file, clicks the community button and compares what the
// opener received. Start-up and click are logged apart, because a refused address has to be
// reported at both moments.
TEST_P(CommunityPage, ButtonOpensTheSettingsPageOnlyWhenItIsPlainHttps) {
    const PageCase& c = GetParam();
    if (menu_device() == MenuDevice::phone) GTEST_SKIP() << "phones have no community button";
    std::string file = "[Settings]\ntutorial_finished=\"1\"\n";
    if (*c.setting) file += std::string(c.setting) + "\n";
    // Written before start, which reads it.
    ASSERT_TRUE(write_file_atomic((dir_ / "settings.sav").string(), file));
    // Drops earlier lines, so start_log holds only what starting up said.
    log_take_recent();
    start();
    frame();
    const std::string start_log = log_take_recent();
    click("DC");
    const std::string click_log = log_take_recent();
    const bool opens = *c.opened != '\0';
    // The leading 1 checks that the address arrived as a single argument.
    EXPECT_EQ(opened(opens), opens ? "1|" + std::string(c.opened) + "|" : "");
    if (!opens) {
        EXPECT_NE(start_log.find("community_page_url"), std::string::npos)
            << "said when the settings are read: " << start_log;
        EXPECT_NE(click_log.find("not a plain https address"), std::string::npos) << click_log;
    }
}

// The accepted values cover a missing setting, a query, a port, and a value with or without
// quotes. Each refused one breaks a single rule: another scheme, a user part before the host, no
// host, an empty part in the host name, a space, or a leading dash that an opener could take for
// an option.
INSTANTIATE_TEST_SUITE_P(
    Settings, CommunityPage,
    ::testing::Values(PageCase{"default", "", "https://korvane.example/community"},
                      PageCase{"chosen",
                               "community_page_url=\"https://chat.example.org/invite/Ab-12?x=1\"",
                               "https://chat.example.org/invite/Ab-12?x=1"},
                      PageCase{"with_port", "community_page_url=https://chat.example.org:8443/",
                               "https://chat.example.org:8443/"},
                      PageCase{"not_https", "community_page_url=http://chat.example.org", ""},
                      PageCase{"script", "community_page_url=javascript:alert(1)", ""},
                      PageCase{"user_part_hides_the_host",
                               "community_page_url=https://chat.example.org@evil.example/", ""},
                      PageCase{"no_host", "community_page_url=https:///invite", ""},
                      PageCase{"empty_label", "community_page_url=https://chat..example.org/", ""},
                      PageCase{"space", "community_page_url=\"https://chat.example.org/a b\"", ""},
                      PageCase{"option_like", "community_page_url=--help", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The address is kept as the player wrote it, mended or not; the default is never written, so a
// later default reaches every player who did not choose one.
TEST(CommunityPageSetting, KeptAsReadAndTheDefaultNotWritten) {
    // Whether the key is written back depends on the value alone: the default is left out even
    // when the file spelled it out.
    struct Case {
        const char* in;  // value in the file, nullptr none
        bool written;
    };
    for (const Case c : {Case{nullptr, false}, Case{"https://korvane.example/community", false},
                         Case{"https://chat.example.org/x", true}, Case{"ftp://odd", true}}) {
        IniFile ini;
        // A null value leaves the key out altogether, which is not the same as an empty value.
        if (c.in) ini.write_string(settings_section, "community_page_url", c.in);
        log_set_quiet(true);
        const SettingsFile s = settings_from_ini(ini);
        // Reading keeps even an address the button would refuse to open; the ftp one comes back
        // unchanged.
        EXPECT_EQ(s.community_page_url, c.in ? c.in : default_community_page_url);
        const IniFile back = settings_to_ini(s);
        EXPECT_EQ(back.has(settings_section, "community_page_url"), c.written) << c.in;
        // Nothing is lost by leaving the default out, since a missing key reads as the default
        // again.
        EXPECT_EQ(settings_from_ini(back), s);
    }
}

}  // namespace
}  // namespace kv::test
