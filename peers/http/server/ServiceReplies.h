#pragma once

#include "peers/http/server/HttpExchange.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace peer {

// The recruiting services' reply: "respData" holds the JSON text of {"resultcode", "resultmsg"},
// with "result" when RESULT is not null.
HttpReply textEnvelope(int code, const std::string& message, const nlohmann::ordered_json& result = nullptr);

// The recruiting services' reply: "respData" holds the JSON text of {"resultcode", "result",
// "resultmsg"}, with the members of EXTRA (when it is an object) added.
HttpReply envelope(int resultcode, const nlohmann::ordered_json& result, const std::string& message = "",
                   const nlohmann::ordered_json& extra = {});

// A request field read as a whole decimal number; OTHERWISE when it is empty or has anything else.
int64_t wholeNumberOf(const std::string& text, int64_t otherwise);

// A position's listed salary ("4000-6000", as its list holds it) as the job cards show it: the
// range with its unit ("4000-6000元"), or "面议".
std::string salaryWithUnit(const std::string& listed);

}  // namespace peer
