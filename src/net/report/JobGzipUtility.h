#pragma once

#include <optional>
#include <string>

// gzip streams in one pass, and inflating of gzip or zlib data.
class JobGzipUtility {
public:
    // nullopt for empty input or any zlib error (each logged).
    static std::optional<std::string> compressData(const std::string& data);
    // Gzip or zlib (header detected); nullopt on any zlib error.
    static std::optional<std::string> decompressData(const std::string& data);
};
