#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

#include <google/protobuf/io/coded_stream.h>

// A received body parsed into message M. A damaged body still yields the fields read
// before the fault, so `message` is always usable; `complete` tells whether the whole
// input parsed, which decides whether a chat message may be acknowledged and stored.
template <class M>
struct WireRead {
    M message;
    bool complete = false;
};

// Nesting deeper than this fails the parse, as the peers' own decoders do.
inline constexpr int kWireRecursionLimit = 64;

// Parses `bytes` into `message` (cleared first). True only when the whole input parsed and
// ended at its end, not at a zero or end-group tag.
template <class M>
bool parseWire(M& message, std::string_view bytes) {
    message.Clear();
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return false;
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
    input.SetRecursionLimit(kWireRecursionLimit);
    // Bounds every declared length by the input, so a forged length allocates nothing large.
    input.SetTotalBytesLimit(static_cast<int>(bytes.size()));
    return message.MergePartialFromCodedStream(&input) && input.ConsumedEntireMessage();
}

template <class M>
WireRead<M> readWire(std::string_view bytes) {
    WireRead<M> read;
    read.complete = parseWire(read.message, bytes);
    return read;
}
