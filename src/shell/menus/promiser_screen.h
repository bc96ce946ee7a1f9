#pragma once
// The thanks screen shown when the player quits from the main menu: the logo, the current
// act's boss and a worker, the thanks, the title and version, the credits and a farewell. The
// quit button left on it (or Esc) ends the program; phones start it again instead.
#include <string>
#include <string_view>

#include "platform/engine/instance.h"

namespace kv {

class Scene;

class o_meta_promiser_screen : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;

    double header_y = 0;
    std::string boss_code;  // the boss kind shown, "" none
};

// Creates the screen on "main_menu" at (0, 0).
o_meta_promiser_screen* create_promiser_screen(Scene& scene);

// The credits as rich-text markup in the thin font `thin` at scale 1.5. In English and Russian
// without dyslexia-friendly fonts "Á" and "ç" are drawn in the European cut; outside Chinese,
// every run of Chinese characters in the Chinese font. After each such run the thin font's
// markup is repeated so the text goes on in it.
std::string credits_markup(std::string_view credits, int lang, bool dyslexic,
                           std::string_view thin);

// The boss kind's code of a faction (the fixed bosses of the acts), "" for an unknown one.
std::string faction_boss_code(std::string_view faction);

}  // namespace kv
