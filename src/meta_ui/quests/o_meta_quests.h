#pragma once
// Quest cards on a scrolled panel, and the main menu's quest list that shows every started
// quest. The end-of-run results show the same cards for the quests the run advanced, each gain
// filling in turn (o_meta_results_menu.h).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "battle_ui/cards/details_card.h"
#include "platform/engine/instance.h"
#include "platform/video/draw.h"
#include "platform/video/particles.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "shell/saves/records.h"

namespace kv {

class Scene;

// ---- the rules of the cards and the panel, on plain values

// The card frame is 245 x 205 drawn 1.45 wide and 0.75 high.
inline constexpr double kQuestCardW = 245 * 1.45, kQuestCardH = 205 * 0.75;
// A card's gain fills in this many steps, one each 2 frames.
inline constexpr int kQuestFillSteps = 20;
// The scroll thumb's picture height, and the strip at the panel's right edge that grabs it.
inline constexpr double kQuestThumbArt = 180, kQuestScrollStrip = 32;
// A wheel step moves the thumb this far.
inline constexpr double kQuestWheelStep = 25;

// One card to make: the quest's place in the table and whether it is completed.
struct QuestCardChoice {
    std::size_t quest = 0;
    bool full = false;
    friend bool operator==(const QuestCardChoice&, const QuestCardChoice&) = default;
};
// The quest list: the started quests not yet done, then the completed ones, each group in
// table order. Quests never started get no card.
std::vector<QuestCardChoice> quest_cards_static_choice(const std::vector<Quest>& table);
// The results: the quests this run advanced (cur_num > prev_num), in table order.
std::vector<QuestCardChoice> quest_cards_results_choice(const std::vector<Quest>& table);

// The panel's layout for `visible` shown cards, in panel coordinates (0 at its top left).
struct QuestPanelLayout {
    int per_row = 1;
    double gap = 0;
    double content_h = 0;
    double room = 0;  // how far the content exceeds the panel (negative when it fits)
    bool bar_shown = false;
    double thumb_h = 0;  // only while the bar is shown
    double top_limit = 0, bottom_limit = 0;
};
QuestPanelLayout quest_panel_layout(double area_w, double area_h, std::size_t visible);
// The card at index i, with the thumb at `percentage` (100 the top, 0 the end). Content that
// fits is never offset.
Pt quest_card_slot(const QuestPanelLayout& l, std::size_t i, double percentage);
// The thumb's place as a percentage (100 at the top limit, 0 at the bottom one).
int quest_slider_percentage(double thumb_y, double top_limit, double bottom_limit);
// The thumb after a frame's input: a grab follows the pointer, else a wheel turn (steps > 0 up)
// moves it; always within the limits.
double quest_slider_move(double thumb_y, double top_limit, double bottom_limit, bool grabbed,
                         double pointer_y, int wheel_steps);

// The gain drawn after `step` of the fill's steps, and the number shown then.
double quest_fill_fraction(int step);
int quest_fill_number(int prev_num, int cur_num, int step);

// The counted part of a quest for its bar: prev / target and the gain's own fraction, both
// within 0..1 (a target of 0 counts as reached).
struct QuestBarParts {
    double before = 0, gain = 0;
};
QuestBarParts quest_bar_parts(int prev_num, int cur_num, int target_num);

// The panel a screen owns, in menu-canvas coordinates.
struct QuestPanel {
    double x = 0, y = 0;
    double area_width = 0, area_height = 0;
    double topLimit = 0, bottomLimit = 0;
    double room_area_height = 0;
};

// ---- objects

// One quest as a card. It holds the quest's values, not the quest; x and y are its place on
// the panel, which its screen draws it into.
class o_meta_results_quest : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override {}
    void dump_fields(DumpFields& out) const override;

    std::string type, letter;
    int target_num = 0, cur_num = 0, prev_num = 0;
    NumOrText rew_value = std::string();
    int reward = 0;
    int hero = 0;
    std::string anim = "partial";  // "full" once completed

    // Derived at creation.
    std::optional<Unit> reward_unit;
    std::optional<Spell> reward_spell;
    std::string reward_sprite;
    double reward_scale = 0.35;
    std::string task_text, reward_text;
    std::string hero_name, hero_sprite;  // "" without a hero restriction

    int fill_step = 0;  // 0 .. kQuestFillSteps
    double cur_width_show = 0;
    int cur_num_show = 0;
    double shine_angle = 0;
    int mouse_over = 0;
    double prev_len = 0, gain_len = 0;  // bar lengths

    ParticleSystem sparks{400};

    // Draws the card at its panel place (the screen has the panel surface as target).
    void draw_on_panel() const;
    // Starts the reveal (results screen).
    void start_reveal(int frames) { alarm[0] = std::max(1, frames); }

    static double bar_length() { return kQuestCardW - 180; }

  private:
    void fill_once();
    void burst();
    void draw_task_row(double left, double cy) const;
    void draw_reward(double cx, double cy) const;
};

// The scroll bar at the panel's right edge; y is the thumb's centre.
class o_meta_results_slider : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    int percentage = 100;
    int mousegrab = 0;
    double topLimit = 0, bottomLimit = 0;
    double thumb_h = kQuestThumbArt;
    bool shown = false;
};

// The screen that owns cards: the quest list or the results. It keeps its panel and cards.
class QuestPanelOwner {
  public:
    virtual ~QuestPanelOwner() = default;
    QuestPanel panel;
    std::vector<InstanceId> quests;
    InstanceId slider;
    SurfaceId scroll_surface = kNoSurface;

    // Lays the cards out and sizes the scroll bar (every update while it exists).
    void meta_quests_rearrange(Scene& sc);
    // The panel with its cards: its surface cleared to 40% black, the cards drawn into it,
    // the frame over it. A surface the display lost is made again.
    void draw_quest_panel(Scene& sc);
    void destroy_quest_panel(Scene& sc);
    InstanceId create_slider(Scene& sc, const std::string& layer, double depth);
};

// The panel's top-left corner in the menu canvas, for the cards' pointer test.
extern double scroll_surface_x, scroll_surface_y;

// Makes the cards of the quest list (every started quest, shown from the start) or of the
// results (the quests the run advanced, hidden until revealed; their progress marked as seen
// and the run and the progress saved). Returns the cards in creation order.
std::vector<InstanceId> quests_cards_create_for_static(Scene& sc, const std::string& layer);
std::vector<InstanceId> quests_cards_create_for_results(Scene& sc, const std::string& layer);

// The quest list of the main menu (state "quests").
class o_meta_quests_menu : public Instance, public DetailsCardOwner, public QuestPanelOwner {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    InstanceId dummy_fixed;  // never set here: the cards fix nothing
    DetailsSelection sel;
    const DetailsSelection& details_selection() const override { return sel; }
    std::string count_text;

  private:
    void place_panel();
    void create_details_cards();
};

// The main menu's quests button: the list on "main_menu" with the in-game menu button shown.
void open_quests_menu(Scene& sc);
void destroy_quests_menu(Scene& sc);

}  // namespace kv
