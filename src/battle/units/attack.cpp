/*
 * Carries an attack from the search for targets to the landed hit, in separate stages. attack
 * fills the target lists and starts the phase timer, choose_enemy_to_attack picks one target, and
 * the execute calls settle the blow and its counterattacks at once, but only as marks on the
 * units. attack_animation_step later reaches the moment of contact and turns the marks into hit
 * effects, and unit_apply_damage spends them on armour and hit points. The marks (attacked,
 * dmg_type, dmg_type2) are all that links these stages, so the execute call has to come before the
 * contact frame.
 */
#include "battle/units/attack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/units/movement.h"
#include "platform/rng.h"
#include "platform/video/art/sprite_art.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

namespace {

double anim_speed() {
    return globals().anim_speed;
}

// Sight and terrain are judged from `from`, not from the unit's own cell, so a caller can test a
// cell the unit does not stand on.
bool zone_cell_counts(const BattleUnit& u, const o_cell* from, const o_cell* cell) {
    const Unit& t = u.type;
    if (!t.no_los_attack && !los_between_cells(from, cell, t.forest_vision != 0, &u)) return false;
    if (t.attack_from_preferred && !terrain_preferred(t, from)) return false;
    if (t.attack_to_preferred && !terrain_preferred(t, cell)) return false;
    return true;
}

// Each zone offset once, in zone order (a vigilant zone joins both facings).
template <class F>
void for_each_zone_cell(const BattleUnit& u, const o_cell* from, F&& fn) {
    const CellList& zone = u.type.attack_cells;
    for (std::size_t i = 0; i < zone.size(); ++i) {
        const cell_xy off = zone[i];
        // Looks for the same offset among the earlier entries: in (1,0), (0,1), (1,0) the third is
        // found at index 0 and skipped. Otherwise one enemy would be listed twice, and
        // choose_enemy_to_attack would take it for a choice of two.
        if (std::find(zone.begin(), zone.begin() + static_cast<std::ptrdiff_t>(i), off) !=
            zone.begin() + static_cast<std::ptrdiff_t>(i)) {
            continue;
        }
        if (o_cell* c = shift_cell(from, off.x, off.y)) fn(c);
    }
}

// A unit holds two pending hits. The first goes to dmg_type and a later one to dmg_type2, where a
// third replaces the second.
void put_hit(BattleUnit& v, const std::string& kind) {
    if (v.dmg_type.empty()) {
        v.dmg_type = kind;
    } else {
        v.dmg_type2 = kind;
    }
    v.attacked = 1;
}

int order_of(const o_cell* c) {
    const BattleUnit* u = unit_on(c);
    return u ? u->order_for_show : 0;
}

// anim_pos at 0 makes attack_animation_step pick the attack pose and sound afresh, and hits_made
// at 0 allows one contact. Leaving either from the previous attack would skip that part of the new
// one.
void start_attacking(BattleUnit& u) {
    u.state = "attacking";
    u.image_index = 0;
    u.image_speed = 0;
    u.anim_pos = 0;
    u.hits_made = 0;
    u.projectile_show_step = 0;
    u.wait_for_anim = 0;
    u.move_val = 0;
}

// Steps 1 to 5 of a strike: the marks. The victim, when there is one.
BattleUnit* strike(BattleUnit& u, o_cell* c) {
    const Unit& t = u.type;
    // A spawning attack never reads `c`. It returns null, so the chain ends here with no
    // counterattack and no advance; the new unit is recorded when the animation ends.
    if (t.spawn_instead_attack) {
        start_attacking(u);
        u.current_attack_type = t.attack_type;
        u.spawn_pending = 1;
        // No damage kind is queued here. The hit points are already at -1, and the end of the
        // animation sees that and puts the unit into "hurt".
        if (t.death_after_attack) {
            u.attacked = 1;
            u.current_armor = 0;
            u.current_hp = -1;
        }
        return nullptr;
    }
    BattleUnit* v = unit_on(c);
    // The target may be gone or already doomed by now. Leaving before start_attacking keeps the
    // attacker's state untouched, and the geometry below needs u.cell.
    if (!v || v->dying || v->pushed_to_death || !u.cell) return nullptr;
    start_attacking(u);
    u.current_attack_type = t.attack_type;
    if (t.attack_type == "melee_ranged") {
        const double dx = c->x - u.cell->x, dy = c->y - u.cell->y;
        // The distance between cell centres decides, and exactly 300 is still melee: offsets of
        // 180 and 240 give 300, a melee blow, while 240 and 240 give about 339, a shot.
        u.current_attack_type = std::sqrt(dx * dx + dy * dy) > 300 ? "ranged" : "melee";
    }
    if (u.current_attack_type == "melee") {
        // The lunge goes a third of the way: from x 100 towards a target at x 400 it reaches 200.
        u.lunge_x = u.cell->x + (c->x - u.cell->x) / 3;
        u.lunge_y = u.cell->y + (c->y - u.cell->y) / 3;
    } else {
        u.shoot_to_x = c->x;
        u.shoot_to_y = c->y;
    }
    if (c->x != u.x) u.image_xscale = std::abs(u.image_xscale) * (c->x > u.x ? 1 : -1);

    // Mild hits never touch a convoy member: it takes damage instead.
    bool mild = false;
    if (!v->type.road_user) {
        if (t.push_instead_hurt) {
            // A push is written straight into the first slot, while the mild kinds below queue
            // through put_hit. A unit that both pushes and weakens thus leaves "push_2" and
            // "weaken" on a victim in direction 2.
            v->dmg_type = "push_" + std::to_string(direction_between(u.cell, c));
            v->attacked = 1;
            mild = true;
        }
        const std::pair<int, const char*> kMild[] = {{t.weaken_instead_hurt, "weaken"},
                                                     {t.poison1_instead_hurt, "poison_1"},
                                                     {t.poison2_instead_hurt, "poison_2"}};
        for (const auto& [on, what] : kMild) {
            if (!on) continue;
            put_hit(*v, what);
            mild = true;
        }
    }
    if (!mild) unit_hurt(*v);
    u.attack_status = "success";
    if (u.side == 2 && v->side == 2) unlock_achievement("ach_friendly_fire");
    // The attacker marks itself as well, so make_hit_effects finds it along with its victim. Hit
    // points of -1 also rule out the advance in decide_advance.
    if (t.death_after_attack) {
        put_hit(u, "damage");
        u.current_armor = 0;
        u.current_hp = -1;
    }
    return v;
}

// Step 7, once the chain of counterattacks is over: the attacker may advance into the cell of
// a victim that will die.
void decide_advance(BattleUnit& u, o_cell* c, const BattleUnit& v) {
    const Unit& t = u.type;
    u.advance_after_attack_possible = 0;
    u.advance_cell = nullptr;
    // The damage is still only a mark here, so the victim's points are those before the hit. Zero
    // is the last living value: with 0 armour and 0 hit points one damage leads to -1, while with
    // 1 hit point the victim survives at 0 and keeps its cell.
    if ((t.advance_after_attack || t.super_advance) && u.current_hp >= 0 &&
        v.current_hp + v.current_armor <= 0 && terrain_enterable(t, c)) {
        // A victim that leaves a unit behind on its death blocks the advance if that unit can
        // stand on this terrain, since both would want the same cell.
        const Unit* spawn = v.type.spawn_after_death.get();
        if (!spawn || !terrain_enterable(*spawn, c)) {
            u.advance_after_attack_possible = 1;
            u.advance_cell = c;
            u.step_order.push_back(c);
        }
    }
}

// The units of one chain of attack and counterattacks that have struck back.
using Chain = std::vector<const BattleUnit*>;

// Declared ahead because it and counterattack call each other. The chain ends the recursion: A
// hits B, B joins the chain and strikes back, A may join and answer once, and then B is refused as
// a member.
void execute_in_chain(BattleUnit& u, o_cell* c, Chain& chain);

// Step 6: the victim strikes back; each unit of a chain strikes back at most once.
void counterattack(BattleUnit& victim, BattleUnit& attacker, Chain& chain) {
    if (std::find(chain.begin(), chain.end(), &victim) != chain.end()) return;
    const Unit& t = victim.type;
    // Plain attack_back is spent once the victim has a successful attack to its name, and strike
    // sets that status for counterattacks too. attack_back_infinite ignores the status and is held
    // only by the chain.
    if (!((t.attack_back && victim.attack_status != "success") || t.attack_back_infinite)) return;
    if (!victim.cell || !attacker.cell || victim.dying) return;
    // Refreshes the victim's target lists from where it stands now, overwriting the old ones. An
    // attacker outside its zone or sight gets no answer.
    attack_array(victim, victim.cell);
    if (std::find(victim.enemies_in_los.begin(), victim.enemies_in_los.end(), attacker.cell) ==
        victim.enemies_in_los.end()) {
        return;
    }
    chain.push_back(&victim);
    execute_in_chain(victim, attacker.cell, chain);
}

void execute_in_chain(BattleUnit& u, o_cell* c, Chain& chain) {
    BattleUnit* v = strike(u, c);
    if (!v) return;
    counterattack(*v, u, chain);
    decide_advance(u, c, *v);
}

// An attack adds at most one step, into the cell of the target that decided last: several
// targets, or a strike back at a counterattacker, must not leave a trail of cells.
void keep_one_advance(BattleUnit& u, std::size_t planned) {
    // With two steps planned and three targets that each added one, the list shrinks from 5 back
    // to 2 and then gains the one cell kept in advance_cell.
    if (u.step_order.size() > planned) u.step_order.resize(planned);
    if (u.advance_after_attack_possible && u.advance_cell) u.step_order.push_back(u.advance_cell);
}

void make_hit_effects(BattleUnit& u) {
    BattleUnits& bu = u.units();
    const std::string& sprite = u.type.sprite_target_hurt;
    // All units are scanned, not just the target, because the chain is already settled: those hit
    // by counterattacks, and an attacker that dies of its own blow, carry marks too. A unit with a
    // running effect is passed over, so its hit is not shown twice.
    for (BattleUnit* v : all_battle_units(bu)) {
        if (!v->attacked || !v->atk_eff_obj.is_none() || v->dying) continue;
        // Without a hit picture there is no effect to carry the hit: it lands now.
        if (sprite.empty() || sprite == "s_empty") {
            unit_apply_damage(*v);
        } else {
            v->atk_eff_obj = bu.hook().create_attack_effect(*v, sprite, u.x);
        }
    }
}

}  // namespace

// The lists are emptied before the early return, so a missing cell, a fresh spawn or an empty zone
// means no targets rather than old ones. Units of the same side enter any_units_in_los only, and
// the unit itself enters neither list.
void attack_array(BattleUnit& u, const o_cell* c) {
    u.enemies_in_los.clear();
    u.any_units_in_los.clear();
    u.enemies_in_los_provoking.clear();
    if (!c || u.just_spawned || u.type.attack_cells.empty()) return;
    for_each_zone_cell(u, c, [&](o_cell* cell) {
        const o_unit* occ = cell->unit;
        if (!occ || occ->destroyed() || !zone_cell_counts(u, c, cell)) return;
        if (occ->side != u.side) u.enemies_in_los.push_back(cell);
        if (occ != &u) u.any_units_in_los.push_back(cell);
    });
    for (o_cell* cell : u.enemies_in_los) {
        if (cell->unit->type.weight_modifier > 1) u.enemies_in_los_provoking.push_back(cell);
    }
}

// Expects the lists of attack_array. With no real choice it sets the flag and leaves
// enemy_to_attack as it was, so callers must check next_attack_has_no_choice first.
void choose_enemy_to_attack(BattleUnit& u) {
    if (u.type.multi_attack || u.enemies_in_los.size() <= 1) {
        u.next_attack_has_no_choice = 1;
        return;
    }
    u.next_attack_has_no_choice = 0;
    const std::string mode = u.battle ? u.battle->target_select_mode : "max";
    if (mode == "random") {
        std::vector<double> w;
        double total = 0;
        for (const o_cell* c : u.enemies_in_los) {
            const BattleUnit* v = unit_on(c);
            const double wi = v ? std::max(0.0, v->weight_secret_actual) : 0.0;
            w.push_back(wi);
            total += wi;
        }
        // The fallback when all weights are zero, and when the draw equals the total, which no
        // slice below contains.
        u.enemy_to_attack = u.enemies_in_los.front();
        if (!(total > 0)) return;
        // Each enemy owns a slice as wide as its weight. With weights 2, 0 and 3 the slices are 0
        // to 2, an empty one, and 2 to 5, so a draw of 2.4 picks the third.
        const double r = rng_rules().random_range(0, total);
        double low = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (r >= low && r < low + w[i]) {
                u.enemy_to_attack = u.enemies_in_los[i];
                return;
            }
            low += w[i];
        }
        return;
    }
    // Provoking enemies, when there are any, hide the rest from this choice; the random mode above
    // does not look at them.
    const auto& pool =
        u.enemies_in_los_provoking.empty() ? u.enemies_in_los : u.enemies_in_los_provoking;
    const bool want_max = mode != "min";
    o_cell* best = pool.front();
    for (o_cell* c : pool) {
        const int o = order_of(c), ob = order_of(best);
        // The comparison is strict, so a tie stays with the earlier cell in zone order: orders 3,
        // 5, 5 pick the second cell for "max".
        if (want_max ? o > ob : o < ob) best = c;
    }
    u.enemy_to_attack = best;
}

void attack(BattleUnit& u) {
    BattleUnits& bu = u.units();
    // The delay shrinks with speed: 5 frames at speed 1, 2 at speed 2 (2.5 cut down), and never
    // below 1. The floor of 0.01 prevents a division by zero.
    const int frames = std::max(1, static_cast<int>(5 / std::max(0.01, anim_speed())));
    if (u.type.spawn_instead_attack) {
        u.wait_for_anim = 0;
        bu.anim_attk_phase = 3;
        bu.hook().set_attack_timer(frames);
        u.attack_status = "ongoing";
        return;
    }
    u.enemy_to_attack = nullptr;
    attack_array(u, u.cell);
    // A unit that cannot move goes on with the attack even with an empty list, so "no_targets" is
    // reported only for units that can move.
    if (!u.enemies_in_los.empty() || u.type.move_speed == 0) {
        u.wait_for_anim = 0;
        bu.anim_attk_phase = 0;
        bu.hook().set_attack_timer(frames);
        u.attack_status = "ongoing";
    } else {
        u.attack_status = "no_targets";
    }
}

void attack_execute(BattleUnit& u, o_cell* c) {
    const std::size_t planned = u.step_order.size();
    Chain chain;
    execute_in_chain(u, c, chain);
    keep_one_advance(u, planned);
}

void attack_execute_all(BattleUnit& u, const std::vector<o_cell*>& cells) {
    const std::size_t planned = u.step_order.size();
    for (o_cell* c : cells) {
        // A new chain for each target lets a unit that has struck back over one target do so again
        // over the next.
        Chain chain;
        execute_in_chain(u, c, chain);
        if (u.type.spawn_instead_attack) break;  // one spawn per attack
    }
    keep_one_advance(u, planned);
}

void unit_hurt(BattleUnit& u) {
    put_hit(u, "damage");
    u.wait_for_anim = 1;
}

void unit_apply_damage(BattleUnit& u) {
    // The marks are copied and cleared before they take effect, so a mark made while they are
    // handled stays for a later call instead of being wiped.
    const std::string kinds[2] = {u.dmg_type, u.dmg_type2};
    u.attacked = 0;
    u.dmg_type.clear();
    u.dmg_type2.clear();
    u.atk_eff_obj = InstanceId{};
    for (const std::string& k : kinds) {
        // If the first hit dooms the unit, the second is dropped.
        if (u.dying || u.pushed_to_death) break;
        if (k == "poison_1" || k == "poison_2") {
            u.units().hook().boost_apply_in_auto(u, "poison", k == "poison_1" ? 1 : 2);
        } else if (k == "weaken") {
            // The kind "push_3" has six characters, and the digit at index 5 is the direction.
            u.units().hook().boost_apply_in_auto(u, "weaken", kBoostForever);
        } else if (k.size() == 6 && k.starts_with("push_")) {
            const int d = k[5] - '0';
            if (!u.type.non_pushable) {
                u.push_starter = 0;
                push_unit(u, d);
            }
        } else if (k == "damage") {
            if (u.current_armor > 0) {
                // Pips are numbered from 1 with armour first. With 2 armour and 1 extra hit point,
                // three hits shatter "M1", "M2" and "H3"; a fourth finds 0 hit points, names no
                // new pip and leaves -1.
                u.armor_icon_shattered =
                    "M" + std::to_string(u.type.magic_armor - u.current_armor + 1);
                --u.current_armor;
            } else {
                if (u.current_hp > 0) {
                    u.armor_icon_shattered =
                        "H" +
                        std::to_string(u.type.extra_hp + u.type.magic_armor - u.current_hp + 1);
                }
                --u.current_hp;
            }
            u.state = "hurt";
            u.flash_colour = 0xFF0000;
            u.flash_alpha = 1;
            u.squash_x = 0.7;
            u.squash_y = 1.3;
            u.image_index = 0;
            u.wait_for_anim = 1;
            if (u.current_hp >= 0 && !u.armor_icon_shattered.empty()) {
                const bool armour = u.armor_icon_shattered[0] == 'M';
                u.units().hook().particle_burst(u.x, u.y - 120, 20, armour ? 0xFF00FFu : 0xC0C0C0u);
            }
        }
    }
}

// Goes past armour and the hit queue: the points are set outright and no damage kind is stored, so
// nothing more would be subtracted for this mark.
void unit_kill(BattleUnit& u) {
    u.attacked = 1;
    u.current_armor = 0;
    u.current_hp = -1;
    u.state = "hurt";
    u.flash_colour = 0xFF0000;
    u.flash_alpha = 1;
    u.squash_x = 0.7;
    u.squash_y = 1.3;
    u.wait_for_anim = 1;
}

void attack_animation_step(BattleUnit& u) {
    if (!u.cell) {
        u.state = "idle";
        return;
    }
    BattleUnits& bu = u.units();
    const Unit& t = u.type;
    const std::string& kind = u.current_attack_type;
    if (u.anim_pos <= 0) {
        u.sprite_index = u.figure(UnitPose::attack);
        if (kind != "spawn" && kind != "multi") {
            const bool shot = t.attack_type == "melee_ranged" && kind == "ranged";
            u.snd = play_sound(shot ? t.sound_attack2 : t.sound_attack);
        }
    }
    const int frames = std::max(1, u.image_number());
    const double speed = std::clamp(anim_speed(), 1.0, 4.0);
    // A picture of 8 frames takes 8 steps at speed 1 and 2 at speed 4. Pictures under 3 frames are
    // paced as if they had 3, so a single frame does not end the attack at once.
    u.anim_pos = std::min(1.0, u.anim_pos + speed / std::max(frames, 3));
    // At anim_pos 1 the product equals the frame count, one past the last index, so it is held at
    // the last frame.
    u.image_index = std::min<double>(frames - 1, std::floor(u.anim_pos * frames));
    const double two_thirds = 2.0 / 3.0;

    if (kind == "melee") {
        // Each step covers part of what remains: at speed 1 move_val goes 0.4, then 0.64, and
        // slows down towards the cap of 0.98.
        u.move_val = std::min(
            0.98, u.move_val + std::clamp(0.4 * (1 - u.move_val) * anim_speed(), 0.01, 0.4));
        u.x = u.cell->x + (u.lunge_x - u.cell->x) * u.move_val;
        u.y = u.cell->y + (u.lunge_y - u.cell->y) * u.move_val;
        if (u.anim_pos >= two_thirds && !u.hits_made) {
            u.hits_made = 1;
            bu.hook().screenshake(u.lunge_x - u.cell->x, u.lunge_y - u.cell->y, 2, 2);
            make_hit_effects(u);
            if (u.state != "attacking") return;  // a hit landed on the attacker itself
        }
    } else if (kind == "ranged") {
        // The tiny value marks the projectile as placed, so this runs once. It waits at the
        // attacker until two thirds of the animation and only then flies.
        if (u.anim_pos >= 0.5 && u.projectile_show_step <= 0) {
            u.projectile_show_step = 0.001;
            u.projectile_x = u.x;
            u.projectile_y = u.y + 10;
        }
        if (u.anim_pos >= two_thirds && u.projectile_show_step < 10) {
            // The flight is 10 units long: 10 steps at speed 1, 5 at speed 2. It can outlast the
            // animation, which then waits for the hit.
            u.projectile_show_step = std::min(10.0, u.projectile_show_step + anim_speed());
            const double f = u.projectile_show_step / 10;
            const double x0 = u.cell->x, x1 = u.shoot_to_x;
            if (t.no_los_attack) {
                const double y0 = u.cell->y - 60, y1 = u.shoot_to_y - 10;
                const double dist = std::hypot(x1 - x0, y1 - y0);
                const double coeff =
                    constants().jump_height_coeff > 0 ? constants().jump_height_coeff : 7;
                // The sine is 0 at both ends, so the arc starts and lands on the straight line. A
                // distance of 700 with a coefficient of 7 peaks 100 above it halfway.
                const double arc = dist / coeff * std::sin(f * std::numbers::pi);
                u.projectile_x = x0 + (x1 - x0) * f;
                u.projectile_y = y0 + (y1 - y0) * f - arc;
            } else {
                u.projectile_x = x0 + (x1 - x0) * f;
                u.projectile_y = u.cell->y + 10 + (u.shoot_to_y - u.cell->y) * f;
            }
            // Screen y grows downwards, so the difference is negated: a target straight above
            // gives 90 degrees.
            u.projectile_angle =
                std::atan2(-(u.shoot_to_y - u.cell->y), x1 - x0) * 180 / std::numbers::pi;
            if (u.projectile_show_step >= 10 && !u.hits_made) {
                u.hits_made = 1;
                bu.hook().screenshake(x1 - x0, u.shoot_to_y - u.cell->y, 2, 2);
                make_hit_effects(u);
                if (u.state != "attacking") return;
            }
        }
        if (u.anim_pos >= 1 && !u.hits_made) return;  // the projectile is still in flight
    } else if (kind == "multi") {
        if (u.anim_pos >= two_thirds && !u.hits_made) {
            u.hits_made = 1;
            bu.hook().screenshake(0, 0, 4, 4);
            const std::string& sprite = t.sprite_target_hurt;
            // Paints the whole zone, empty cells included. Units given an effect here are then
            // passed over by make_hit_effects, which handles the marked units left.
            if (t.attack_everyone && !sprite.empty() && sprite != "s_empty") {
                for_each_zone_cell(u, u.cell, [&](o_cell* c) {
                    if (!zone_cell_counts(u, u.cell, c)) return;
                    BattleUnit* v = unit_on(c);
                    if (v && v->attacked && v->atk_eff_obj.is_none() && !v->dying) {
                        v->atk_eff_obj = bu.hook().create_attack_effect(*v, sprite, u.x);
                    } else if (!v) {
                        bu.hook().cell_hit_effect(*c, sprite, u.x);
                    }
                });
            }
            make_hit_effects(u);
            if (u.state != "attacking") return;
        }
    }

    if (u.anim_pos < 1) return;
    // The animation is over.
    if (kind == "spawn" || u.spawn_pending) {
        u.spawn_pending = 0;
        u.attack_status = "success";
        const Unit* s = t.spawn_instead_attack.get();
        if (s && u.battle && u.battle->state) {
            BattleState& b = *u.battle->state;
            std::uint32_t colour = 0xFFFFFF;
            // Packs the side's colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000; other player
            // numbers keep white.
            if (u.orig_player >= 1 && u.orig_player <= 3) {
                const Rgb c = constants().side_color[static_cast<std::size_t>(u.orig_player)];
                colour = static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
            }
            bu.hook().particle_burst(u.x - 100, u.y + 60, 50, colour);
            const std::string tune = bu.hook().compute_spawn_tune_mode(b);
            std::string mode = "2";
            if (tune == "EASY" || tune == "EASIEST") mode = "3";
            if (tune == "HARDEST") mode = "1";
            const auto turn = static_cast<std::size_t>(std::max(0, b.game_turn));
            // Grows the list to reach this turn: on turn 4 a list of 3 becomes 5, with blank
            // entries between. Mode and unit are appended together, so their order within a turn
            // matches.
            if (b.ai_deploy_modes_full_list.size() <= turn) {
                b.ai_deploy_modes_full_list.resize(turn + 1);
            }
            if (b.ai_deploy_units_full_list.size() <= turn) {
                b.ai_deploy_units_full_list.resize(turn + 1);
            }
            b.ai_deploy_modes_full_list[turn] += mode;
            b.ai_deploy_units_full_list[turn] += s->letter;
            bu.hook().gui_order_add_spawn(s->letter, u.x, u.y);
        }
        // Reached by a spawner that strike already doomed: it must end in "hurt", not fall through
        // to "idle".
        if (u.current_hp < 0) {
            u.state = "hurt";
            u.flash_alpha = 1;
            u.flash_colour = 0xFF0000;
            return;
        }
    }
    u.state = "idle";
    u.move_from_x = u.x;
    u.move_from_y = u.y;
    u.move_to_x = u.cell->x;
    u.move_to_y = u.cell->y;
    // A unit away from its cell after a lunge starts a move back from 0; one already there counts
    // as arrived at 1.
    u.move_val = u.x == u.cell->x && u.y == u.cell->y ? 1 : 0;
    u.image_xscale = u.dir;
}

}  // namespace kv
