#pragma once
// Creating a run: the hero's rules copied into the run state, its levels and tree taken over,
// the hero level decided by the hero's experience and the bonuses of every level reached
// applied, and the quest table told that a run starts. The act is left to the callers.
#include <vector>

#include "campaign/heroes/hero.h"
#include "shell/saves/records.h"

namespace kv {

struct KatkaSave;

// The tutorial's hero: one unit, one tile, no spells, one convoy life.
Hero tutor_hero();

// Highest level whose threshold the experience reaches, never below 1.
int hero_level_for(const std::vector<MetaLevel>& levels, int expa);

// What a reached level does to the run at creation. Unknown effects, and values of the wrong
// kind (a number where codes belong), change nothing.
void apply_level_effect(KatkaSave& k, const MetaLevel& level);

// A normal run with hero n (1 to 11) in the program-wide run and progress. Any other number
// changes nothing and is logged.
void create_katka_with_hero(int n);
// The same with a given record as hero n; the record is copied, never kept.
void create_katka_from_hero(const Hero& hero, int n);
// The tutorial run: the tutorial hero as hero 1, no experience, the script at its start.
void create_tutor_katka();

}  // namespace kv
