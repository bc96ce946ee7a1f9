// Any bytes as an INI file: parsing must not crash, and what it keeps must survive a
// write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    kv::IniFile ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)ini.read_real("Settings", "locale", 0);
    const std::string once = ini.to_string();
    kv::IniFile again;
    again.parse(once);
    if (again.to_string() != once) std::abort();
    kv::log_take_recent();
    return 0;
}
