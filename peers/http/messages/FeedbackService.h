#pragma once

#include "peers/http/server/HttpPeer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// The feedback service: "/leavewordsubmit/" (GET, the form as query parameters) answers 200
// with a short text and keeps each submission's parameters, oldest first. Thread-safe.
class FeedbackService {
public:
    static constexpr const char* kPath = "/leavewordsubmit/";
    using Submission = std::vector<std::pair<std::string, std::string>>;

    FeedbackService();
    void install(HttpPeer& peer);
    std::vector<Submission> submissions() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
