#pragma once
// The shipped unit table and kinds, loaded once per benchmark program, quietly.
#include "platform/log.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace kv::bench {

inline void init_catalogue() {
    static const bool done = [] {
        log_set_quiet(true);
        init_units_properties();
        register_unit_kinds();
        return true;
    }();
    (void)done;
}

}  // namespace kv::bench
