#pragma once

#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"

#include <string>

// The hub's request paths the tests answer, and the web API's envelope around a reply.
constexpr const char* kStatus = "/doduzor/forwarding/loadstatistics";
constexpr const char* kClaim = "/doduzor/forwarding/getresumefree";
constexpr const char* kTeam = "/doduzor/getmsgflow";
constexpr const char* kSmallJob = "/doduzor/forwarding/smalljob";

// {"respCode":0,"respData":INNER}
inline peer::HttpReply envelopeReply(const std::string& inner) {
    return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", inner}}.dump());
}
