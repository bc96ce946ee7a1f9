#pragma once
// The main menu: one round button o_button per kind on "main_menu", laid out in the menu area
// (scene space from (0, main_y_offset), cur_width_menu x cur_height_menu). The buttons start or
// resume the game, abandon the run, open the quest list and the korvapedia, change the
// settings and quit through the thanks screen. They are destroyed and made anew every time the
// menu is built.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class Scene;

// The build the menu lays itself out for: the handheld is a desktop build without the
// fullscreen button; phones have larger buttons and no community button.
enum class MenuDevice { desktop, handheld, phone };
MenuDevice menu_device();  // from app(): mobile, then steamdeck

// Frames of the button sprite s_main_menu_button.
namespace button_frame {
inline constexpr int none = 0;
inline constexpr int ring = 7;
inline constexpr int disc = 8;
inline constexpr int music_lowest = 9;   // 9 to 13
inline constexpr int sound_lowest = 14;  // 14 to 18
inline constexpr int community = 19;
inline constexpr int start = 21;
inline constexpr int abort = 22;
inline constexpr int fullscreen = 23;
inline constexpr int tutorial = 25;
inline constexpr int speed_0 = 26;  // 26 to 29
inline constexpr int flag_0 = 32;   // 32 + language, 0 to 11
inline constexpr int count = 44;
}  // namespace button_frame
inline constexpr const char* kMenuButtonSprite = "s_main_menu_button";
inline constexpr double kMenuButtonRadius = 100;  // of the sprite, at image scale 1

// The icon frame of a volume: 0.2, 0.4, 0.6 and 0.8 are the (strict) thresholds.
int music_volume_frame(double volume);
int sound_volume_frame(double volume);

class o_button : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;      // buttons at rest
    void on_draw_end() override;  // hovered ones, above the rest, and every hint

    std::string button_func;  // the kind: "L", "S", "M", "Q", ...
    int image_index_bg = 10, image_index_frm = 2, image_index_fg = 6;
    Colour blend_bg = c_white, blend_frm = c_white, blend_fg = c_white;
    std::string text;                   // caption text key's text, "" none
    std::string hint_text, hint_text2;  // hint and its " -" / " +" suffix
    double text_scale_x = 1, text_scale_y = 1;
    int mouse_over = 0, old_mouse_over = 0;
    int inactive = 0;
    double scale = 1, target_scale = 1;
    double angle = 0;
    bool on_thanks_screen = false;  // laid out by the thanks screen's layout

    // Whether a menu-area point is on the button's disc at its image scale.
    bool covers(double px, double py) const;
    // Whether it can be pressed, and its colours for that and the pointer: each step, and when
    // laid out, so a button made after the steps of a frame is drawn in its own colours.
    void settle_look();

  private:
    void update_colours();
    void left_click(double px);
    void right_click();
    void draw_button(bool thick_ring) const;
    void draw_hint() const;
    bool hint_shown() const;
};

// ---- what the menu asks of the layers above the shell. Each entry left empty does the least
// that keeps the program running, as noted.
struct MainMenuHooks {
    // A run with hero n (default: the hero is set, the run's tallies cleared).
    std::function<void(int hero)> create_katka_with_hero;
    std::function<void()> create_tutor_katka;  // default: hero 1, tallies cleared
    std::function<std::string()> choose_boss;  // default: "I"
    // The act's road map (default: none).
    std::function<void(const std::string& faction, int act, int stages, int shop_stages)>
        create_campaign;
    // Ends the run's progress: experience to the hero, quests advanced, files saved, the run's
    // flag cleared (default: the run's experience dropped, the saves and the flag as noted).
    std::function<void()> quests_update_after_run;
    // The boss kind's code of a faction (default: the factions' fixed bosses).
    std::function<std::string(const std::string& faction)> boss_code;
    // A battle controller on "GUI_1" with the tutorial's battle, after game_unpause; false when
    // the battle could not start (default: none, which starts nothing).
    std::function<bool(Scene&)> start_tutorial_battle;
    // A battle controller on "GUI_1" reading the saved battle (default: none).
    std::function<void(Scene&)> resume_saved_battle;
    // The quest list and the korvapedia on "main_menu" at (0, 0); each activates the in-game
    // menu button (default: only that, over the menu background).
    std::function<void(Scene&)> open_quests;
    std::function<void(Scene&)> open_korvapedia;
    // The community page (default: open_community_page, the settings' address).
    std::function<void()> open_community_page;
};
MainMenuHooks& main_menu_hooks();

// ---- the menu's calls, as the application object makes them

// One o_button on "main_menu" per kind, in the fixed order ("DC" and "F" only where the build
// has them), then the layout.
void main_menu_create_buttons(Scene& scene);
void main_menu_destroy_buttons(Scene& scene);
// Scale, place, frames, caption, hint and visibility of every button from the settings.
void main_menu_buttons_sprites_and_align(Scene& scene);
// The buttons left on the thanks screen ("Q" and, on desktop, "DC").
void main_menu_buttons_sprites_and_align_promiser(Scene& scene);

// The kinds created on a device, in creation order.
std::vector<std::string> main_menu_kinds(MenuDevice device);

// Where the layout puts a settings or side button: its column and row, or nothing for the
// buttons placed otherwise ("L", "A", "A1", "A2") and those the device lacks.
struct MenuSlot {
    bool right = true;  // the right column, else the left
    int row = 0;        // rows counted up from the bottom row
    double caption_scale = 1;
};
std::optional<MenuSlot> main_menu_slot(std::string_view kind, MenuDevice device);

// The start button's rule and the tutorial's start (also the start rule's third branch).
void main_menu_start();
void main_menu_start_tutorial();
// The abort confirmation's "yes": the run is abandoned.
void main_menu_abort_run();

// Text keys the menu uses (for the localisation table).
const std::vector<std::string>& main_menu_text_keys();

}  // namespace kv
