#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Standard base64 (RFC 4648 alphabet "+/", '=' padding).
namespace fd {

std::string base64Encode(const void* data, size_t size);
std::string base64Encode(std::string_view bytes);
std::string base64Encode(const std::vector<uint8_t>& bytes);

// Strict by default: any character outside the alphabet (white space included) or a wrong
// padding gives nullopt. With ignoreUnknownCharacters, such characters are skipped first
// (for text broken into lines). Missing trailing padding is accepted.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, bool ignoreUnknownCharacters = false);
std::optional<std::string> base64DecodeToString(std::string_view text, bool ignoreUnknownCharacters = false);

}  // namespace fd
