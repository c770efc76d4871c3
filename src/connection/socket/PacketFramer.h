#pragma once

#include "connection/socket/CSHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Cuts the received byte stream into packets: a 48-byte header, then org_len body bytes.
// A header with the wrong magic number, a negative length or a length above the bound is
// corrupt: everything buffered is dropped and framing starts again with the next bytes.
// Packets without a body are consumed and not delivered.
class PacketFramer {
public:
    // Longest body accepted; a header announcing more is corrupt.
    static constexpr int32_t kMaxBodyLength = 4 * 1024 * 1024;

    using PacketHandler = std::function<void(const CSHeader& header, std::string body)>;

    // Appends the bytes and hands every complete packet, in stream order, to `handler`.
    // Returns the number of packets handed over.
    size_t append(std::string_view data, const PacketHandler& handler);

    // Drops what is buffered (the count of corrupt headers stays).
    void clear();
    size_t buffered() const { return buffer_.size() - start_; }
    // How many times a corrupt header made the buffer be dropped.
    uint64_t corruptHeaders() const { return corruptHeaders_; }

private:
    std::string buffer_;
    size_t start_ = 0;  // consumed bytes at the front of buffer_
    uint64_t corruptHeaders_ = 0;
};
