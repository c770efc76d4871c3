/*
 * Wraps results as JSON within JSON: the inner object is dumped to text and stored as a string in
 * the outer one, so a reader parses twice. The outer respCode is 0 even when the inner resultcode
 * tells of a failure.
 */
#include "peers/http/server/ServiceReplies.h"

#include <cstdlib>

namespace peer {

HttpReply textEnvelope(int code, const std::string& message, const nlohmann::ordered_json& result) {
    nlohmann::ordered_json inner{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) inner["result"] = result;
    return HttpReply::json(nlohmann::ordered_json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

HttpReply envelope(int resultcode, const nlohmann::ordered_json& result, const std::string& message,
                   const nlohmann::ordered_json& extra) {
    nlohmann::ordered_json inner{{"resultcode", resultcode}, {"result", result}, {"resultmsg", message}};
    // Added last, so an extra member named "result" replaces the one set above.
    if (extra.is_object())
        for (const auto& [k, v] : extra.items()) inner[k] = v;
    return HttpReply::json(nlohmann::ordered_json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

int64_t wholeNumberOf(const std::string& text, int64_t otherwise) {
    // Without this, strtoll would leave `end` on the terminator and an empty field would read as
    // 0.
    if (text.empty()) return otherwise;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' ? value : otherwise;
}

std::string salaryWithUnit(const std::string& listed) {
    static const std::string unit = "元";
    if (listed.empty() || listed == "面议") return "面议";
    // Sizes are in bytes, and the length test keeps the subtraction from wrapping below zero.
    return listed.size() > unit.size() && listed.compare(listed.size() - unit.size(), unit.size(), unit) == 0 ? listed
                                                                                                              : listed + unit;
}

}  // namespace peer
