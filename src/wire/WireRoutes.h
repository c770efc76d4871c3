#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "wire/WireEnvelope.h"
#include "wire/msg.pb.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"
#include "wire/vip.pb.h"
#include "wire/web.pb.h"

enum class WireDirection {
    Request,  // sent by the app; the reply comes back under the same pair
    Push,     // sent by the server
};

// One command and sub-command pair and the bodies it carries, named by message type.
struct WireRoute {
    std::string_view cmd;
    std::string_view subCmd;
    WireDirection direction;
    std::string_view body;       // request or push body; empty for a push whose body is not read
    std::string_view replyBody;  // reply body as read; empty when the reply's body is not read
};

// A pair that is recognised but whose body is not read.
struct WireUnread {};

// A received body read by its pair: std::monostate for a packet that is ignored or a pair
// that is not in the table.
using WireBody = std::variant<std::monostate, WireUnread, CUserLoginResp, CMsgSendTmpResp, CMsgGetOfflineMsgResp,
                              CMsgGetOnlineNewResp, CUserQueryResp, CUserLastContactsResp, CGetRecommendCountResp,
                              CStatisTessQueryResp, CGetUserStateResp, CMsgPBContent, CMsgAckContent,
                              CPushMsgPBContent, CWebRemindContent>;

struct WireDecodedBody {
    WireBody body;
    // False when the body was damaged: `body` then holds only the fields read before the fault.
    bool complete = true;
};

// The pairs the app sends and reads, and the reading of a received envelope's body by them.
class WireRoutes {
public:
    static std::span<const WireRoute> all();
    static const WireRoute* find(WireDirection direction, std::string_view cmd, std::string_view subCmd);

    // A reply is read by the request table, a push by the push table; an envelope of any
    // other type is ignored.
    static WireDecodedBody decode(const CProtocolServerResp& response);
    // The same for an envelope as read: a body cut out of a damaged envelope counts as damaged.
    static WireDecodedBody decode(const WireRead<CProtocolServerResp>& envelope);
    // Parses `bytes` as the message whose type name is given; monostate for a name the
    // table does not use.
    static WireDecodedBody decodeAs(std::string_view typeName, std::string_view bytes);
};
