// A won battle, its mission report and a trader, as a player goes through them: a run made from
// the main menu and saved, its saved road map edited into a test board (the chosen node without
// enemies, the node after it a general trader, gold to spare), the run continued by input
// scripts that play that battle to its last turn headless, then, under Xvfb, resume it, win it
// by ending the turn, read and continue its report, enter the trader, buy an offer and reroll.
// KORVANE_KEEP_SHOTS=DIR keeps the pictures of the report and the shop for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;
using nlohmann::json;

std::string korvane_cmd(const fs::path& dir, const std::string& args) {
    return korvane_command(dir, "--seed 3 " + args, dir / "out.txt");
}

TEST(ReportShopScript, AWonBattlesReportLeadsOnAndTheTraderSellsAndRerolls) {
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path dir =
        fresh_save_dir("korvane_report_shop_", "anim_speed_setting=\"3.000000\"\n");

    // A new run with its road map, saved.
    int rc = std::system(korvane_cmd(dir, "--headless --frames 100 --input-script " KORVANE_FIXTURES
                                          "/report_shop_setup.txt")
                             .c_str());
    ASSERT_TRUE(exited_zero(rc)) << read_all(dir / "debug.log");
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
    // The spell prize of the node becomes a unit prize (a footman): the report shows a unit
    // prize the pointer then rests on.
    int units = 0;
    for (json& prize : run["campaign"][2]["mission"]["prize"])
        if (prize["prize_id"] == 2 || prize["prize_id"] == "2") {
            prize["prize_id"] = 0;
            prize["value"] = "f";
            ++units;
        }
    ASSERT_EQ(units, 1) << run["campaign"][2]["mission"].dump();
    run["money"] = 400;
    std::ofstream(run_file, std::ios::trunc) << run.dump();

    // Its battle played headless up to its last turn, and left there, saved.
    rc = std::system(korvane_cmd(dir, "--headless --frames 1860 --input-script " KORVANE_FIXTURES
                                      "/report_shop_battle.txt")
                         .c_str());
    ASSERT_TRUE(exited_zero(rc)) << read_all(dir / "debug.log");
    ASSERT_NE(read_all(dir / "settings.sav").find("battle_on=\"1"), std::string::npos);

    // The battle resumed under Xvfb, won, and on to the trader.
    std::string args = "--frames 1220 --input-script " KORVANE_FIXTURES "/report_shop_flow.txt";
    for (const auto& [frame, name] : std::vector<std::pair<int, std::string>>{
             {800, "report"}, {1060, "shop"}, {1120, "bought"}, {1200, "rerolled"}}) {
        args += " --screenshot " + std::to_string(frame) + ":" + (dir / (name + ".png")).string();
        args += " --dump " + std::to_string(frame) + ":" + (dir / (name + ".json")).string();
    }
    rc = std::system(under_xvfb(korvane_cmd(dir, draw_shots_only() + args), 900).c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    EXPECT_NE(log.find("battle end: won"), std::string::npos) << log;

    // The report of the won battle: the mission's prizes, its convoy and chest, all in view.
    const std::string report = read_all(dir / "report.json");
    const std::vector<json> r = json_of_type(report, "o_gui_mission_report");
    ASSERT_EQ(r.size(), 1u) << log;
    EXPECT_EQ(r[0]["victory"], 1);
    EXPECT_GT(r[0]["reward_count"].get<int>(), 0);
    EXPECT_EQ(r[0]["anim_state"].get<int>(),
              2 * r[0]["prizes_wo_rewards"].get<int>() + r[0]["frags"].get<int>() + 1);
    EXPECT_EQ(json_of_type(report, "o_cont_button").size(), 1u);
    EXPECT_FALSE(json_of_type(report, "o_prize_dummy").empty());

    // The trader after the report's continue.
    const std::string shop = read_all(dir / "shop.json");
    EXPECT_TRUE(json_of_type(shop, "o_game").empty());
    EXPECT_TRUE(json_of_type(shop, "o_gui_mission_report").empty());
    const std::vector<json> m = json_of_type(shop, "o_meta_shop_menu");
    ASSERT_EQ(m.size(), 1u) << log;
    EXPECT_EQ(m[0]["picture"], "s_Merchant_idle");
    const std::vector<json> offers = json_of_type(shop, "o_meta_shop_buybutton");
    ASSERT_FALSE(offers.empty());
    ASSERT_EQ(offers[0]["ready_to_buy"], 1);

    // The first offer bought: it is done and the run has paid.
    const std::string bought = read_all(dir / "bought.json");
    const std::vector<json> b = json_of_type(bought, "o_meta_shop_buybutton");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0]["done"], 1);
    const std::vector<json> mb = json_of_type(bought, "o_meta_shop_menu");
    ASSERT_EQ(mb.size(), 1u);
    const auto holdings = [](const json& j) {
        return std::vector<json>{j["money"], j["expa"], j["zoloto_total"], j["owned"]};
    };
    EXPECT_NE(holdings(mb[0]), holdings(m[0]));

    // The reroll: new open offers, its price paid.
    const std::string rerolled = read_all(dir / "rerolled.json");
    const std::vector<json> after = json_of_type(rerolled, "o_meta_shop_buybutton");
    ASSERT_FALSE(after.empty());
    for (const json& o : after) EXPECT_EQ(o["done"], 0);
    const std::vector<json> mr = json_of_type(rerolled, "o_meta_shop_menu");
    ASSERT_EQ(mr.size(), 1u);
    const std::vector<json> rb = json_of_type(bought, "o_meta_shop_rerollbutton");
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

    // The report's picture: every prize drawn where the dump puts it, none under a solid disc
    // (the flattest, the coin, keeps 60 % of one colour), the hovered unit prize included, the
    // continue button's green arrow.
    {
        int hovered = 0;
        for (const json& p : json_of_type(report, "o_prize_dummy"))
            hovered += p["class"] == 0 && p["selected_for_show"] == 1;
        EXPECT_EQ(hovered, 1);
        const Picture pic(dir / "report.png");
        ASSERT_TRUE(pic.ok());
        const ScreenMap map = ScreenMap::of(report, pic);
        const std::vector<std::string> prizes = kv::test::of_type(report, "o_prize_dummy");
        EXPECT_TRUE(all_drawn(pic, map, prizes, 25, 20, true));
        for (const std::string& p : prizes) {
            Picture::Rect q = map.screen(p, 25);
            q.t -= 12;  // the picture stands a little above the prize's anchor
            q.b -= 12;
            EXPECT_LT(pic.top_share(q), 0.75) << p;
            // A unit prize shows its figure on its dark bubble, hovered or not: gold there
            // would be a disc over it (the coin is gold of its own).
            if (field(p, "class") == "0") EXPECT_LT(pic.share(q, goldish), 0.3) << p;
        }
        const std::string cont = first_of_type(report, "o_cont_button");
        EXPECT_GT(pic.share(map.screen(cont, 25),
                            [](Picture::Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; }),
                  0.2)
            << cont;
    }
    // The trader's pictures: each open offer's green arrow where its button stands, a bought
    // one without it, the reroll button drawn.
    const auto green = [](Picture::Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; };
    for (const char* name : {"shop", "bought", "rerolled"}) {
        SCOPED_TRACE(name);
        const std::string d = read_all(dir / (std::string(name) + ".json"));
        const Picture pic(dir / (std::string(name) + ".png"));
        ASSERT_TRUE(pic.ok());
        const ScreenMap map = ScreenMap::of(d, pic);
        const std::vector<std::string> offers = kv::test::of_type(d, "o_meta_shop_buybutton");
        ASSERT_FALSE(offers.empty());
        int done = 0;
        for (const std::string& o : offers) {
            const double g = pic.share(map.world(o, 25), green);
            if (field(o, "done") == "1") {
                ++done;
                EXPECT_LT(g, 0.1) << o;
            } else {
                EXPECT_GT(g, 0.4) << o;
            }
        }
        EXPECT_EQ(done, std::string(name) == "bought" ? 1 : 0);
        EXPECT_TRUE(all_drawn(pic, map, kv::test::of_type(d, "o_meta_shop_rerollbutton"), 25, 20));
    }
    keep_for_a_look(dir, "report_shop");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
