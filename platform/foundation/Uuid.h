#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fd {

// A 128-bit UUID. Text form: 8-4-4-4-12 upper-case hex digits, as the phone platform writes it.
class Uuid {
 public:
  // Random (version 4, RFC 4122 variant) from the CSPRNG.
  static Uuid random();
  // Accepts upper- or lower-case hex in the 8-4-4-4-12 form.
  static std::optional<Uuid> parse(std::string_view text);

  explicit Uuid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

  std::string string() const;
  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  bool operator==(const Uuid&) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

// Uuid::random().string()
std::string uuidString();

}  // namespace fd
