#pragma once
// Every process-wide object of the engine and the game back to a fresh start, for tests, benches
// and tools that run many battles, scenes or profiles in one process.
#include <cstdint>

/// Drops everything that holds engine objects between runs: the battle, the director (its scenes,
/// scheduler, actions and touch listeners), the sprite-frame and texture caches (their loader
/// settings too), the notification centre, the skeleton cache and the scene routes. What the
/// caller chose stays: the drawing device, the search and writable paths, the audio engine and
/// the log sink.
void releaseAllSingletons();

/// releaseAllSingletons(), then a fresh game: the game state record cleared; the static tables,
/// the profile, the technologies and the achievements read again from the current search and
/// writable paths; the sound service's switches taken from that profile; the log's once-only
/// messages forgotten; the shared random generator seeded with `seed`; the shell's scene routes
/// installed. A new director (time scale 1) is made on first use.
void resetAllSingletons(uint32_t seed = 1);
