// The eleven hero kinds. Each starts from the base record and overrides its own rules, texts,
// portrait, levels and skill tree.
#include "campaign/hero.h"

namespace kv {

namespace {

Hero named(const char* name) {
    Hero h;
    h.hero_name = name;
    return h;
}

}  // namespace

// Rules, levels and trees of each kind are filled in with the hero catalogue.
Hero humans() {
    return named("hero_name_1");
}
Hero forester() {
    return named("hero_name_2");
}
Hero necro_forest_hero() {
    return named("hero_name_3");
}
Hero ork_hero() {
    return named("hero_name_4");
}
Hero demon_hero() {
    return named("hero_name_5");
}
Hero necro_hero() {
    return named("hero_name_6");
}
Hero dwarf_hero() {
    return named("hero_name_7");
}
Hero human2_hero() {
    return named("hero_name_8");
}
Hero drow_hero() {
    return named("hero_name_9");
}
Hero dwarf_demon_hero() {
    return named("hero_name_10");
}
Hero drago_hero() {
    return named("hero_name_11");
}

}  // namespace kv
