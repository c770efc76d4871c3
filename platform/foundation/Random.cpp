/*
 * Draws all its random bits from getrandom through randomFill and keeps no state between calls.
 * The bounded functions redraw values below a threshold, so that those left divide evenly among
 * the results.
 */
#include "foundation/Random.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

namespace fd {

void randomFill(void* buffer, size_t size) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    // A call may return fewer bytes than asked, so the loop advances by what it got.
    ssize_t n = getrandom(p, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No kernel randomness means no safe keys or ids; carrying on would be worse.
      std::abort();
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

std::vector<uint8_t> randomBytes(size_t count) {
  std::vector<uint8_t> out(count);
  if (count) randomFill(out.data(), count);
  return out;
}

uint32_t randomUInt32() {
  uint32_t v;
  randomFill(&v, sizeof v);
  return v;
}

uint64_t randomUInt64() {
  uint64_t v;
  randomFill(&v, sizeof v);
  return v;
}

uint32_t randomUniform(uint32_t upperBound) {
  if (upperBound < 2) return 0;
  // Reject the low values that would make some results more likely.
  uint32_t threshold = (0u - upperBound) % upperBound;
  // For an upper bound of 10 the threshold is 2^32 mod 10 = 6: 0 to 5 are redrawn, and the
  // 4294967290 values left cover each result equally often.
  while (true) {
    uint32_t r = randomUInt32();
    if (r >= threshold) return r % upperBound;
  }
}

int64_t randomInt(int64_t low, int64_t high) {
  if (high <= low) return low;
  uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  // With the full 64-bit range, span + 1 would wrap to 0 and the modulo would divide by zero.
  if (span == UINT64_MAX) return static_cast<int64_t>(randomUInt64());
  uint64_t range = span + 1;
  uint64_t threshold = (0ull - range) % range;
  while (true) {
    uint64_t r = randomUInt64();
    if (r >= threshold) return static_cast<int64_t>(static_cast<uint64_t>(low) + r % range);
  }
}

// Keeps the top 53 bits, a double's precision, so the largest result is 1 - 2^-53.
double randomDouble() { return static_cast<double>(randomUInt64() >> 11) * 0x1.0p-53; }

}  // namespace fd
