#pragma once

#include "peers/http/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

// What the local web API keeps for the recruiting message tab: each user's resume messages
// ("/doduzor/forwarding/messageresumelist", those after the "sortid" sent, oldest first) and
// message parameters ("/doduzor/forwarding/loadflags"). The acting user is the one of the ticket
// cookie, never a parameter; a request without one is refused (resultcode 1). Replies use the
// request base's envelope. Thread-safe.
class MessageTabService {
public:
    MessageTabService();
    ~MessageTabService();
    MessageTabService(const MessageTabService&) = delete;
    MessageTabService& operator=(const MessageTabService&) = delete;

    void install(HttpPeer& peer);

    // A resume message of a user: a JSON object of the record's fields ("sortid" orders them).
    void addResume(uint64_t uid, const std::string& resumeJson);
    // The "result" of a user's message parameters (default {"infocount":0,"companyper":100,"invitenum":0}).
    void setFlags(uint64_t uid, const std::string& resultJson);
    // A delivered and a gifted resume of today, and a company profile at 87 %.
    void seedDemo(uint64_t uid, int64_t nowMs);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
