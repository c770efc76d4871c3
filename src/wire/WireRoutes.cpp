/*
 * Maps a packet's direction, command and sub-command to the name of its body's message type, and
 * decodes the body as that type. decode() sorts the envelope, finds its route, takes a type name
 * from it and hands that to decodeAs(), which tries a fixed list of message types. The table and
 * that list must agree: a received type named in a route but absent from the list is not decoded.
 */
#include "wire/WireRoutes.h"

#include <array>

#include "foundation/Log.h"

namespace {

// The last two columns are the body and the reply body. For a request they are what is sent and
// what comes back; for a push the first is what arrives and the second is empty. An extra row does
// not compile until the array size is raised.
constexpr std::array<WireRoute, 18> kRoutes{{
    {"user", "login", WireDirection::Request, "CUserLoginReq", "CUserLoginResp"},
    {"msg", "send_tmp", WireDirection::Request, "CMsgPBContent", "CMsgSendTmpResp"},
    {"msg", "ack", WireDirection::Request, "CMsgAckContent", ""},
    {"msg", "ack_tmp", WireDirection::Request, "CMsgAckContent", ""},
    {"msg", "get_offline_msg", WireDirection::Request, "CMsgGetOfflineMsgReq", "CMsgGetOfflineMsgResp"},
    {"msg", "get_online_msg_new", WireDirection::Request, "CMsgGetOnlineNewReq", "CMsgGetOnlineNewResp"},
    {"user", "query", WireDirection::Request, "CUserQueryReq", "CUserQueryResp"},
    {"user", "last_contacts", WireDirection::Request, "CUserLastContactsReq", "CUserLastContactsResp"},
    {"vip", "get_recommend_count", WireDirection::Request, "CGetRecommendCountReq", "CGetRecommendCountResp"},
    {"statis", "tessel", WireDirection::Request, "CStatisTessQueryReq", "CStatisTessQueryResp"},
    {"user", "get_userstate", WireDirection::Request, "CGetUserStateReq", "CGetUserStateResp"},
    {"user", "get_broker", WireDirection::Request, "CGetBrokerParamReq", ""},
    {"msg", "notify", WireDirection::Push, "CMsgPBContent", ""},
    {"msg", "tmp_notify", WireDirection::Push, "CMsgPBContent", ""},
    {"msg", "ack_tmp_notify", WireDirection::Push, "CMsgAckContent", ""},
    {"msg", "push_notify", WireDirection::Push, "CPushMsgPBContent", ""},
    {"web", "remind_notify", WireDirection::Push, "CWebRemindContent", ""},
    {"user", "kickout", WireDirection::Push, "", ""},
}};

template <class M>
bool decodeIf(std::string_view typeName, std::string_view bytes, WireDecodedBody& out) {
    // GetTypeName() includes the package, so the bare names in the table match only messages
    // declared without one.
    if (typeName != M::default_instance().GetTypeName())
        return false;
    M message;
    out.complete = parseWire(message, bytes);
    out.body = std::move(message);
    // True means the name matched, not that the parse succeeded, so a damaged body also ends the
    // search.
    return true;
}

template <class... M>
WireDecodedBody decodeAny(std::string_view typeName, std::string_view bytes) {
    // Returned as constructed when no type in the list matches, since the fold below stops at the
    // first match and otherwise writes nothing.
    WireDecodedBody out;
    (decodeIf<M>(typeName, bytes, out) || ...);
    return out;
}

}  // namespace

std::span<const WireRoute> WireRoutes::all() {
    return kRoutes;
}

// The result points into the static table, so it stays valid for the whole run; nullptr means no
// such route.
const WireRoute* WireRoutes::find(WireDirection direction, std::string_view cmd, std::string_view subCmd) {
    for (const WireRoute& route : kRoutes) {
        if (route.direction == direction && route.cmd == cmd && route.subCmd == subCmd)
            return &route;
    }
    return nullptr;
}

WireDecodedBody WireRoutes::decodeAs(std::string_view typeName, std::string_view bytes) {
    return decodeAny<CUserLoginResp, CMsgSendTmpResp, CMsgGetOfflineMsgResp, CMsgGetOnlineNewResp, CUserQueryResp,
                     CUserLastContactsResp, CGetRecommendCountResp, CStatisTessQueryResp, CGetUserStateResp,
                     CMsgPBContent, CMsgAckContent, CPushMsgPBContent, CWebRemindContent>(typeName, bytes);
}

WireDecodedBody WireRoutes::decode(const CProtocolServerResp& response) {
    WirePacketKind kind = WireEnvelope::kindOf(response);
    if (kind == WirePacketKind::Ignored)
        return {};
    // A reply is looked up under the request it answers: a msg/get_offline_msg reply finds the
    // Request row and is read as CMsgGetOfflineMsgResp, while a msg/notify push finds the Push row
    // and is read as CMsgPBContent.
    WireDirection direction = kind == WirePacketKind::Reply ? WireDirection::Request : WireDirection::Push;
    const WireRoute* route = find(direction, response.cmd(), response.sub_cmd());
    if (!route)
        return {};
    std::string_view typeName = direction == WireDirection::Request ? route->replyBody : route->body;
    // A known route with no named body, such as a user/kickout push, counts as complete without
    // its content being looked at.
    if (typeName.empty())
        return {WireUnread{}, true};
    WireDecodedBody decoded = decodeAs(typeName, response.protocol_content());
    if (!decoded.complete)
        FD_LOG("damaged %s body under %s/%s (%zu bytes)", std::string(typeName).c_str(), response.cmd().c_str(),
               response.sub_cmd().c_str(), response.protocol_content().size());
    return decoded;
}

WireDecodedBody WireRoutes::decode(const WireRead<CProtocolServerResp>& envelope) {
    WireDecodedBody decoded = decode(envelope.message);
    // A body from a damaged envelope may parse and still be short, so both flags must hold.
    decoded.complete = decoded.complete && envelope.complete;
    return decoded;
}
