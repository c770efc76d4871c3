#include "peers/http/messages/SeekerChatService.h"

#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kInvitationsKind = "chat invitations";

// The job card of the account's position as its list holds it: the day it was last updated as
// milliseconds, its salary with its unit.
Json cardOf(const SeekerChatService::Seeker& s, const Json& position) {
    auto text = [&position](const char* key) {
        const auto found = position.find(key);
        if (found == position.end() || found->is_null()) return std::string();
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    std::string updated = text("updatetime");
    if (const int64_t day = localMidnightOf(updated); day != 0) updated = std::to_string(day);
    return Json{{"jobtitle", text("jobtitle")},
                {"updatetime", updated},
                {"cityname", text("cityname")},
                {"jobtype", position.value("jobtype", Json(1))},
                {"years", text("years")},
                {"sal", salaryWithUnit(text("sal"))},
                {"companyname", text("companyname")},
                {"jobid", std::to_string(s.infoid)},
                {"joburl", s.joburl.empty() ? "http://jobs.example.com/" + std::to_string(s.infoid) : s.joburl}};
}

}  // namespace

// An interview invitation a row, by its id, with the account that sent it (0 when an earlier
// version kept it without) and its parameters as JSON text.
const std::vector<const char*> kInvitationSchema = {
    "CREATE TABLE IF NOT EXISTS chat_invitations(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, params TEXT NOT NULL)",
};

struct SeekerChatService::State {
    mutable std::mutex mutex;
    std::vector<Seeker> seekers;
    uint64_t lastInvitation = 0;  // the id of the latest
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kInvitationSchema);
    PositionOf positionOf;
};

SeekerChatService::SeekerChatService() : state_(std::make_shared<State>()) {}
SeekerChatService::~SeekerChatService() = default;

SeekerChatService::Seeker SeekerChatService::demoSeeker() {
    Seeker s;
    s.uid = 20000001;
    s.name = "李娜";
    s.resumeid = 880017;
    s.type = 2;
    s.infoid = 30001;
    s.resumeurl = "http://jobs.example.com/resume/880017";
    s.position = "服务员";
    return s;
}

nlohmann::ordered_json SeekerChatService::resumeOf(const Seeker& seeker) {
    Json resume{{"resumeid", seeker.resumeid}, {"ruserid", std::to_string(seeker.uid)},
                {"name", seeker.name},          {"sex", 0},
                {"age", 24},                    {"educational", "高中"},
                {"applyposition", seeker.position}, {"type", seeker.type}};
    if (seeker.infoid != 0) resume["infoid"] = seeker.infoid;
    if (!seeker.resumeurl.empty()) resume["resumeurl"] = seeker.resumeurl;
    return resume;
}

void SeekerChatService::setPositionOf(PositionOf positionOf) {
    std::lock_guard lock(state_->mutex);
    state_->positionOf = std::move(positionOf);
}

void SeekerChatService::addSeeker(Seeker seeker) {
    std::lock_guard lock(state_->mutex);
    state_->seekers.push_back(std::move(seeker));
}

void SeekerChatService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and the records an earlier version kept (one per
    // invitation) move into rows once, deleted in the same transaction; a record of the wrong
    // shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kInvitationSchema);
    auto held = copyRows(*state_->store, {"chat_invitations"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [id, params] : readJsonById(*store, kInvitationsKind)) {
        if (!params.is_object() || id > uint64_t(INT64_MAX)) continue;
        changes.push_back({"INSERT OR IGNORE INTO chat_invitations(id, uid, params) VALUES(?, 0, ?)",
                           {static_cast<int64_t>(id), params.dump()}});
        moved.push_back(id);
    }
    auto removed = removeRecords(kInvitationsKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the invitations in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
    // Ids go on after the highest kept: all a start reads.
    const auto highest = state_->store->query("SELECT max(id) FROM chat_invitations");
    if (!highest.empty())
        state_->lastInvitation = std::max(state_->lastInvitation, static_cast<uint64_t>(numberIn(highest.front()[0])));
}

std::vector<std::string> SeekerChatService::invitations() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> found;
    for (const auto& row : state_->store->query("SELECT params FROM chat_invitations ORDER BY id"))
        found.push_back(textIn(row[0]));
    return found;
}

void SeekerChatService::install(const HostPeers& hosts) {
    auto s = state_;
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getchatresumeinfo", [s](const HttpExchange& request) {
        if (!request.ticketUser().has_value()) return envelope(-1, nullptr, "请先登录");
        const std::string ruid = request.queryValue("ruid");
        std::lock_guard lock(s->mutex);
        for (const auto& seeker : s->seekers) {
            if (std::to_string(seeker.uid) != ruid) continue;
            return envelope(0, resumeOf(seeker));
        }
        return envelope(1, nullptr, "没有找到求职者的简历");
    });

    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getjobinfo", [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return envelope(-1, nullptr, "请先登录");
        const std::string id = request.queryValue("id"), type = request.queryValue("type");
        std::lock_guard lock(s->mutex);
        for (const auto& seeker : s->seekers) {
            if (seeker.infoid == 0) continue;
            if ((type == "1" && std::to_string(seeker.infoid) == id) ||
                (type == "2" && std::to_string(seeker.resumeid) == id)) {
                // The position as the account's list holds it; an account without it has no card.
                const Json position = s->positionOf ? s->positionOf(*user, std::to_string(seeker.infoid)) : Json();
                if (!position.is_object()) break;
                return envelope(0, cardOf(seeker, position));
            }
        }
        return envelope(1, nullptr, "职位不存在");
    });

    hosts.onHandler("recruit_publish", "GET", "/tessel/sendinvitation", [s](const HttpExchange& request) {
        if (!request.ticketUser().has_value()) return HttpReply::json(Json{{"resultcode", -1}, {"resultmsg", "请先登录"}}.dump());
        Json params = Json::object();
        for (const auto& [name, value] : request.queryPairs()) params[name] = value;
        if (request.queryValue("touid").empty())
            return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "缺少求职者"}}.dump());
        std::lock_guard lock(s->mutex);
        const uint64_t id = s->lastInvitation + 1;
        // Refused, the invitation is not made (and the peer answers it as a failure).
        if (!s->store->applyOrRefuse({{"INSERT INTO chat_invitations(id, uid, params) VALUES(?, ?, ?)",
                                       {static_cast<int64_t>(id), static_cast<int64_t>(*request.ticketUser()), params.dump()}}}))
            return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "邀请失败"}}.dump());
        s->lastInvitation = id;
        return HttpReply::json(
            Json{{"resultcode", 0}, {"resultmsg", "邀请已发送"}, {"result", Json{{"inviteid", id}}}}.dump());
    });

    hosts.onHandler("web_api", "GET", "/comm/gettime", [](const HttpExchange&) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return HttpReply::json(Json{{"respData", Json{{"servertime", now}}}}.dump());
    });
}

}  // namespace peer
