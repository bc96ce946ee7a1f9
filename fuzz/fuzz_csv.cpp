// Any bytes as a data table: splitting must not crash; every number read is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& row : kv::csv_parse(text)) {
        for (const auto& cell : row) {
            double v = 0;
            if (kv::csv_number(cell, v) && !std::isfinite(v)) std::abort();
        }
    }
    (void)kv::csv_split_line(text);
    return 0;
}
