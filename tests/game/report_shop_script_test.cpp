// A won battle, its mission report and a trader, as a player goes through them: a run made from
// the main menu and saved, its saved road map edited into a test board (the chosen node without
// enemies, the node after it a general trader, gold to spare), the run continued by input
// scripts that play that battle to its last turn headless, then, under Xvfb, resume it, win it
// by ending the turn, read and continue its report, enter the trader, buy an offer and reroll.
// KORVANE_KEEP_SHOTS=DIR keeps the pictures of the report and the shop for a person to look at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

std::vector<json> of_type(const std::string& dump, const std::string& type) {
    std::vector<json> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const json j = json::parse(dump.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.value("type", "") == type) out.push_back(j);
        at = end + 1;
    }
    return out;
}

std::string korvane_cmd(const fs::path& dir, const std::string& args) {
    return std::string(KORVANE_EXE) + " --seed 3 --save-dir " + dir.string() + " " + args + " > " +
           (dir / "out.txt").string() + " 2>&1";
}

bool ran_ok(int rc) {
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

TEST(ReportShopScript, AWonBattlesReportLeadsOnAndTheTraderSellsAndRerolls) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_report_shop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.sav")
        << "[Settings]\ntutorial_started=\"0.000000\"\ntutorial_finished=\"1.000000\"\n"
           "anim_speed_setting=\"3.000000\"\n";
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                           "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";

    // A new run with its road map, saved.
    int rc = std::system(korvane_cmd(dir, "--headless --frames 100 --input-script " KORVANE_FIXTURES
                                          "/report_shop_setup.txt")
                             .c_str());
    ASSERT_TRUE(ran_ok(rc)) << read_all(dir / "debug.log");
    const fs::path run_file = dir / "savegameH.sav";
    std::string text = read_all(run_file);
    text = text.substr(0, text.find('\0'));
    json run = json::parse(text, nullptr, false);
    ASSERT_TRUE(run.is_object()) << text.substr(0, 200);
    ASSERT_GE(run["campaign"].size(), 6u);
    // The script's nodes: the third of the first stage, and the one after it.
    ASSERT_EQ(run["campaign"][2]["stage"], 1);
    ASSERT_EQ(run["campaign"][5]["id_prev1"], 2);
    run["campaign"][2]["mission"]["enemy"] = "";
    run["campaign"][2]["mission"]["mission_type"] = "C";
    run["campaign"][5]["mission"]["mission_type"] = "S";
    run["money"] = 400;
    std::ofstream(run_file, std::ios::trunc) << run.dump();

    // Its battle played headless up to its last turn, and left there, saved.
    rc = std::system(korvane_cmd(dir, "--headless --frames 1860 --input-script " KORVANE_FIXTURES
                                      "/report_shop_battle.txt")
                         .c_str());
    ASSERT_TRUE(ran_ok(rc)) << read_all(dir / "debug.log");
    ASSERT_NE(read_all(dir / "settings.sav").find("battle_on=\"1"), std::string::npos);

    // The battle resumed under Xvfb, won, and on to the trader.
    std::string args = "--frames 1220 --input-script " KORVANE_FIXTURES "/report_shop_flow.txt";
    for (const auto& [frame, name] : std::vector<std::pair<int, std::string>>{
             {800, "report"}, {1060, "shop"}, {1120, "bought"}, {1200, "rerolled"}}) {
        args += " --screenshot " + std::to_string(frame) + ":" + (dir / (name + ".png")).string();
        args += " --dump " + std::to_string(frame) + ":" + (dir / (name + ".json")).string();
    }
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " +
        kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 900 " +
        korvane_cmd(dir, args);
    rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(ran_ok(rc)) << log << read_all(dir / "out.txt");
    EXPECT_NE(log.find("battle end: won"), std::string::npos) << log;

    // The report of the won battle: the mission's prizes, its convoy and chest, all in view.
    const std::string report = read_all(dir / "report.json");
    const std::vector<json> r = of_type(report, "o_gui_mission_report");
    ASSERT_EQ(r.size(), 1u) << log;
    EXPECT_EQ(r[0]["victory"], 1);
    EXPECT_GT(r[0]["reward_count"].get<int>(), 0);
    EXPECT_EQ(r[0]["anim_state"].get<int>(),
              2 * r[0]["prizes_wo_rewards"].get<int>() + r[0]["frags"].get<int>() + 1);
    EXPECT_EQ(of_type(report, "o_cont_button").size(), 1u);
    EXPECT_FALSE(of_type(report, "o_prize_dummy").empty());

    // The trader after the report's continue.
    const std::string shop = read_all(dir / "shop.json");
    EXPECT_TRUE(of_type(shop, "o_game").empty());
    EXPECT_TRUE(of_type(shop, "o_gui_mission_report").empty());
    const std::vector<json> m = of_type(shop, "o_meta_shop_menu");
    ASSERT_EQ(m.size(), 1u) << log;
    EXPECT_EQ(m[0]["picture"], "s_Merchant_idle");
    const std::vector<json> offers = of_type(shop, "o_meta_shop_buybutton");
    ASSERT_FALSE(offers.empty());
    ASSERT_EQ(offers[0]["ready_to_buy"], 1);

    // The first offer bought: it is done and the run has paid.
    const std::string bought = read_all(dir / "bought.json");
    const std::vector<json> b = of_type(bought, "o_meta_shop_buybutton");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0]["done"], 1);
    const std::vector<json> mb = of_type(bought, "o_meta_shop_menu");
    ASSERT_EQ(mb.size(), 1u);
    const auto holdings = [](const json& j) {
        return std::vector<json>{j["money"], j["expa"], j["zoloto_total"], j["owned"]};
    };
    EXPECT_NE(holdings(mb[0]), holdings(m[0]));

    // The reroll: new open offers, its price paid.
    const std::string rerolled = read_all(dir / "rerolled.json");
    const std::vector<json> after = of_type(rerolled, "o_meta_shop_buybutton");
    ASSERT_FALSE(after.empty());
    for (const json& o : after) EXPECT_EQ(o["done"], 0);
    const std::vector<json> mr = of_type(rerolled, "o_meta_shop_menu");
    ASSERT_EQ(mr.size(), 1u);
    const std::vector<json> rb = of_type(bought, "o_meta_shop_rerollbutton");
    ASSERT_EQ(rb.size(), 1u);
    ASSERT_EQ(rb[0]["ready_to_buy"], 1);
    const int cls = rb[0]["price_class"].get<int>();
    const auto drop = [&](const char* field) {
        return mb[0][field].get<int>() - mr[0][field].get<int>();
    };
    if (cls == 4) {
        EXPECT_EQ(drop("money"), std::stoi(rb[0]["price"].get<std::string>()));
    } else if (cls == 5) {
        EXPECT_EQ(drop("expa"), std::stoi(rb[0]["price"].get<std::string>()));
    } else {
        EXPECT_EQ(drop("owned"), 1) << cls;
    }

    // Full pictures compress far less than blank or half-drawn ones (the report's dark panel
    // compresses better than the shop's scene).
    for (const auto& [name, least] : std::vector<std::pair<std::string, std::uintmax_t>>{
             {"report.png", 150000}, {"shop.png", 300000}}) {
        std::error_code ec;
        const auto size = fs::file_size(dir / name, ec);
        ASSERT_FALSE(ec) << name << log;
        EXPECT_GT(size, least) << name;
    }
    // Kept for a look when asked to.
    if (const char* keep = std::getenv("KORVANE_KEEP_SHOTS")) {
        for (const char* name : {"report.png", "shop.png", "bought.png", "rerolled.png"})
            fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
