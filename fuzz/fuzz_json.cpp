// Any bytes as a save file: parsing must not crash or throw; what parses must encode and
// parse back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json_io.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    const auto j = kv::json_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (j) {
        const auto back = kv::json_parse(kv::json_encode(*j));
        if (!back || *back != *j) std::abort();
    }
    kv::log_take_recent();
    return 0;
}
