#pragma once
// Pictures and sounds are named, not loaded: the rules only say which art a record uses, and
// the layers that draw and play turn the names into textures and sounds ("s_empty" = nothing).
#include <string>

namespace kv {

using Sprite = std::string;
using Sound = std::string;

inline const Sprite kNoSprite = "s_empty";

}  // namespace kv
