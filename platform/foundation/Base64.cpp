/*
 * Converts between bytes and base64 text, with the pointer-and-size encoder and the vector decoder
 * doing the work for the other overloads. Decoding first filters and checks the text as a whole,
 * then unpacks it, so the unpacking loop sees alphabet characters alone.
 */
#include "foundation/Base64.h"

namespace fd {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64Encode(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5,
    // 46 and so "TWFu".
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  size_t left = size - i;
  if (left == 1) {
    // One byte fills two characters, the second padded with zero bits: "M" gives "TQ==".
    uint32_t v = uint32_t(p[i]) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out += "==";
  } else if (left == 2) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::string base64Encode(std::string_view bytes) { return base64Encode(bytes.data(), bytes.size()); }

std::string base64Encode(const std::vector<uint8_t>& bytes) { return base64Encode(bytes.data(), bytes.size()); }

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, bool ignoreUnknownCharacters) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (decodeChar(c) >= 0 || c == '=') {
      clean.push_back(c);
    } else if (!ignoreUnknownCharacters) {
      return std::nullopt;
    }
  }
  size_t pad = 0;
  // Removes at most two "="; a third, or one inside the text, stays and is refused below.
  while (!clean.empty() && clean.back() == '=' && pad < 2) {
    clean.pop_back();
    ++pad;
  }
  if (clean.find('=') != std::string::npos) return std::nullopt;
  // Padding may be absent but not incomplete: "TQ" and "TQ==" pass, "TQ=" does not.
  if (pad > 0 && (clean.size() + pad) % 4 != 0) return std::nullopt;
  // A single leftover character carries 6 bits, too few for a byte.
  if (clean.size() % 4 == 1) return std::nullopt;

  std::vector<uint8_t> out;
  out.reserve(clean.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : clean) {
    // Old bits shift out at the top of `acc`; at most 12 are pending at once, so none still needed
    // is lost.
    acc = (acc << 6) | static_cast<uint32_t>(decodeChar(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits must be zero, or the text was not made by an encoder.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::optional<std::string> base64DecodeToString(std::string_view text, bool ignoreUnknownCharacters) {
  auto bytes = base64Decode(text, ignoreUnknownCharacters);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace fd
