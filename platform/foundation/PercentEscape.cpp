/*
 * Turns text into percent-escaped form and back, one byte at a time. An AllowedSet is a bit table
 * over ASCII: encode copies the bytes found in it and writes each other byte as three characters.
 * The named sets are function-local statics, built on first use and then shared as const
 * references. The decoders differ on malformed input: decode gives up on the whole text, while
 * decodeLenient copies a bad escape through and goes on.
 */
#include "foundation/PercentEscape.h"

#include "foundation/Text.h"

namespace fd {

namespace {

constexpr const char* kSubDelims = "!$&'()*+,;=";

// Takes both letter cases, though encode writes upper case only; -1 lets callers tell a non-digit
// from the digit 0.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

PercentEscape::AllowedSet PercentEscape::AllowedSet::of(std::string_view characters) {
  AllowedSet s;
  s.add(characters);
  return s;
}

PercentEscape::AllowedSet PercentEscape::AllowedSet::alphanumericsPlus(std::string_view extra) {
  AllowedSet s;
  for (int c = '0'; c <= '9'; ++c) s.bits_.set(c);
  for (int c = 'A'; c <= 'Z'; ++c) s.bits_.set(c);
  for (int c = 'a'; c <= 'z'; ++c) s.bits_.set(c);
  s.add(extra);
  return s;
}

PercentEscape::AllowedSet& PercentEscape::AllowedSet::add(std::string_view characters) {
  for (char c : characters) {
    auto u = static_cast<unsigned char>(c);
    // The table has 128 bits and bitset::set throws beyond them, so bytes of multi-byte characters
    // are skipped.
    if (u < 128) bits_.set(u);
  }
  return *this;
}

PercentEscape::AllowedSet& PercentEscape::AllowedSet::remove(std::string_view characters) {
  for (char c : characters) {
    auto u = static_cast<unsigned char>(c);
    if (u < 128) bits_.reset(u);
  }
  return *this;
}

// Works on a copy, so neither operand changes, whereas add and remove alter the set in place.
PercentEscape::AllowedSet PercentEscape::AllowedSet::united(const AllowedSet& other) const {
  AllowedSet s = *this;
  s.bits_ |= other.bits_;
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlQueryAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims).add(":@/?");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlPathAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims).add(":@/");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlHostAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims).add(":[]");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlFragmentAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims).add(":@/?");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlUserAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims);
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::urlPasswordAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~").add(kSubDelims);
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::alphanumerics() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::unreserved() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::requestUrlAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("!$&'()*+,-./:;=?@_~%#[]");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::formKeyAllowed() {
  static const AllowedSet s = AllowedSet::alphanumericsPlus("-._~[]");
  return s;
}

const PercentEscape::AllowedSet& PercentEscape::formValueAllowed() {
  return unreserved();
}

std::string PercentEscape::encode(std::string_view text, const AllowedSet& allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed; without the cast, byte 0xC3 could be negative and index outside
    // kHex below.
    auto u = static_cast<unsigned char>(c);
    if (allowed.contains(u)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The high four bits give the first digit and the low four the second: 0xC3 gives 12 and 3,
      // hence "%C3".
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0F]);
    }
  }
  return out;
}

std::optional<std::string> PercentEscape::decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the '%' is at 1, and 1 + 2 equals the size 3,
    // so the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    // Moves to the second digit; the loop's own increment then steps past it.
    i += 2;
  }
  // Checked on the finished bytes, because one character may span several escapes: "%C3%A9" is
  // valid only as a pair.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

std::string PercentEscape::decodeLenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    // Reached by ordinary characters and by a '%' without two hex digits. Only that '%' is copied
    // and scanning resumes right after it, so "%%41" becomes "%A".
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace fd
