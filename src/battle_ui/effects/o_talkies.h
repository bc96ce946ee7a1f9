#pragma once
// Speech bubbles: while the units act, a unit now and then comments on what just happened (a
// kill, the convoy saved or lost, its own arrival or departure, a boss down) with a phrase of
// its kind, shown beside its portrait rising from the bottom corner of its side. At most three
// bubbles between two player turns; none is chosen while a mouse button is held.
#include <optional>
#include <string>
#include <vector>

#include "battle/units/o_unit.h"
#include "battle/units/wait_anim.h"

namespace kv {

class o_game;

// A chosen speech keeps everything it needs, so it plays even when its speaker is gone.
struct Talkie {
    UnitRef unit;
    int phrase_type = 0;  // the phrase slot 0 to 7
    std::string unit_sprite;
    int side = 1;
    std::string phrase;  // already looked up
    std::string sound;
    double x = 0, y = 0;  // board position of the speaker's cell
};

// A speaker the scan may choose, with its slot.
struct TalkieCandidate {
    BattleUnit* unit = nullptr;
    int slot = 0;
};

class o_talkies : public AnimWaiter {
  public:
    int events_limit = 3;
    int events_shown = 0;
    std::optional<Talkie> active_talkie;  // none: -4
    double anim_step = 0;
    double anim_phase2 = 30, anim_phase3 = 80, anim_end = 100;
    int show_text = 0;
    double scale = 1;
    double target_alpha = 0;
    std::string reason;  // what the last scan found ("" none)
    int last_phase = -1;

    // Portrait sprites are larger than the size the scale is meant for.
    static constexpr double kPortraitArt = 0.3;

    std::string waiter_name() const override { return "speech bubble"; }
    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override {}
    void on_draw_end() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // One scan (timer 0); returns the frames to the next one.
    int scan(o_game& g);
    // The candidates for a reason found on `current`; draws use the cosmetic generator.
    std::vector<TalkieCandidate> candidates(o_game& g, const std::string& why, BattleUnit* current);

  private:
    void start_bubble();
};

// The bubble controller of the scene (null when there is none); made with the battle.
o_talkies* talkies(Scene& scene);
o_talkies* create_talkies(Scene& scene);

}  // namespace kv
