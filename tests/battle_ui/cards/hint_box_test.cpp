// Hint boxes beside the pointer: which side of the pointer they open to near each edge and
// corner at every GUI scale (the side tests are strict at the exact boundary), the box's size
// and frame mirroring, and that an empty text or hints switched off draw nothing at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/board/plan_art.h"
#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "platform/log.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/video_test_util.h"
#include "shell/text/fonts_choice.h"

namespace kv {
namespace {

constexpr double kTw = 200, kTh = 40;  // the text the table's boxes are made for

struct PlaceCase {
    const char* where;
    double width, height, g;
    double px, py;
    int dx, dy;
};

// Screens of the four GUI scales; the boundary rows sit exactly on the strict tests
// px + W + 60g < width and py + th + 60g > height, and half a pixel inside them.
const PlaceCase kPlaces[] = {
    {"middle", 1280, 720, 1, 640, 360, 1, 1},
    {"top left corner", 1280, 720, 1, 3, 3, 1, 1},
    {"top right corner", 1280, 720, 1, 1275, 3, -1, 1},
    {"bottom left corner", 1280, 720, 1, 3, 715, 1, -1},
    {"bottom right corner", 1280, 720, 1, 1275, 715, -1, -1},
    {"right edge", 1280, 720, 1, 1270, 360, -1, 1},
    {"bottom edge", 1280, 720, 1, 640, 710, 1, -1},
    {"right boundary exact", 1280, 720, 1, 1020, 300, -1, 1},
    {"right boundary inside", 1280, 720, 1, 1019.5, 300, 1, 1},
    {"bottom boundary exact", 1280, 720, 1, 300, 620, 1, 1},
    {"bottom boundary past", 1280, 720, 1, 300, 620.5, 1, -1},
    {"1.25 right boundary exact", 1920, 1080, 1.25, 1645, 500, -1, 1},
    {"1.25 right boundary inside", 1920, 1080, 1.25, 1644.5, 500, 1, 1},
    {"1.25 bottom boundary exact", 1920, 1080, 1.25, 500, 965, 1, 1},
    {"1.25 bottom boundary past", 1920, 1080, 1.25, 500, 965.5, 1, -1},
    {"1.5 bottom right corner", 2560, 1440, 1.5, 2550, 1430, -1, -1},
    {"1.5 right boundary exact", 2560, 1440, 1.5, 2270, 100, -1, 1},
    {"1.5 bottom boundary past", 2560, 1440, 1.5, 100, 1310.5, 1, -1},
    {"2 right boundary exact", 3200, 1800, 2, 2880, 900, -1, 1},
    {"2 right boundary inside", 3200, 1800, 2, 2879.5, 900, 1, 1},
    {"2 bottom boundary exact", 3200, 1800, 2, 900, 1640, 1, 1},
    {"2 bottom boundary past", 3200, 1800, 2, 900, 1640.5, 1, -1},
    {"2 top left corner", 3200, 1800, 2, 0, 0, 1, 1},
};

TEST(HintBoxPlacement, OpensAwayFromTheEdgesItWouldCross) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.where);
        const HintScreen s{c.px, c.py, c.width, c.height, c.g};
        const HintBox b = hint_text_box(s, kTw, kTh);
        EXPECT_EQ(b.dx, c.dx);
        EXPECT_EQ(b.dy, c.dy);
        // The corner nearest the pointer sits 25g off it on each axis, on the box's side.
        EXPECT_DOUBLE_EQ(b.x, c.px + 25 * c.g * c.dx);
        EXPECT_DOUBLE_EQ(b.y, c.py + 25 * c.g * c.dy);
        // Text plus margins; the scale does not grow the margins.
        EXPECT_DOUBLE_EQ(b.w, kTw + 40);
        EXPECT_DOUBLE_EQ(b.h, kTh + 20 + 15);
        EXPECT_DOUBLE_EQ(b.cx, b.x + c.dx * b.w / 2);
        EXPECT_DOUBLE_EQ(b.cy, b.y + c.dy * b.h / 2);
        // The whole box lies on its side of the pointer.
        EXPECT_TRUE(c.dx > 0 ? b.cx - b.w / 2 > c.px : b.cx + b.w / 2 < c.px);
        EXPECT_TRUE(c.dy > 0 ? b.cy - b.h / 2 > c.py : b.cy + b.h / 2 < c.py);
        // The text starts inside the box, from its top.
        const double top = b.cy - b.h / 2;
        EXPECT_DOUBLE_EQ(b.text_top, c.dy > 0 ? top + 20 : top + 19);
        EXPECT_DOUBLE_EQ(b.more_top, b.text_top + kTh);
        // The frame is stretched to the box and mirrored so its shaped corner (the sprite's
        // bottom right, its origin) is the corner at the pointer.
        EXPECT_DOUBLE_EQ(std::abs(b.frame_xscale) * 123, b.w);
        EXPECT_DOUBLE_EQ(std::abs(b.frame_yscale) * 102, b.h);
        EXPECT_EQ(b.frame_xscale<0, c.dx> 0);
        EXPECT_EQ(b.frame_yscale<0, c.dy> 0);
    }
}

// The more line widens the box and the side test alike, and adds its height below the text.
TEST(HintBoxPlacement, MoreLineCountsInTheWidthTestAndTheHeight) {
    const HintScreen s{1000, 300, 1280, 720, 1};
    const HintBox plain = hint_text_box(s, 100, kTh);
    EXPECT_EQ(plain.dx, 1);  // 1000 + 100 + 60 < 1280
    const HintBox more = hint_text_box(s, 100, kTh, 220, 18);
    EXPECT_EQ(more.dx, -1);  // 1000 + 220 + 60 = 1280: not left of the edge any more
    EXPECT_DOUBLE_EQ(more.w, 260);
    EXPECT_DOUBLE_EQ(more.h, kTh + 18 + 35);
    EXPECT_DOUBLE_EQ(more.more_top, more.text_top + kTh);
    // The height test leaves the more line out: only the text's height and the margin count.
    const HintBox low = hint_text_box({300, 620, 1280, 720, 1}, 100, kTh, 100, 18);
    EXPECT_EQ(low.dy, 1);
}

TEST(HintBoxPlacement, PictureBoxIsAtLeast300WideAtEveryScale) {
    struct Case {
        double pic_w, scale, g, width;
    };
    const Case cases[] = {
        {64, 1, 2, 300},        // 64 x 2 x 1.75 = 224
        {123, 1, 2, 430.5},     // grows with the picture at scale 2
        {200, 0.55, 1, 300},    // 192.5
        {200, 0.8, 1.25, 350},  // 200 x 1 x 1.75
        {0, 1, 1.5, 300},       // no picture
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(hint_picture_width(c.pic_w, c.scale, c.g), c.width);

    // The height test counts the picture; the picture sits 5 pixels past the text's end.
    const HintScreen s{100, 500, 1280, 720, 1};
    const HintBox below = hint_picture_box(s, 300, 40, 100, 1);  // 500 + 40 + 100 + 60 = 700
    EXPECT_EQ(below.dy, 1);
    EXPECT_DOUBLE_EQ(below.h, 40 + 100 + 20 + 15);
    EXPECT_DOUBLE_EQ(below.text_top, below.y + 15);
    EXPECT_DOUBLE_EQ(below.picture_y, below.text_top + 40 + 5);
    const HintBox above = hint_picture_box(s, 300, 40, 100, 1.3);  // 500 + 40 + 130 + 60 > 720
    EXPECT_EQ(above.dy, -1);
    EXPECT_DOUBLE_EQ(above.text_top, above.y - (40 + 130 + 20) + 6);
    EXPECT_DOUBLE_EQ(above.picture_y, above.text_top + 40 - 5);
    // The width test uses the picture box's width: 1280 - 300 - 60 is the exact boundary.
    EXPECT_EQ(hint_picture_box({920, 100, 1280, 720, 1}, 300, 40, 50, 1).dx, -1);
    EXPECT_EQ(hint_picture_box({919, 100, 1280, 720, 1}, 300, 40, 50, 1).dx, 1);
}

// Drawn through the software renderer: the box's fill shows on the side the geometry chose,
// and nothing at all is drawn for an empty text or with hints switched off.
class HintBoxDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        r.windowed(1280, 720);
        ASSERT_TRUE(target.ok());
        // The hint's rich-text font, which the game bakes at start.
        const std::string& thin = program_fonts().choice().scrib_thin;
        if (font_find(thin) == kNoFont) font_add_family(thin, "DejaVu Sans", false, 24);
        r.frames(1);
    }
    void pointer(double gx, double gy) {
        const ViewState& vs = view_state();
        r.engine->input().on_pointer_move(gx / vs.gui_w * vs.window_w, gy / vs.gui_h * vs.window_h);
    }
    int frame_pixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const testing_video::Rgb c = target.at(x, y);
                if (c.r > 60 && std::abs(c.r - c.g) < 12 && std::abs(c.r - c.b) < 12) ++n;
            }
        return n;
    }
    void clear() {
        draw_set_view_gui(1280, 720);
        draw_clear(c_black);
        draw_flush();
        draw_stats_take();
    }

    test::ScreenRun r;
    testing_video::SoftwareTarget target{1280, 720};
};

TEST_F(HintBoxDrawing, BoxShowsOnTheChosenSideAndNothingForEmptyTextOrHintsOff) {
    app().hints_enabled = 1;
    // Near the bottom right corner: the box opens up and to the left.
    pointer(1200, 680);
    ASSERT_DOUBLE_EQ(r.engine->input().gui_mouse_x(), 1200);
    clear();
    draw_hint("Armor");
    draw_flush();
    const DrawStats st = draw_stats_take();
    EXPECT_GE(st.sprites, 2);  // fill and border
    EXPECT_GE(st.texts, 1);
    EXPECT_GT(frame_pixels(1100, 600, 1170, 650), 500);
    EXPECT_EQ(frame_pixels(1205, 685, 1280, 720), 0);

    // Near the top left: down and to the right.
    pointer(40, 40);
    clear();
    draw_hint("Armor", 1, 0xFF0000);
    draw_flush();
    EXPECT_GT(frame_pixels(70, 70, 130, 100), 500);
    EXPECT_EQ(frame_pixels(0, 0, 38, 38), 0);

    clear();
    draw_hint("");
    draw_hint("", 1);
    draw_hint_picture("", "s_feat_armor", 1);
    draw_flush();
    const DrawStats none = draw_stats_take();
    EXPECT_EQ(none.sprites, 0);
    EXPECT_EQ(none.texts, 0);
    EXPECT_EQ(frame_pixels(0, 0, 1280, 720), 0);

    app().hints_enabled = 0;
    clear();
    draw_hint("Armor", 1);
    draw_hint_picture("Armor", "s_feat_armor", 1);
    draw_flush();
    EXPECT_EQ(draw_stats_take().sprites, 0);
    EXPECT_EQ(frame_pixels(0, 0, 1280, 720), 0);
    app().hints_enabled = 1;

    // The picture box draws the frame and the picture.
    pointer(40, 40);
    clear();
    draw_hint_picture("Armor", "s_feat_armor", 1);
    draw_flush();
    EXPECT_GE(draw_stats_take().sprites, 3);
    EXPECT_GT(frame_pixels(70, 70, 300, 100), 2000);  // at least 300 wide
}

// The rows of the text (drawn cyan through its markup) and of the picture (grass, wood and
// fire: red or green well above blue, which the text's blended edges never are).
struct Rows {
    int text_first = -1, text_last = -1, picture_first = -1, picture_last = -1;
};

// A picture hint puts its text first and the picture under it, whichever side of the pointer
// the box opens to, with the battle's art installed as well as the shared art.
TEST_F(HintBoxDrawing, PictureLiesUnderItsText) {
    app().hints_enabled = 1;
    plan_art_register();
    effects_art_register();
    auto rows = [&] {
        Rows out;
        for (int y = 0; y < 720; ++y) {
            bool text = false, pic = false;
            for (int x = 0; x < 1280; ++x) {
                const testing_video::Rgb c = target.at(x, y);
                text = text || (c.g - c.r > 100 && c.b - c.r > 100 && std::abs(c.g - c.b) < 40);
                pic = pic || c.r - c.b > 60 || c.g - c.b > 40;
            }
            if (text) {
                if (out.text_first < 0) out.text_first = y;
                out.text_last = y;
            }
            if (pic) {
                if (out.picture_first < 0) out.picture_first = y;
                out.picture_last = y;
            }
        }
        return out;
    };
    struct Case {
        const char* picture;
        double scale;  // as the hint's owner asks for it
    };
    const Case pictures[] = {{"s_tutor_screen_move", 0.55},  // middle line, unit card moves
                             {"s_tutor_screens_atk", 0.8},   // unit card attacks
                             {"s_tutor_screen_hex", 1}};     // action hex, the sparks perk
    for (const Case& c : pictures) {
        for (const double py : {40.0, 690.0}) {  // the box opens down, then up
            SCOPED_TRACE(std::string(c.picture) + (py < 100 ? " below" : " above") + " the pointer");
            pointer(40, py);
            clear();
            draw_hint_picture("[c_aqua]Armor and more armor[/c]", c.picture, c.scale);
            draw_flush();
            const Rows r = rows();
            ASSERT_GE(r.text_first, 0);
            ASSERT_GE(r.picture_first, 0);
            EXPECT_LT(r.text_last, r.picture_first);
            EXPECT_GT(r.picture_last - r.picture_first, 20);
        }
    }
}

// A picture that is not registered is a logged error, once; the hint still shows its text.
TEST_F(HintBoxDrawing, MissingPictureIsAnErrorAndTheTextStillShows) {
    app().hints_enabled = 1;
    log_set_quiet(true);
    log_take_recent();
    pointer(40, 40);
    clear();
    draw_hint_picture("[c_blue]Armor[/c]", "s_no_such_hint_picture", 1);
    draw_flush();
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("[ERROR]"), std::string::npos) << log;
    EXPECT_NE(log.find("s_no_such_hint_picture"), std::string::npos) << log;
    int blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const testing_video::Rgb c = target.at(x, y);
            blue += c.b - c.r > 80 && c.b - c.g > 80;
        }
    EXPECT_GT(blue, 30);
    draw_hint_picture("[c_blue]Armor[/c]", "s_no_such_hint_picture", 1);
    draw_flush();
    EXPECT_EQ(log_take_recent().find("[ERROR]"), std::string::npos);  // not every frame
    log_set_quiet(false);
}

}  // namespace
}  // namespace kv
