/*
 * Draws from a seeded Mersenne Twister while a seed is set, else from randomUInt32(). The mutex
 * guards both that choice and the generator's state, which each draw changes.
 */
#include "foundation/SystemRandom.h"

#include "foundation/Random.h"

#include <mutex>
#include <optional>
#include <random>

namespace fd {

namespace {
std::mutex seededMutex;
std::optional<std::mt19937> seeded;
}  // namespace

uint32_t systemRandom() {
    {
        std::lock_guard lock(seededMutex);
        if (seeded) return static_cast<uint32_t>((*seeded)());
    }
    return randomUInt32();
}

void seedSystemRandom(uint64_t seed) {
    std::lock_guard lock(seededMutex);
    // The engine keeps only 32 bits of a seed, so the high half is folded in: 0x100000002 seeds it
    // with 3.
    seeded.emplace(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

void unseedSystemRandom() {
    std::lock_guard lock(seededMutex);
    seeded.reset();
}

}  // namespace fd
