#pragma once
#include <string>

namespace kv {

class o_game;

// A digest of the battle's state (board, units, economy, convoy, chests, logs) in hex: the
// runners print it, and tests compare two plays of one battle by it.
std::string state_checksum(const o_game& g);

}  // namespace kv
