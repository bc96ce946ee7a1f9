/*
 * Keeps one shared hooks pointer that starts at, and falls back to, a do-nothing object.
 */
#include "battle/controller/battle_hooks.h"

namespace kv {

namespace {
BattleHooks g_default_hooks;
BattleHooks* g_hooks = &g_default_hooks;
}  // namespace

BattleHooks& battle_hooks() {
    return *g_hooks;
}

void set_battle_hooks(BattleHooks* hooks) {
    g_hooks = hooks ? hooks : &g_default_hooks;
}

}  // namespace kv
