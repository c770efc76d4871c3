/*
 * Makes, reads and writes 16-byte identifiers whose hex digits follow byte order, so parse() turns
 * the output of string() back into equal bytes.
 */
#include "foundation/Uuid.h"

#include "foundation/Random.h"

namespace fd {

Uuid Uuid::random() {
  std::array<uint8_t, 16> b{};
  randomFill(b.data(), b.size());
  // The high half of byte 6 becomes 4 and the top two bits of byte 8 become 10, so 0xFF in both
  // gives 0x4F and 0xBF.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  return Uuid(b);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::array<uint8_t, 16> b{};
  size_t byte = 0;
  // Holds the high digit until its partner arrives, -1 meaning none: "4F" gives 4 * 16 + 15 = 79.
  // The 32 digits fill b exactly.
  int half = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      continue;
    }
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return std::nullopt;
    if (half < 0) {
      half = v;
    } else {
      b[byte++] = static_cast<uint8_t>(half * 16 + v);
      half = -1;
    }
  }
  return Uuid(b);
}

std::string Uuid::string() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes_[i] >> 4]);
    out.push_back(kHex[bytes_[i] & 0x0F]);
  }
  return out;
}

std::string uuidString() { return Uuid::random().string(); }

}  // namespace fd
