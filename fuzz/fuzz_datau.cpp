// Any bytes as the unit property table: loading must not crash, a refused table must be left
// empty, and every lookup on what was kept must stay inside the table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "rules/unit_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    kv::UnitPropertyTable table;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto error = table.load_text(text, "datau.csv");
    if (error && table.loaded()) std::abort();  // a refused table keeps nothing
    if (table.loaded()) {
        for (const std::string& key : table.keys()) {
            if (!table.has_row(key)) std::abort();
            const auto row = table.row(key);
            for (int col = -1; col <= table.column_count(); ++col) {
                (void)row.num(col);
                (void)row.text(col);
            }
        }
        // Codes the table lacks fall back to the defaults row.
        for (const char* code : {"", "f", "\xD0\xB6", "zz", "\xFF"}) {
            (void)table.prop(code, kv::kColMoveSpeed);
            (void)table.prop_string(code, kv::kColName);
            (void)table.prop(code, 1000);
        }
    }
    kv::log_take_recent();
    return 0;
}
