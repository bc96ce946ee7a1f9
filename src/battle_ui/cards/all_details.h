#pragma once
// The all-details overlay: while the player holds its trigger, every details card's content
// and the full hint of every feature icon on screen, as explanation cards laid out in centred
// columns over the darkened screen. The application object decides when it shows and calls
// draw_all_details in its last screen pass.
#include <string>
#include <vector>

#include "platform/video/colour.h"

namespace kv {

class Scene;
class o_gui_feature_icon;
class o_gui_spell_details;
class o_gui_unit_details;

// One card of the overlay: a feature icon, or the unit card's or the spell card's content.
struct AllDetailsItem {
    enum class Kind { icon, unit, spell } kind = Kind::icon;
    o_gui_feature_icon* icon = nullptr;
    const o_gui_unit_details* unit = nullptr;    // for Kind::unit
    const o_gui_spell_details* spell = nullptr;  // for Kind::spell
    double height = 0;
    std::string origin;  // picture at the card's top edge; "" none
    double or_scale = 0;
    std::string name;  // header beside the picture; always empty
    Colour clr{128, 128, 128};
};

// Columns for a total height: 1, one more past 0.6 screen heights, one more past one screen
// height when 3.2 card widths fit in 0.8 of the width, one more past two screen heights when
// 4.5 fit in 0.9 of it.
int all_details_column_count(double total, double card_w, double cur_w, double cur_h);
// Whether the overlay is drawn at 0.75 of its scale: the items stand over 2.5 screens high.
bool all_details_shrinks(double total, double cur_h);
// The column of each item, filled in order: a column closes once the next item would take
// it to 1.1 x total / n. The number of columns used is the largest index + 1.
std::vector<int> all_details_fill(const std::vector<double>& heights, double total, int n,
                                  double gap);

// The items of the cards in the scene, heights measured at scale s; total is their sum with
// the gaps.
std::vector<AllDetailsItem> all_details_items(Scene& scene, double s, bool shrunk, double& total);

// Whether the overlay has anything to show: a feature icon exists or the spell card has a
// spell.
bool all_details_available(Scene& scene);
// Lays out and draws the overlay at the GUI scale.
void draw_all_details(Scene& scene, double scale);
// One overlay card centred at (x, y).
void draw_hint_icon(double x, double y, const AllDetailsItem& item, double scale, double height,
                    const std::string& origin, double origin_scale, const std::string& name = "",
                    Colour fill = Colour{128, 128, 128});

}  // namespace kv
