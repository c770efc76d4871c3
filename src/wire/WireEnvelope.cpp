/*
 * Wraps outgoing request bodies in the client envelope and unwraps incoming packets. A request is
 * built first and then passed to serialize(); a received packet goes through readResponse(), after
 * which kindOf() sorts it by its type field. No state is kept between calls, so the caller
 * supplies the seq.
 */
#include "wire/WireEnvelope.h"

#include "foundation/Log.h"

CProtocolClientReq WireEnvelope::request(std::string_view cmd, std::string_view subCmd,
                                         std::optional<uint64_t> uid, uint32_t seq, std::string_view body) {
    CProtocolClientReq req;
    req.set_cmd(std::string(cmd));
    req.set_sub_cmd(std::string(subCmd));
    req.set_version(std::string(kVersion));
    // Without a uid the setter is not called at all, so the field stays unset instead of being
    // sent as a chosen value.
    if (uid)
        req.set_uid(*uid);
    req.set_seq(seq);
    req.set_source_type(kSourceType);
    req.set_protocol_content(std::string(body));
    return req;
}

CProtocolClientReq WireEnvelope::loginRequest(uint32_t seq, std::string_view loginBody) {
    return request("user", "login", std::nullopt, seq, loginBody);
}

CProtocolClientReq WireEnvelope::emptyRequest() {
    return CProtocolClientReq();
}

std::string WireEnvelope::serialize(const CProtocolClientReq& request) {
    return request.SerializeAsString();
}

WireRead<CProtocolServerResp> WireEnvelope::readResponse(std::string_view packetBody) {
    WireRead<CProtocolServerResp> read = readWire<CProtocolServerResp>(packetBody);
    // Damage is only logged here; the partial message is still returned, so the caller has to look
    // at `complete`.
    if (!read.complete)
        FD_LOG("damaged envelope of %zu bytes, using what was decoded: %s/%s seq %u", packetBody.size(),
               read.message.cmd().c_str(), read.message.sub_cmd().c_str(), read.message.seq());
    return read;
}

WirePacketKind WireEnvelope::kindOf(const CProtocolServerResp& response) {
    switch (response.type()) {
    case PACK_TYPE_REPLY:
        return WirePacketKind::Reply;
    case PACK_TYPE_PUSH:
        return WirePacketKind::Push;
    // A type value without a case of its own lands here too, so it is never taken for a reply.
    default:
        return WirePacketKind::Ignored;
    }
}
