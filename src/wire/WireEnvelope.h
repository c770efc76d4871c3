#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/WireRead.h"
#include "wire/im_base.pb.h"

// What a received envelope is, by its type field.
enum class WirePacketKind {
    Ignored,  // type 1 or absent: neither reply nor push
    Reply,    // type 2: answers the request with the same seq
    Push,     // type 3: sent by the server on its own
};

// Builds the request envelope every sent packet body is, and reads the reply and push
// envelope every received packet body is.
class WireEnvelope {
public:
    static constexpr std::string_view kVersion = "1.0";
    static constexpr uint32_t kSourceType = 14;

    // An ordinary request: cmd, sub_cmd, version "1.0", uid when given, seq, source type 14
    // and the serialised body, which is present even when it is empty.
    static CProtocolClientReq request(std::string_view cmd, std::string_view subCmd,
                                      std::optional<uint64_t> uid, uint32_t seq, std::string_view body);
    // The login carries no uid.
    static CProtocolClientReq loginRequest(uint32_t seq, std::string_view loginBody);
    // Keep-alive and logout: no field set, so the packet body is empty.
    static CProtocolClientReq emptyRequest();

    static std::string serialize(const CProtocolClientReq& request);

    // Parses one received packet body. A damaged body keeps what was decoded.
    static WireRead<CProtocolServerResp> readResponse(std::string_view packetBody);
    static WirePacketKind kindOf(const CProtocolServerResp& response);
};
