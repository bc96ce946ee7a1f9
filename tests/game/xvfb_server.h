#pragma once
// Display number to start a nested xvfb-run's search from. Its "-a" picks the first free
// number but does not lock it before Xvfb starts, so tests run side by side by ctest could pick
// the same one; starting each process's search at a number of its own keeps them apart.
#include <unistd.h>

#include <string>

namespace kv::test {

inline std::string xvfb_server_num() {
    return std::to_string(100 + ::getpid() % 4000);
}

}  // namespace kv::test
