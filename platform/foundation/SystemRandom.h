#pragma once

#include <cstdint>

// The system's plain 32-bit random numbers, for looks (never keys): from the kernel unless a
// test seeded them, then a fixed sequence of that seed. Safe on any thread.
namespace fd {

uint32_t systemRandom();
void seedSystemRandom(uint64_t seed);
// Back to the kernel's numbers.
void unseedSystemRandom();

}  // namespace fd
