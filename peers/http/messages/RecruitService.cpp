/*
 * Answers the recruiting side of the web API: a user's resume and team messages, the day's free
 * resumes, a few fixed cards, and a team page with its picture. Handlers wrapped by withUser turn
 * the ticket into a user id, take the one mutex and prepare the user on first sight before their
 * body runs. Messages live as table rows, in an in-memory store until keepIn moves them to a
 * lasting one; the claimed and told days are kept as one small record per user. Call keepIn before
 * requests arrive, since a user's free resume count is worked out once, from the days known at
 * that moment.
 */
#include "peers/http/messages/RecruitService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The result goes in as a JSON value, unlike in resultRefusal, where it is a string.
HttpReply dataEnvelope(const Json& result) { return HttpReply::json(Json{{"respCode", 0}, {"respData", result}}.dump()); }

// A refusal still has respCode 0; the code sits in respData, which is itself a string of JSON, so
// a reader parses twice: {"respCode":0,"respData":"{\"resultcode\":-100,...}"}.
HttpReply resultRefusal(int code, const std::string& message) {
    Json inner{{"resultcode", code}, {"resultmsg", message}};
    return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

// One record per user id, holding the "day" of the last claim and the "told" day; written by
// writeDays and read back by keepIn.
constexpr const char* kFreeResumesKind = "free resumes claimed";
// What an earlier version kept, one record per user: the user's resume and team messages.
constexpr const char* kMessagesKind = "hub messages";

// A user's message a row, by kind ("resume", "team") in the list's order, with the number it is
// asked after by (a resume's "sortid", a team message's "msgId"); a user whose messages were made
// is in `hub_message_lists`.
const std::vector<const char*> kMessageSchema = {
    "CREATE TABLE IF NOT EXISTS hub_messages(uid INTEGER NOT NULL, kind TEXT NOT NULL, place INTEGER NOT NULL, "
    "sortkey INTEGER NOT NULL, message TEXT NOT NULL, PRIMARY KEY(uid, kind, place))",
    "CREATE TABLE IF NOT EXISTS hub_message_lists(uid INTEGER PRIMARY KEY)",
};

// The rows of a user's messages, made or moved whole.
std::vector<PeerStore::Change> messageChanges(uint64_t user, const std::vector<Json>& resumes, const std::vector<Json>& team) {
    // Ids are bound as signed 64-bit numbers. Queries on these tables must use the same cast, or a
    // very large id would not find its own rows.
    const int64_t uid = static_cast<int64_t>(user);
    // The delete comes first because places start again at 0 and would collide with old rows on
    // the primary key. The row in hub_message_lists is written even when both lists are empty: it
    // alone tells makeMessages that this user is done.
    std::vector<PeerStore::Change> changes{{"DELETE FROM hub_messages WHERE uid = ?", {uid}},
                                           {"INSERT OR IGNORE INTO hub_message_lists(uid) VALUES(?)", {uid}}};
    // Places count separately for each kind, so four resumes take 0 to 3 and a single team message
    // takes 0 as well. A message without its key gets sortkey 0, and a list asked from 0 then
    // leaves it out, because listed wants a sortkey greater than `since`.
    for (const auto& [kind, list, key] : {std::tuple{"resume", &resumes, "sortid"}, std::tuple{"team", &team, "msgId"}}) {
        int64_t place = 0;
        for (const auto& m : *list)
            changes.push_back({"INSERT INTO hub_messages(uid, kind, place, sortkey, message) VALUES(?, ?, ?, ?, ?)",
                               {uid, std::string(kind), place++, m.value(key, int64_t(0)), m.dump()}});
    }
    return changes;
}

// A kept list of messages: every one an object with its time under `timeKey`.
bool messagesFit(const Json& list, const char* timeKey) {
    // A missing list arrives here as null and fails, while an empty array passes. Checking for
    // integers beforehand matters because messageChanges reads these fields with value(), which
    // throws on a field of the wrong type.
    if (!list.is_array()) return false;
    for (const auto& m : list)
        if (!m.is_object() || !m.value(timeKey, Json()).is_number_integer()) return false;
    return true;
}

}  // namespace

struct RecruitService::State {
    Options options;
    std::function<int64_t()> nowMs = systemNowMs;
    // Guards the fields below and is not recursive. The clock and most of the option callbacks run
    // while it is held, so they must not call back into this service.
    mutable std::mutex mutex;
    struct User {
        bool seeded = false;
        int freeResumes = 0;
    };
    // Lives for this run only; after a restart each entry is rebuilt from claimedOn and the
    // message tables.
    std::map<uint64_t, User> users;
    std::map<uint64_t, int64_t> claimedOn;  // the day each user last claimed the free resumes
    std::map<uint64_t, int64_t> toldOn;     // the day each user was last told of the day's free resumes
    std::shared_ptr<PeerStore> store;
    // The messages; never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> messages = tablesInMemory(kMessageSchema);

    // Called with the lock held.
    void writeDays(uint64_t uid) const {
        // Both days go into the one record together, so that writing one does not drop the other;
        // 0 stands for a day that is not held. Without a store the days stay in memory only.
        const auto claimed = claimedOn.find(uid);
        const auto told = toldOn.find(uid);
        if (store)
            store->write(kFreeResumesKind, std::to_string(uid),
                         Json{{"day", claimed == claimedOn.end() ? 0 : claimed->second},
                              {"told", told == toldOn.end() ? 0 : told->second}}
                             .dump());
    }

    // Called with the lock held.
    User& user(uint64_t uid) {
        // A std::map keeps its elements in place, so the returned reference stays good while other
        // users are added.
        User& u = users[uid];
        if (u.seeded) return u;
        u.seeded = true;
        const int64_t now = nowMs();
        const auto claimed = claimedOn.find(uid);
        // A claim made today, even in an earlier run, leaves nothing to claim; with an older claim
        // or none the user gets the full options.freeResumes.
        u.freeResumes = claimed != claimedOn.end() && claimed->second == localDayOf(now) ? 0 : options.freeResumes;
        makeMessages(uid, now);
        return u;
    }

    // The user's messages, made once (the demo ones, or none) and then read back. Called with
    // the lock held.
    void makeMessages(uint64_t uid, int64_t now) {
        // Looks for the marker row rather than for messages, so a user who was given none is not
        // handed the demo ones later.
        if (!messages->query("SELECT 1 FROM hub_message_lists WHERE uid = ?", {static_cast<int64_t>(uid)}).empty()) return;
        // With no `sampled` callback everyone gets the demo messages; a user it turns down gets
        // only the marker row.
        if (options.sampled && !options.sampled(uid)) {
            messages->applyOrRefuse(messageChanges(uid, {}, {}));
            return;
        }
        // Dated from the home's first start, oldest first: 周杰, 王强, 李晓梅, the team's, 李娜.
        const auto at = sampleTimes(options.firstStart, now, 5);
        // The order here becomes the place order, and so the order the list is answered in: the
        // latest time, at[4], stands first and at[0] last. at[3] is left for the team message.
        const std::vector<Json> resumes = {
            Json{{"resumeid", 0}, {"ruserid", 20000001}, {"type", 5}, {"name", "李娜"}, {"applyposition", "服务员{;}1"},
                 {"isread", 0}, {"sortid", at[4]}},
            Json{{"resumeid", 8101}, {"ruserid", 30000101}, {"type", 2}, {"name", "李晓梅"}, {"business", "餐饮"},
                 {"sex", 0}, {"age", 24}, {"experience", "2年"}, {"applyposition", "前台接待"}, {"isread", 0},
                 {"sortid", at[2]}},
            Json{{"resumeid", 8102}, {"ruserid", 30000102}, {"type", 3}, {"name", "王强"}, {"sex", 1}, {"age", 31},
                 {"experience", "5年"}, {"applyposition", "厨师"}, {"isfree", 1}, {"isread", 1},
                 {"sortid", at[1]}},
            Json{{"resumeid", 8103}, {"ruserid", 30000103}, {"type", 1}, {"name", "周杰"}, {"sex", 1}, {"age", 27},
                 {"applyposition", "销售代表"}, {"isread", 1}, {"sortid", at[0]}},
        };
        const std::vector<Json> team = {Json{{"msgId", 1},
                       {"msgType", 1},
                       {"msgTitle", "招聘小技巧：三步写好职位描述"},
                       {"msgTextContent", "职位描述写得清楚，求职者来得更快。点开看看团队为您准备的小技巧。"},
                       {"msgImageUrl", options.pageBase + kTeamPicturePath},
                       {"msgUrl", options.pageBase + kTeamPagePath},
                       {"msgTimestamp", at[3]}}};
        messages->applyOrRefuse(messageChanges(uid, resumes, team));
    }
    // The user's messages of a kind after `since`, in order.
    std::vector<Json> listed(uint64_t uid, const char* kind, int64_t since) const {
        // Strictly greater than `since`: a caller passing the last number it saw does not get that
        // message again. The order is by place, not by sortkey.
        std::vector<Json> out;
        for (const auto& row : messages->query("SELECT message FROM hub_messages WHERE uid = ? AND kind = ? AND sortkey > ? "
                                               "ORDER BY place",
                                               {static_cast<int64_t>(uid), std::string(kind), since}))
            out.push_back(Json::parse(textIn(row[0]), nullptr, false));
        return out;
    }

    // The key is the MD5 of the decimal id followed directly by the key word: for id 42 and word
    // "w", md5Hex("42w").
    bool keyMatches(const HttpExchange& request, uint64_t uid) const {
        return request.queryValue("key") == md5Hex(std::to_string(uid) + options.keyWord);
    }
};

RecruitService::RecruitService() : RecruitService(Options{}) {}

// A null store stops the days from being written and leaves the messages where they are. Otherwise
// the days are loaded first, then the tables, copied rows, moved records and deletions are
// gathered into one list and applied together.
void RecruitService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kFreeResumesKind))
        if (kept.is_object() && kept.value("day", Json()).is_number_integer()) {
            // Replaces a day already in memory. A record without "told" still restores the claim.
            state_->claimedOn[user] = kept["day"].get<int64_t>();
            if (kept.value("told", Json()).is_number_integer()) state_->toldOn[user] = kept["told"].get<int64_t>();
        }
    // The messages made so far join the store's, and those an earlier version kept as one record
    // per user move into rows once, deleted in the same transaction.
    std::vector<PeerStore::Change> changes = schemaChanges(kMessageSchema);
    // The copied rows must come before the moved records: messageChanges begins by deleting the
    // user's rows, so for a user found in both, the kept record replaces what was made in memory.
    auto held = copyRows(*state_->messages, {"hub_message_lists", "hub_messages"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*state_->store, kMessagesKind))
        if (kept.is_object() && messagesFit(kept.value("resumes", Json()), "sortid") &&
            messagesFit(kept.value("team", Json()), "msgId") && messagesFit(kept["team"], "msgTimestamp")) {
            // Indexing kept["team"] is allowed only because the checks before it showed the key
            // exists; on a const object nlohmann's operator[] must not be given a missing key.
            auto rows = messageChanges(user, kept["resumes"].get<std::vector<Json>>(), kept["team"].get<std::vector<Json>>());
            changes.insert(changes.end(), rows.begin(), rows.end());
            moved.push_back(user);
        }
    // Only records that were turned into rows are removed; one that did not fit stays as it was.
    auto removed = removeRecords(kMessagesKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the messages in memory for this run.
    if (state_->store->apply(changes)) state_->messages = state_->store;
}

RecruitService::RecruitService(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

RecruitService::~RecruitService() = default;

void RecruitService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    // An empty function brings back the system clock, so nowMs can be called without a check.
    state_->nowMs = nowMs ? std::move(nowMs) : systemNowMs;
}

// Throws when recordJson is not valid JSON or not an object.
void RecruitService::addResume(uint64_t uid, const std::string& recordJson) {
    std::lock_guard lock(state_->mutex);
    // Must come before the insert. If the user's messages were first made afterwards,
    // messageChanges would delete the row added here.
    state_->user(uid);
    const Json record = Json::parse(recordJson);
    // The new row goes after the last place: after the four demo resumes (0 to 3) it gets 4, and
    // in an empty list coalesce gives -1 + 1 = 0.
    state_->messages->applyOrRefuse(
        {{"INSERT INTO hub_messages(uid, kind, place, sortkey, message) VALUES(?1, 'resume', "
          "(SELECT coalesce(max(place), -1) + 1 FROM hub_messages WHERE uid = ?1 AND kind = 'resume'), ?2, ?3)",
          {static_cast<int64_t>(uid), record.value("sortid", int64_t(0)), record.dump()}}});
}

// Const only on the surface: asking about a user not seen before prepares that user and makes the
// messages.
int RecruitService::freeResumes(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    return state_->user(uid).freeResumes;
}

void RecruitService::install(const HostPeers& hosts) {
    // The handlers hold the state by shared pointer, so they keep working after the service object
    // is gone.
    auto s = state_;
    // The ticket is checked before the lock, so a request without one creates no user. The body
    // runs with the lock held to its end and must call only State methods that expect it, not the
    // service's public ones, which would lock again.
    auto withUser = [s](std::function<HttpReply(State::User&, uint64_t, const HttpExchange&)> body) {
        return [s, body](const HttpExchange& request) {
            auto uid = request.ticketUser();
            if (!uid) return resultRefusal(-100, "请先登录");
            std::lock_guard lock(s->mutex);
            return body(s->user(*uid), *uid, request);
        };
    };

    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/messageresumelist",
                   withUser([s](State::User&, uint64_t uid, const HttpExchange& request) {
                       const std::string after = request.queryValue("sortid");
                       // Text that is not a number reads as 0 and so asks for the list from the
                       // start.
                       const int64_t since = after.empty() ? 0 : std::strtoll(after.c_str(), nullptr, 10);
                       // Starts as an array so that an empty list is answered as [] and not null.
                       Json out = Json::array();
                       for (const auto& r : s->listed(uid, "resume", since))
                           out.push_back(s->options.resumePages ? s->options.resumePages->withPage(r) : r);
                       return dataEnvelope(out);
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getselectnumber",
                   withUser([s](State::User&, uint64_t uid, const HttpExchange&) {
                       // One query gives both numbers. "sortid" comes from the row in the last
                       // place, where addResume puts a new resume, and not from the largest
                       // sortkey.
                       const auto counted = s->messages->query(
                           "SELECT count(*), (SELECT sortkey FROM hub_messages WHERE uid = ?1 AND kind = 'resume' "
                           "ORDER BY place DESC LIMIT 1) FROM hub_messages WHERE uid = ?1 AND kind = 'resume'",
                           {static_cast<int64_t>(uid)});
                       const int64_t count = counted.empty() ? 0 : numberIn(counted.front()[0]);
                       const int64_t newest = counted.empty() ? 0 : numberIn(counted.front()[1]);
                       return dataEnvelope(Json{{"num", count}, {"pushed", 1}, {"sortid", newest}});
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/loadstatistics",
                   withUser([s](State::User& u, uint64_t uid, const HttpExchange& request) {
                       if (!s->keyMatches(request, uid)) return resultRefusal(-1, "请求无效");
                       // The day's free resumes are news once: a later ask that day has none new.
                       const int64_t day = localDayOf(s->nowMs());
                       const auto told = s->toldOn.find(uid);
                       if (told != s->toldOn.end() && told->second == day) return dataEnvelope(Json{{"freeresume", 0}});
                       // Noted and written before answering, so a restart on the same day does not
                       // tell it again. Telling takes nothing away: with 3 free resumes the first
                       // ask answers 3 and the next 0, yet getresumefree can still claim them.
                       s->toldOn[uid] = day;
                       s->writeDays(uid);
                       return dataEnvelope(Json{{"freeresume", u.freeResumes}});
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getresumefree",
                   withUser([s](State::User& u, uint64_t uid, const HttpExchange& request) {
                       if (!s->keyMatches(request, uid)) return resultRefusal(-1, "请求无效");
                       if (u.freeResumes < 1) return resultRefusal(-2, "暂无可领取的简历点");
                       // The count stops a second claim in this run; the day written below stops
                       // one after a restart on the same day.
                       u.freeResumes = 0;
                       const int64_t day = localDayOf(s->nowMs());
                       s->claimedOn[uid] = day;
                       s->writeDays(uid);
                       return dataEnvelope(Json{{"count", 0}, {"url", ""}});
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/getmsgflow", withUser([s](State::User&, uint64_t uid, const HttpExchange& request) {
                       const std::string after = request.queryValue("msgid");
                       // The number compared is the message's msgId: the demo message has 1, so it
                       // is listed for an absent msgid or 0, and no longer for 1.
                       const int64_t since = after.empty() ? 0 : std::strtoll(after.c_str(), nullptr, 10);
                       Json out = Json::array();
                       for (const auto& m : s->listed(uid, "team", since)) out.push_back(m);
                       return dataEnvelope(out);
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getnewmsgstreamtalents",
                   withUser([s](State::User&, uint64_t, const HttpExchange&) {
                       // Made afresh for each request, with the current time as its sortid, and
                       // never added to the user's resume messages.
                       Json seeker{{"resumeid", 8201}, {"ruserid", 30000201}, {"type", 2}, {"name", "陈静"},
                                   {"applyposition", "收银员"}, {"sortid", s->nowMs()}};
                       if (s->options.resumePages) seeker = s->options.resumePages->withPage(seeker);
                       return dataEnvelope(Json{{"Totalnum", 10}, {"Leftnum", 9}, {"data", seeker}});
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/smalljob", withUser([s](State::User&, uint64_t, const HttpExchange&) {
                       return dataEnvelope(Json{{"title", "微招聘上线了"},
                                            {"content", "发一条微招聘，附近的求职者马上能看到。"},
                                            {"url", s->options.pageBase + "/tessel/smalljob.html?id=1"},
                                            {"urltitle", "去发布微招聘"}});
                   }));
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/loadflags", withUser([s](State::User&, uint64_t uid, const HttpExchange&) {
                       // The callback decides first when it is set, then the user's own entry in
                       // companyPercentOf, then the common companyPercent.
                       const auto own = s->options.companyPercentOf.find(uid);
                       const int64_t percent = s->options.companyPercentFor ? s->options.companyPercentFor(uid)
                                               : own == s->options.companyPercentOf.end() ? s->options.companyPercent
                                                                                          : own->second;
                       const int64_t invites = s->options.freeInvitesLeft ? s->options.freeInvitesLeft(uid) : 5;
                       return dataEnvelope(Json{{"infocount", 3}, {"companyper", percent}, {"invitenum", invites}});
                   }));
    // Answers without the respCode envelope, with resultcode at the top level. It needs a ticket
    // but none of the user's state, so it bypasses withUser and takes no lock.
    hosts.onHandler("recruit_publish", "GET", "/tessel/getinvitemsgstreamtalents", [s](const HttpExchange& request) {
        if (!request.ticketUser()) return HttpReply::json(Json{{"resultcode", -100}, {"resultmsg", "请先登录"}}.dump());
        Json result{{"totalnum", 10}, {"leftnum", 9}, {"num", 2}, {"totalpicturenum", 5}, {"leftpicturenum", 4},
                    {"morvelNum", 1}};
        return HttpReply::json(Json{{"resultcode", 0}, {"result", result}}.dump());
    });

    // The team message's page: a link into the app's job manager, and its picture.
    hosts.on("web_api", "GET", kTeamPagePath,
            HttpReply::text("<html><head><meta charset=\"utf-8\"><title>招聘小技巧</title></head><body>"
                            "<h1>三步写好职位描述</h1><p>写清职责、要求和待遇。</p>"
                            "<p><a href=\"tjob:joblist\">去看看我的职位</a></p></body></html>",
                            "text/html; charset=utf-8"));
    // Needs no ticket. The picture is asked of the callback on each request, outside the lock;
    // without a callback the answer is 404, though the demo team message still names this address.
    hosts.onHandler("web_api", "GET", kTeamPicturePath, [s](const HttpExchange&) {
        if (!s->options.teamPicture) return HttpReply::text("", "text/plain", 404);
        HttpReply reply;
        reply.body = s->options.teamPicture();
        reply.contentType = "image/png";
        return reply;
    });
}

}  // namespace peer
