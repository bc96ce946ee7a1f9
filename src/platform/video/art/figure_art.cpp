/*
 * Paints a unit's figure from simple shapes: a code point picks a row of a constant look table,
 * and the row's body, faction, head, gear, beast and flags steer the drawing. paint_unit_figure
 * bundles the row with a palette, the side's colour and the pose's motion into a Kit, then hands
 * it with a Pen to one draw function per body. People, riders, flyers and wagon passengers share
 * one upper-body routine, which asks for the arm and weapon angles and then draws head, gear and
 * shield. Shapes are opaque layers for the most part, so the order of the calls is what puts one
 * part in front of another. The ground mark goes straight into the caller's canvas, while the
 * figure is built on a separate layer, outlined, tinted and copied over last. Nothing is kept
 * between calls: the same code, player, pose and frame go through the same steps.
 */
#include "platform/video/art/figure_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/video/art/sprite_art.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- looks -----------------------------------------------------------------------------------

enum class Body : std::uint8_t {
    // The order of these values matters: unit_figure_role uses them as indexes into its list of
    // names. A new body needs a name at the same place there and a case in paint_unit_figure, and
    // it gets a ground width of 36 unless ground_width lists it.
    foot,     // a person on two legs
    robed,    // a caster in a robe
    flyer,    // a small winged person hovering
    beast,    // four legs
    rider,    // a person on a beast
    tree,     // a walking tree
    golem,    // a heavy block of stone, moss or metal
    eye,      // a floating eye
    spider,   // eight legs
    bug,      // a low six-legged swarm creature
    dragon,   // four legs, wings, long neck
    cannon,   // a gun on wheels
    keg,      // a barrel of powder
    wagon,    // a convoy cart with its passenger
    flame,    // a living fire
    ghost,    // a floating shade
    crystal,  // a floating crystal
};

// clang-format off
enum class Head : std::uint8_t {
    // The order must match the heads list in unit_figure_role, which is indexed by these values.
    // Bodies without a person's head, such as beasts, trees and crystals, carry human as a filler:
    // their draw functions do not read it and the role text leaves it out. Of the golems, the
    // undead ones have their head drawn by draw_head.
    human, helm, fullhelm, horned, hood, crown, hat, skull, orc, goblin, rat, demon, dwarf,
    drow, gnoll, bull, wolf, antlers, satyr, leafy, oldman, zombie, plume, bald, cap, lady
};
// clang-format on

// clang-format off
enum class Gear : std::uint8_t {
    // The order must match the gears list in unit_figure_role. The value none is more than a
    // blank: style_of treats it as bare hands, so an unarmed figure still winds up and strikes,
    // and a beast or golem, which carries none, still gets the forward lunge in paint_unit_figure.
    none, spear, fork, sword, bigsword, axe, bigaxe, twinaxe, dagger, mace, hammer, club, bow,
    crossbow, rifle, staff, wand, bomb, scythe, lance, banner, claws, whip, flamer, cleaver,
    throwaxe, brazier, sceptre
};
// clang-format on

// clang-format off
enum class Beast : std::uint8_t {
    // Read for the beast and rider bodies, where it selects proportions in beast_shape and the
    // head in draw_beast. The order must match the beasts list in unit_figure_role, which leaves
    // the word out when the value is none.
    none, horse, deer, stag, unicorn, wolf, warg, dog, bear, boar, rat, bunny, hound, behemoth,
    bonehorse
};
// clang-format on

// Faction palettes: humans, forest, orcs, infernals, undead, dwarves, the underdark, and the
// five elemental heroes.
enum class Fac : std::uint8_t { H, F, O, I, N, D, U, lightning, wind, water, earth, ice, arcane };

// Bits that combine in Look::flags and are tested with Kit::has or a plain mask. What a bit does
// depends on the body that reads it: kArmour puts plate on a person, rivets on a stone golem, a
// trim line on a spider and a pink heart in a tree's crown. Changing a bit's effect in one draw
// function therefore leaves the other bodies as they were.
enum : std::uint32_t {
    kShield = 1u << 0,  // round shield
    kTower = 1u << 1,   // tall shield
    kCape = 1u << 2,
    kWings = 1u << 3,
    // Changes much more than size: figure_scale returns 1.32 as its base, unit_figure_box hands
    // out the boss frame, the ground mark gains a gold ring, a pulsing aura appears, and the
    // figure gets a gold outline as well as the dark one.
    kBoss = 1u << 4,
    kHeavy = 1u << 5,  // broad
    kSlim = 1u << 6,
    kShort = 1u << 7,    // dwarf build
    kHunch = 1u << 8,    // leans forward, arms out
    kBones = 1u << 9,    // a skeleton
    kArmour = 1u << 10,  // plate over the cloth
    kLong = 1u << 11,    // long hair
    kSpikes = 1u << 12,
    kSmall = 1u << 13,
    // Works in two places for some bodies. figure_scale sets 1.1, and the golem, spider and bug
    // also enlarge themselves inside their own draw functions. A big spider ends up at 1.1 * 1.15
    // = 1.265 times the plain size.
    kBig = 1u << 14,
    // Brings a faint ellipse of the palette's glow colour behind a figure that is not a boss; a
    // boss has a larger aura whether or not this bit is set. Golems, eyes and hounds also read it,
    // for the colour of their lit parts or for a fire at the mouth.
    kGlow = 1u << 15,   // a magic aura
    kPacks = 1u << 16,  // saddle bags
    kTail = 1u << 17,
};

// One row of the look table. Rows are filled by position, so the order of the fields is part of
// the table's format, and a new field in the middle would shift the values of each row. The row
// for c, for example, reads as a human rider on a horse with a helm, a lance and plate.
struct Look {
    const char* code;  // UTF-8, one code point
    Body body;
    Fac fac;
    Head head;
    Gear gear;
    Beast beast;
    std::uint32_t flags;
};

// Every kind of the catalogue, in its order. The role follows the kind's picture names and
// its line in the property table.
// clang-format off
constexpr Look kLooks[] = {
    // humans
    {"T", Body::wagon, Fac::H, Head::crown, Gear::none, Beast::none, kLong},
    {"t", Body::wagon, Fac::H, Head::oldman, Gear::none, Beast::none, 0},
    {"G", Body::robed, Fac::arcane, Head::hat, Gear::staff, Beast::none, kLong | kGlow},
    {"й", Body::foot, Fac::H, Head::cap, Gear::fork, Beast::none, kSlim},
    {"f", Body::foot, Fac::H, Head::helm, Gear::spear, Beast::none, 0},
    {"F", Body::foot, Fac::H, Head::horned, Gear::spear, Beast::none, kShield},
    {"s", Body::foot, Fac::H, Head::hood, Gear::dagger, Beast::none, kSlim},
    {"S", Body::foot, Fac::H, Head::hood, Gear::sword, Beast::none, kSlim | kCape},
    {"x", Body::foot, Fac::H, Head::bald, Gear::axe, Beast::none, kHeavy},
    {"X", Body::foot, Fac::H, Head::horned, Gear::twinaxe, Beast::none, kHeavy},
    {"e", Body::rider, Fac::H, Head::hood, Gear::sword, Beast::horse, 0},
    {"E", Body::rider, Fac::H, Head::horned, Gear::axe, Beast::horse, kShield},
    {"c", Body::rider, Fac::H, Head::helm, Gear::lance, Beast::horse, kArmour},
    {"C", Body::rider, Fac::H, Head::plume, Gear::lance, Beast::horse, kArmour | kCape},
    {"h", Body::foot, Fac::H, Head::fullhelm, Gear::sword, Beast::none, kTower | kArmour | kHeavy},
    {"H", Body::foot, Fac::H, Head::horned, Gear::sword, Beast::none, kShield | kArmour | kHeavy},
    {"b", Body::foot, Fac::H, Head::hood, Gear::crossbow, Beast::none, 0},
    {"B", Body::foot, Fac::H, Head::helm, Gear::crossbow, Beast::none, kArmour},
    {"a", Body::foot, Fac::H, Head::horned, Gear::bow, Beast::none, kSlim},
    {"A", Body::foot, Fac::H, Head::cap, Gear::bow, Beast::none, kSlim | kCape},
    {"l", Body::foot, Fac::H, Head::crown, Gear::banner, Beast::none, kCape},
    {"L", Body::foot, Fac::H, Head::horned, Gear::banner, Beast::none, kCape | kHeavy},
    {"±", Body::flame, Fac::H, Head::human, Gear::none, Beast::none, kSmall},
    {"æ", Body::robed, Fac::H, Head::hood, Gear::wand, Beast::none, kGlow},
    {"Å", Body::robed, Fac::H, Head::lady, Gear::staff, Beast::none, kLong | kGlow},
    {"g", Body::foot, Fac::H, Head::crown, Gear::sceptre, Beast::none, kBoss | kCape | kArmour | kHeavy},
    // forest
    {"и", Body::wagon, Fac::F, Head::satyr, Gear::none, Beast::none, 0},
    {"д", Body::wagon, Fac::F, Head::leafy, Gear::none, Beast::none, kLong},
    {"п", Body::flyer, Fac::F, Head::leafy, Gear::wand, Beast::none, kWings | kSmall},
    {"П", Body::flyer, Fac::F, Head::lady, Gear::wand, Beast::none, kWings | kLong | kGlow},
    {"л", Body::beast, Fac::F, Head::human, Gear::none, Beast::deer, 0},
    {"Л", Body::beast, Fac::F, Head::human, Gear::none, Beast::stag, kBig},
    {"Д", Body::robed, Fac::F, Head::leafy, Gear::staff, Beast::none, kLong | kGlow},
    {"У", Body::beast, Fac::F, Head::human, Gear::none, Beast::unicorn, kGlow},
    {"u", Body::foot, Fac::F, Head::leafy, Gear::bow, Beast::none, kSlim | kLong},
    {"U", Body::rider, Fac::F, Head::leafy, Gear::bow, Beast::deer, kLong},
    {"y", Body::foot, Fac::F, Head::satyr, Gear::club, Beast::none, kTail},
    {"Y", Body::robed, Fac::F, Head::satyr, Gear::staff, Beast::none, kGlow},
    {"`", Body::robed, Fac::F, Head::antlers, Gear::staff, Beast::none, kGlow},
    {"Ö", Body::dragon, Fac::F, Head::human, Gear::none, Beast::none, kBig},
    {"ъ", Body::golem, Fac::F, Head::human, Gear::none, Beast::none, 0},
    {"Ъ", Body::golem, Fac::F, Head::human, Gear::none, Beast::none, kBig | kSpikes},
    {"w", Body::tree, Fac::F, Head::human, Gear::none, Beast::none, 0},
    {"W", Body::tree, Fac::F, Head::human, Gear::none, Beast::none, kBoss | kArmour},
    // orcs
    {"Ф", Body::beast, Fac::O, Head::human, Gear::none, Beast::boar, kPacks},
    {"г", Body::foot, Fac::O, Head::goblin, Gear::dagger, Beast::none, kSmall},
    {"Г", Body::foot, Fac::O, Head::hood, Gear::twinaxe, Beast::none, kSmall | kPacks},
    {"ч", Body::foot, Fac::O, Head::orc, Gear::axe, Beast::none, kHeavy},
    {"Ч", Body::foot, Fac::O, Head::orc, Gear::cleaver, Beast::none, kHeavy | kShield | kArmour},
    {"r", Body::rider, Fac::O, Head::goblin, Gear::spear, Beast::wolf, 0},
    {"R", Body::rider, Fac::O, Head::orc, Gear::axe, Beast::warg, 0},
    {"v", Body::beast, Fac::O, Head::human, Gear::none, Beast::wolf, 0},
    {"ы", Body::foot, Fac::O, Head::orc, Gear::throwaxe, Beast::none, kPacks},
    {"Ы", Body::foot, Fac::O, Head::bald, Gear::twinaxe, Beast::none, kHeavy},
    {"в", Body::foot, Fac::O, Head::wolf, Gear::claws, Beast::none, kHunch | kHeavy | kTail},
    {"#", Body::robed, Fac::O, Head::skull, Gear::staff, Beast::none, kGlow},
    {"$", Body::robed, Fac::O, Head::orc, Gear::sceptre, Beast::none, kGlow},
    {"ё", Body::foot, Fac::O, Head::horned, Gear::bigaxe, Beast::none, kHeavy | kCape | kArmour},
    {"Ё", Body::foot, Fac::O, Head::horned, Gear::bigaxe, Beast::none, kBoss | kHeavy | kCape | kArmour | kSpikes},
    {"«", Body::robed, Fac::O, Head::orc, Gear::staff, Beast::none, kBoss | kGlow | kSpikes},
    {"»", Body::robed, Fac::O, Head::goblin, Gear::staff, Beast::none, kBoss | kGlow},
    // infernals
    {"q", Body::foot, Fac::I, Head::demon, Gear::whip, Beast::none, kWings | kLong | kSlim},
    {"i", Body::foot, Fac::I, Head::demon, Gear::fork, Beast::none, kSmall | kWings | kTail},
    {"I", Body::foot, Fac::I, Head::demon, Gear::wand, Beast::none, kSmall | kWings | kGlow | kTail},
    {"т", Body::foot, Fac::I, Head::demon, Gear::bow, Beast::none, kSlim | kTail},
    {"o", Body::foot, Fac::I, Head::demon, Gear::flamer, Beast::none, kHeavy},
    {"O", Body::foot, Fac::I, Head::demon, Gear::brazier, Beast::none, kHeavy | kArmour},
    {"p", Body::foot, Fac::I, Head::demon, Gear::claws, Beast::none, kHunch | kTail},
    {"P", Body::foot, Fac::I, Head::demon, Gear::whip, Beast::none, kHeavy | kSpikes | kTail},
    {"я", Body::spider, Fac::I, Head::demon, Gear::none, Beast::none, kArmour},
    {"Я", Body::spider, Fac::I, Head::demon, Gear::none, Beast::none, kArmour | kBig | kSpikes},
    {"э", Body::bug, Fac::I, Head::human, Gear::none, Beast::none, 0},
    {"Э", Body::bug, Fac::I, Head::human, Gear::none, Beast::none, kSpikes | kBig},
    {"ж", Body::beast, Fac::I, Head::human, Gear::none, Beast::hound, 0},
    {"Ж", Body::beast, Fac::I, Head::human, Gear::none, Beast::hound, kSpikes | kBig | kGlow},
    {"м", Body::foot, Fac::I, Head::demon, Gear::cleaver, Beast::none, kHeavy | kBig},
    {"Q", Body::foot, Fac::I, Head::demon, Gear::wand, Beast::none, kWings | kLong | kSlim | kGlow},
    {"-", Body::cannon, Fac::I, Head::human, Gear::none, Beast::none, kSpikes},
    {"_", Body::foot, Fac::I, Head::demon, Gear::bigsword, Beast::none, kBoss | kWings | kHeavy | kTail},
    {"№", Body::foot, Fac::I, Head::demon, Gear::claws, Beast::none, kBoss | kWings | kHeavy | kGlow | kSpikes | kTail},
    {"d", Body::foot, Fac::I, Head::demon, Gear::bigsword, Beast::none, kBoss | kWings | kArmour | kTail},
    {"D", Body::foot, Fac::I, Head::crown, Gear::bigaxe, Beast::none, kBoss | kWings | kHeavy | kArmour | kCape | kSpikes},
    // undead
    {"n", Body::robed, Fac::N, Head::hood, Gear::staff, Beast::none, 0},
    {"k", Body::foot, Fac::N, Head::skull, Gear::sword, Beast::none, kBones},
    {"6", Body::foot, Fac::N, Head::skull, Gear::sword, Beast::none, kBones | kShield | kArmour},
    {"7", Body::rider, Fac::N, Head::skull, Gear::spear, Beast::bonehorse, kBones},
    {"K", Body::foot, Fac::N, Head::skull, Gear::bow, Beast::none, kBones},
    {"9", Body::robed, Fac::N, Head::skull, Gear::wand, Beast::none, kBones | kGlow},
    {"z", Body::foot, Fac::N, Head::zombie, Gear::none, Beast::none, kHunch},
    {"4", Body::foot, Fac::N, Head::zombie, Gear::none, Beast::none, kHunch | kSlim},
    {"Z", Body::foot, Fac::N, Head::zombie, Gear::cleaver, Beast::none, kHeavy | kBig},
    {"5", Body::foot, Fac::N, Head::zombie, Gear::sword, Beast::none, kShield},
    {"8", Body::beast, Fac::N, Head::human, Gear::none, Beast::dog, 0},
    {"ь", Body::foot, Fac::N, Head::bald, Gear::claws, Beast::none, kHunch | kSlim},
    {"Ь", Body::foot, Fac::N, Head::bald, Gear::claws, Beast::none, kHunch | kSpikes},
    {"j", Body::ghost, Fac::N, Head::lady, Gear::none, Beast::none, kLong},
    {"J", Body::ghost, Fac::N, Head::crown, Gear::none, Beast::none, kLong | kGlow},
    {"ю", Body::foot, Fac::N, Head::fullhelm, Gear::sword, Beast::none, kArmour | kShield | kHeavy},
    {"Ю", Body::foot, Fac::N, Head::horned, Gear::bigsword, Beast::none, kArmour | kCape | kHeavy},
    {"б", Body::ghost, Fac::N, Head::human, Gear::none, Beast::none, 0},
    {"Б", Body::ghost, Fac::N, Head::hood, Gear::scythe, Beast::none, 0},
    {"н", Body::robed, Fac::N, Head::skull, Gear::staff, Beast::none, kGlow | kCape},
    {"1", Body::golem, Fac::N, Head::zombie, Gear::none, Beast::none, kBoss},
    {"2", Body::golem, Fac::N, Head::zombie, Gear::none, Beast::none, kBoss | kArmour},
    {"3", Body::golem, Fac::N, Head::zombie, Gear::none, Beast::none, kBoss | kSpikes | kGlow},
    {"N", Body::robed, Fac::N, Head::skull, Gear::staff, Beast::none, kBoss | kGlow | kCape | kSpikes},
    // dwarves
    {"ф", Body::wagon, Fac::D, Head::dwarf, Gear::none, Beast::none, kPacks},
    {"%", Body::foot, Fac::D, Head::dwarf, Gear::axe, Beast::none, kShort},
    {"щ", Body::foot, Fac::D, Head::dwarf, Gear::hammer, Beast::none, kShort | kTower | kArmour},
    {"Щ", Body::foot, Fac::D, Head::crown, Gear::hammer, Beast::none, kShort | kCape | kArmour},
    {"ш", Body::foot, Fac::D, Head::dwarf, Gear::crossbow, Beast::none, kShort},
    {"Ш", Body::foot, Fac::D, Head::dwarf, Gear::rifle, Beast::none, kShort | kArmour},
    {"з", Body::foot, Fac::D, Head::dwarf, Gear::bomb, Beast::none, kShort},
    {"З", Body::foot, Fac::D, Head::dwarf, Gear::bomb, Beast::none, kShort | kPacks | kHeavy},
    {"V", Body::beast, Fac::D, Head::human, Gear::none, Beast::bear, 0},
    {"m", Body::rider, Fac::D, Head::dwarf, Gear::axe, Beast::bear, 0},
    {"M", Body::rider, Fac::D, Head::dwarf, Gear::hammer, Beast::bear, kArmour},
    {"ц", Body::keg, Fac::D, Head::human, Gear::none, Beast::none, 0},
    {"И", Body::cannon, Fac::D, Head::human, Gear::none, Beast::none, 0},
    {"~", Body::golem, Fac::D, Head::human, Gear::none, Beast::none, kArmour},
    {"Ц", Body::golem, Fac::D, Head::human, Gear::none, Beast::none, kBoss | kArmour | kGlow},
    {"=", Body::crystal, Fac::arcane, Head::human, Gear::none, Beast::none, kGlow},
    // the underdark
    {"к", Body::beast, Fac::U, Head::human, Gear::none, Beast::rat, kSmall},
    {"µ", Body::foot, Fac::U, Head::rat, Gear::dagger, Beast::none, kSmall | kHunch | kTail},
    {"÷", Body::foot, Fac::U, Head::rat, Gear::bow, Beast::none, kSmall | kTail},
    {"¥", Body::robed, Fac::U, Head::rat, Gear::staff, Beast::none, kSmall | kGlow | kTail},
    {"£", Body::foot, Fac::U, Head::gnoll, Gear::mace, Beast::none, kHeavy},
    {"Ð", Body::foot, Fac::U, Head::bull, Gear::bigaxe, Beast::none, kHeavy | kBig},
    {"^", Body::beast, Fac::U, Head::human, Gear::none, Beast::behemoth, kBig | kSpikes},
    {"Ç", Body::foot, Fac::U, Head::drow, Gear::sword, Beast::none, kSlim | kLong | kCape},
    {"Ñ", Body::foot, Fac::U, Head::drow, Gear::bow, Beast::none, kSlim | kLong},
    {"§", Body::robed, Fac::U, Head::drow, Gear::staff, Beast::none, kLong | kGlow},
    {"Ï", Body::dragon, Fac::U, Head::human, Gear::none, Beast::none, kBig | kSpikes},
    {"°", Body::eye, Fac::U, Head::human, Gear::none, Beast::none, kSmall},
    {"®", Body::eye, Fac::U, Head::human, Gear::none, Beast::none, kWings | kTail},
    {"º", Body::eye, Fac::U, Head::human, Gear::none, Beast::none, 0},
    {"ʘ", Body::eye, Fac::U, Head::human, Gear::none, Beast::none, kSpikes | kGlow},
    {"&", Body::eye, Fac::U, Head::human, Gear::none, Beast::none, kBoss | kSpikes | kBig},
    {"Й", Body::beast, Fac::arcane, Head::human, Gear::none, Beast::bunny, kSmall},
    // the elemental heroes
    {"α", Body::foot, Fac::lightning, Head::plume, Gear::sword, Beast::none, kCape | kGlow},
    {"β", Body::foot, Fac::wind, Head::hood, Gear::twinaxe, Beast::none, kSlim | kCape | kGlow},
    {"γ", Body::foot, Fac::water, Head::lady, Gear::spear, Beast::none, kLong | kGlow},
    {"δ", Body::foot, Fac::earth, Head::helm, Gear::hammer, Beast::none, kBoss | kHeavy | kArmour | kGlow},
    {"ε", Body::foot, Fac::ice, Head::lady, Gear::bigsword, Beast::none, kLong | kGlow | kCape},
};
// clang-format on

char32_t first_code_point(const char* s) {
    // The bytes are read as unsigned because a plain char may be signed, and then a lead byte such
    // as 0xD0 would compare as negative and pass the first test as if it were ASCII.
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    if (u[0] < 0x80) return u[0];
    // Two-byte form: five bits from the lead byte and six from the next. For й the bytes are D0
    // B9, which gives 0x10 << 6 | 0x39 = 0x439.
    if ((u[0] & 0xE0) == 0xC0) return (char32_t{u[0]} & 0x1F) << 6 | (u[1] & 0x3F);
    // Three-byte form: four bits, then six and six. For № the bytes are E2 84 96, which gives
    // 0x2000 | 0x100 | 0x16 = 0x2116.
    if ((u[0] & 0xF0) == 0xE0)
        return (char32_t{u[0]} & 0x0F) << 12 | (char32_t{u[1]} & 0x3F) << 6 | (u[2] & 0x3F);
    // Whatever is left is read as a four-byte character. The function checks neither the lead byte
    // nor the continuation bytes, so its input has to be well-formed UTF-8; the strings it gets
    // here are the literals of the look table.
    return (char32_t{u[0]} & 0x07) << 18 | (char32_t{u[1]} & 0x3F) << 12 |
           (char32_t{u[2]} & 0x3F) << 6 | (u[3] & 0x3F);
}

const Look* find_look(char32_t code) {
    // A linear scan that decodes each row's string as it goes and stops at the first match, so if
    // a code were listed twice the later row would have no effect. Comparing code points keeps
    // lookalike letters apart: Latin k is 0x6B and Cyrillic к is 0x43A, and they are two different
    // units.
    for (const Look& l : kLooks)
        if (first_code_point(l.code) == code) return &l;
    return nullptr;
}

// The look for a code without a row. The question mark itself is not in the table, so a unit with
// that code arrives here too, through the same null result. It has no flags, so it is painted at
// scale 1 with the plain ground mark.
constexpr Look kUnknownLook{"?", Body::robed, Fac::arcane, Head::hood, Gear::none, Beast::none, 0};

// ---- palettes ------------------------------------------------------------------------------

struct Pal {
    // The base colours of one faction. The cloth here is not painted directly: paint_unit_figure
    // blends it with the side's colour into Kit::cloth, and the draw functions use that one. The
    // metal need not look like iron; the forest palette has a wooden brown there, so its plate and
    // blades come out brown.
    Colour skin, cloth, metal, leather, hair, glow, bone;
};

// Gives a faction its seven colours, in the order of Pal's fields; bone is shared by all factions.
// The result is a copy, which lets paint_unit_figure change the skin of one kind without touching
// the others.
Pal palette(Fac f) {
    const Colour bone{232, 222, 196};
    switch (f) {
        case Fac::H:
            return {{240, 198, 160}, {74, 92, 150}, {184, 190, 202}, {122, 82, 50}, {110, 70, 40},
                    {255, 200, 80},  bone};
        case Fac::F:
            return {{226, 204, 160}, {70, 132, 60}, {150, 112, 66}, {104, 76, 46}, {96, 170, 64},
                    {170, 255, 120}, bone};
        case Fac::O:
            return {{108, 152, 64}, {128, 92, 58}, {118, 110, 104}, {88, 58, 38}, {40, 30, 28},
                    {150, 255, 80}, bone};
        case Fac::I:
            return {{200, 56, 50}, {64, 30, 40},   {70, 58, 66}, {84, 30, 30},
                    {34, 20, 22},  {255, 150, 40}, bone};
        case Fac::N:
            return {{150, 172, 136}, {72, 52, 92}, {104, 104, 116}, {72, 60, 50}, {70, 70, 70},
                    {110, 255, 200}, bone};
        case Fac::D:
            return {{238, 190, 150}, {150, 62, 42}, {206, 164, 84}, {112, 72, 40}, {210, 104, 40},
                    {255, 200, 80},  bone};
        case Fac::U:
            return {{122, 108, 160}, {72, 42, 104},   {96, 84, 118}, {64, 42, 62},
                    {236, 236, 250}, {230, 120, 255}, bone};
        case Fac::lightning:
            return {{240, 204, 168},
                    {230, 190, 40},
                    {220, 220, 236},
                    {120, 84, 40},
                    {250, 236, 140},
                    {255, 250, 120},
                    bone};
        case Fac::wind:
            return {{236, 204, 170},
                    {120, 200, 150},
                    {200, 220, 210},
                    {96, 110, 80},
                    {220, 230, 220},
                    {190, 255, 220},
                    bone};
        case Fac::water:
            return {{236, 200, 170},
                    {50, 110, 210},
                    {150, 200, 230},
                    {60, 80, 110},
                    {40, 70, 140},
                    {100, 200, 255},
                    bone};
        case Fac::earth:
            return {{214, 170, 130}, {130, 96, 56}, {150, 130, 100}, {90, 64, 40}, {70, 50, 30},
                    {240, 180, 80},  bone};
        case Fac::ice:
            return {{236, 214, 206},
                    {150, 210, 240},
                    {220, 240, 255},
                    {90, 110, 140},
                    {240, 250, 255},
                    {170, 240, 255},
                    bone};
        // The arcane colours double as the fallback, so a faction value added to the enum without
        // a case here would still get a full palette.
        case Fac::arcane:
        default:
            return {{238, 204, 176},
                    {110, 70, 170},
                    {200, 190, 220},
                    {100, 70, 60},
                    {220, 220, 240},
                    {160, 140, 255},
                    bone};
    }
}

// Brightness as one factor: above 1 it mixes in white by f - 1, below 1 it mixes in black by 1 -
// f, and 1 leaves the colour alone. So 1.15 is 15 percent white and 0.7 is 30 percent black. The
// caps hold the weight at 1 for factors above 2 or below 0.
Colour shade(Colour c, double f) {
    if (f >= 1) return merge_colour(c, c_white, std::min(1.0, f - 1));
    return merge_colour(c, c_black, std::min(1.0, 1 - f));
}

// ---- drawing pen ---------------------------------------------------------------------------

// Draws in figure space: x forward, y up negative, the feet at (0, 0); a lean turns the figure
// about its feet.
struct Pen {
    // A Pen borrows its canvas, so the canvas must outlive it. paint_unit_figure makes two over
    // different canvases with the same origin and scale, which is why the ground mark and the
    // figure line up.
    Canvas& cv;
    // ox and oy are the canvas position of the feet, and s is canvas units per figure unit.
    // Lengths given to the methods below, such as radii and line widths, are multiplied by s too,
    // so a scaled figure keeps its proportions.
    double ox, oy, s;
    // The lean is in radians and positive is forward; dx and dy are in figure units. They are set
    // once before the body is drawn and move the entire figure, so the draw functions need not
    // know about a lunge or a recoil.
    double lean = 0, dx = 0, dy = 0;
    Pt to(double x, double y) const {
        const double c = std::cos(lean), sn = std::sin(lean);
        // A turn about the origin, which is the ground point between the feet. With y negative
        // upwards, a head at (0, -100) and a lean of 0.07 moves about 7 units forward while the
        // feet stay where they are.
        const double rx = x * c - y * sn, ry = x * sn + y * c;
        // The shift is added after the turn, so dx moves along the ground and dy straight up or
        // down, whatever the lean is.
        return {ox + s * (rx + dx), oy + s * (ry + dy)};
    }
    Pt to(Pt p) const { return to(p.x, p.y); }
    void poly(const std::vector<Pt>& pts, Colour c, double a = 1) const {
        std::vector<Pt> q;
        q.reserve(pts.size());
        for (const Pt& p : pts) q.push_back(to(p));
        cv.fill_polygon(q, c, a);
    }
    // Fills a polygon with a vertical gradient: the factor for shade runs from top at the highest
    // point to bottom at the lowest. With 1.15 and 0.75 the middle row gets 0.95.
    void shaded(const std::vector<Pt>& pts, Colour c, double top, double bottom) const {
        std::vector<Pt> q;
        q.reserve(pts.size());
        // The extent is measured on the transformed points, because the colour callback works with
        // canvas rows. A leaning figure is therefore still lit from straight above.
        double y0 = 1e9, y1 = -1e9;
        for (const Pt& p : pts) {
            q.push_back(to(p));
            y0 = std::min(y0, q.back().y);
            y1 = std::max(y1, q.back().y);
        }
        // At least one row of height, so a flat polygon does not lead to a division by zero in the
        // gradient below.
        const double h = std::max(1.0, y1 - y0);
        cv.fill_polygon_rows(
            q, c, 1, [=](double y) { return shade(c, top + (bottom - top) * (y - y0) / h); });
    }
    // The centre goes through the full transform, but the radii are just scaled. An ellipse keeps
    // its axes level when the figure leans; for a circle this makes no difference, and for a long
    // ellipse it shows at larger angles than the small ones used here.
    void ell(double x, double y, double rx, double ry, Colour c, double a = 1) const {
        const Pt p = to(x, y);
        cv.fill_ellipse(p.x, p.y, rx * s, ry * s, c, a);
    }
    void circ(Pt p, double r, Colour c, double a = 1) const { ell(p.x, p.y, r, r, c, a); }
    void cv_ring(Pt c, double r, Colour col, double a = 1) const {
        const Pt q = to(c);
        cv.ring(q.x, q.y, r * s, 2.5 * s, col, a);
    }
    // Unlike poly, the points form an open path. Repeating a point or giving a straight middle
    // joint is fine, and limbs are drawn like this with shoulder, elbow and hand. The width is in
    // figure units.
    void line(const std::vector<Pt>& pts, double w, Colour c, double a = 1) const {
        std::vector<Pt> q;
        for (const Pt& p : pts) q.push_back(to(p));
        cv.stroke(q, w * s, c, a);
    }
};

Pt add(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
Pt mul(Pt a, double k) {
    return {a.x * k, a.y * k};
}
// A unit vector for weapons: 0 gives (0, -1), straight up, and pi/2 gives (1, 0), straight ahead.
// Negative angles tip backward, as in the wind-up of a swing.
Pt dir_up(double phi) {
    return {std::sin(phi), -std::cos(phi)};
}  // 0 up, +pi/2 forward
// A unit vector for arms: 0 gives (0, 1), hanging down, and pi/2 gives (1, 0), level and forward.
// Past pi/2 the arm rises again, so 2.8 is nearly overhead. Mixing this up with dir_up mirrors the
// pose vertically.
Pt dir_down(double th) {
    return {std::sin(th), std::cos(th)};
}  // 0 down, +pi/2 forward
Pt lerp(Pt a, Pt b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
double lerpd(double a, double b, double t) {
    return a + (b - a) * t;
}
// Eases in and out: 0, 0.5 and 1 map to themselves, 0.25 gives about 0.16. The input is not
// clamped here, so callers have to keep it between 0 and 1.
double smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Points around an ellipse without repeating the first at the end, since a filled polygon closes
// itself. It exists because Pen::ell has a flat colour, while these points can go to Pen::shaded.
std::vector<Pt> ellipse_pts(double cx, double cy, double rx, double ry, int n = 24) {
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        p.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return p;
}

// ---- pose ----------------------------------------------------------------------------------

struct Motion {
    // What the draw functions know about the animation. A field that does not belong to the
    // current pose keeps its resting value, so they can read any of them without asking for the
    // pose. Note that atk rests at -1, not 0, because 0 is the first moment of an attack.
    double t = 0;     // 0..1 through the pose
    double walk = 0;  // -1..1 stride
    double bob = 0;   // body lift (negative up)
    double atk = -1;  // 0..1 through an attack, -1 when not attacking
    double hurt = 0;  // red flash strength
    double tuck = 0;  // legs drawn in for a jump
    UnitPose pose = UnitPose::idle;
};

// Turns a pose and a frame number into the animation values. The idle and walk curves are built on
// a full circle over the pose, so the last frame leads back into the first; an attack and a hit
// run from start to finish once.
Motion motion(UnitPose pose, int frame) {
    Motion m;
    m.pose = pose;
    // The cast makes this a real division; with integers t would stay 0 for the length of the
    // pose. Frames from 0 to kFigurePoseFrames - 1 give values from 0 to just below 1.
    m.t = static_cast<double>(frame) / kFigurePoseFrames;
    const double w = 2 * kPi * m.t;
    switch (pose) {
        case UnitPose::idle:
            m.bob = -std::sin(w) * 1.5;
            break;
        case UnitPose::move:
            m.walk = std::sin(w);
            // The body is highest as the legs pass each other and lowest at full stride. At t = 0
            // the stride is 0 and the lift 4 units; at t = 0.25 the stride is 1 and the lift 0.
            // The absolute value gives two rises for one cycle, one per step.
            m.bob = -std::abs(std::cos(w)) * 4;
            break;
        case UnitPose::jump:
            // Half a sine wave: the legs are drawn in most at t = 0.5 and are back down at both
            // ends. The arc of the jump across the map is not part of this; here the body just
            // rises by up to 6 units.
            m.tuck = std::sin(m.t * kPi);
            m.bob = -m.tuck * 6;
            break;
        case UnitPose::attack:
            m.atk = m.t;
            break;
        case UnitPose::hurt:
            // Strongest on the first frame and fading evenly, so the red flash, the backward lean
            // and the shake in paint_unit_figure die out together.
            m.hurt = 1 - m.t;
            break;
    }
    return m;
}

// How far through its blow an attack is: 0 at rest, 1 at the hit.
double strike(const Motion& m) {
    // Also covers the other poses, whose atk is -1, so callers can add a multiple of the result
    // without checking the pose.
    if (m.atk < 0) return 0;
    // A quick rise along a quarter sine until 0.6, then a straight fall to 0 at the end. At 0.3 it
    // is about 0.71, at 0.6 exactly 1, at 0.8 it is 0.5. The min keeps the sine at its peak while
    // the second factor brings the value down.
    return std::sin(std::min(1.0, m.atk / 0.6) * kPi / 2) *
           (m.atk < 0.6 ? 1 : 1 - (m.atk - 0.6) / 0.4);
}

// The pose of the front arm and what it holds, as three independent numbers. The two angles have
// different zero directions: the arm is used with dir_down and the weapon with dir_up, so equal
// values do not mean that they are parallel.
struct Grip {
    double arm = 0.4;     // front arm angle from straight down, forward positive
    double weapon = 0.4;  // weapon angle from straight up, forward positive
    double reach = 1;     // arm length factor
};

// Groups the weapons by the way they are used, so that one set of key poses serves several of
// them. paint_unit_figure also reads the style: swing, thrust and claw throw the body forward, the
// others attack from where they stand.
enum class Style { swing, thrust, shoot, cast, claw, throw_, hold };

Style style_of(Gear g) {
    switch (g) {
        case Gear::spear:
        case Gear::fork:
        case Gear::lance:
        case Gear::dagger:
            return Style::thrust;
        case Gear::bow:
        case Gear::crossbow:
        case Gear::rifle:
        case Gear::flamer:
            return Style::shoot;
        case Gear::staff:
        case Gear::wand:
        case Gear::sceptre:
        case Gear::brazier:
            return Style::cast;
        case Gear::claws:
        // Bare hands fight like claws. This also reaches bodies that have no arms at all, because
        // the style decides about the lunge of the whole figure.
        case Gear::none:
            return Style::claw;
        case Gear::bomb:
        case Gear::throwaxe:
            return Style::throw_;
        case Gear::banner:
            return Style::hold;
        // The remaining gear is swung: swords, axes, mace, hammer, club, scythe, whip and cleaver.
        // A new weapon lands here unless it is given a case above.
        default:
            return Style::swing;
    }
}

// Works out the front arm for this frame: first the resting grip of the weapon's style, then,
// during an attack, a blend between that, a wind-up and a hit. Angles are in radians. draw_upper
// calls it once and places both the hand and the weapon from the result.
Grip grip_for(Gear g, const Motion& m) {
    const Style st = style_of(g);
    // A small swing of the arm with the stride. It is left out for the lance, the shooting weapons
    // and the banner, which are held still while walking. Outside the move pose walk is 0 and so
    // is this.
    const double sw = m.walk * 0.12;
    Grip rest;
    switch (st) {
        case Style::swing:
            rest = {0.5 + sw, 0.45};
            break;
        case Style::thrust:
            rest = {0.6 + sw, g == Gear::dagger ? 1.2 : 0.15};
            if (g == Gear::lance) rest = {0.9, 1.2};
            break;
        case Style::shoot:
            // The shooting weapons are held up at rest as well: a bow nearly upright with the arm
            // at 1.0, the others almost level at 1.45. The later aim is just a small change from
            // here.
            rest = {g == Gear::bow ? 1.0 : 1.2, g == Gear::bow ? 0.1 : 1.45};
            break;
        case Style::cast:
            rest = {0.55 + sw, 0.08};
            break;
        case Style::claw:
            rest = {0.7 + sw, 0.6};
            break;
        case Style::throw_:
            rest = {0.45 + sw, 0.5};
            break;
        case Style::hold:
            rest = {0.55, 0.02};
            break;
    }
    // Without an attack there is nothing to blend. Returning early also keeps the -1 of atk out of
    // the time steps below.
    if (m.atk < 0) return rest;
    const double t = m.atk;
    // Blends the grip through the attack. The three stretches meet at the same values: the wind-up
    // is complete at 0.3, the hit is reached at 0.5 and held to 0.7, and the resting grip is back
    // at 1. Moving one of these times means changing the divisors too, or the arm would jump.
    auto keys = [&](Grip up, Grip hit) {
        // Wind up until 0.3, strike by 0.5, hold, then return to rest.
        if (t < 0.3)
            return Grip{lerpd(rest.arm, up.arm, smooth(t / 0.3)),
                        lerpd(rest.weapon, up.weapon, smooth(t / 0.3)),
                        lerpd(rest.reach, up.reach, t / 0.3)};
        // The blow takes a fifth of the pose, shorter than the wind-up or the return. Its peak
        // hold from 0.5 to 0.7 surrounds the maximum of strike at 0.6, so body lunge and weapon
        // arrive together.
        if (t < 0.5) {
            const double k = smooth((t - 0.3) / 0.2);
            return Grip{lerpd(up.arm, hit.arm, k), lerpd(up.weapon, hit.weapon, k),
                        lerpd(up.reach, hit.reach, k)};
        }
        if (t < 0.7) return hit;
        const double k = smooth((t - 0.7) / 0.3);
        return Grip{lerpd(hit.arm, rest.arm, k), lerpd(hit.weapon, rest.weapon, k),
                    lerpd(hit.reach, rest.reach, k)};
    };
    switch (st) {
        case Style::swing:
            // The arm goes from 0.5 up to 2.8, nearly overhead, and comes down to 1.3, just below
            // level. Meanwhile the weapon tips back to -0.9 and then over to 2.2, past level and
            // pointing at the ground. The difference of 3.1 radians is what makes the swing read
            // at this size.
            return keys({2.8, -0.9, 1}, {1.3, 2.2, 1});
        case Style::thrust:
            // For a thrust the reach does the work: the hand is drawn in to 0.6 of the arm's
            // length and pushed out to 1.15 of it. With the usual arm of 32 units that is 19 and
            // then 37, while the weapon stays almost level.
            return keys({1.2, 1.5, 0.6}, {1.6, 1.55, 1.15});
        case Style::shoot:
            // The aim hardly moves; the weapon kicks up a little, from 1.5 to 1.3, and the arm
            // shortens to 0.9 for the recoil. The drawn string and the muzzle flash come from
            // draw_weapon, which reads atk itself.
            return keys({1.45, g == Gear::bow ? 0.0 : 1.5, 1},
                        {1.5, g == Gear::bow ? 0.0 : 1.3, 0.9});
        case Style::cast:
            return keys({2.4, 0.4, 1}, {1.7, 1.1, 1.1});
        case Style::claw:
            return keys({2.5, 0.2, 1}, {1.2, 2.0, 1.2});
        case Style::throw_:
            return keys({2.9, -1.0, 1}, {1.4, 1.8, 1});
        case Style::hold:
            return keys({1.2, 0.6, 1}, {1.6, 1.2, 1});
    }
    // The switch handles each style and returns, so this line just gives the function a result on
    // all paths.
    return rest;
}

// ---- parts ---------------------------------------------------------------------------------

struct Kit {
    // What a draw function needs to know about one figure in one frame. The look is a reference
    // and must outlive the Kit; paint_unit_figure binds it to a table row or to the unknown look,
    // both of which exist for the whole run.
    const Look& look;
    Pal pal;
    Colour side;   // the side's colour
    // Starts out empty and is filled in right after the Kit is built, because the blend needs both
    // the palette and the side's colour. Drawing before that step would use an unset cloth.
    Colour cloth;  // the faction cloth toned toward the side
    Motion m;
    bool has(std::uint32_t f) const { return (look.flags & f) != 0; }
};

// Draws one piece of gear with the grip at hand and the weapon turned to phi, as in dir_up. It
// knows nothing about arms: draw_upper decides when it is called, and so whether the weapon lies
// under or over a hand. Timed effects, such as a flash or a released arrow, are read from the
// motion.
void draw_weapon(const Pen& p, const Kit& k, Gear g, Pt hand, double phi) {
    // The weapon's own axes: d runs along it towards the tip and n across it. With phi at 0 the n
    // axis points forward, and at pi/2 it points down, so a blade on the positive side faces the
    // way a swing goes.
    const Pt d = dir_up(phi), n{std::cos(phi), std::sin(phi)};
    const Colour wood{128, 88, 52}, steel = k.pal.metal;
    // Infernal blades have a fixed dark colour; for the others the blade is a lighter tone of the
    // faction's metal.
    const Colour blade = k.look.fac == Fac::I ? Colour{60, 50, 56} : shade(steel, 1.15);
    // Maps weapon coordinates to figure space: a is the distance from the hand towards the tip,
    // negative for the butt, and b the offset across. The shapes below are written for a weapon
    // lying along a and turn with phi by themselves.
    auto at = [&](double a, double b) { return add(hand, add(mul(d, a), mul(n, b))); };
    switch (g) {
        case Gear::spear:
        case Gear::fork:
            p.line({at(-34, 0), at(62, 0)}, 4, wood);
            if (g == Gear::spear) {
                p.poly({at(58, -5), at(78, 0), at(58, 5)}, blade);
            } else {
                p.line({at(56, -7), at(56, 7)}, 3, steel);
                for (double b : {-7.0, 0.0, 7.0}) p.line({at(56, b), at(70, b)}, 2.5, steel);
            }
            break;
        case Gear::lance:
            p.poly({at(-22, -3), at(-22, 3), at(84, 1), at(84, -1)}, k.cloth);
            p.poly({at(84, -2), at(96, 0), at(84, 2)}, blade);
            p.poly({at(2, -9), at(2, 9), at(16, 3), at(16, -3)}, steel);
            break;
        case Gear::sword:
        case Gear::bigsword: {
            const double L = g == Gear::bigsword ? 64 : 44, W = g == Gear::bigsword ? 5.5 : 4;
            p.line({at(-6, 0), at(4, 0)}, 4, k.pal.leather);
            p.line({at(4, -10), at(4, 10)}, 4, shade(steel, 0.8));
            // Two nearly parallel edges that taper to 0.8 of the width, with the point 10 units
            // beyond L. A sword thus ends 54 units from the hand and a big sword 74, which has to
            // fit in the frame at the figure's scale.
            p.poly({at(6, -W), at(L, -W * 0.8), at(L + 10, 0), at(L, W * 0.8), at(6, W)}, blade);
            p.line({at(8, 0), at(L, 0)}, 1.5, shade(blade, 1.3));
            break;
        }
        case Gear::axe:
        case Gear::throwaxe:
        case Gear::bigaxe: {
            // L is the length of the shaft above the hand and B the size of the blade. One shape
            // serves three axes, and the big one gets a mirrored second blade below.
            const double L = g == Gear::bigaxe ? 58 : (g == Gear::throwaxe ? 28 : 40);
            const double B = g == Gear::bigaxe ? 20 : (g == Gear::throwaxe ? 10 : 14);
            p.line({at(-10, 0), at(L, 0)}, g == Gear::throwaxe ? 3 : 4.5, wood);
            p.poly({at(L - B * 1.1, 2), at(L - B * 1.5, B), at(L + 2, B * 1.1), at(L, 2)}, blade);
            if (g == Gear::bigaxe)
                p.poly({at(L - B * 1.1, -2), at(L - B * 1.5, -B), at(L + 2, -B * 1.1), at(L, -2)},
                       blade);
            break;
        }
        case Gear::twinaxe: {
            // One axe with one blade. The second of the pair is a separate call in draw_upper, for
            // the back hand.
            const double L = 34, B = 12;
            p.line({at(-8, 0), at(L, 0)}, 4, wood);
            p.poly({at(L - B, 2), at(L - B * 1.4, B), at(L + 2, B), at(L, 2)}, blade);
            break;
        }
        case Gear::dagger:
            p.line({at(-4, 0), at(4, 0)}, 3.5, k.pal.leather);
            p.poly({at(4, -3.5), at(24, 0), at(4, 3.5)}, blade);
            break;
        case Gear::mace:
            p.line({at(-6, 0), at(34, 0)}, 4, wood);
            p.circ(at(36, 0), 9, shade(steel, 0.9));
            for (int i = 0; i < 6; ++i) {
                const double a = i * kPi / 3;
                p.line({at(36, 0), at(36 + std::cos(a) * 13, std::sin(a) * 13)}, 3, steel);
            }
            break;
        case Gear::hammer:
            p.line({at(-8, 0), at(40, 0)}, 4.5, wood);
            p.poly({at(34, -13), at(50, -13), at(50, 13), at(34, 13)}, shade(steel, 0.95));
            p.line({at(36, -13), at(36, 13)}, 2, shade(steel, 1.3));
            break;
        case Gear::club:
            p.poly({at(-6, -3), at(46, -8), at(50, 0), at(46, 8), at(-6, 3)}, wood);
            p.circ(at(38, 5), 2.5, shade(wood, 0.6));
            break;
        case Gear::cleaver:
            p.line({at(-6, 0), at(10, 0)}, 4.5, k.pal.leather);
            p.poly({at(10, -3), at(44, -3), at(48, 16), at(10, 16)}, blade);
            p.line({at(10, -3), at(44, -3)}, 2, shade(blade, 1.3));
            break;
        case Gear::scythe:
            p.line({at(-40, 0), at(56, 0)}, 4, shade(wood, 0.6));
            p.poly({at(56, 0), at(50, -40), at(62, -10), at(60, 2)}, blade);
            break;
        case Gear::staff:
        case Gear::sceptre:
        case Gear::brazier: {
            // The staff reaches 56 units below the hand, about down to the ground, while the
            // sceptre ends 8 units below and is carried clear of it. The brazier uses the staff's
            // shaft with a burning bowl on top.
            const double top = g == Gear::sceptre ? 26 : 40;
            const double bot = g == Gear::sceptre ? -8 : -56;
            p.line({at(bot, 0), at(top, 0)}, g == Gear::sceptre ? 4 : 4.5,
                   g == Gear::sceptre ? Colour{220, 180, 60} : shade(wood, 0.85));
            // Grows with the blow from 7 to 12. The orb itself keeps its size and just the halo
            // swells, to a radius of 17; on a brazier the same number lengthens the flame.
            const double glow = 7 + 5 * strike(k.m);
            if (g == Gear::brazier) {
                p.poly({at(top, -10), at(top + 8, -12), at(top + 8, 12), at(top, 10)}, steel);
                p.poly({at(top + 8, -10), at(top + 26 + glow, 0), at(top + 8, 10)},
                       Colour{255, 140, 30});
                p.poly({at(top + 8, -5), at(top + 18 + glow, 0), at(top + 8, 5)},
                       Colour{255, 230, 120});
            } else {
                p.circ(at(top + 6, 0), glow + 5, k.pal.glow, 0.35);
                p.circ(at(top + 6, 0), g == Gear::sceptre ? 6 : 7, k.pal.glow);
                p.circ(at(top + 8, -2), 2.5, c_white, 0.8);
                if (g == Gear::staff)
                    p.line({at(top - 4, -7), at(top + 10, -8)}, 2.5, shade(wood, 0.7));
            }
            break;
        }
        case Gear::wand: {
            p.line({at(-4, 0), at(22, 0)}, 3, shade(k.pal.leather, 1.2));
            const double glow = 5 + 7 * strike(k.m);
            p.circ(at(26, 0), glow + 4, k.pal.glow, 0.4);
            p.circ(at(26, 0), 4, shade(k.pal.glow, 1.3));
            break;
        }
        case Gear::bomb:
            // After 0.45, when the arm is in the middle of its throw, the hand is empty for the
            // rest of the attack. The flying bomb is not drawn by this function.
            if (k.m.atk >= 0 && k.m.atk > 0.45) break;  // thrown
            p.circ(at(8, 0), 10, Colour{40, 40, 48});
            p.circ(at(5, -3), 3, c_white, 0.4);
            p.line({at(17, 0), at(23, 4)}, 2, Colour{160, 130, 90});
            // The fractional part of t * 8 climbs from 0 to 1 eight times in a pose, so the spark
            // swells from 3 to 5 and snaps back, like a fuse that spits.
            p.circ(at(24, 5), 3 + (k.m.t * 8 - std::floor(k.m.t * 8)) * 2, Colour{255, 220, 80});
            break;
        case Gear::banner:
            p.line({at(-30, 0), at(78, 0)}, 4, wood);
            p.circ(at(80, 0), 4, Colour{230, 190, 60});
            {
                // The free corners move by up to 4 units and in opposite directions, while the
                // edge at the pole stays fixed. The cloth is in the plain side colour, not in the
                // toned one.
                const double wave = std::sin(k.m.t * 2 * kPi) * 4;
                p.poly({at(74, 2), at(70 + wave, 40), at(50, 44), at(46 - wave, 34), at(40, 2)},
                       k.side);
                p.line({at(74, 2), at(40, 2)}, 3, shade(k.side, 0.6));
                p.circ(at(58, 20), 6, Colour{255, 225, 90});
            }
            break;
        case Gear::whip: {
            p.line({at(-4, 0), at(10, 0)}, 4, k.pal.leather);
            // The blow straightens the lash. At rest it ends 46 units out and snakes, and at full
            // strike it ends 76 units out, with the waves and the droop multiplied by 1 - s and so
            // gone.
            const double s = strike(k.m);
            std::vector<Pt> lash;
            for (int i = 0; i <= 8; ++i) {
                const double u = i / 8.0;
                lash.push_back(
                    at(10 + u * (36 + 30 * s),
                       std::sin(u * kPi * 1.5 + k.m.t * 6) * 8 * (1 - s) + u * 14 * (1 - s)));
            }
            p.line(lash, 2.5, shade(k.pal.leather, 0.7));
            break;
        }
        case Gear::claws:
            // Three short lines that spread from the fingers. draw_upper calls this for both
            // hands, and for the front hand again after the hand itself is painted.
            for (double b : {-4.0, 0.0, 4.0})
                p.line({at(0, b), at(12, b * 1.6)}, 2.2,
                       k.look.fac == Fac::N ? Colour{70, 60, 50} : c_white);
            break;
        case Gear::bow: {
            // The bow stands across the reach; the string is drawn back to the face on a shot.
            const Colour bw = shade(wood, 0.9);
            // The bow is placed in figure space from the hand and does not use the weapon axes, so
            // phi has no influence on it. It stays upright even as the arm's angle changes.
            const Pt top = add(hand, {-6, -34}), bot = add(hand, {-6, 34});
            std::vector<Pt> arc;
            for (int i = 0; i <= 10; ++i) {
                const double u = i / 10.0;
                // The limb bulges forward by 14 units in the middle and returns to the string line
                // at both ends, since the sine is 0 there.
                arc.push_back(add(lerp(top, bot, u), {std::sin(u * kPi) * 14, 0}));
            }
            p.line(arc, 3.5, bw);
            // The string is drawn by 0.3, held until 0.45 and then let go at once, since the value
            // drops to 0 without a blend. At full draw the nock is 32 units behind the hand
            // instead of 6.
            const double pull =
                k.m.atk >= 0 && k.m.atk < 0.45 ? smooth(std::min(1.0, k.m.atk / 0.3)) : 0;
            const Pt nock = add(hand, {-6 - 26 * pull, 0});
            p.line({top, nock, bot}, 1.2, Colour{230, 230, 220});
            // The arrow lies on the string at rest and during the draw and is gone from 0.45 on,
            // the same moment at which the string snaps forward. The two limits have to stay
            // equal, or an arrow would remain on a slack bow.
            if (k.m.atk < 0 || k.m.atk < 0.45) {
                p.line({nock, add(hand, {22, 0})}, 2, Colour{200, 170, 120});
                p.poly({add(hand, {20, -3}), add(hand, {28, 0}), add(hand, {20, 3})}, steel);
            }
            break;
        }
        case Gear::crossbow:
            p.line({at(-26, 0), at(18, 0)}, 6, wood);
            p.line({at(16, -16), at(12, 0), at(16, 16)}, 3.5, shade(steel, 0.9));
            p.line({at(16, -16), at(-4, 0), at(16, 16)}, 1.2, Colour{230, 230, 220});
            break;
        case Gear::rifle:
            p.line({at(-24, 2), at(0, 2)}, 7, wood);
            p.line({at(-2, 0), at(46, 0)}, 4.5, shade(steel, 0.7));
            // The muzzle flash lasts from 0.3 to 0.55, which begins with the end of the wind-up in
            // grip_for, when the barrel is at its highest.
            if (k.m.atk >= 0.3 && k.m.atk < 0.55) {
                p.circ(at(54, 0), 10, Colour{255, 220, 120}, 0.9);
                p.circ(at(54, 0), 5, c_white);
            }
            break;
        case Gear::flamer: {
            p.line({at(-14, 0), at(30, 0)}, 7, Colour{60, 50, 50});
            p.poly({at(30, -6), at(38, -8), at(38, 8), at(30, 6)}, steel);
            const double s = strike(k.m);
            // Below a tenth of the blow just a small pilot flame is drawn; above it the jet grows
            // with s, to 96 units from the hand at its peak, and shrinks again as the blow fades.
            if (s > 0.1) {
                p.poly({at(38, -8), at(38 + 46 * s, -18 * s), at(46 + 50 * s, 0),
                        at(38 + 46 * s, 18 * s), at(38, 8)},
                       Colour{255, 120, 30}, 0.9);
                p.poly({at(38, -4), at(38 + 30 * s, -8 * s), at(44 + 34 * s, 0),
                        at(38 + 30 * s, 8 * s), at(38, 4)},
                       Colour{255, 230, 120});
            } else {
                p.circ(at(40, 0), 3, Colour{255, 160, 40});
            }
            break;
        }
        case Gear::none:
            break;
    }
}

// Draws a shield centred on the given point, in the side's colour inside a metal rim. It does not
// turn with the arm, so the caller has to place it where it should face the viewer.
void draw_shield(const Pen& p, const Kit& k, Pt at, bool tower) {
    if (tower) {
        const std::vector<Pt> r{{at.x - 13, at.y - 26},
                                {at.x + 13, at.y - 26},
                                {at.x + 13, at.y + 16},
                                {at.x, at.y + 28},
                                {at.x - 13, at.y + 16}};
        p.poly(r, shade(k.pal.metal, 0.7));
        std::vector<Pt> in;
        // The inner face is the outline shrunk towards the centre, by 0.78 across and 0.84 along,
        // which leaves the rim visible on each edge. Both shapes share the list of points, so a
        // change of outline carries over.
        for (const Pt& q : r)
            in.push_back({at.x + (q.x - at.x) * 0.78, at.y + (q.y - at.y) * 0.84});
        p.shaded(in, k.side, 1.15, 0.8);
        p.line({{at.x, at.y - 20}, {at.x, at.y + 20}}, 3, shade(k.pal.metal, 1.1));
        p.line({{at.x - 9, at.y - 6}, {at.x + 9, at.y - 6}}, 3, shade(k.pal.metal, 1.1));
    } else {
        p.circ(at, 18, shade(k.pal.metal, 0.7));
        p.circ(at, 15, k.side);
        p.circ({at.x - 4, at.y - 4}, 9, shade(k.side, 1.25), 0.5);
        p.circ(at, 5, shade(k.pal.metal, 1.1));
    }
}

// Draws a head of radius r centred on c, looking forward along positive x. All measures are
// multiples of r, so the same shapes work for the 15.5 of a person and the 17 or more of a golem.
// Parts reach well outside the circle, for example a hat to three radii above the centre.
void draw_head(const Pen& p, const Kit& k, Pt c, double r) {
    const Pal& pl = k.pal;
    const Head h = k.look.head;
    const Colour eye =
        k.look.fac == Fac::I || k.look.fac == Fac::U ? Colour{255, 230, 90} : Colour{30, 24, 24};
    // The eye sits forward of the middle, as the head is seen half from the side. Some heads paint
    // a larger eye in their own colour on this same point, which covers the one drawn by face.
    const Pt e{c.x + r * 0.45, c.y - r * 0.1};
    auto face = [&](Colour skin) {
        p.circ(c, r, skin);
        p.circ({c.x + r * 0.2, c.y + r * 0.2}, r * 0.75, shade(skin, 0.92), 0.5);
        p.circ(e, r * 0.16, eye);
    };
    auto long_hair = [&](Colour hc) {
        p.poly({{c.x - r * 0.6, c.y - r * 0.8},
                {c.x + r * 0.2, c.y - r * 1.05},
                {c.x - r * 0.2, c.y + r * 0.4},
                {c.x - r * 0.9, c.y + r * 2.4},
                {c.x - r * 1.4, c.y + r * 1.8},
                {c.x - r * 1.2, c.y}},
               hc);
    };
    // Long hair goes down first, so the face and the headgear cover its front edge. Under a hood
    // it is left out, because it would hang outside the cloth.
    if (k.has(kLong) && h != Head::hood)
        long_hair(h == Head::leafy
                      ? pl.hair
                      : (h == Head::lady || h == Head::crown ? pl.hair : shade(pl.hair, 0.9)));
    switch (h) {
        case Head::human:
        case Head::plume:
        case Head::cap:
        case Head::lady:
        case Head::bald:
            face(pl.skin);
            // The short hair is a cap over the back and top of the face. It stays under a cap or a
            // plumed helmet, which are painted over it next.
            if (h != Head::bald)
                p.poly({{c.x - r, c.y + r * 0.1},
                        {c.x - r * 0.9, c.y - r * 0.7},
                        {c.x, c.y - r * 1.1},
                        {c.x + r * 0.9, c.y - r * 0.5},
                        {c.x + r * 0.3, c.y - r * 0.45},
                        {c.x - r * 0.4, c.y + r * 0.3}},
                       pl.hair);
            if (h == Head::cap) {
                p.poly({{c.x - r * 1.1, c.y - r * 0.3},
                        {c.x - r * 0.4, c.y - r * 1.3},
                        {c.x + r * 0.9, c.y - r * 0.9},
                        {c.x + r * 1.3, c.y - r * 0.4}},
                       k.cloth);
                p.line({{c.x - r * 0.2, c.y - r * 1.1}, {c.x - r * 1.2, c.y - r * 2.0}}, 2.5,
                       Colour{230, 60, 50});
            }
            if (h == Head::plume) {
                p.poly({{c.x - r * 1.05, c.y + r * 0.1},
                        {c.x - r * 1.05, c.y - r * 0.6},
                        {c.x, c.y - r * 1.15},
                        {c.x + r * 1.05, c.y - r * 0.6},
                        {c.x + r * 1.05, c.y - r * 0.1}},
                       pl.metal);
                p.poly({{c.x - r * 0.2, c.y - r * 1.0},
                        {c.x - r * 0.6, c.y - r * 2.1},
                        {c.x - r * 1.7, c.y - r * 1.6},
                        {c.x - r * 1.0, c.y - r * 0.8}},
                       k.side);
            }
            // The undead share the bald head with the axe fighters; this pale jaw of teeth is what
            // they get in addition. Their different skin comes from paint_unit_figure.
            if (h == Head::bald && k.look.fac == Fac::N)
                p.poly({{c.x + r * 0.2, c.y + r * 0.5},
                        {c.x + r * 1.1, c.y + r * 0.2},
                        {c.x + r * 0.9, c.y + r * 0.8}},
                       Colour{240, 240, 230});
            break;
        case Head::helm:
        case Head::horned:
        case Head::dwarf:
            face(pl.skin);
            // The common helmet for three heads: a dome down to the brow, with a rim and a nose
            // guard over it. Horns and beard are added afterwards and overlap the metal.
            p.poly({{c.x - r * 1.08, c.y + r * 0.05},
                    {c.x - r * 1.0, c.y - r * 0.7},
                    {c.x, c.y - r * 1.2},
                    {c.x + r * 1.0, c.y - r * 0.7},
                    {c.x + r * 1.1, c.y - r * 0.05}},
                   pl.metal);
            p.line({{c.x - r * 1.15, c.y}, {c.x + r * 1.2, c.y}}, 3, shade(pl.metal, 0.7));
            p.line({{c.x + r * 0.6, c.y}, {c.x + r * 0.6, c.y + r * 0.6}}, 3, shade(pl.metal, 0.8));
            if (h == Head::horned) {
                p.poly({{c.x - r * 0.7, c.y - r * 0.7},
                        {c.x - r * 1.7, c.y - r * 1.4},
                        {c.x - r * 1.6, c.y - r * 2.1},
                        {c.x - r * 1.0, c.y - r * 1.0}},
                       Colour{240, 230, 210});
                p.poly({{c.x + r * 0.5, c.y - r * 0.9},
                        {c.x + r * 1.3, c.y - r * 1.6},
                        {c.x + r * 1.1, c.y - r * 2.3},
                        {c.x + r * 0.8, c.y - r * 1.0}},
                       Colour{220, 210, 190});
            }
            if (h == Head::dwarf) {
                p.poly({{c.x - r * 0.3, c.y + r * 0.2},
                        {c.x + r * 1.1, c.y + r * 0.2},
                        {c.x + r * 0.9, c.y + r * 1.6},
                        {c.x + r * 0.2, c.y + r * 2.3},
                        {c.x - r * 0.5, c.y + r * 1.2}},
                       pl.hair);
                p.line({{c.x + r * 0.2, c.y + r * 0.9}, {c.x + r * 0.3, c.y + r * 1.9}}, 2,
                       shade(pl.hair, 0.75));
                p.circ({c.x + r * 1.0, c.y + r * 0.25}, r * 0.25, shade(pl.skin, 0.9));
            }
            break;
        case Head::fullhelm:
            p.circ(c, r * 1.08, pl.metal);
            p.poly({{c.x - r * 1.1, c.y - r * 0.2},
                    {c.x + r * 1.1, c.y - r * 0.2},
                    {c.x + r * 1.1, c.y + r * 0.9},
                    {c.x - r * 1.1, c.y + r * 0.9}},
                   pl.metal);
            // The dark slit runs from the middle to the front edge and is the one opening in the
            // metal, so it alone shows which way the helmet looks. No face is drawn beneath it.
            p.line({{c.x + r * 0.1, c.y - r * 0.15}, {c.x + r * 1.1, c.y - r * 0.15}}, 3.5,
                   Colour{20, 20, 24});
            p.circ({c.x - r * 0.3, c.y - r * 0.5}, r * 0.35, shade(pl.metal, 1.3), 0.6);
            p.line({{c.x - r * 0.2, c.y - r * 1.05}, {c.x - r * 0.6, c.y - r * 1.7}}, 4, k.side);
            break;
        case Head::hood:
        case Head::oldman:
            face(pl.skin);
            if (h == Head::oldman) {
                p.poly({{c.x - r * 0.2, c.y + r * 0.2},
                        {c.x + r * 1.0, c.y + r * 0.2},
                        {c.x + r * 0.6, c.y + r * 1.8},
                        {c.x, c.y + r * 1.2}},
                       Colour{236, 236, 236});
            }
            p.poly({{c.x - r * 1.25, c.y + r * 0.9},
                    {c.x - r * 1.2, c.y - r * 0.6},
                    {c.x - r * 0.2, c.y - r * 1.3},
                    {c.x + r * 0.9, c.y - r * 0.9},
                    {c.x + r * 1.2, c.y - r * 0.1},
                    {c.x + r * 0.3, c.y - r * 0.5},
                    {c.x - r * 0.2, c.y + r * 0.9}},
                   shade(k.cloth, 0.8));
            if (k.look.fac == Fac::N || k.look.body == Body::ghost) p.circ(e, r * 0.2, k.pal.glow);
            break;
        case Head::crown:
            face(k.look.fac == Fac::I ? pl.skin
                                      : (k.look.fac == Fac::N ? Colour{210, 230, 230} : pl.skin));
            p.poly({{c.x - r, c.y + r * 0.1},
                    {c.x - r * 0.9, c.y - r * 0.7},
                    {c.x, c.y - r * 1.05},
                    {c.x + r * 0.9, c.y - r * 0.5},
                    {c.x + r * 0.3, c.y - r * 0.45},
                    {c.x - r * 0.4, c.y + r * 0.3}},
                   pl.hair);
            p.poly({{c.x - r * 0.9, c.y - r * 0.6},
                    {c.x - r * 1.0, c.y - r * 1.6},
                    {c.x - r * 0.5, c.y - r * 1.1},
                    {c.x, c.y - r * 1.8},
                    {c.x + r * 0.5, c.y - r * 1.1},
                    {c.x + r * 1.0, c.y - r * 1.6},
                    {c.x + r * 0.9, c.y - r * 0.6}},
                   Colour{250, 206, 60});
            p.circ({c.x, c.y - r * 0.9}, r * 0.18, Colour{220, 40, 60});
            if (k.look.fac == Fac::I) {
                p.poly({{c.x - r * 0.8, c.y - r * 0.8},
                        {c.x - r * 1.8, c.y - r * 2.0},
                        {c.x - r * 0.5, c.y - r * 1.2}},
                       Colour{40, 30, 30});
                p.poly({{c.x + r * 0.7, c.y - r * 0.8},
                        {c.x + r * 1.6, c.y - r * 2.1},
                        {c.x + r * 0.4, c.y - r * 1.2}},
                       Colour{40, 30, 30});
            }
            break;
        case Head::hat:
            face(pl.skin);
            p.poly({{c.x - r * 1.7, c.y - r * 0.5},
                    {c.x + r * 1.7, c.y - r * 0.5},
                    {c.x + r * 0.8, c.y - r * 0.9},
                    {c.x - r * 0.4, c.y - r * 3.0},
                    {c.x - r * 0.8, c.y - r * 0.9}},
                   k.cloth);
            p.line({{c.x - r * 0.8, c.y - r * 0.85}, {c.x + r * 0.8, c.y - r * 0.85}}, 3, pl.glow);
            p.circ({c.x - r * 0.35, c.y - r * 3.0}, r * 0.25, pl.glow);
            break;
        case Head::skull:
            p.circ(c, r, pl.bone);
            p.poly({{c.x - r * 0.2, c.y + r * 0.5},
                    {c.x + r * 0.9, c.y + r * 0.4},
                    {c.x + r * 0.8, c.y + r * 1.1},
                    {c.x - r * 0.1, c.y + r * 1.1}},
                   shade(pl.bone, 0.9));
            // The socket and the glow in it replace the usual eye. This head does not call face,
            // since the bone takes the place of the skin.
            p.circ({c.x + r * 0.45, c.y - r * 0.05}, r * 0.3, Colour{30, 20, 30});
            p.circ({c.x + r * 0.45, c.y - r * 0.05}, r * 0.12, k.pal.glow);
            p.line({{c.x + r * 0.1, c.y + r * 0.75}, {c.x + r * 0.8, c.y + r * 0.75}}, 1.5,
                   Colour{60, 50, 50});
            // Horns for the orc shaman's skull, told apart by faction and staff, as the head type
            // alone is shared with the undead.
            if (k.look.gear == Gear::staff && k.look.fac == Fac::O) {
                p.poly({{c.x - r * 0.6, c.y - r * 0.7},
                        {c.x - r * 1.6, c.y - r * 1.5},
                        {c.x - r * 0.9, c.y - r * 0.4}},
                       pl.bone);
                p.poly({{c.x + r * 0.4, c.y - r * 0.8},
                        {c.x + r * 1.2, c.y - r * 1.7},
                        {c.x + r * 0.8, c.y - r * 0.5}},
                       pl.bone);
            }
            // A skull with the boss or the cape flag gets a crown, so plain skeletons and the
            // robed masters can share one head type. Giving a cape to a skeleton would crown it as
            // well.
            if (k.has(kBoss) || k.has(kCape)) {  // a lich's crown
                p.poly({{c.x - r * 0.9, c.y - r * 0.5},
                        {c.x - r * 0.9, c.y - r * 1.5},
                        {c.x - r * 0.4, c.y - r * 1.0},
                        {c.x, c.y - r * 1.7},
                        {c.x + r * 0.4, c.y - r * 1.0},
                        {c.x + r * 0.9, c.y - r * 1.5},
                        {c.x + r * 0.9, c.y - r * 0.5}},
                       Colour{120, 230, 190});
            }
            break;
        case Head::orc:
            face(pl.skin);
            p.poly({{c.x - r * 0.2, c.y + r * 0.2},
                    {c.x + r * 1.15, c.y + r * 0.1},
                    {c.x + r * 1.05, c.y + r * 1.0},
                    {c.x - r * 0.2, c.y + r * 1.0}},
                   shade(pl.skin, 0.9));
            p.poly({{c.x + r * 0.6, c.y + r * 0.3},
                    {c.x + r * 0.75, c.y - r * 0.3},
                    {c.x + r * 0.9, c.y + r * 0.3}},
                   c_white);
            p.poly({{c.x - r * 0.9, c.y - r * 0.2},
                    {c.x - r * 1.6, c.y - r * 0.6},
                    {c.x - r * 1.0, c.y + r * 0.2}},
                   pl.skin);
            p.line({{c.x + r * 0.2, c.y - r * 0.35}, {c.x + r * 0.8, c.y - r * 0.2}}, 2.5,
                   Colour{30, 30, 20});
            p.poly({{c.x - r * 0.7, c.y - r * 0.7},
                    {c.x, c.y - r * 1.05},
                    {c.x - r * 0.3, c.y - r * 0.5}},
                   pl.hair);
            break;
        case Head::goblin:
            face(pl.skin);
            p.poly({{c.x - r * 0.5, c.y - r * 0.3},
                    {c.x - r * 2.0, c.y - r * 1.1},
                    {c.x - r * 0.7, c.y + r * 0.2}},
                   shade(pl.skin, 1.05));
            p.poly({{c.x + r * 0.8, c.y - r * 0.1},
                    {c.x + r * 1.7, c.y + r * 0.3},
                    {c.x + r * 0.8, c.y + r * 0.45}},
                   shade(pl.skin, 0.9));
            p.circ(e, r * 0.2, Colour{255, 230, 60});
            break;
        case Head::rat:
            p.circ(c, r, Colour{128, 118, 112});
            p.poly({{c.x + r * 0.3, c.y - r * 0.5},
                    {c.x + r * 2.0, c.y + r * 0.3},
                    {c.x + r * 0.3, c.y + r * 0.8}},
                   Colour{128, 118, 112});
            p.circ({c.x + r * 2.0, c.y + r * 0.3}, r * 0.2, Colour{230, 140, 150});
            p.circ({c.x - r * 0.5, c.y - r * 0.9}, r * 0.55, Colour{200, 150, 150});
            p.circ({c.x + r * 0.6, c.y - r * 0.2}, r * 0.17, Colour{255, 60, 60});
            p.line({{c.x + r * 1.6, c.y + r * 0.3}, {c.x + r * 2.4, c.y}}, 1, Colour{40, 40, 40});
            break;
        case Head::demon:
            face(pl.skin);
            p.poly({{c.x - r * 0.5, c.y - r * 0.75},
                    {c.x - r * 1.5, c.y - r * 1.3},
                    {c.x - r * 1.2, c.y - r * 2.2},
                    {c.x - r * 0.9, c.y - r * 1.2},
                    {c.x - r * 0.1, c.y - r * 0.9}},
                   Colour{40, 30, 34});
            p.poly({{c.x + r * 0.3, c.y - r * 0.9},
                    {c.x + r * 0.9, c.y - r * 1.7},
                    {c.x + r * 1.3, c.y - r * 1.5},
                    {c.x + r * 0.8, c.y - r * 0.6}},
                   Colour{50, 36, 40});
            p.circ(e, r * 0.2, Colour{255, 240, 100});
            p.poly({{c.x + r * 0.3, c.y + r * 0.6},
                    {c.x + r * 1.0, c.y + r * 0.45},
                    {c.x + r * 0.7, c.y + r * 1.1}},
                   c_white, 0.8);
            break;
        case Head::drow:
            face(pl.skin);
            p.poly({{c.x - r * 0.3, c.y - r * 0.3},
                    {c.x - r * 1.8, c.y - r * 0.9},
                    {c.x - r * 0.5, c.y + r * 0.2}},
                   pl.skin);
            p.poly({{c.x - r, c.y + r * 0.1},
                    {c.x - r * 0.9, c.y - r * 0.7},
                    {c.x, c.y - r * 1.1},
                    {c.x + r * 0.9, c.y - r * 0.5},
                    {c.x + r * 0.3, c.y - r * 0.45},
                    {c.x - r * 0.4, c.y + r * 0.3}},
                   pl.hair);
            p.circ(e, r * 0.18, Colour{255, 80, 200});
            break;
        case Head::gnoll:
        case Head::wolf:
        case Head::bull: {
            const Colour fur = h == Head::gnoll
                                   ? Colour{190, 156, 96}
                                   : (h == Head::wolf ? Colour{110, 100, 96} : Colour{120, 76, 50});
            // Three animal heads from one shape. The bull has a muzzle of 1.5 radii instead of
            // about 2 and gets horns; the other two get an upright ear, and the gnoll a mane down
            // the back of the neck.
            p.circ(c, r * 1.05, fur);
            p.poly({{c.x + r * 0.2, c.y - r * 0.5},
                    {c.x + r * (h == Head::bull ? 1.5 : 2.0), c.y + r * 0.1},
                    {c.x + r * (h == Head::bull ? 1.5 : 1.9), c.y + r * 0.7},
                    {c.x + r * 0.2, c.y + r * 0.8}},
                   shade(fur, 0.9));
            p.circ({c.x + r * (h == Head::bull ? 1.4 : 1.9), c.y + r * 0.2}, r * 0.2,
                   Colour{30, 20, 20});
            p.circ(e, r * 0.18, h == Head::wolf ? Colour{255, 220, 40} : Colour{200, 30, 30});
            if (h == Head::bull) {
                p.poly({{c.x - r * 0.6, c.y - r * 0.6},
                        {c.x - r * 2.0, c.y - r * 0.9},
                        {c.x - r * 2.2, c.y - r * 2.0},
                        {c.x - r * 1.5, c.y - r * 1.2},
                        {c.x - r * 0.3, c.y - r * 1.0}},
                       Colour{240, 230, 200});
                p.poly({{c.x + r * 0.2, c.y - r * 0.9},
                        {c.x + r * 1.4, c.y - r * 1.3},
                        {c.x + r * 1.7, c.y - r * 2.3},
                        {c.x + r * 1.0, c.y - r * 1.7},
                        {c.x + r * 0.5, c.y - r * 0.6}},
                       Colour{240, 230, 200});
            } else {
                p.poly({{c.x - r * 0.6, c.y - r * 0.5},
                        {c.x - r * 0.5, c.y - r * 1.8},
                        {c.x + r * 0.1, c.y - r * 0.8}},
                       shade(fur, 0.8));
                if (h == Head::gnoll)
                    p.poly({{c.x - r * 1.0, c.y - r * 0.6},
                            {c.x - r * 1.6, c.y + r * 0.4},
                            {c.x - r * 1.0, c.y + r * 1.4},
                            {c.x - r * 0.6, c.y + r * 0.2}},
                           Colour{80, 50, 30});
            }
            break;
        }
        case Head::antlers:
            face(Colour{170, 120, 80});
            p.poly({{c.x + r * 0.2, c.y - r * 0.3},
                    {c.x + r * 1.7, c.y + r * 0.2},
                    {c.x + r * 1.5, c.y + r * 0.7},
                    {c.x + r * 0.2, c.y + r * 0.7}},
                   Colour{160, 112, 74});
            for (double sgn : {-1.0, 1.0}) {
                // The pair of antlers is mirrored by the sign, so each line below is written once
                // for the front and the back one.
                const Pt b{c.x + sgn * r * 0.4, c.y - r * 0.8};
                p.line(
                    {b, {b.x + sgn * r * 0.6, b.y - r * 1.4}, {b.x + sgn * r * 1.5, b.y - r * 2.2}},
                    3, Colour{230, 210, 170});
                p.line({{b.x + sgn * r * 0.6, b.y - r * 1.4}, {b.x + sgn * r * 1.6, b.y - r * 1.2}},
                       3, Colour{230, 210, 170});
                p.line({{b.x + sgn * r * 0.3, b.y - r * 0.7}, {b.x - sgn * r * 0.3, b.y - r * 1.8}},
                       3, Colour{230, 210, 170});
            }
            break;
        case Head::satyr:
            face(pl.skin);
            p.poly({{c.x - r, c.y + r * 0.1},
                    {c.x - r * 0.9, c.y - r * 0.7},
                    {c.x, c.y - r * 1.1},
                    {c.x + r * 0.9, c.y - r * 0.5},
                    {c.x + r * 0.3, c.y - r * 0.45},
                    {c.x - r * 0.4, c.y + r * 0.3}},
                   Colour{110, 70, 40});
            p.poly({{c.x + r * 0.3, c.y + r * 0.4},
                    {c.x + r * 0.9, c.y + r * 0.5},
                    {c.x + r * 0.5, c.y + r * 1.5}},
                   Colour{110, 70, 40});
            p.line({{c.x - r * 0.2, c.y - r * 0.8},
                    {c.x - r * 0.9, c.y - r * 1.8},
                    {c.x - r * 1.6, c.y - r * 1.5},
                    {c.x - r * 1.5, c.y - r * 0.9}},
                   4, Colour{210, 190, 150});
            break;
        case Head::leafy:
            face(k.look.fac == Fac::F ? Colour{200, 220, 160} : pl.skin);
            for (int i = 0; i < 6; ++i) {
                // Six leaves from -0.95 pi to 0.15 pi in steps of 0.22 pi: from the back of the
                // head over the top to just below the brow in front. The face below that stays
                // free.
                const double a = -kPi * 0.95 + i * kPi * 0.22;
                p.ell(c.x + std::cos(a) * r * 0.95 - r * 0.2, c.y + std::sin(a) * r * 0.95,
                      r * 0.45, r * 0.3, i % 2 ? Colour{80, 170, 60} : Colour{120, 200, 80});
            }
            p.circ({c.x - r * 0.6, c.y - r * 1.0}, r * 0.22, Colour{255, 130, 170});
            break;
        case Head::zombie:
            face(pl.skin);
            p.poly({{c.x - r, c.y},
                    {c.x - r * 0.7, c.y - r * 0.9},
                    {c.x + r * 0.3, c.y - r * 1.0},
                    {c.x - r * 0.1, c.y - r * 0.6}},
                   Colour{60, 70, 50});
            p.circ({c.x + r * 0.45, c.y - r * 0.1}, r * 0.25, Colour{240, 240, 200});
            p.circ({c.x + r * 0.5, c.y - r * 0.1}, r * 0.1, Colour{200, 30, 30});
            p.line({{c.x + r * 0.1, c.y + r * 0.6}, {c.x + r * 0.9, c.y + r * 0.5}}, 2.5,
                   Colour{60, 30, 30});
            break;
    }
}

// Body proportions as factors on the measures of a normal person: a half width of 18 and a height
// of 40 for the torso and 48 for the legs. The callers adjust them for seated figures.
struct Build {
    double w = 1;    // width factor
    double h = 1;    // height factor
    double leg = 1;  // leg length factor
};

Build build_of(const Kit& k) {
    Build b;
    if (k.has(kHeavy)) b.w = 1.25;
    if (k.has(kSlim)) b.w = 0.85;
    // Comes last and sets the width anew, so a dwarf who is also heavy gets 1.3 and not 1.25. With
    // the leg factor of 0.6 the hip is 28.8 units above the ground instead of 48.
    if (k.has(kShort)) {
        b.w = 1.3;
        b.h = 0.8;
        b.leg = 0.6;
    }
    return b;
}

// Draws both wings behind the shoulder point sh. The caller has to do this before the torso, which
// then hides the roots.
void draw_wings(const Pen& p, const Kit& k, Pt sh, double scale) {
    // Flyers beat twice per pose and others once. Both are whole numbers, so the wings are back at
    // their start when the pose repeats.
    const double flap = std::sin(k.m.t * 2 * kPi * (k.look.body == Body::flyer ? 2 : 1)) * 0.25;
    const bool fairy = k.look.fac == Fac::F;
    const Colour wc = fairy ? Colour{200, 240, 255}
                            : (k.look.fac == Fac::U ? Colour{90, 60, 110} : Colour{70, 26, 34});
    for (int side = 0; side < 2; ++side) {
        const double a = -0.9 - flap - side * 0.35;
        const double L = (fairy ? 34 : 52) * scale;
        // The added pi turns the cosine negative, which puts the tip behind the body while the
        // sine lifts it. With an angle of -0.9 and a length of 52 the tip is about 29 units back
        // and 41 up.
        const Pt tip = add(sh, {std::cos(a + kPi) * L * 0.9, std::sin(a) * L});
        const Pt mid = add(sh, {-L * 0.9, -L * 0.1});
        if (fairy) {
            p.poly({sh, tip, add(mid, {0, -6}), add(sh, {-6, 10})}, side ? shade(wc, 0.85) : wc,
                   0.7);
        } else {
            p.poly({sh, add(tip, {4, -4}), tip, add(lerp(tip, mid, 0.5), {-4, 10}), mid,
                    add(sh, {-10, 24})},
                   side ? shade(wc, 0.75) : wc);
            p.line({sh, tip}, 3, shade(wc, 0.6));
        }
    }
}

// A curve of three points from the base to len units behind it, with an end that sways more than
// the middle. It is drawn before the body, so the base is hidden.
void draw_tail(const Pen& p, const Kit& k, Pt base, double len, Colour c) {
    const double sw = std::sin(k.m.t * 2 * kPi) * 6;
    p.line(
        {base, add(base, {-len * 0.5, len * 0.2 + sw * 0.3}), add(base, {-len, -len * 0.2 + sw})},
        4, c);
    // The infernal tail ends in a spade. It is built from the same sway as the end of the line, so
    // the two stay joined.
    if (k.look.fac == Fac::I)
        p.poly({add(base, {-len, -len * 0.2 + sw - 6}), add(base, {-len - 10, -len * 0.2 + sw}),
                add(base, {-len, -len * 0.2 + sw + 6})},
               c);
}

// Upper body of a person: torso from the hips up, head, arms and gear. `hip` is where the
// torso stands; legs are drawn by the caller.
void draw_upper(const Pen& p, const Kit& k, Pt hip, const Build& b, double lean_fwd) {
    // The shared part of foot soldiers, casters, flyers, riders and wagon passengers. Parts are
    // painted from far to near: wings, cape, packs and tail, then the back arm, the torso and the
    // head, then the shield and the front arm with the weapon. Moving a block changes what covers
    // what.
    const Look& L = k.look;
    const bool bones = k.has(kBones);
    const double tw = 18 * b.w;
    const double th = 40 * b.h;
    // The shoulders lie one torso length from the hip along the lean. For a lean of 0.35 and a
    // height of 40 they move 13.7 units forward and are 37.6 above the hip. Arms, head, cape and
    // wings all hang from this point.
    const Pt sh = add(hip, {std::sin(lean_fwd) * th, -std::cos(lean_fwd) * th});
    const Grip g = grip_for(L.gear, k.m);
    // The reach of the grip stretches or shortens the arm itself. Skeletons have slightly longer
    // arms and dwarves shorter ones, and the factors multiply.
    const double arm_len = (bones ? 34 : 32) * (k.has(kShort) ? 0.85 : 1) * g.reach;
    const Colour skin = k.pal.skin;
    const Colour sleeve = k.has(kArmour) ? k.pal.metal : shade(k.cloth, 0.85);
    const double limb = bones ? 6 : (k.has(kHeavy) ? 14 : 11);
    // Gear held with both hands. It decides where the back hand goes and whether that hand is
    // painted again over the weapon. It is separate from the styles: a big sword is swung like a
    // sword but appears here, while a staff does not.
    const bool two_hand = L.gear == Gear::spear || L.gear == Gear::bigaxe ||
                          L.gear == Gear::bigsword || L.gear == Gear::bow ||
                          L.gear == Gear::crossbow || L.gear == Gear::rifle ||
                          L.gear == Gear::scythe || L.gear == Gear::fork ||
                          L.gear == Gear::flamer || L.gear == Gear::lance;
    const bool shield = k.has(kShield) || k.has(kTower);

    if (k.has(kWings)) draw_wings(p, k, add(sh, {-4, 4}), k.has(kBoss) ? 1.2 : 1);
    if (k.has(kCape)) {
        // The cape sways by 3 units and is blown back another 6 while the figure walks. It hangs
        // to 40 units below the hip, so it needs no movement of its own from the legs.
        const double flow = std::sin(k.m.t * 2 * kPi) * 3 - (k.m.walk != 0 ? 6 : 0);
        p.poly({add(sh, {-tw * 0.6, -2}), add(sh, {tw * 0.3, -2}), add(hip, {-tw * 0.6, 40}),
                add(hip, {-tw * 1.8 + flow, 36})},
               shade(k.side, 0.7));
    }
    if (k.has(kPacks)) {
        p.poly({add(sh, {-tw * 1.6, 4}), add(sh, {-tw * 0.6, 2}), add(hip, {-tw * 0.6, -2}),
                add(hip, {-tw * 1.7, -6})},
               L.gear == Gear::bomb ? Colour{120, 80, 40} : shade(k.pal.leather, 1.1));
        if (L.gear == Gear::bomb)
            p.line({add(sh, {-tw * 1.1, 8}), add(hip, {-tw * 1.1, -6})}, 2, Colour{60, 40, 20});
        // A pack with throwing axes shows two spare ones over the shoulder; with bombs it shows a
        // strap instead.
        if (L.gear == Gear::throwaxe) {
            for (int i = 0; i < 2; ++i) {
                const Pt a = add(sh, {-tw * 0.9 - i * 6, 4});
                p.line({a, add(a, {-10, -26})}, 3, Colour{128, 88, 52});
                p.poly({add(a, {-10, -26}), add(a, {-20, -32}), add(a, {-18, -18})}, k.pal.metal);
            }
        }
    }
    // Robed figures are left out because draw_robed has already painted their tail, behind the
    // robe and lower down.
    if (L.body != Body::robed && k.has(kTail))
        draw_tail(p, k, add(hip, {-tw * 0.8, 0}), 28,
                  L.fac == Fac::U ? Colour{210, 150, 150} : shade(k.pal.skin, 0.85));

    // Back arm: on the weapon for two-handed gear, behind a shield, else swinging.
    const Pt hand_front = add(sh, mul(dir_down(g.arm), arm_len));
    Pt back_hand;
    // Two-handed gear is tested before the shield. The spearman with a round shield is both, so
    // his back hand stays on the shaft and the shield is later hung on that hand.
    if (two_hand) {
        back_hand = L.gear == Gear::bow
                        ? add(hand_front, {-34.0 + (k.m.atk >= 0 && k.m.atk < 0.45 ? -10 : 12), 2})
                        : add(hand_front, mul(dir_up(g.weapon), -22));
    } else if (shield) {
        // A fixed place in front of the chest. The arm is not painted yet: a shield arm has to lie
        // over the torso and is drawn after the head.
        back_hand = add(sh, {tw * 0.9 + 8, 22});
    } else {
        // The free arm swings against the front one, since the stride enters here with a minus.
        // With claws or bare hands the constants cancel and the angle becomes 0.8 times that of
        // the front arm, so both arms strike: at the hit 1.2 gives 0.96.
        back_hand = add(
            sh,
            mul(dir_down(0.3 - k.m.walk * 0.25 +
                         (L.gear == Gear::claws || L.gear == Gear::none ? g.arm * 0.8 - 0.3 : 0)),
                arm_len * 0.95));
    }
    const Pt back_sh = add(sh, {-tw * 0.5, 2});
    if (!shield) {
        p.line({back_sh, lerp(back_sh, back_hand, 0.5), back_hand}, limb, shade(sleeve, 0.75));
        p.circ(back_hand, limb * 0.55, shade(bones ? k.pal.bone : skin, 0.8));
        // The second axe lags behind the first and needs no grip of its own: its angle starts at
        // 0.6 and goes to 0 at the height of the blow.
        if (L.gear == Gear::twinaxe)
            draw_weapon(p, k, Gear::twinaxe, back_hand, 0.6 + k.m.walk * 0.2 - strike(k.m) * 0.6);
        if (L.gear == Gear::claws) draw_weapon(p, k, Gear::claws, back_hand, 1.6);
    }

    // Torso.
    if (bones) {
        // A skeleton's torso is a spine with four ribs, at 0.35 to 0.86 of the way up, and the
        // gaps show what is behind. The loincloth and the sash carry the side's colour, since
        // there is no tunic to do it.
        p.line({hip, sh}, 5, k.pal.bone);
        for (int i = 0; i < 4; ++i) {
            const Pt c = lerp(hip, sh, 0.35 + i * 0.17);
            p.line({add(c, {-tw * 0.75, 2}), add(c, {tw * 0.75, 2})}, 3.5,
                   shade(k.pal.bone, 0.95 - i * 0.03));
        }
        p.ell(hip.x, hip.y, tw * 0.8, 5, shade(k.pal.bone, 0.9));
        p.poly({add(hip, {-tw * 0.7, -4}), add(hip, {tw * 0.75, -4}), add(hip, {tw * 0.5, 16}),
                add(hip, {-tw * 0.5, 16})},
               k.side);
        p.line({add(sh, {-tw * 0.7, 4}), add(hip, {tw * 0.6, -6})}, 4, k.side);
        if (k.has(kArmour))
            p.poly({add(sh, {-tw * 0.9, 2}), add(sh, {tw * 0.9, 2}), add(sh, {tw * 0.7, 18}),
                    add(sh, {-tw * 0.7, 18})},
                   k.pal.metal);
    } else {
        const std::vector<Pt> body{add(hip, {-tw * 0.8, 2}), add(hip, {tw * 0.85, 2}),
                                   add(sh, {tw * 1.0, 0}),   add(sh, {tw * 0.6, -5}),
                                   add(sh, {-tw * 0.7, -5}), add(sh, {-tw * 1.0, 0})};
        // Bald fighters go bare-chested, except those with claws, who are the undead with the same
        // head. The skin then fills the torso, and the paint below becomes the place for the
        // side's colour.
        const bool bare = L.head == Head::bald && L.gear != Gear::claws;
        p.shaded(body, k.has(kArmour) ? k.pal.metal : (bare ? k.pal.skin : k.cloth), 1.15, 0.75);
        if (bare) {
            // War paint and a strap in the side's colour.
            p.line({add(sh, {-tw * 0.8, 2}), add(hip, {tw * 0.8, -4})}, 6, k.side);
            p.line({add(sh, {tw * 0.2, 10}), add(sh, {tw * 0.8, 16})}, 3, Colour{200, 40, 40});
        }
        if (k.has(kArmour)) {
            // A tabard in the side's colour over the plate.
            p.shaded({add(hip, {-tw * 0.45, 8}), add(hip, {tw * 0.5, 8}), add(sh, {tw * 0.45, 6}),
                      add(sh, {-tw * 0.4, 6})},
                     k.side, 1.1, 0.8);
            p.circ(add(sh, {tw * 0.55, 2}), tw * 0.45, shade(k.pal.metal, 1.1));
        } else {
            p.line({add(sh, {tw * 0.4, 2}), add(hip, {tw * 0.2, -2})}, 3, shade(k.side, 1.1));
        }
        p.line({add(hip, {-tw * 0.85, -2}), add(hip, {tw * 0.9, -2})}, 4, k.pal.leather);
        // The spikes stand off the back at three heights from shoulder to hip. They are painted
        // after the torso but reach outward from its edge, so they are not covered.
        if (k.has(kSpikes)) {
            for (int i = 0; i < 3; ++i) {
                const Pt a = lerp(sh, hip, 0.1 + i * 0.3);
                p.poly({add(a, {-tw * 0.9, -4}), add(a, {-tw * 1.7, -8}), add(a, {-tw * 0.9, 4})},
                       Colour{235, 225, 200});
            }
        }
    }

    // Head.
    const double hr =
        (L.head == Head::goblin || L.head == Head::rat ? 14 : 15.5) * (k.has(kShort) ? 1.1 : 1);
    // The neck and the head both follow the lean, so a hunched figure also pushes its head
    // forward, by 6 more units with the hunch flag.
    const Pt neck = add(sh, {std::sin(lean_fwd) * 4, -4});
    const Pt head = add(neck, {std::sin(lean_fwd) * hr + (k.has(kHunch) ? 6 : 0), -hr * 0.9});
    draw_head(p, k, head, hr);

    // Now the shield arm, over the torso and beside the head, with the shield on top of its hand.
    // If the weapon is two-handed it comes later still and crosses in front of the shield.
    if (shield) {
        p.line({back_sh, back_hand}, limb, shade(sleeve, 0.75));
        draw_shield(p, k, add(back_hand, {4, 0}), k.has(kTower));
    }
    // Front arm and gear.
    if (L.gear == Gear::bow) {
        draw_weapon(p, k, L.gear, hand_front, g.weapon);
        // The back arm was already painted behind the torso. For the bow it is painted again here,
        // because the hand on the string passes in front of the chest and the bow.
        p.line({back_sh, lerp(back_sh, back_hand, 0.5), back_hand}, limb, shade(sleeve, 0.85));
        p.circ(back_hand, limb * 0.55, bones ? k.pal.bone : skin);
    } else if (two_hand) {
        draw_weapon(p, k, L.gear, hand_front, g.weapon);
        // Just the hand is repeated over the weapon, so that it closes around the shaft; the arm
        // behind the torso stays as it was.
        p.circ(back_hand, limb * 0.55, bones ? k.pal.bone : skin);
    } else {
        draw_weapon(p, k, L.gear, hand_front, g.weapon);
    }
    // The elbow is the middle of the arm pushed 3 units back and down, which gives a slight bend
    // at any angle. The arm is painted after the weapon, so the hand covers the grip.
    const Pt elbow = add(lerp(sh, hand_front, 0.5), {-3, 3});
    p.line({add(sh, {tw * 0.3, 0}), elbow, hand_front}, limb, sleeve);
    p.circ(
        hand_front, limb * 0.6,
        bones ? k.pal.bone : (k.has(kArmour) && L.fac != Fac::N ? shade(k.pal.metal, 0.9) : skin));
    // The call above put the claws under the fist. This second one lays them over it, where the
    // fingers should show.
    if (L.gear == Gear::claws) draw_weapon(p, k, Gear::claws, hand_front, g.weapon);
}

// Draws both legs from the hip to the ground, the back one first and darker. The length passed in
// has to be the distance from the hip to the ground in this frame, not the nominal length of the
// leg.
void draw_legs(const Pen& p, const Kit& k, Pt hip, const Build& b, double leg_len) {
    const bool bones = k.has(kBones);
    const double limb = bones ? 6.5 : (k.has(kHeavy) ? 16 : 13);
    const Colour legc = k.has(kArmour) ? shade(k.pal.metal, 0.85) : shade(k.cloth, 0.6);
    const bool goat = k.look.head == Head::satyr;
    for (int side = 0; side < 2; ++side) {
        const double sgn = side == 0 ? -1 : 1;  // back leg first
        const double stride = k.m.walk * sgn * 16 * b.leg;
        // Just the leg that is ahead is lifted, by up to 7 units, and the other one stays on the
        // ground. The back leg has the opposite sign, so the two change over when the stride
        // passes 0.
        const double lift = std::max(0.0, k.m.walk * sgn) * 7;
        const Pt h = add(hip, {sgn * 4 * b.w, 0});
        Pt foot{h.x + stride, -lift};
        // Holds the foot at or above the end of the leg. draw_person passes 48 - bob for a hip at
        // -48 + bob, so this limit is the ground at 0: with a bob of -4 the hip is at -52 and the
        // leg 52 long.
        foot.y = std::min(foot.y, h.y + leg_len);
        // In a jump the foot rises by up to 35 percent of the leg and moves a little forward, and
        // the knee bends further with it. It is applied after the limit above, as it lifts the
        // foot off the ground.
        double tuck = k.m.tuck * leg_len * 0.35;
        foot = add(foot, {tuck * 0.4, -tuck});
        // A person's knee bends forward by 5 units. Satyrs get -8, the backward joint of a goat,
        // together with fur and a hoof instead of a boot.
        const Pt knee = add(lerp(h, foot, 0.5), {goat ? -8 : 5 + tuck * 0.5, 0});
        const Colour c = side == 0 ? shade(legc, 0.75) : legc;
        p.line({h, knee, foot}, limb, goat ? Colour{110, 74, 44} : (bones ? k.pal.bone : c));
        if (goat) {
            p.poly({add(foot, {-4, -4}), add(foot, {6, -4}), add(foot, {6, 2}), add(foot, {-4, 2})},
                   Colour{40, 30, 20});
        } else if (!bones) {
            p.poly({add(foot, {-limb * 0.5, -limb * 0.5}), add(foot, {limb * 0.6, -limb * 0.5}),
                    add(foot, {limb * 1.2, limb * 0.4}), add(foot, {-limb * 0.5, limb * 0.4})},
                   side == 0 ? shade(k.pal.leather, 0.7) : k.pal.leather);
        }
    }
}

// A person on foot. The legs come first so that belt, tabard and cape overlap their upper ends,
// and the body's bob is put into the hip, from where the upper body follows it.
void draw_person(const Pen& p, const Kit& k) {
    const Build b = build_of(k);
    const double leg_len = 48 * b.leg;
    // The lean of the torso alone, while the legs stay upright. The thin zombie stoops deepest, at
    // 0.55; the other hunched figures use 0.35.
    const double lean =
        k.has(kHunch) ? (k.has(kSlim) && k.look.head == Head::zombie ? 0.55 : 0.35) : 0;
    const Pt hip{0, -leg_len + k.m.bob};
    draw_legs(p, k, hip, b, leg_len - k.m.bob);
    draw_upper(p, k, hip, b, lean);
}

// A caster has no visible legs: the robe spans from the hip to the ground, and walking shows as a
// sway of the hem. The top edge moves with the bob and the bottom edge stays at 0, so the cloth
// stretches with each step.
void draw_robed(const Pen& p, const Kit& k) {
    const Build b = build_of(k);
    const double sway = k.m.walk * 5;
    const Pt hip{0, -50 + k.m.bob};
    const double hw = 18 * b.w;
    if (k.has(kTail)) draw_tail(p, k, {-hw, -16}, 26, Colour{210, 150, 150});
    // A long robe to the ground, hemmed in the side's colour.
    const std::vector<Pt> robe{add(hip, {-hw * 0.9, 0}),
                               add(hip, {hw * 0.9, 0}),
                               {hw * 1.6 + sway, 0},
                               {-hw * 1.7 + sway, 0}};
    p.shaded(robe, k.cloth, 1.1, 0.7);
    p.line({{-hw * 1.6 + sway, -3}, {hw * 1.55 + sway, -3}}, 6, k.side);
    p.line({add(hip, {hw * 0.3, 0}), {hw * 0.5 + sway, -4}}, 2, shade(k.cloth, 0.6));
    // A skeletal toe at the hem, the sign below the robe that the wearer is bones.
    if (k.has(kBones)) p.line({{hw * 0.6 + sway, 0}, {hw * 1.2 + sway, -2}}, 4, k.pal.bone);
    draw_upper(p, k, hip, b, 0);
}

void draw_flyer(const Pen& p, const Kit& k) {
    // The flyers have fixed proportions instead of those from build_of, so the heavy and short
    // flags would not change their build.
    const Build b{0.8, 0.85, 0.7};
    // The hover replaces the usual bob and runs in each pose. With the hip 34 units above it, the
    // hip moves between 56 and 64 units over the ground.
    const double hover = -26 + std::sin(k.m.t * 2 * kPi) * 4;
    // A shadow that stays on the ground while the body rises and falls, which shows that the
    // figure is in the air.
    p.ell(0, -2, 16, 4, c_black, 0.15);
    const Pt hip{0, -34 + hover};
    for (int side = 0; side < 2; ++side) {
        const double sgn = side ? 1 : -1;
        p.line({add(hip, {sgn * 3, 0}), add(hip, {sgn * 3 - 4, 16}), add(hip, {sgn * 3 - 10, 28})},
               6, side ? shade(k.cloth, 0.8) : shade(k.cloth, 0.6));
    }
    draw_upper(p, k, hip, b, 0.1);
}

// ---- beasts --------------------------------------------------------------------------------

struct BeastShape {
    double len, height, leg, thick;
    Colour fur, dark;
    bool tail = true;
};

// Gives the measures in figure units and the two coat colours of an animal. A kind without a case
// gets a plain grey one of middle size, so draw_beast still has something to work with.
BeastShape beast_shape(Beast b) {
    switch (b) {
        case Beast::horse:
            return {50, 0, 42, 20, {150, 100, 60}, {90, 56, 32}};
        case Beast::bonehorse:
            return {50, 0, 42, 16, {224, 216, 192}, {130, 120, 110}};
        case Beast::unicorn:
            return {48, 0, 42, 19, {246, 246, 252}, {190, 190, 220}};
        case Beast::deer:
            return {40, 0, 40, 15, {190, 130, 80}, {120, 80, 50}};
        case Beast::stag:
            return {46, 0, 44, 18, {170, 112, 70}, {110, 70, 40}};
        case Beast::wolf:
            return {42, 0, 28, 15, {128, 124, 124}, {80, 76, 78}};
        case Beast::warg:
            return {50, 0, 32, 19, {90, 80, 72}, {50, 44, 40}};
        case Beast::dog:
            return {38, 0, 26, 13, {130, 140, 110}, {80, 90, 70}};
        case Beast::bear:
            return {48, 0, 26, 26, {120, 80, 50}, {72, 46, 30}};
        case Beast::boar:
            return {44, 0, 20, 22, {120, 84, 60}, {70, 50, 36}};
        case Beast::rat:
            return {38, 0, 14, 16, {128, 118, 112}, {80, 72, 70}};
        case Beast::bunny:
            return {30, 0, 14, 20, {240, 236, 230}, {190, 170, 160}};
        case Beast::hound:
            return {46, 0, 28, 20, {170, 50, 40}, {90, 24, 24}};
        case Beast::behemoth:
            return {58, 0, 30, 32, {110, 90, 120}, {60, 50, 70}};
        case Beast::none:
        default:
            return {40, 0, 30, 16, {128, 128, 128}, {80, 80, 80}};
    }
}

// Returns the point on the back where a rider sits.
Pt draw_beast(const Pen& p, const Kit& k, Beast kind, bool ridden) {
    // Draws an animal in any gait from one set of rules, with the tail, neck and head as the parts
    // that differ by kind. Riders use it too, and the result tells them where to sit, already
    // moved by this frame's bob.
    const BeastShape s = beast_shape(kind);
    const double t = k.m.t;
    const double gallop = k.m.walk;
    // The forehand rises and the front legs kick out with the strength of the blow, while the
    // hindquarters stay down.
    const double rear = k.m.atk >= 0 ? strike(k.m) : 0;
    // The height of the body's axis follows from leg length and thickness. For a horse it is -(42
    // + 20 * 0.6) = -54. The bob is increased a little against that of a person.
    const double by = -(s.leg + s.thick * 0.6) + k.m.bob * 1.2;
    // Hip and shoulder joints, at 0.42 of the length to either side. In an attack the front one
    // goes up by 10 units, and since the neck is attached to it, the head follows.
    const Pt front{s.len * 0.42, by + 2 - rear * 10}, back{-s.len * 0.42, by};
    // Legs: far pair first, darker.
    for (int pass = 0; pass < 2; ++pass) {
        for (int fb = 0; fb < 2; ++fb) {
            const Pt top = fb ? front : back;
            // A quarter of a cycle between the legs: the near front one is at 0, the far front one
            // at pi/2, the near hind one at pi and the far hind one at 3 pi/2. No two legs move
            // together.
            const double phase = (fb ? 0 : kPi) + (pass ? 0 : kPi * 0.5);
            // The angle of a leg from straight down, positive forward. A walk adds the swing, an
            // attack raises the front legs, and a jump folds the front legs back and the hind legs
            // forward under the belly.
            const double swing = std::sin(t * 2 * kPi + phase) * (gallop != 0 ? 0.45 : 0.0) +
                                 (fb ? rear * 0.9 : 0) - k.m.tuck * 0.6 * (fb ? 1 : -1);
            const double len = s.leg + s.thick * 0.35;
            const Pt knee = add(top, {std::sin(swing) * len * 0.5, std::cos(swing) * len * 0.5});
            // The lower half of the leg turns by half the angle, so the leg bends at the knee and
            // the hoof stays flatter than a stiff leg would carry it.
            const Pt hoof = add(knee, {std::sin(swing * 0.5 - (fb ? 0 : 0.2)) * len * 0.5,
                                       std::cos(swing * 0.5) * len * 0.5});
            const Colour lc = pass ? s.fur : s.dark;
            p.line({add(top, {0, -4}), knee, hoof}, kind == Beast::bonehorse ? 5 : s.thick * 0.42,
                   lc);
            p.circ(hoof, kind == Beast::bonehorse ? 3 : s.thick * 0.24, shade(s.dark, 0.6));
        }
    }
    // Tail.
    if (kind == Beast::rat) {
        p.line({back, add(back, {-18, 6}), add(back, {-32, -2 + std::sin(t * 2 * kPi) * 4})}, 2.5,
               Colour{220, 160, 160});
    } else if (kind == Beast::bunny) {
        p.circ(add(back, {-6, -4}), 6, c_white);
    } else if (kind == Beast::horse || kind == Beast::unicorn) {
        p.poly({add(back, {-2, -6}), add(back, {-20, 6 + std::sin(t * 2 * kPi) * 3}),
                add(back, {-14, 28}), add(back, {-4, 4})},
               kind == Beast::unicorn ? Colour{200, 220, 255} : Colour{60, 40, 24});
    } else {
        p.line({add(back, {-2, -4}), add(back, {-16, -8 + std::sin(t * 2 * kPi) * 4}),
                add(back, {-24, 0})},
               s.thick * 0.3, s.dark);
    }
    // Body.
    if (kind == Beast::bonehorse) {
        p.line({back, front}, 5, s.fur);
        for (int i = 0; i < 5; ++i) {
            const Pt r = lerp(back, front, 0.15 + i * 0.17);
            p.line({add(r, {0, -4}), add(r, {-3, 10})}, 3.5, s.fur);
        }
        p.ell(back.x, back.y, 9, 7, s.fur);
    } else {
        // The barrel of the body is centred on x = 0 at the height of the axis, not between the
        // joints. It is painted after the legs, so their upper ends are hidden.
        std::vector<Pt> body = ellipse_pts(0, by, s.len * 0.6, s.thick * 0.62, 28);
        p.shaded(body, s.fur, 1.15, 0.8);
        if (kind == Beast::hound || kind == Beast::behemoth) {
            // The plain hound and behemoth have three spines along the back, and the spiked kinds
            // five at the same spacing, which brings the row further towards the neck.
            for (int i = 0; i < (k.has(kSpikes) ? 5 : 3); ++i) {
                const Pt a{-s.len * 0.4 + i * s.len * 0.2, by - s.thick * 0.55};
                p.poly({add(a, {-5, 3}), add(a, {0, -12}), add(a, {5, 3})}, Colour{236, 226, 200});
            }
        }
        if (kind == Beast::deer || kind == Beast::stag) {
            for (int i = 0; i < 4; ++i)
                p.circ({-s.len * 0.3 + i * 9.0, by - 3 + (i % 2) * 4}, 2.2, Colour{250, 240, 220});
        }
    }
    // Saddle cloth or collar in the side's colour.
    if (!ridden && !k.has(kPacks)) {
        p.line({add(front, {-2, -s.thick * 0.6}), add(front, {6, s.thick * 0.45})},
               std::max(5.0, s.thick * 0.3), k.side);
    }
    // Saddle cloth for a mount or a pack animal. It takes the place of the collar above, so the
    // side's colour appears on each beast in one form or the other.
    if (ridden || k.has(kPacks)) {
        p.poly({{-s.len * 0.3, by - s.thick * 0.55},
                {s.len * 0.22, by - s.thick * 0.55},
                {s.len * 0.18, by + s.thick * 0.3},
                {-s.len * 0.26, by + s.thick * 0.3}},
               k.side);
        p.line({{-s.len * 0.3, by + s.thick * 0.3}, {s.len * 0.18, by + s.thick * 0.3}}, 3,
               shade(k.side, 0.6));
        // The armour flag belongs to the whole look, so an armoured rider's mount gets a
        // breastplate as well.
        if (k.has(kArmour))
            p.poly({{s.len * 0.1, by - s.thick * 0.5},
                    {s.len * 0.58, by - s.thick * 0.3},
                    {s.len * 0.5, by + s.thick * 0.5},
                    {s.len * 0.1, by + s.thick * 0.4}},
                   k.pal.metal);
        if (k.has(kPacks)) {
            p.poly({{-s.len * 0.3, by - s.thick * 0.5},
                    {-s.len * 0.05, by - s.thick * 0.5},
                    {-s.len * 0.08, by + s.thick * 0.4},
                    {-s.len * 0.34, by + s.thick * 0.35}},
                   Colour{150, 110, 60});
            p.ell(-s.len * 0.05, by - s.thick * 0.8, 14, 8, Colour{200, 170, 100});
        }
    }
    // Neck and head.
    const double nod =
        std::sin(t * 2 * kPi) * (gallop != 0 ? 3 : 1) + (k.m.atk >= 0 ? -rear * 6 : 0);
    // Horses and deer carry the head on an upright neck, 30 units above its base, and that neck is
    // painted separately. The others have it close to the shoulders and push it forward by up to 8
    // units when they bite.
    const bool tall_neck = kind == Beast::horse || kind == Beast::unicorn || kind == Beast::deer ||
                           kind == Beast::stag || kind == Beast::bonehorse;
    const Pt neck_base = add(front, {4, -s.thick * 0.2});
    const Pt head =
        tall_neck ? add(neck_base, {14, -30 + nod}) : add(neck_base, {14 + rear * 8, -4 + nod});
    const Colour hc = s.fur;
    if (tall_neck) {
        p.poly({add(neck_base, {-10, 8}), add(neck_base, {10, 6}), add(head, {6, 4}),
                add(head, {-6, -2})},
               kind == Beast::bonehorse ? shade(s.fur, 0.8) : s.fur);
        if (kind == Beast::horse || kind == Beast::unicorn)
            p.line({add(neck_base, {-8, 0}), add(head, {-6, -4})}, 6,
                   kind == Beast::unicorn ? Colour{200, 220, 255} : Colour{60, 40, 24});
    }
    switch (kind) {
        case Beast::horse:
        case Beast::unicorn:
        case Beast::bonehorse:
        case Beast::deer:
        case Beast::stag: {
            const double hl = kind == Beast::deer ? 18 : 24;
            p.poly({add(head, {-8, -6}), add(head, {4, -9}), add(head, {hl, -2}),
                    add(head, {hl, 5}), add(head, {-4, 7})},
                   hc);
            p.circ(add(head, {2, -3}), 2.2,
                   kind == Beast::bonehorse ? Colour{120, 255, 200} : Colour{20, 20, 20});
            p.poly({add(head, {-6, -6}), add(head, {-4, -16}), add(head, {0, -7})}, s.dark);
            if (kind == Beast::unicorn) {
                p.poly({add(head, {4, -8}), add(head, {22, -30}), add(head, {10, -6})},
                       Colour{255, 220, 120});
                p.circ(add(head, {16, -22}), 6, Colour{255, 240, 180}, 0.4 + 0.3 * strike(k.m));
            }
            // A deer has small antlers when it walks alone and none under a rider, where they
            // would get in the way of the figure. The stag's are larger by 1.4 to 0.8.
            if (kind == Beast::stag || (kind == Beast::deer && !ridden)) {
                const double sz = kind == Beast::stag ? 1.4 : 0.8;
                const Pt b = add(head, {-2, -8});
                const Colour ac{236, 216, 176};
                p.line({b, add(b, {-6 * sz, -16 * sz}), add(b, {-16 * sz, -26 * sz})}, 3, ac);
                p.line({add(b, {-6 * sz, -16 * sz}), add(b, {4 * sz, -28 * sz})}, 3, ac);
                p.line({add(b, {-3 * sz, -8 * sz}), add(b, {8 * sz, -14 * sz})}, 3, ac);
            }
            break;
        }
        case Beast::wolf:
        case Beast::warg:
        case Beast::dog:
        case Beast::hound: {
            const double sz = kind == Beast::warg || kind == Beast::hound ? 1.2 : 1;
            p.circ(head, 11 * sz, s.fur);
            p.poly({add(head, {4 * sz, -6 * sz}), add(head, {24 * sz, 0}),
                    add(head, {22 * sz, 6 * sz}), add(head, {4 * sz, 8 * sz})},
                   s.fur);
            p.circ(add(head, {23 * sz, 1}), 2.5, Colour{30, 20, 20});
            p.poly({add(head, {-6 * sz, -6 * sz}), add(head, {-4 * sz, -22 * sz}),
                    add(head, {4 * sz, -8 * sz})},
                   s.dark);
            p.circ(add(head, {6 * sz, -3 * sz}), 2.5,
                   kind == Beast::hound
                       ? Colour{255, 220, 60}
                       : (kind == Beast::dog ? Colour{220, 40, 40} : Colour{255, 200, 60}));
            // The open mouth shows while the bite is above 0.3 of its strength, on the way in and
            // on the way out.
            if (k.m.atk >= 0 && strike(k.m) > 0.3)
                p.poly({add(head, {8 * sz, 6 * sz}), add(head, {22 * sz, 8 * sz}),
                        add(head, {10 * sz, 12 * sz})},
                       Colour{140, 20, 30});
            if (kind == Beast::hound) {
                p.poly({add(head, {-2, -8}), add(head, {-14, -22}), add(head, {4, -10})},
                       Colour{40, 30, 30});
                if (k.has(kGlow))
                    p.circ(add(head, {26 * sz, 4}), 5 + 6 * strike(k.m), Colour{255, 150, 40}, 0.8);
            }
            if (kind == Beast::dog)
                p.line({add(head, {-4, 6}), add(head, {8, 10})}, 2, Colour{220, 220, 200});
            break;
        }
        case Beast::bear: {
            p.circ(add(head, {2, -2}), 15, s.fur);
            p.poly({add(head, {8, -6}), add(head, {24, -2}), add(head, {22, 8}), add(head, {6, 8})},
                   shade(s.fur, 1.1));
            p.circ(add(head, {23, 1}), 3, Colour{30, 20, 20});
            p.circ(add(head, {-6, -14}), 5, s.dark);
            p.circ(add(head, {7, -6}), 2.2, Colour{20, 20, 20});
            break;
        }
        case Beast::boar:
            p.circ(head, 13, s.fur);
            p.poly(
                {add(head, {4, -8}), add(head, {22, -2}), add(head, {22, 8}), add(head, {4, 10})},
                s.fur);
            p.ell(head.x + 22, head.y + 3, 4, 6, Colour{200, 140, 130});
            p.poly({add(head, {14, 6}), add(head, {20, -8}), add(head, {18, 8})}, c_white);
            p.poly({add(head, {-6, -8}), add(head, {-2, -20}), add(head, {4, -10})}, s.dark);
            p.circ(add(head, {6, -3}), 2.2, Colour{20, 20, 20});
            p.line({{-s.len * 0.4, by - s.thick * 0.55}, {s.len * 0.3, by - s.thick * 0.6}}, 4,
                   Colour{60, 40, 30});
            break;
        case Beast::rat:
            p.circ(head, 8, s.fur);
            p.poly({add(head, {2, -6}), add(head, {18, 2}), add(head, {2, 6})}, s.fur);
            p.circ(add(head, {18, 2}), 2, Colour{230, 140, 150});
            p.circ(add(head, {-3, -7}), 5, Colour{210, 160, 160});
            p.circ(add(head, {5, -2}), 1.8, Colour{255, 60, 60});
            break;
        case Beast::bunny:
            p.circ(add(head, {-2, -4}), 10, s.fur);
            // The ears are ellipses placed straight above the head; since Pen::ell does not turn
            // its radii, they stay upright if the body leans.
            p.ell(head.x - 6, head.y - 24, 4, 13, s.fur);
            p.ell(head.x + 1, head.y - 24, 4, 13, shade(s.fur, 0.9));
            p.ell(head.x + 1, head.y - 24, 2, 9, Colour{250, 190, 200});
            p.circ(add(head, {3, -6}), 2, Colour{20, 20, 20});
            p.circ(add(head, {8, -2}), 2, Colour{250, 150, 170});
            break;
        case Beast::behemoth: {
            p.circ(head, 20, s.fur);
            p.poly(
                {add(head, {6, -10}), add(head, {32, 0}), add(head, {28, 14}), add(head, {6, 14})},
                shade(s.fur, 0.9));
            p.poly({add(head, {-4, -14}), add(head, {-20, -40}), add(head, {6, -18})},
                   Colour{236, 226, 200});
            p.poly({add(head, {10, -12}), add(head, {30, -34}), add(head, {18, -8})},
                   Colour{236, 226, 200});
            p.circ(add(head, {10, -4}), 3.5, Colour{255, 220, 60});
            p.poly({add(head, {18, 10}), add(head, {24, 22}), add(head, {28, 10})}, c_white);
            break;
        }
        case Beast::none:
            break;
    }
    // The seat is just behind the middle of the back and a little inside its upper edge, so the
    // rider overlaps the saddle. For a horse without bob it is at (-3, -65).
    return {-s.len * 0.06, by - s.thick * 0.55};
}

// The mount goes first, then the leg on the near side, then the rider over both. The seat comes
// from draw_beast, so gait and bob carry over to the rider without further work.
void draw_rider(const Pen& p, const Kit& k) {
    const Pt seat = draw_beast(p, k, k.look.beast, true);
    Build b = build_of(k);
    // A seated torso is shown 10 percent shorter than a standing one, on top of the factor from
    // build_of.
    b.h *= 0.9;
    // Legs hang down the mount's side.
    const Colour legc =
        k.has(kBones) ? k.pal.bone : (k.has(kArmour) ? k.pal.metal : shade(k.cloth, 0.6));
    p.line({seat, add(seat, {10, 14}), add(seat, {6, 28})}, k.has(kBones) ? 5 : 9, legc);
    if (!k.has(kBones)) p.ell(seat.x + 9, seat.y + 29, 7, 4, k.pal.leather);
    draw_upper(p, k, add(seat, {0, -2}), b, 0.05);
}

// ---- big bodies ----------------------------------------------------------------------------

void draw_golem(const Pen& p, const Kit& k) {
    // One frame for three kinds of giant: stitched flesh for the undead, mossy stone for the
    // forest, and metal or stone for the dwarves. The faction picks the colours, and the flags add
    // rivets, spikes and a glow.
    const Look& L = k.look;
    const bool zombie = L.fac == Fac::N;
    const bool moss = L.fac == Fac::F;
    const Colour stone =
        zombie ? Colour{134, 156, 120}
               : (moss ? Colour{128, 124, 116}
                       : (k.has(kBoss) ? Colour{196, 150, 80} : Colour{150, 156, 170}));
    const Colour dark = shade(stone, 0.65);
    // Scales the measures inside the figure, in addition to the pen's scale from figure_scale. A
    // big golem is therefore 1.1 * 1.1 * 0.95, about 1.15 times the drawn size of a plain one at
    // scale 1.
    const double s = k.has(kBig) ? 1.1 : 1;
    const double bob = k.m.bob * 1.5;
    const double sw = k.m.walk;
    const double hit = strike(k.m);
    const Pt hip{0, -44 * s + bob};
    // Legs: thick pillars.
    for (int side = 0; side < 2; ++side) {
        const double sgn = side ? 1 : -1;
        const Pt top = add(hip, {sgn * 10 * s, 0});
        // The leg that swings forward leaves the ground by up to 6 units, as with people but
        // stiffer, because a pillar has no knee.
        const Pt foot{top.x + sw * sgn * 10, -std::max(0.0, sw * sgn) * 6};
        p.line({top, foot}, 22 * s, side ? stone : dark);
        p.poly({add(foot, {-13 * s, -6}), add(foot, {15 * s, -6}), add(foot, {17 * s, 4}),
                add(foot, {-13 * s, 4})},
               shade(side ? stone : dark, 0.8));
    }
    // Back arm.
    const Pt shb{-16 * s, -102 * s + bob};
    const Pt fistb = add(shb, {-8 + sw * 8, 54 * s});
    p.line({shb, fistb}, 20 * s, dark);
    p.circ(fistb, 14 * s, shade(dark, 0.9));
    // Torso: a broad hunched block.
    const std::vector<Pt> torso{add(hip, {-26 * s, 4}),    add(hip, {26 * s, 4}),
                                {38 * s, -100 * s + bob},  {20 * s, -118 * s + bob},
                                {-26 * s, -116 * s + bob}, {-38 * s, -96 * s + bob}};
    p.shaded(torso, stone, 1.2, 0.7);
    if (zombie) {
        p.shaded({add(hip, {-20 * s, 6}),
                  add(hip, {22 * s, 6}),
                  {24 * s, -74 * s + bob},
                  {-22 * s, -74 * s + bob}},
                 k.side, 1.0, 0.7);
        // Stitches across the rotten chest.
        p.line({{-16 * s, -96 * s + bob}, {18 * s, -102 * s + bob}}, 3, Colour{70, 40, 40});
        for (int i = 0; i < 5; ++i)
            p.line({{-12 * s + i * 7 * s, -104 * s + bob}, {-12 * s + i * 7 * s, -94 * s + bob}}, 2,
                   Colour{70, 40, 40});
    } else {
        p.circ({4 * s, -84 * s + bob}, 12 * s, k.side);
        p.circ({4 * s, -84 * s + bob}, 7 * s,
               k.has(kGlow) ? Colour{255, 200, 80} : shade(k.side, 1.3));
        p.line({{-30 * s, -70 * s + bob}, {30 * s, -70 * s + bob}}, 3, dark);
        if (moss) {
            for (int i = 0; i < 6; ++i)
                p.circ({-24 * s + i * 9 * s, -114 * s + bob + (i % 2) * 4}, 7 * s,
                       i % 2 ? Colour{80, 150, 60} : Colour{110, 180, 70});
            p.line({{-20 * s, -60 * s + bob}, {-26 * s, -40 * s + bob}}, 4, Colour{80, 150, 60});
        }
        if (L.flags & kArmour) {
            for (int i = 0; i < 4; ++i)
                p.circ({-20 * s + i * 14 * s, -108 * s + bob}, 2.5 * s, shade(stone, 1.4));
        }
    }
    if (k.has(kSpikes)) {
        for (int i = 0; i < 4; ++i) {
            const Pt a{-30 * s + i * 10 * s, -112 * s + bob - i * 2};
            p.poly({add(a, {-5, 4}), add(a, {-4, -16}), add(a, {5, 4})},
                   zombie ? Colour{230, 220, 200} : Colour{120, 200, 80});
        }
    }
    // Head: small and low between the shoulders.
    const Pt hc{zombie ? 16 * s : 22 * s, (zombie ? -130 : -118) * s + bob};
    if (zombie) {
        draw_head(p, k, hc, 17 * s);
    } else {
        p.poly({add(hc, {-12 * s, -10 * s}), add(hc, {12 * s, -12 * s}), add(hc, {14 * s, 10 * s}),
                add(hc, {-10 * s, 10 * s})},
               shade(stone, 1.1));
        p.line({add(hc, {0, -2}), add(hc, {12 * s, -3})}, 4 * s,
               k.has(kGlow) ? Colour{255, 200, 60} : Colour{120, 230, 255});
    }
    // Front arm: a huge fist that smashes down on the attack.
    const Pt shf{26 * s, -104 * s + bob};
    const double th =
        lerpd(0.35 - sw * 0.3, 2.6, k.m.atk >= 0 && k.m.atk < 0.3 ? smooth(k.m.atk / 0.3) : 0) -
        hit * 1.2;
    // From 0.3 on the arm goes from 2.6, high overhead, to 1.1 within a fifth of the pose. The min
    // then holds it there until the line below takes over.
    const double ang = k.m.atk >= 0.3 ? lerpd(2.6, 1.1, std::min(1.0, (k.m.atk - 0.3) / 0.2)) : th;
    // The last stretch lowers the fist from 1.1 back to 0.35, the resting angle, so the end of the
    // attack leads into the next pose. The giant has no weapon and its arm does not go through
    // grip_for.
    const double arm = k.m.atk >= 0.7 ? lerpd(1.1, 0.35, (k.m.atk - 0.7) / 0.3) : ang;
    const Pt fist = add(shf, mul(dir_down(arm), 52 * s));
    p.line({shf, lerp(shf, fist, 0.5), fist}, 22 * s, stone);
    p.circ(fist, 16 * s, shade(stone, 1.05));
    if (zombie && (L.flags & kArmour))
        p.poly({add(shf, {-14, -12}), add(shf, {14, -14}), add(shf, {16, 10}), add(shf, {-12, 12})},
               k.pal.metal);
}

void draw_tree(const Pen& p, const Kit& k) {
    // The boss tree is a little larger in itself and is scaled up by the pen as well. Roots,
    // trunk, arms and crown use this factor, so they stay joined.
    const double s = k.has(kBoss) ? 1.05 : 0.95;
    const Colour bark{112, 80, 50}, dark{74, 52, 32};
    const double sw = k.m.walk;
    const double bob = k.m.bob;
    const double hit = strike(k.m);
    // Roots for feet.
    for (int side = 0; side < 2; ++side) {
        const double sgn = side ? 1 : -1;
        const Pt top{sgn * 12 * s, -36 * s + bob};
        const Pt foot{top.x + sw * sgn * 10, -std::max(0.0, sw * sgn) * 5};
        p.line({top, foot, add(foot, {sgn * 14, 2})}, 14 * s, side ? bark : dark);
        p.line({foot, add(foot, {-sgn * 10, 3})}, 7 * s, side ? bark : dark);
    }
    // Trunk.
    const std::vector<Pt> trunk{{-20 * s, -30 * s + bob},
                                {22 * s, -30 * s + bob},
                                {18 * s, -124 * s + bob},
                                {-16 * s, -124 * s + bob}};
    p.shaded(trunk, bark, 1.15, 0.8);
    for (int i = 0; i < 3; ++i)
        p.line({{-10 * s + i * 10 * s, -40 * s + bob}, {-8 * s + i * 9 * s, -110 * s + bob}}, 2.5,
               dark);
    // A face in the bark.
    p.ell(8 * s, -92 * s + bob, 4, 3, Colour{255, 220, 90});
    p.ell(18 * s, -94 * s + bob, 3, 2.5, Colour{255, 220, 90});
    p.line({{4 * s, -80 * s + bob}, {18 * s, -78 * s + bob}}, 3, dark);
    // Branch arms; the front one lashes on the attack.
    p.line({{-14 * s, -104 * s + bob}, {-38 * s, -90 * s + bob - sw * 4}, {-48 * s, -70 * s + bob}},
           9 * s, dark);
    // During the attack the angle goes from -0.2 to 1.2 with the blow; otherwise the branch just
    // rocks with the stride.
    const double a = k.m.atk >= 0 ? lerpd(-0.2, 1.2, hit) : sw * 0.2;
    const Pt sh{16 * s, -104 * s + bob};
    // Angles here are measured from straight ahead, positive downwards, unlike the arm angles of
    // people. At the hit the upper part points 0.6 below level and the outer part at 1.88, past
    // straight down, so the branch whips over.
    const Pt el = add(sh, {std::cos(-0.6 + a) * 28 * s, std::sin(-0.6 + a) * 28 * s});
    const Pt tip = add(el, {std::cos(0.2 + a * 1.4) * 30 * s, std::sin(0.2 + a * 1.4) * 30 * s});
    p.line({sh, el, tip}, 10 * s, bark);
    p.line({el, add(el, {6, -16})}, 4 * s, bark);
    p.circ(tip, 6 * s, bark);
    // The crown of leaves, in the side's colour at its heart.
    const Colour leaf{60, 140, 60}, leaf2{90, 172, 70};
    for (int i = 0; i < 7; ++i) {
        // Seven clumps in half a circle from the back over the top to the front. The two greens
        // alternate by index, so neighbours stand apart without outlines.
        const double ang = -kPi + i * kPi / 6;
        p.circ({std::cos(ang) * 30 * s, -132 * s + bob + std::sin(ang) * 16 * s - 4}, 17 * s,
               i % 2 ? leaf : leaf2);
    }
    p.circ({0, -140 * s + bob}, 16 * s, k.has(kArmour) ? Colour{200, 80, 160} : leaf2);
    // A band in the side's colour under the leaves, as neither bark nor crown takes it from the
    // Kit otherwise.
    p.ell(0, -118 * s + bob, 26 * s, 6 * s, k.side);
    if (k.has(kBoss)) {
        for (int i = 0; i < 5; ++i)
            p.circ({-24 * s + i * 12 * s, -150 * s + bob + (i % 2) * 6}, 4 * s,
                   Colour{255, 120, 170});
    }
}

// A floating eye in several kinds that differ by flags: small ones walk on legs, winged ones and
// the boss hang in the air over a shadow, and the rest stand on a stalk. What is below the eye is
// painted first, so the ball covers its upper end.
void draw_eye(const Pen& p, const Kit& k) {
    const Look& L = k.look;
    const bool small = k.has(kSmall), boss = k.has(kBoss);
    // The tests run from the most special to the plainest, so the boss keeps its 40 although it
    // has spikes too. The other parts are multiples of r.
    const double r = boss ? 40 : (small ? 20 : (k.has(kSpikes) ? 30 : 26));
    // The crawler's ball floats 6 units above the ground, close enough for its legs. The others
    // have a gap of 40, which puts the centre of a plain one at -66.
    const double hover = small ? -r - 6 : -r - 40;
    const double bob = std::sin(k.m.t * 2 * kPi) * 4 + k.m.bob;
    const Pt c{0, hover + bob};
    const Colour flesh{150, 96, 150}, dark{90, 52, 100};
    if (small) {
        // The crawler: a low eye on spider legs.
        for (int i = 0; i < 4; ++i) {
            const double x = -r + i * r * 0.66;
            // The four legs lift a quarter of a cycle apart, and the max keeps a foot on the
            // ground during the half in which the sine is negative.
            const double lift =
                std::max(0.0, std::sin(k.m.t * 2 * kPi + i * kPi / 2) * (k.m.walk != 0 ? 6 : 0));
            p.line({{x * 0.6, c.y + r * 0.3}, {x * 1.2, c.y + r * 0.2 - 6}, {x * 1.4, -lift}}, 4,
                   dark);
        }
    } else if (!boss && !(L.flags & kWings)) {
        // The watcher: on a fleshy stalk.
        p.line({{-8, 0}, {-4, c.y * 0.5 + std::sin(k.m.t * 2 * kPi) * 4}, {c.x - 6, c.y + r * 0.7}},
               10, dark);
        p.ell(-8, -2, 18, 6, dark);
    } else {
        p.ell(0, -2, r * 0.7, r * 0.18, c_black, 0.25);
    }
    if (L.flags & kWings) {
        const double flap = std::sin(k.m.t * 4 * kPi) * 10;
        p.poly({add(c, {-r * 0.3, -r * 0.4}), add(c, {-r * 1.9, -r * 1.1 - flap}),
                add(c, {-r * 1.5, -r * 0.2})},
               Colour{120, 90, 130}, 0.85);
        p.poly({add(c, {-r * 0.1, -r * 0.6}), add(c, {-r * 1.2, -r * 1.6 - flap}),
                add(c, {-r * 0.9, -r * 0.5})},
               Colour{150, 120, 160}, 0.85);
        p.line(
            {add(c, {-r * 0.8, r * 0.4}), add(c, {-r * 1.4, r * 1.1}), add(c, {-r * 0.9, r * 1.6})},
            4, dark);
        p.poly(
            {add(c, {-r * 0.9, r * 1.5}), add(c, {-r * 0.6, r * 1.9}), add(c, {-r * 1.2, r * 1.8})},
            Colour{230, 220, 120});
    }
    if (boss) {
        // Eye stalks around the crown of the great eye.
        for (int i = 0; i < 6; ++i) {
            // Six stalks over the upper half, from behind to the front. The index added inside the
            // sine gives each its own phase, so they wave and do not nod together.
            const double a = -kPi * 0.95 + i * kPi * 0.18 + std::sin(k.m.t * 2 * kPi + i) * 0.08;
            const Pt b = add(c, {std::cos(a) * r * 0.8, std::sin(a) * r * 0.8});
            const Pt e = add(c, {std::cos(a) * r * 1.55, std::sin(a) * r * 1.55});
            p.line({b, e}, 5, dark);
            p.circ(e, 7, c_white);
            p.circ(add(e, {2, 0}), 3.5, k.pal.glow);
        }
    }
    p.circ(c, r, flesh);
    p.circ(add(c, {-r * 0.15, r * 0.15}), r * 0.95, shade(flesh, 0.85), 0.5);
    if (k.has(kSpikes)) {
        for (int i = 0; i < 7; ++i) {
            // Seven spines from 0.6 pi to 1.8 pi, which is from underneath, round the back and
            // over the top to the upper front. The side on which the eye looks out stays clear.
            const double a = kPi * 0.6 + i * kPi * 0.2;
            p.poly({add(c, {std::cos(a - 0.12) * r, std::sin(a - 0.12) * r}),
                    add(c, {std::cos(a) * r * 1.4, std::sin(a) * r * 1.4}),
                    add(c, {std::cos(a + 0.12) * r, std::sin(a + 0.12) * r})},
                   Colour{236, 220, 200});
        }
    }
    // The eye looks forward; it glares wide on the attack.
    const double open = 0.7 + 0.3 * strike(k.m);
    const Pt ec = add(c, {r * 0.3, 0});
    p.ell(ec.x, ec.y, r * 0.62, r * 0.62 * open, c_white);
    p.ell(ec.x + r * 0.12, ec.y, r * 0.36, r * 0.36 * std::min(1.0, open + 0.1),
          k.has(kGlow) ? Colour{255, 80, 60} : Colour{220, 180, 40});
    p.ell(ec.x + r * 0.18, ec.y, r * 0.12, r * 0.26 * open, Colour{10, 10, 10});
    p.circ(add(ec, {0, -r * 0.2}), r * 0.09, c_white, 0.8);
    // The side's colour as a band below.
    p.poly({add(c, {-r * 0.8, r * 0.55}), add(c, {r * 0.8, r * 0.55}), add(c, {r * 0.55, r * 0.85}),
            add(c, {-r * 0.55, r * 0.85})},
           k.side);
    // The beam shows from 0.3 to 0.6, while the eye opens to its widest. The small crawler has
    // none and fights with the lunge.
    if (k.m.atk >= 0.3 && k.m.atk < 0.6 && !small)
        p.line({add(ec, {r * 0.6, 0}), add(ec, {r * 2.0, 0})}, 5, k.pal.glow, 0.8);
}

// The legs on the far side, the abdomen with its markings, the near legs and then the face: the
// abdomen is painted within the loop, after pass 0, so that it lies between the two rows of legs.
void draw_spider(const Pen& p, const Kit& k) {
    const double s = k.has(kBig) ? 1.15 : 1;
    const double bob = k.m.bob;
    const Colour shell = k.has(kBig) ? Colour{110, 26, 30} : Colour{150, 40, 40}, dark{60, 20, 24};
    const Pt body{-6 * s, -44 * s + bob}, head{22 * s, -40 * s + bob};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            const double x = -18 * s + i * 12 * s;
            // Neighbouring legs are a quarter of a cycle apart, and the same leg on the other side
            // is half a cycle away. When a near leg is up, its partner is down.
            const double lift = std::max(0.0, std::sin(k.m.t * 2 * kPi + i * kPi / 2 + pass * kPi) *
                                                  (k.m.walk != 0 ? 8 : 0));
            const double spread = (i - 1.5) * 18 * s + (pass ? 6 : -6);
            // The knees are at about 70 units, well above the body at 44, and the feet end further
            // out than the knees. The spread depends on the index, so the front legs reach forward
            // and the hind ones back.
            const Pt knee{x + spread * 0.7, -70 * s + bob - (pass ? 0 : 4)};
            const Pt foot{x + spread * 1.4, -lift};
            p.line({{x, -40 * s + bob}, knee, foot}, pass ? 6 * s : 5 * s,
                   pass ? dark : shade(dark, 0.7));
        }
        if (pass == 0) {
            p.shaded(ellipse_pts(body.x - 14 * s, body.y - 6, 34 * s, 24 * s), shell, 1.2, 0.7);
            p.poly({{body.x - 30 * s, body.y - 20 * s},
                    {body.x - 10 * s, body.y - 28 * s},
                    {body.x, body.y - 16 * s}},
                   k.side);
            p.poly({{body.x - 44 * s, body.y + 4},
                    {body.x - 24 * s, body.y - 4},
                    {body.x - 26 * s, body.y + 10}},
                   k.side);
            if (k.has(kSpikes)) {
                for (int j = 0; j < 4; ++j)
                    p.poly({{body.x - 40 * s + j * 12 * s, body.y - 22 * s},
                            {body.x - 36 * s + j * 12 * s, body.y - 40 * s},
                            {body.x - 30 * s + j * 12 * s, body.y - 22 * s}},
                           Colour{236, 220, 200});
            }
            if (k.has(kArmour))
                p.line({{body.x - 36 * s, body.y + 6}, {body.x + 10 * s, body.y + 4}}, 4,
                       Colour{200, 170, 80});
        }
    }
    // A horned demon face at the front.
    const double lunge = strike(k.m) * 10;
    // Just the face moves by up to 10 units in the bite. The legs stay planted, and the forward
    // push of the whole figure comes on top of it from the pen.
    const Pt hc = add(head, {lunge, 0});
    p.circ(hc, 16 * s, shade(shell, 1.1));
    p.poly({add(hc, {-6, -12 * s}), add(hc, {-12, -34 * s}), add(hc, {4, -14 * s})},
           Colour{40, 30, 30});
    p.poly({add(hc, {6, -12 * s}), add(hc, {12, -32 * s}), add(hc, {12, -12 * s})},
           Colour{40, 30, 30});
    p.circ(add(hc, {8 * s, -4}), 3.5 * s, Colour{255, 230, 80});
    p.circ(add(hc, {13 * s, 2}), 2.5 * s, Colour{255, 230, 80});
    p.poly({add(hc, {10 * s, 6}), add(hc, {22 * s, 12 + lunge * 0.3}), add(hc, {10 * s, 14})},
           c_white);
}

void draw_bug(const Pen& p, const Kit& k) {
    // The plain bug is slightly smaller than nominal and the big one larger. As with the spider,
    // the pen's scale for the big flag is applied in addition.
    const double s = k.has(kBig) ? 1.15 : 0.95;
    const double bob = k.m.bob;
    const Colour shell = k.has(kSpikes) ? Colour{140, 40, 100} : Colour{170, 70, 60},
                 dark{70, 26, 40};
    const double lunge = strike(k.m) * 12;
    for (int i = 0; i < 3; ++i) {
        for (int pass = 0; pass < 2; ++pass) {
            const double x = -24 * s + i * 20 * s;
            // Two steps per pose, twice the pace of the other creatures, with the three pairs
            // shifted by 2 radians and the two sides by half a cycle.
            const double lift = std::max(
                0.0, std::sin(k.m.t * 4 * kPi + i * 2 + pass * kPi) * (k.m.walk != 0 ? 7 : 0));
            p.line({{x, -26 * s + bob},
                    {x + (pass ? 8 : -4) * s, -38 * s + bob},
                    {x + (pass ? 16 : 6) * s, -lift}},
                   4 * s, pass ? dark : shade(dark, 0.7));
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Four overlapping shells from back to front, each 2 units higher than the last. The
        // fourth is the head, which alone shoots forward by up to 12 units.
        const Pt c{-30 * s + i * 16 * s + (i == 3 ? lunge : 0), -30 * s + bob - i * 2};
        p.shaded(ellipse_pts(c.x, c.y, (i == 3 ? 14 : 15) * s, (i == 3 ? 12 : 14) * s),
                 i == 1 ? k.side : shell, 1.25, 0.7);
    }
    const Pt h{18 * s + lunge, -36 * s + bob};
    p.circ(add(h, {4, -2}), 3 * s, Colour{255, 240, 120});
    // The jaws part by 6 units each way with the blow and are closed at rest. They are fixed to
    // the same point as the head, so they travel with its lunge.
    const double open = strike(k.m);
    p.line({add(h, {8, 4}), add(h, {22, -2 - open * 6}), add(h, {18, 4})}, 3.5 * s, c_white);
    p.line({add(h, {8, 8}), add(h, {22, 12 + open * 6}), add(h, {16, 8})}, 3.5 * s, c_white);
    if (k.has(kSpikes)) {
        for (int i = 0; i < 4; ++i) {
            const Pt a{-34 * s + i * 14 * s, -44 * s + bob - i * 2};
            p.poly({add(a, {-4, 4}), add(a, {-2, -14 * s}), add(a, {5, 4})}, Colour{236, 220, 200});
        }
    }
}

void draw_dragon(const Pen& p, const Kit& k) {
    // Two dragons share the shape. Their colours are chosen here by faction and do not come from
    // the palette, so the side's colour shows in the saddle patch alone, apart from the ground
    // mark.
    const bool green = k.look.fac == Fac::F;
    const Colour scale = green ? Colour{70, 150, 70} : Colour{50, 44, 56},
                 belly = green ? Colour{200, 210, 120} : Colour{150, 60, 60};
    const Colour wing = green ? Colour{40, 110, 60} : Colour{90, 30, 40};
    const double t = k.m.t;
    const double bob = k.m.bob;
    // One beat per pose. The wing tips move by up to 12 units and the outer corners by less, and
    // both wings use the same value, so they beat together.
    const double flap = std::sin(t * 2 * kPi) * 0.3;
    const double hit = strike(k.m);
    const Pt body{-6, -52 + bob};
    // Far wing.
    p.poly({add(body, {-6, -14}), add(body, {-40, -96 + flap * 40}),
            add(body, {-58, -60 + flap * 20}), add(body, {-30, -18})},
           shade(wing, 0.7));
    // Tail.
    p.line({add(body, {-26, 4}), add(body, {-50, 20}),
            add(body, {-72, 10 + std::sin(t * 2 * kPi) * 6})},
           12, scale);
    p.poly({add(body, {-72, 2}), add(body, {-86, 10}), add(body, {-72, 18})}, shade(scale, 0.7));
    // Legs.
    for (int i = 0; i < 2; ++i) {
        const double x = i ? 16 : -22;
        // The two legs swing half a cycle apart. The feet are fixed at height 0, and since the hip
        // moves with the bob, the legs stretch and the feet do not slide into the ground.
        const double sw = std::sin(t * 2 * kPi + i * kPi) * (k.m.walk != 0 ? 0.4 : 0);
        const Pt top = add(body, {x, 8});
        const Pt foot{top.x + std::sin(sw) * 20, 0};
        p.line({top, lerp(top, foot, 0.5), foot}, 14, shade(scale, 0.85));
        p.poly({add(foot, {-4, -4}), add(foot, {10, -2}), add(foot, {10, 2}), add(foot, {-4, 2})},
               c_white);
    }
    // Body.
    p.shaded(ellipse_pts(body.x, body.y, 40, 24), scale, 1.2, 0.75);
    p.poly({add(body, {-24, 14}), add(body, {26, 12}), add(body, {20, 22}), add(body, {-20, 22})},
           belly);
    p.poly(
        {add(body, {-10, -20}), add(body, {14, -22}), add(body, {10, -10}), add(body, {-10, -10})},
        k.side);
    // Neck and head: the neck rears back, then the head strikes and breathes.
    const Pt nb = add(body, {28, -10});
    // From rest the head is 18 units ahead of the neck's base and 50 above it. At the hit it is 32
    // ahead and 34 above, so the neck stretches forward and down.
    const Pt hd = add(nb, {18 + hit * 14, -50 + hit * 16});
    p.line({nb, add(nb, {10, -28}), hd}, 16, scale);
    for (int i = 0; i < 4; ++i) {
        // The crest is spread on a line from the back to the head's current position, at 0, 0.25,
        // 0.5 and 0.75 of the way, and so follows the strike by itself.
        const Pt sp = lerp(add(body, {-30, -18}), hd, i / 4.0);
        p.poly({add(sp, {-4, 0}), add(sp, {0, -12}), add(sp, {4, 0})},
               k.has(kSpikes) ? Colour{200, 60, 60} : belly);
    }
    p.poly({add(hd, {-10, -10}), add(hd, {6, -12}), add(hd, {30, -2}), add(hd, {30, 6}),
            add(hd, {-8, 10})},
           scale);
    p.poly({add(hd, {-6, -10}), add(hd, {-20, -26}), add(hd, {0, -12})}, Colour{236, 226, 200});
    p.circ(add(hd, {8, -4}), 3, Colour{255, 220, 60});
    // The breath appears once the head is on its way and its length is tied to the blow, 50 units
    // and more at the peak. It starts at the muzzle, 30 units ahead of the head's centre.
    if (hit > 0.2) {
        const Colour fire = green ? Colour{170, 255, 90} : Colour{255, 120, 40};
        p.poly({add(hd, {30, 0}), add(hd, {30 + 50 * hit, -16 * hit}), add(hd, {36 + 56 * hit, 6}),
                add(hd, {30 + 44 * hit, 20 * hit})},
               fire, 0.85);
    }
    // Near wing.
    p.poly({add(body, {0, -16}), add(body, {-20, -110 + flap * 40}),
            add(body, {-44, -72 + flap * 24}), add(body, {-52, -40}), add(body, {-20, -12})},
           wing);
    // The leading edge of the near wing repeats two corners of the polygon above, with the same
    // flap, and has to be changed together with it.
    p.line({add(body, {0, -16}), add(body, {-20, -110 + flap * 40})}, 4, shade(wing, 0.6));
}

// ---- machines and the rest -----------------------------------------------------------------

void draw_cannon(const Pen& p, const Kit& k) {
    const bool demon = k.look.fac == Fac::I;
    // The gun jumps back by 10 units at the middle of the attack and rolls forward evenly: 10 at
    // 0.5, 5 at 0.75 and 0 at the end. Before the shot and in other poses it is 0. Carriage,
    // barrel and wheel subtract it, so they move as one.
    const double recoil = k.m.atk >= 0 ? (k.m.atk < 0.5 ? 0 : (1 - k.m.atk) * 2) * 10 : 0;
    const Colour wood = demon ? Colour{60, 30, 30} : Colour{122, 84, 52};
    const Colour iron = demon ? Colour{90, 40, 40} : Colour{70, 74, 84};
    p.poly({{-44 - recoil, -4}, {18 - recoil, -4}, {8 - recoil, -30}, {-34 - recoil, -34}}, wood);
    p.poly({{-30 - recoil, -20}, {-10 - recoil, -20}, {-14 - recoil, -8}, {-28 - recoil, -8}},
           k.side);
    // The barrel points ahead and a little up.
    const double ang = -0.25;
    // Both ends of the barrel derive from the angle and the length of 78. The muzzle is about 76
    // units ahead of the breech and 19 higher, and the flash and the ring at the end are placed
    // from it.
    const Pt b0{-30 - recoil, -40}, b1{b0.x + std::cos(ang) * 78, b0.y + std::sin(ang) * 78};
    p.line({b0, b1}, 20, iron);
    p.line({add(b0, {4, -4}), add(b1, {-4, -6})}, 5, shade(iron, 1.4), 0.6);
    p.line({add(b1, {-4, 0}), add(b1, {2, 0})}, 26, shade(iron, 0.8));
    if (demon) {
        p.circ(b0, 16, Colour{220, 200, 180});
        p.circ(add(b0, {4, -2}), 4, Colour{255, 80, 40});
        for (int i = 0; i < 3; ++i)
            p.poly(
                {add(b0, {12.0 + i * 18, -10.0 - i * 4}), add(b0, {18.0 + i * 18, -24.0 - i * 4}),
                 add(b0, {24.0 + i * 18, -12.0 - i * 4})},
                Colour{230, 220, 200});
    } else {
        p.circ(b0, 13, shade(iron, 1.1));
    }
    // The flash starts just before the recoil at 0.5 and is over at 0.7, so for a few frames the
    // gun is already moving back with the fire still at its mouth.
    if (k.m.atk >= 0.45 && k.m.atk < 0.7) {
        p.circ(add(b1, {14, -4}), 18, Colour{255, 200, 80}, 0.9);
        p.circ(add(b1, {12, -4}), 9, c_white);
    }
    // Wheel with spokes that turn when it is pulled.
    const Pt w{-10 - recoil, -22};
    p.circ(w, 22, shade(wood, 0.6));
    p.circ(w, 17, wood);
    for (int i = 0; i < 4; ++i) {
        // Half a turn per pose is enough for a smooth loop: each spoke is a full diameter, so
        // after half a turn the wheel looks the same as before.
        const double a = i * kPi / 4 + k.m.t * (k.m.walk != 0 ? kPi : 0);
        p.line({add(w, {std::cos(a) * 16, std::sin(a) * 16}),
                add(w, {-std::cos(a) * 16, -std::sin(a) * 16})},
               3, shade(wood, 0.6));
    }
    p.circ(w, 5, iron);
}

void draw_keg(const Pen& p, const Kit& k) {
    // The barrel shakes when it is hit and stands still in other poses. The offset is added to its
    // points one by one, so the patch of side colour on the ground does not move with it.
    const double wob = k.m.hurt > 0 ? std::sin(k.m.t * 20) * 3 : 0;
    const Colour wood{150, 96, 52};
    const std::vector<Pt> barrel{{-26 + wob, 0},  {26 + wob, 0},    {32 + wob, -32},
                                 {26 + wob, -64}, {-26 + wob, -64}, {-32 + wob, -32}};
    p.shaded(barrel, wood, 1.2, 0.75);
    for (double y : {-10.0, -54.0}) p.line({{-28 + wob, y}, {28 + wob, y}}, 5, Colour{70, 70, 80});
    p.poly({{-24 + wob, -42}, {24 + wob, -42}, {24 + wob, -22}, {-24 + wob, -22}},
           Colour{200, 40, 30});
    p.poly({{-12 + wob, -38}, {12 + wob, -38}, {4 + wob, -26}, {-4 + wob, -26}},
           Colour{250, 220, 90});
    p.ell(wob, -64, 26, 6, shade(wood, 0.7));
    p.ell(0, 2, 30, 5, k.side);
    // The fuse burns brighter as it attacks.
    const double flick = k.m.t * 8 - std::floor(k.m.t * 8);
    p.line({{6 + wob, -66}, {14 + wob, -80}, {22 + wob, -84}}, 3, Colour{60, 50, 40});
    p.circ({22 + wob, -86}, 5 + flick * 3 + strike(k.m) * 8, Colour{255, 180, 40}, 0.9);
    p.circ({22 + wob, -86}, 3, c_white);
}

void draw_wagon(const Pen& p, const Kit& k) {
    // One full turn of the wheels per pose while the cart is pulled, and none otherwise.
    const double roll = k.m.walk != 0 ? k.m.t * 2 * kPi : 0;
    const double bob = k.m.bob * 0.5;
    const bool mine = k.look.fac == Fac::D;
    const Colour wood = mine ? Colour{90, 84, 80} : Colour{146, 100, 58};
    // The passenger rides in the cart.
    Build b = build_of(k);
    // The passenger goes first and the box is painted over the lower body, so no legs are needed.
    // The factor of 0.85 shortens the torso to fit a seated person.
    b.h *= 0.85;
    draw_upper(p, k, {6, -48 + bob}, b, 0);
    // The box.
    p.shaded({{-50, -20 + bob}, {52, -20 + bob}, {58, -62 + bob}, {-56, -62 + bob}}, wood, 1.2,
             0.75);
    p.line({{-56, -62 + bob}, {58, -62 + bob}}, 5, shade(wood, 0.6));
    p.poly({{-40, -54 + bob}, {40, -54 + bob}, {38, -30 + bob}, {-38, -30 + bob}}, k.side);
    if (mine) {
        for (int i = 0; i < 4; ++i)
            p.circ({-30.0 + i * 18, -64 + bob}, 8,
                   i % 2 ? Colour{255, 210, 70} : Colour{120, 110, 110});
    } else if (k.look.head == Head::crown) {
        // What the cart carries tells the convoys apart: ore for the dwarves, a gold badge for the
        // crowned passenger, and a bundle for the others.
        p.circ({0, -42 + bob}, 8, Colour{250, 206, 60});
    } else {
        p.ell(-34, -66 + bob, 16, 8, Colour{210, 180, 110});
    }
    p.line({{52, -30 + bob}, {80, -22 + bob}}, 4, shade(wood, 0.7));
    for (double wx : {-32.0, 34.0}) {
        const Pt w{wx, -18};
        p.circ(w, 18, shade(wood, 0.5));
        p.circ(w, 13, wood);
        for (int i = 0; i < 3; ++i) {
            // Three diameters, 60 degrees apart, turned by the roll. The same loop draws both
            // wheels, so they turn in step.
            const double a = roll + i * kPi / 3;
            p.line({add(w, {std::cos(a) * 13, std::sin(a) * 13}),
                    add(w, {-std::cos(a) * 13, -std::sin(a) * 13})},
                   2.5, shade(wood, 0.5));
        }
        p.circ(w, 4, Colour{60, 60, 70});
    }
}

void draw_flame(const Pen& p, const Kit& k) {
    const double t = k.m.t;
    const double grow = 1 + strike(k.m) * 0.5;
    for (int layer = 0; layer < 3; ++layer) {
        // Three flames inside each other, with radii of 24, 17 and 10, from red to pale yellow.
        // The blow makes them up to half as large again.
        const double r = (24 - layer * 7) * grow;
        const Colour c = layer == 0 ? Colour{230, 70, 20}
                                    : (layer == 1 ? Colour{255, 160, 40} : Colour{255, 240, 160});
        std::vector<Pt> fl;
        for (int i = 0; i <= 16; ++i) {
            // The lower edge is a half circle from the right to the left, and the three points
            // after the loop close the shape over the flickering tip. The order goes around the
            // outline, and a point inserted elsewhere would make it cross itself.
            const double a = kPi * i / 16;  // lower half circle
            fl.push_back({std::cos(a) * r, -r - 4 + std::sin(a) * r});
        }
        // The layers sway with a delay of one radian each, so the tips do not line up, and the tip
        // moves half as far again as the flanks.
        const double sway = std::sin(t * 2 * kPi + layer) * 6;
        fl.push_back({-r * 0.6 + sway, -r * 2.0});
        fl.push_back({-r * 0.1 + sway * 1.5, -r * 3.0 - layer * 2});
        fl.push_back({r * 0.4 + sway, -r * 2.1});
        p.poly(fl, c);
    }
    p.circ({6, -28 * grow}, 3.5, Colour{40, 20, 10});
    p.circ({16, -28 * grow}, 3.5, Colour{40, 20, 10});
    p.ell(0, 0, 20, 4, k.side);
}

void draw_ghost(const Pen& p, const Kit& k) {
    // A shade draws its own head and a single arm instead of using draw_upper. The hood turns the
    // pale and translucent wailer into a solid dark reaper with a scythe.
    const Look& L = k.look;
    const double t = k.m.t;
    // The body hovers around 18 units above the ground, moving 5 up and down in each pose. Each
    // point of the shade includes this value, as the ground mark has to stay where it is.
    const double hover = -18 + std::sin(t * 2 * kPi) * 5;
    const Colour veil = L.head == Head::hood ? Colour{40, 36, 50}
                                             : (L.head == Head::lady || L.head == Head::crown
                                                    ? Colour{200, 230, 240}
                                                    : Colour{210, 236, 230});
    const double a = L.head == Head::hood ? 1 : 0.82;
    const double lunge = strike(k.m) * 14;
    // The shade's body tapers to a wavering tail.
    std::vector<Pt> body{
        {-22 + lunge, -110 + hover}, {22 + lunge, -110 + hover}, {28 + lunge * 0.8, -60 + hover}};
    // The lower edge runs from the front to the back in one and a half waves that travel with t.
    // The points continue the outline begun above, so the list has to go around in this order.
    for (int i = 0; i <= 6; ++i) {
        const double u = i / 6.0;
        body.push_back({24 - u * 50 + lunge * 0.4,
                        -16 + hover + std::sin(u * kPi * 3 + t * 2 * kPi) * 6 - u * 6});
    }
    body.push_back({-30, -40 + hover});
    p.poly(body, veil, a);
    p.poly({{-18 + lunge, -80 + hover},
            {20 + lunge, -80 + hover},
            {16 + lunge, -70 + hover},
            {-16 + lunge, -70 + hover}},
           k.side, 0.9);
    // Arms reach forward on the attack.
    const Pt sh{12 + lunge, -92 + hover};
    // The arm rises from 0.9 to 1.7, just above level, at the height of the blow. The reaper's
    // scythe is held in this hand and so goes along.
    const Pt hand = add(sh, mul(dir_down(0.9 + strike(k.m) * 0.8), 30));
    p.line({sh, lerp(sh, hand, 0.5), hand}, 7, shade(veil, 0.9), a);
    const Pt head{6 + lunge, -120 + hover};
    if (L.head == Head::hood) {
        p.poly({add(head, {-18, 14}), add(head, {-16, -10}), add(head, {0, -20}),
                add(head, {16, -10}), add(head, {18, 12})},
               shade(veil, 0.8));
        p.ell(head.x + 5, head.y + 2, 10, 11, Colour{10, 8, 14});
        p.circ(add(head, {9, 0}), 2.5, k.pal.glow);
        p.circ(add(head, {3, 0}), 2.5, k.pal.glow);
        draw_weapon(p, k, Gear::scythe, hand, 0.3 + strike(k.m) * 1.6);
    } else {
        if (L.flags & kLong)
            p.poly({add(head, {-8, -14}), add(head, {-30, 20 + std::sin(t * 2 * kPi) * 6}),
                    add(head, {-40, 40}), add(head, {-10, 10})},
                   Colour{230, 240, 250}, 0.9);
        p.circ(head, 15, shade(veil, 1.05), a);
        p.ell(head.x + 7, head.y - 2, 3, 4.5, Colour{20, 30, 40});
        p.ell(head.x - 1, head.y - 2, 3, 4.5, Colour{20, 30, 40});
        // A scream on the attack.
        p.ell(head.x + 4, head.y + 7, 4, 2 + strike(k.m) * 6, Colour{20, 30, 40});
        if (L.head == Head::crown)
            p.poly({add(head, {-12, -10}), add(head, {-12, -24}), add(head, {-5, -16}),
                    add(head, {2, -28}), add(head, {8, -16}), add(head, {14, -24}),
                    add(head, {14, -10})},
                   Colour{170, 240, 255});
        // Three rings of the scream, at 10, 20 and 30 units when the blow is strongest. They widen
        // and shrink with it and are hidden below 0.2.
        if (strike(k.m) > 0.2) {
            for (int i = 1; i <= 3; ++i)
                p.cv_ring(add(head, {14, 6}), 10.0 * i * strike(k.m), Colour{200, 240, 255});
        }
    }
}

// A floating stone with a halo that swells by 8 units in an attack. The lit half is painted over
// the full shape, which gives it two faces without an outline between them.
void draw_crystal(const Pen& p, const Kit& k) {
    const double t = k.m.t;
    const double hover = -50 + std::sin(t * 2 * kPi) * 5;
    const Colour glow = k.pal.glow;
    p.ell(0, -2, 24, 6, k.side);
    p.circ({0, hover - 20}, 36 + 8 * strike(k.m), glow, 0.25);
    p.poly({{0, hover - 66}, {22, hover - 22}, {0, hover + 20}, {-22, hover - 22}},
           Colour{110, 90, 220});
    p.poly({{0, hover - 66}, {22, hover - 22}, {0, hover + 20}}, Colour{160, 140, 255});
    p.poly({{0, hover - 58}, {8, hover - 24}, {0, hover - 6}, {-10, hover - 26}},
           Colour{230, 220, 255}, 0.8);
    for (int i = 0; i < 3; ++i) {
        // Three shards a third of a turn apart circle the stone once per pose. The path is 34 wide
        // and 10 high, a circle seen from the side, and being painted last they pass in front of
        // the stone all the way round.
        const double a = t * 2 * kPi + i * 2 * kPi / 3;
        const Pt c{std::cos(a) * 34, hover - 22 + std::sin(a) * 10};
        p.poly({add(c, {0, -8}), add(c, {5, 0}), add(c, {0, 8}), add(c, {-5, 0})},
               shade(glow, 1.2));
    }
}

// The boss's mark: a golden ground ring and a faint aura, so a boss reads as one at once.
void draw_boss_ground(const Pen& p, const Kit& k, double w) {
    // Three ellipses, the largest first, so that what remains of the gold is a rim. For a boss on
    // foot with a width of 36 the radii are 46, 40 and 28, before the pen's scale.
    p.ell(0, 0, w + 10, 16, Colour{255, 210, 60}, 0.9);
    p.ell(0, 0, w + 4, 12, k.side);
    p.ell(0, -1, w - 8, 8, shade(k.side, 0.7));
}

// The plain mark: a dark rim and a bright middle in the side's colour. Both are slightly
// transparent, so the terrain shows through.
void draw_ground(const Pen& p, const Kit& k, double w) {
    p.ell(0, 0, w, 12, shade(k.side, 0.55), 0.95);
    p.ell(0, -1, w - 6, 8, k.side, 0.9);
}

// The half width of the ground mark in figure units, wide for long bodies and narrow for a person.
// paint_unit_figure draws it with the scaled pen, so a boss needs no larger number here.
double ground_width(const Look& l) {
    switch (l.body) {
        case Body::beast:
        case Body::rider:
        case Body::spider:
        case Body::bug:
        case Body::wagon:
            return 52;
        case Body::dragon:
        case Body::golem:
        case Body::tree:
            return 56;
        case Body::cannon:
            return 50;
        default:
            return 36;
    }
}

// The pen's scale for a look. Later lines replace earlier ones, so the order is the order of
// precedence: boss over big, big over flame, flame over small. The small flame ends up at 1.25 and
// not at 0.86.
double figure_scale(const Look& l) {
    double s = 1;
    if (l.flags & kSmall) s = 0.86;
    if (l.body == Body::flame) s = 1.25;
    if (l.flags & kBig) s = 1.1;
    if (l.flags & kBoss) s = 1.32;
    // Giants and dragons have large coordinates already, and this takes a little off whatever was
    // chosen above: a boss golem gets 1.32 * 0.95 = 1.254.
    if (l.body == Body::golem || l.body == Body::tree || l.body == Body::dragon) s *= 0.95;
    return s;
}

}  // namespace

FigureBox unit_figure_box(char32_t code) {
    // The box tells where the feet are in the frame, and paint_unit_figure uses it for the same
    // code. A caller should take its canvas from here, or the figure may be cut off or off centre.
    const Look* l = find_look(code);
    // Bosses are tested first, so one with a dragon's body would get the boss frame. The spread
    // wings are why dragons have a frame of their own; the rest, unknown codes included, use the
    // default box.
    if (l && (l->flags & kBoss)) return {240, 260, 120, 238};
    if (l && l->body == Body::dragon) return {220, 220, 110, 198};
    return {};
}

void paint_unit_figure(Canvas& cv, char32_t code, int player, UnitPose pose, int frame) {
    const Look* found = find_look(code);
    const Look& look = found ? *found : kUnknownLook;
    const FigureBox box = unit_figure_box(code);
    // The fourth field is the cloth, left empty for the next line to fill. The palette is a copy,
    // which makes the change of skin below local to this call.
    Kit k{look, palette(look.fac), side_colour(player), {}, motion(pose, frame)};
    // A bit more than half of the side's colour goes into the cloth, so the two sides can be told
    // apart by clothing while a faction keeps its tone.
    k.cloth = merge_colour(k.pal.cloth, k.side, 0.55);
    // Ghouls are pale and grey where zombies are green and rotten.
    if (look.fac == Fac::N && look.head == Head::bald) k.pal.skin = Colour{178, 186, 206};
    const double s = figure_scale(look);

    // Ground mark first, straight into the frame; the figure goes on a layer of its own so it
    // gets a dark edge that keeps it readable on every terrain.
    Pen ground{cv, box.xorigin, box.yorigin, s};
    ground.ell(4, 2, ground_width(look) + 6, 14, c_black, 0.28);
    if (look.flags & kBoss)
        draw_boss_ground(ground, k, ground_width(look));
    else
        draw_ground(ground, k, ground_width(look));

    // The layer has the size of the target, so both pens can use the same origin and the copy goes
    // to (0, 0).
    Canvas fig(cv.width(), cv.height());
    Pen p{fig, box.xorigin, box.yorigin, s};
    const double hit = strike(k.m);
    const Style st = style_of(look.gear);
    // The body goes along with close-range blows by 8 units and a slight lean, in step with
    // strike. Casters, shooters, throwers and bearers stay in place. Unarmed bodies count as
    // claws, so animals and giants lunge too.
    if (pose == UnitPose::attack &&
        (st == Style::swing || st == Style::thrust || st == Style::claw)) {
        p.dx = 8 * hit;
        p.lean = 0.07 * hit;
    }
    if (pose == UnitPose::hurt) {
        p.lean = -0.2 * k.m.hurt;
        // A hit knocks the figure back by 7 units, with a shake of 2 units that changes sign from
        // frame to frame. The first frame gives -9, the next -5 times a slightly smaller strength.
        p.dx = -7 * k.m.hurt + ((frame % 2) ? 2 : -2) * k.m.hurt;
    }
    if (look.flags & kBoss) {
        // A boss glows in its faction's colour behind the figure.
        const double pulse = 0.5 + 0.5 * std::sin(k.m.t * 2 * kPi);
        // The aura is painted with the ground pen into the target itself. On the figure's layer it
        // would be part of the shape that gets the outline and the red tint.
        ground.ell(0, -72, 64, 78, k.pal.glow, 0.14 + 0.08 * pulse);
    } else if (look.flags & kGlow) {
        ground.ell(0, -70, 40, 56, k.pal.glow, 0.12);
    }
    // Things without legs of their own hop and rock as a whole.
    const bool rigid = look.body == Body::cannon || look.body == Body::keg ||
                       look.body == Body::crystal || look.body == Body::eye ||
                       look.body == Body::ghost || look.body == Body::flame;
    // These bodies do not read the tuck of the legs, so the jump has to lift them here through the
    // pen.
    if (rigid && pose == UnitPose::jump) p.dy = -10 * k.m.tuck;
    if (rigid && pose == UnitPose::move) p.lean = 0.06 * k.m.walk;
    // The figure is painted on the layer by exactly one function. There is no default case, which
    // lets a compiler that checks enums warn about a body that has been forgotten.
    switch (look.body) {
        case Body::foot:
            draw_person(p, k);
            break;
        case Body::robed:
            draw_robed(p, k);
            break;
        case Body::flyer:
            draw_flyer(p, k);
            break;
        case Body::beast:
            draw_beast(p, k, look.beast, false);
            break;
        case Body::rider:
            draw_rider(p, k);
            break;
        case Body::tree:
            draw_tree(p, k);
            break;
        case Body::golem:
            draw_golem(p, k);
            break;
        case Body::eye:
            draw_eye(p, k);
            break;
        case Body::spider:
            draw_spider(p, k);
            break;
        case Body::bug:
            draw_bug(p, k);
            break;
        case Body::dragon:
            draw_dragon(p, k);
            break;
        case Body::cannon:
            draw_cannon(p, k);
            break;
        case Body::keg:
            draw_keg(p, k);
            break;
        case Body::wagon:
            draw_wagon(p, k);
            break;
        case Body::flame:
            draw_flame(p, k);
            break;
        case Body::ghost:
            draw_ghost(p, k);
            break;
        case Body::crystal:
            draw_crystal(p, k);
            break;
    }
    // A boss gets the gold outline before the dark one that all figures have.
    if (look.flags & kBoss) fig.outline(4, Colour{255, 214, 80}, 0.95);
    fig.outline(2, Colour{24, 18, 22});
    // The tint fades with the hit, from 0.55 on the first frame. It is applied to the layer, so
    // the figure turns red and the ground mark and the terrain do not.
    if (k.m.hurt > 0) fig.tint(Colour{255, 40, 40}, 0.55 * k.m.hurt);
    cv.blit_canvas(fig, 0, 0);
}

std::string unit_figure_role(char32_t code) {
    const Look* l = find_look(code);
    if (!l) return {};
    // The lists here and below are indexed by the enum values without a check, so they need one
    // entry per value in the same order. A value inserted into an enum shifts the names after it
    // until the list is changed as well.
    static const char* bodies[] = {"foot",  "robed", "flyer",  "beast", "rider",  "tree",
                                   "golem", "eye",   "spider", "bug",   "dragon", "cannon",
                                   "keg",   "wagon", "flame",  "ghost", "crystal"};
    static const char* gears[] = {"",        "spear",    "fork",    "sword",  "bigsword", "axe",
                                  "bigaxe",  "twinaxe",  "dagger",  "mace",   "hammer",   "club",
                                  "bow",     "crossbow", "rifle",   "staff",  "wand",     "bomb",
                                  "scythe",  "lance",    "banner",  "claws",  "whip",     "flamer",
                                  "cleaver", "throwaxe", "brazier", "sceptre"};
    static const char* beasts[] = {"",     "horse", "deer",  "stag",     "unicorn",
                                   "wolf", "warg",  "dog",   "bear",     "boar",
                                   "rat",  "bunny", "hound", "behemoth", "bonehorse"};
    std::string r = bodies[static_cast<int>(l->body)];
    if (l->beast != Beast::none) r += std::string(" ") + beasts[static_cast<int>(l->beast)];
    if (l->gear != Gear::none) r += std::string(" ") + gears[static_cast<int>(l->gear)];
    static const char* heads[] = {
        "human",  "helm",  "fullhelm", "horned", "hood",  "crown", "hat",  "skull", "orc",
        "goblin", "rat",   "demon",    "dwarf",  "drow",  "gnoll", "bull", "wolf",  "antlers",
        "satyr",  "leafy", "oldman",   "zombie", "plume", "bald",  "cap",  "lady"};
    // The head is named just for bodies that show a person; for the others the field is a filler,
    // or, as with spiders and golems, a detail that the body name covers.
    const bool person = l->body == Body::foot || l->body == Body::robed || l->body == Body::flyer ||
                        l->body == Body::rider || l->body == Body::wagon || l->body == Body::ghost;
    if (person) r += std::string(" ") + heads[static_cast<int>(l->head)];
    return r;
}

// Answers from the same flag that sets the boss frame, scale and marks, so the picture and this
// result agree. An unknown code is not a boss.
bool unit_figure_is_boss(char32_t code) {
    const Look* l = find_look(code);
    return l && (l->flags & kBoss);
}

}  // namespace kv
