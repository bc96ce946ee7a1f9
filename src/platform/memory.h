#pragma once
// Hands memory that the allocator holds free back to the system. Worker threads that paint
// pictures and render sounds leave large free stretches in their own arenas, which otherwise
// stay resident for the whole game. A few milliseconds: call it at screen changes, not every
// frame.
namespace kv {

void memory_trim();

}  // namespace kv
