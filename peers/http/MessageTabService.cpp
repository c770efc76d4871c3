/*
 * Keeps each user's resume messages and flags in memory and serves them over two GET routes.
 * Setters parse JSON text and store it under one lock; resumes are put in order on the way in, so
 * the list handler only filters. The handlers share the State by pointer and can outlive the
 * service object.
 */
#include "peers/http/MessageTabService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The inner reply is a string in respData, so the client parses twice. respCode stays 0 even for a
// refusal, which shows only in the inner resultcode.
HttpReply envelope(int resultcode, const Json& result, const std::string& message = "") {
    Json inner{{"resultcode", resultcode}, {"result", result}, {"resultmsg", message}};
    return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

// The uid inside the "PPU=\"UID=...&..." ticket cookie.
std::optional<uint64_t> actingUser(const HttpExchange& request) {
    const std::string cookie = request.header("Cookie");
    const size_t at = cookie.find("UID=");
    if (at == std::string::npos) return std::nullopt;
    // The 4 skips "UID=", and reading stops at the first character that is not a digit: "UID=61&"
    // gives 61. No digits give 0, which counts as no user.
    const uint64_t uid = std::strtoull(cookie.c_str() + at + 4, nullptr, 10);
    if (uid == 0) return std::nullopt;
    return uid;
}

}  // namespace

struct MessageTabService::State {
    std::mutex lock;
    std::map<uint64_t, std::vector<Json>> resumes;
    std::map<uint64_t, Json> flags;
};

MessageTabService::MessageTabService() : state_(std::make_shared<State>()) {}
MessageTabService::~MessageTabService() = default;

void MessageTabService::addResume(uint64_t uid, const std::string& resumeJson) {
    std::lock_guard<std::mutex> guard(state_->lock);
    auto& list = state_->resumes[uid];
    // Text that is not JSON throws here, before the list changes.
    list.push_back(Json::parse(resumeJson));
    // Messages with equal sortids stay in the order they were added; one without a sortid counts
    // as 0.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
        return a.value("sortid", int64_t(0)) < b.value("sortid", int64_t(0));
    });
}

void MessageTabService::setFlags(uint64_t uid, const std::string& resultJson) {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->flags[uid] = Json::parse(resultJson);
}

void MessageTabService::seedDemo(uint64_t uid, int64_t nowMs) {
    // Added first but listed second: its sortid is 10 minutes before nowMs, the gifted one's 40.
    Json delivered{{"resumeid", 880001}, {"ruserid", 61000001}, {"type", 2}, {"name", "王小丽"},
                   {"sex", 0}, {"age", 24}, {"business", "朝阳区"}, {"experience", "2年"},
                   {"applyposition", "前台接待"}, {"sortid", nowMs - 10 * 60 * 1000}};
    Json gifted{{"resumeid", 880002}, {"ruserid", 61000002}, {"type", 3}, {"isfree", 1}, {"isread", 1},
                {"name", "李强"}, {"sex", 1}, {"age", 29}, {"business", "海淀区"}, {"experience", "5年"},
                {"applyposition", "厨师"}, {"sortid", nowMs - 40 * 60 * 1000}};
    addResume(uid, delivered.dump());
    addResume(uid, gifted.dump());
    setFlags(uid, R"({"infocount":2,"companyper":87,"invitenum":5})");
}

void MessageTabService::install(HttpPeer& peer) {
    auto state = state_;
    peer.onHandler("GET", "/doduzor/forwarding/messageresumelist", [state](const HttpExchange& request) {
        auto uid = actingUser(request);
        if (!uid) return envelope(1, nullptr, "请先登录");
        int64_t after = 0;
        for (const auto& [key, value] : request.queryPairs())
            if (key == "sortid") after = std::strtoll(value.c_str(), nullptr, 10);
        std::lock_guard<std::mutex> guard(state->lock);
        Json list = Json::array();
        // Strictly greater, so a client that sends the last sortid it has does not get that
        // message again. Without the parameter the bound is 0.
        for (const auto& resume : state->resumes[*uid])
            if (resume.value("sortid", int64_t(0)) > after) list.push_back(resume);
        return envelope(0, list);
    });
    peer.onHandler("GET", "/doduzor/forwarding/loadflags", [state](const HttpExchange& request) {
        auto uid = actingUser(request);
        if (!uid) return envelope(1, nullptr, "请先登录");
        std::lock_guard<std::mutex> guard(state->lock);
        // Uses find and not operator[], so a user who merely asks gets the defaults without an
        // entry being made.
        auto it = state->flags.find(*uid);
        return envelope(0, it != state->flags.end() ? it->second
                                                    : Json{{"infocount", 0}, {"companyper", 100}, {"invitenum", 0}});
    });
}

}  // namespace peer
