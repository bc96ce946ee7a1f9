#pragma once
// Pictures of the mission report and the shop, drawn by code: the shop's buy and reroll
// buttons, the success mark, the report's continue button, its open and closed chest and the
// soft glow behind a prize.

namespace kv {

// Registers them (idempotent).
void report_art_register();

// Art sizes the layouts read (unscaled art units).
inline constexpr int kShopBuyArt = 160;                         // s_shop_buy_button, square
inline constexpr int kRerollArtW = 260, kRerollArtH = 170;      // s_shop_reroll_button
inline constexpr int kContArt = 140;                            // s_cont_button, square
inline constexpr int kReportChestW = 120, kReportChestH = 110;  // s_report_chest
// The frames of a trader's greeting when the shop opens and after a purchase.
inline constexpr int kTraderGreetFrames = 8;

}  // namespace kv
