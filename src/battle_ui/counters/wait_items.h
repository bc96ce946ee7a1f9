#pragma once
// Sparks and mana earned in battle, shown as tokens: a spark token flies into a slot of the
// action hex, a mana token into the mana counter. Tokens earned while the units act wait on a
// ring in the lower right of the screen (with the unit cards that came back to the hand) and
// fly, one after another, when the next player turn begins. The battle changes its real
// counters at once; the counters show what has arrived.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/video/canvas.h"

namespace kv {

class Scene;
class o_game;

// The state and motion both token kinds share.
class o_wait_token : public Instance {
  public:
    // "waiting_still" (a preview), "starting", "moving", "waiting_anim" (resting on the ring),
    // "fading" (counted), "" (wasted).
    std::string state = "starting";
    int place = 1;  // spark: the hex slot 1 to 6; mana: 1; 0: wasted
    double move_to_x = 0, move_to_y = 0;
    double move_to_x_center = 0, move_to_y_center = 0;
    double move_val_y = 0;
    double scale_mul = 1, target_scale_mul = 1;
    double target_image_angle = 0;
    double base_image_xscale = 0.25, base_image_yscale = 0.25;
    int wait_item_number = 0;
    int draw_plus = 0;
    // The points of the real counter this token stands for (a grant clamped at the cap raised
    // none): only such a token counts on arrival or is taken back by a retrieve. One, but the
    // last token of a grant larger than its counter can show carries the rest of it.
    int granted = 1;
    int dispatched = 0;  // sent to its counter; it counts when it lands
    double flash = 0;    // white flash on landing

    virtual bool is_spark() const = 0;

    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // Timer 0 fired: fly to the counter, or burst when wasted.
    void dispatch_now();

    // The square its picture covers this frame, in GUI pixels (turned, at its own scale).
    BBox drawn_box() const;
    // Where it stands on the ring while the units act, at the largest it grows there; none
    // for a token that is not bound for the ring.
    std::optional<BBox> ring_box() const;

  private:
    void land(o_game& g);
};

class o_energy_spark : public o_wait_token {
  public:
    o_energy_spark() {
        base_image_xscale = base_image_yscale = 0.25;
        sprite_index = "s_spark_token";
    }
    bool is_spark() const override { return true; }
};

class o_mana_drop : public o_wait_token {
  public:
    o_mana_drop() {
        base_image_xscale = base_image_yscale = 0.15;
        sprite_index = "s_mana";
    }
    bool is_spark() const override { return false; }
};

// ---- the layout's numbers, pure

// The ring's size factor for n waiting items: 0.2 n below 5, else 1.
double wait_ring_size(int n);
// The ring's width factor (its own thresholds, not the GUI scale's).
double wait_ring_width_factor(double cur_width);
// Where item k of n rests: the wait place for a single item, else a point of the stored ring
// outline at fraction k / n, scaled by the size and width factors.
Pt wait_ring_point(int k, int n, double wait_x, double wait_y, double cur_width);
// The dispatch delay of item i (from 0), whole frames, at least 1.
int wait_dispatch_delay(int i, int speed);
// The flying-out size factor of a token (k by the screen width).
double token_fly_scale(bool spark, double cur_width);

// What a dispatch gives each token: its slot (0 wasted), from the shown counters.
struct DispatchItem {
    bool spark = true;
    bool granted = true;
    int points = 1;  // what it adds when granted
};
struct DispatchPlan {
    std::vector<int> place;         // per item: spark slot 1..6 or mana 1; 0 wasted
    int sparks_shown = 0;           // the shown counters the tokens count up from
    int mana_shown = 0;
};
// e, m: the shown counters; real_*: the real ones; sie x max_energy is the spark cap. The
// shown counters are first raised to what the real ones hold without these tokens (income
// that came with no token on screen), then every token that was granted and still fits gets
// a place in order.
DispatchPlan plan_dispatch(const std::vector<DispatchItem>& items, int e, int m, int real_sparks,
                           int real_mana, int sie, int max_energy, int mana_limit);

// ---- the functions on the controller's wait_items

void wi_rearrange_items(Scene& scene, o_game& g);
void wi_start_sparks(Scene& scene, o_game& g);
void wi_all_items_to_inventory(Scene& scene, o_game& g, int speed = 1);
void wi_all_items_to_inventory_retrieve(Scene& scene, o_game& g, int speed = 1);
// Every token goes (undo, the battle's end, the controller's destruction); waiting cards join
// the hand.
void destroy_wait_items(Scene& scene, o_game& g);

// The most tokens of one kind a grant or the turn's income makes: as many as the counter can
// show (the mana limit; a whole energy of sparks), and a few that burst as wasted. More could
// not be seen counting, and a file's huge value must not make a frame slow.
int max_mana_tokens(const o_game& g);
int max_spark_tokens(const o_game& g);

// The battle granted sparks and mana at screen point (sx, sy): one token per point, `*_added`
// of them raised the real counter (which the battle has already changed). Past the most tokens
// of a kind, the last granted token carries the rest of the points.
void grant_tokens(Scene& scene, o_game& g, double sx, double sy, int mana, int sparks,
                  int mana_added, int sparks_added);
// The box the tokens on the ring cover (or are flying to) while the units act; none when
// no token waits there.
std::optional<BBox> waiting_ring_box(Scene& scene);

// A returned hand card joins the waiting items.
void wait_items_add_card(Scene& scene, o_game& g, InstanceId card);

// A preview spark that stands still at (x, y) until the end of the turn sends it flying (an
// action icon's reminder).
o_energy_spark* create_preview_spark(Scene& scene, double x, double y);

// The end-turn preview: the income's tokens beside the end-turn button while it is pointed at.
// Run once a frame (by the action hex).
void end_turn_preview_step(Scene& scene, o_game& g);

// The hex centre and the mana counter's centre, screen pixels (the counters', or the panel's
// anchors when they are gone).
Pt hex_centre(Scene& scene);
Pt mana_centre(Scene& scene);

}  // namespace kv
