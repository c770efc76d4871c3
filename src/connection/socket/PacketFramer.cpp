/*
 * Collects received bytes in one buffer with a read position and cuts whole packets off its front.
 * append stores the chunk, then loops while a full header is there and stops at a packet whose
 * body is incomplete, which waits for a later call.
 */
#include "connection/socket/PacketFramer.h"

size_t PacketFramer::append(std::string_view data, const PacketHandler& handler) {
    // Drop the consumed front before it grows large, so appends stay amortised.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data.data(), data.size());

    size_t delivered = 0;
    CSHeader header;
    while (buffered() >= static_cast<size_t>(CSHeader::kLength)) {
        std::string_view rest(buffer_.data() + start_, buffered());
        header.dataToSetValue(rest);
        // Has to come before the sum below, where a negative length would turn into a huge size_t.
        if (header.magic_num != CSHeader::kMagic || header.org_len < 0 || header.org_len > kMaxBodyLength) {
            ++corruptHeaders_;
            clear();
            break;
        }
        size_t total = CSHeader::kLength + static_cast<size_t>(header.org_len);
        if (rest.size() < total) break;
        if (header.org_len > 0) {
            std::string body(rest.substr(CSHeader::kLength, static_cast<size_t>(header.org_len)));
            // Moved before the handler runs, so the packet already counts as consumed.
            start_ += total;
            ++delivered;
            if (handler) handler(header, std::move(body));
        } else {
            start_ += total;
        }
    }
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return delivered;
}

void PacketFramer::clear() {
    buffer_.clear();
    start_ = 0;
}
