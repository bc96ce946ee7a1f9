#include "meta_ui/meta_common.h"

#include "platform/engine/engine.h"
#include "rules/services.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"

namespace kv {

Input* input_now() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

void save_run_now() {
    if (services().save_katka)
        services().save_katka();
    else
        save_katka();
}

void save_progress_now() {
    if (services().save_global)
        services().save_global();
    else
        save_global();
}

void forget_hovered(DetailsSelection& sel) {
    sel.hovered_pool_unit_type.reset();
    sel.hovered_magic_cell_type.reset();
    sel.spell_hovered_type.reset();
}

void forget_fixed(DetailsSelection& sel) {
    sel.fixed_pool_unit_type.reset();
    sel.fixed_magic_cell_type.reset();
    sel.spell_fixed_type.reset();
}

}  // namespace kv
