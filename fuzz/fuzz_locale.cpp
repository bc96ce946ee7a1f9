// Any bytes as the localisation table: loading must not crash, and every key it kept must
// answer in every language (and outside them) without reading past its row.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "shell/text/locale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    kv::LocaleTable table;
    table.load_text(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& key : table.keys()) {
        if (!table.has(key)) std::abort();
        for (int lang = -1; lang <= kv::locale_count; ++lang) (void)table.text(key, lang);
    }
    // A key the table lacks shows itself.
    const std::string absent = "no such key \x01";
    if (!table.has(absent) && table.text(absent, 3) != absent) std::abort();
    // A second load replaces the first whole.
    table.load_text("key;en\nk;v\n");
    if (table.text("k", 0) != "v") std::abort();
    kv::log_take_recent();
    return 0;
}
