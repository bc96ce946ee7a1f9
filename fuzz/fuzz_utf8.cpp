// Any bytes as a code string (codes come from save files): indexing must agree with decoding
// and never read past the end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace u = kv::utf8;
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    const std::u32string cps = u::decode(s);
    const std::size_t n = u::length(s);
    if (n != cps.size()) std::abort();
    for (std::size_t i = 0; i <= n && i < 64; ++i) {
        if (u::at(s, i) != (i < n ? cps[i] : 0)) std::abort();
        if (u::byte_offset(s, i) > s.size()) std::abort();
    }
    const std::string clean = u::encode(cps);
    if (u::decode(clean) != cps) std::abort();
    if (n > 0) {
        const std::size_t k = data[0] % n;
        if (u::length(u::substr(s, k)) != n - k) std::abort();
        if (u::length(u::erase(s, k)) != n - 1) std::abort();
        if (u::find(s, u::char_at(s, k)) > k) std::abort();
        if (u::count(s, u::char_at(s, k)) == 0) std::abort();
    }
    return 0;
}
