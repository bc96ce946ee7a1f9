#pragma once
// Hands memory that the allocator holds free back to the system. Worker threads that paint
// pictures and render sounds leave large free stretches in their own arenas, which otherwise
// stay resident for the whole game. A few milliseconds: call it at screen changes, not every
// frame.
namespace kv {

// Call first thing in main, before any thread starts: two allocator arenas for the whole
// program. By default every painting, sound and graphics-driver thread gets an arena of its own,
// and their free stretches add tens of megabytes to a battle.
void memory_setup();
void memory_trim();

}  // namespace kv
