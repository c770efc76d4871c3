#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Randomness from the kernel's CSPRNG (getrandom). Safe on any thread.
namespace fd {

void randomFill(void* buffer, size_t size);
std::vector<uint8_t> randomBytes(size_t count);
uint32_t randomUInt32();
uint64_t randomUInt64();
// Uniform in [0, upperBound), without modulo bias; 0 for an upper bound of 0 or 1.
uint32_t randomUniform(uint32_t upperBound);
// Uniform in [low, high] (inclusive); low when high < low.
int64_t randomInt(int64_t low, int64_t high);
// Uniform in [0, 1).
double randomDouble();

}  // namespace fd
