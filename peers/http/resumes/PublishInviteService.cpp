/*
 * Serves what follows publishing a position: a list of talents to invite, the invitation itself,
 * share information, a page per user and its logo. A list shows either the talents set for the
 * user or ones generated from an index, less those grabbed; an invitation adds grabs up to the
 * quota, and the next list reads them back from the store. The handlers share State with the
 * service, and its mutex guards whatever can change while they run. The page base, the logo
 * function and the known-user check are read without it, so they must be in place before install.
 */
#include "peers/http/resumes/PublishInviteService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// The outcome stands at the top level of the body here, and "result" is left out altogether when
// it is null.
HttpReply publishReply(int code, const std::string& message, Json result = nullptr) {
    Json body{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) body["result"] = std::move(result);
    return HttpReply::json(body.dump());
}

struct InviteTalent {
    const char *name, *position, *exp, *edu, *bus;
    int distance;
};

// Talents of source type 2 were found by distance and come with it in metres; those of source
// type 1 (every other one) were found by their area, which the row shows instead: no distance.
const InviteTalent kTalents[] = {{"王芳", "服务员", "1-3年", "高中", "望京", 850},
                                 {"李强", "厨师", "3-5年", "中专", "", 0},
                                 {"张丽", "收银员", "1年以下", "大专", "国贸", 0},
                                 {"赵刚", "店长", "5-10年", "本科", "中关村", 0}};

constexpr const char* kGrabbedKind = "grabbed talents";
// A generated talent's uid is this plus its index, which lets the list turn a grabbed uid back
// into its entry.
constexpr uint64_t kFirstTalentUid = 20000301;
constexpr int64_t kFirstRobTime = 1765000000000;

// A talent a user grabbed a row, with its place in the grabbing order (from 0), which gives the
// time the list shows it grabbed at.
const std::vector<const char*> kGrabbedSchema = {
    "CREATE TABLE IF NOT EXISTS grabbed_talents(uid INTEGER NOT NULL, talent INTEGER NOT NULL, place INTEGER NOT NULL, "
    "PRIMARY KEY(uid, talent))",
};

// Builds the same entry for an index every time, so a grabbed talent can be rebuilt from its uid
// alone. The table repeats every four: index 5 takes the second row with uid 20000306, source type
// "2" only for even indexes, so "1" here, "isdate" "false" because 5 is no multiple of 3, and no
// "rid".
Json talentEntry(int index) {
    const auto& t = kTalents[index % 4];
    const uint64_t uid = kFirstTalentUid + uint64_t(index);
    Json entry{{"ruserid", uid},     {"rid", 40000301 + index}, {"name", t.name},
               {"cname", t.position}, {"exp", t.exp},           {"edu", t.edu},
               {"dis", std::to_string(index % 2 == 0 ? t.distance : 0)}, {"sourcetype", index % 2 == 0 ? "2" : "1"},
               {"isdate", index % 3 == 0 ? "true" : "false"}, {"jid", "5001"}};
    // From the fifth talent on, every other one has no resume.
    if (index >= 4 && index % 2 == 1) entry.erase("rid");
    // An empty "bus" text means the row has none, and the area is sent in its place.
    if (*t.bus) entry["bus"] = t.bus;
    else entry["pos"] = "朝阳区";
    return entry;
}

// Prepares text for a double-quoted attribute, which is where pageHtml puts it. Going character by
// character keeps the ampersands it adds from being escaped again.
std::string publishEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}
}  // namespace

struct PublishInviteService::State {
    std::string pageBase;
    std::function<std::string()> logo;
    std::function<bool(uint64_t)> knownUser;  // set before install
    // Guards the members below; those above are set before install and then only read.
    mutable std::mutex mutex;
    // A user without an entry gets kDefaultCandidates.
    std::map<uint64_t, int> counts;
    // Lists that replace the generated one. An empty array is still a list, and then the user is
    // offered nobody.
    std::map<uint64_t, Json> talents;
    // Replies waiting for a user's next invitation, which removes the one it uses.
    std::map<uint64_t, std::pair<int, std::string>> inviteReplies;
    std::shared_ptr<ResumePages> pages;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kGrabbedSchema);

    // The talents a user grabbed, in grabbing order.
    std::vector<std::string> grabbed(uint64_t user) const {
        // The caller holds the mutex. Uids come back as plain decimal text, the form callers
        // compare with std::to_string.
        std::vector<std::string> uids;
        for (const auto& row : store->query("SELECT talent FROM grabbed_talents WHERE uid = ? ORDER BY place",
                                            {static_cast<int64_t>(user)}))
            uids.push_back(std::to_string(numberIn(row[0])));
        return uids;
    }
    // The row of a talent grabbed after the user's `place` others.
    static PeerStore::Change grab(uint64_t user, const std::string& talent, int64_t place) {
        // A plain INSERT, so a pair that is already there breaks the primary key and fails the
        // change. Callers leave out talents already grabbed or delete the user's rows first.
        return {"INSERT INTO grabbed_talents(uid, talent, place) VALUES(?, ?, ?)",
                {static_cast<int64_t>(user), static_cast<int64_t>(std::strtoull(talent.c_str(), nullptr, 10)), place}};
    }

    // The entry as listed: a talent with a resume carries its page, which shows what the row says.
    Json listed(Json entry) const {
        // The caller holds the mutex, since the pages can be replaced at any time. An entry
        // without "rid" has no resume to show and passes unchanged.
        if (!pages || !entry.contains("rid")) return entry;
        // The resume uses other field names than the list row: "edu" becomes "educational", "exp"
        // becomes "experience" and "cname" becomes "applyposition". A field the row lacks becomes
        // an empty text.
        Json resume{{"rid", entry["rid"]},
                    {"name", entry.value("name", Json(""))},
                    {"educational", entry.value("edu", Json(""))},
                    {"experience", entry.value("exp", Json(""))},
                    {"applyposition", entry.value("cname", Json(""))}};
        const std::string page = pages->pageOf(resume);
        if (!page.empty()) entry["url"] = entry["resumeurl"] = page;
        return entry;
    }
};

PublishInviteService::PublishInviteService(std::string pageBase, std::function<std::string()> logo)
    : state_(std::make_shared<State>()) {
    state_->pageBase = std::move(pageBase);
    state_->logo = std::move(logo);
}

PublishInviteService::~PublishInviteService() = default;

void PublishInviteService::setResumePages(std::shared_ptr<ResumePages> pages) {
    std::lock_guard lock(state_->mutex);
    state_->pages = std::move(pages);
}

void PublishInviteService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and an earlier version's one record per user moves
    // into rows once, deleted in the same transaction; a record of the wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kGrabbedSchema);
    auto held = copyRows(*state_->store, {"grabbed_talents"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kGrabbedKind)) {
        // A record above the quota is passed over whole, as no user may hold more grabs than that.
        if (!kept.is_array() || kept.size() > size_t(kInviteQuota)) continue;
        std::vector<std::string> uids;
        for (const auto& uid : kept) {
            const uint64_t number = uid.is_string() ? std::strtoull(uid.get<std::string>().c_str(), nullptr, 10) : 0;
            // Stopping early leaves uids shorter than the record, and the size check after the
            // loop then rejects all of it. A record naming 20000301 twice stops with one uid out
            // of two.
            if (number == 0 || std::find(uids.begin(), uids.end(), std::to_string(number)) != uids.end()) break;
            uids.push_back(std::to_string(number));
        }
        if (uids.size() != kept.size()) continue;
        // Clears the rows this user already has, including those carried over just above.
        // Otherwise the plain inserts could collide with them, and places would no longer count
        // from 0 without repeats.
        changes.push_back({"DELETE FROM grabbed_talents WHERE uid = ?", {static_cast<int64_t>(user)}});
        for (size_t i = 0; i < uids.size(); ++i) changes.push_back(State::grab(user, uids[i], int64_t(i)));
        moved.push_back(user);
    }
    // Only records that became rows are deleted; the ones passed over stay in the store.
    auto removed = removeRecords(kGrabbedKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the grabs in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void PublishInviteService::setCandidateCount(uint64_t user, int count) {
    std::lock_guard lock(state_->mutex);
    // The upper bound matches the 40 uids the list can turn back into generated entries, 20000301
    // to 20000340. Raising one means raising the other.
    state_->counts[user] = std::clamp(count, 0, 40);
}

nlohmann::ordered_json PublishInviteService::mixedTalents() {
    Json talents = Json::array();
    // These four keep their "rid", which talentEntry drops only from index 4 on. The two added
    // below have none, so listed() gives them no page.
    for (int i = 0; i < 4; ++i) talents.push_back(talentEntry(i));
    talents.push_back(Json{{"ruserid", 20000401}, {"name", "阿依古丽·买买提"}, {"cname", "收银员"}, {"exp", "1-3年"},
                           {"edu", "高中"}, {"dis", "1200"}, {"sourcetype", "2"}, {"isdate", "true"}, {"jid", "5001"},
                           {"pos", "朝阳区"}});
    talents.push_back(Json{{"ruserid", 20000402}, {"name", "周敏"}, {"cname", "厨师"}, {"exp", "3-5年"}, {"edu", "中专"},
                           {"dis", "900"}, {"sourcetype", "2"}, {"isdate", "false"}, {"jid", "5001"}, {"pos", "朝阳区"}});
    return talents;
}

// Anything but an array returns the user to the generated list. Entries must be objects, because
// the list reads them with value(), which throws on other types.
void PublishInviteService::setTalents(uint64_t user, const nlohmann::ordered_json& talents) {
    std::lock_guard lock(state_->mutex);
    if (talents.is_array()) state_->talents[user] = talents;
    else state_->talents.erase(user);
}

std::vector<std::string> PublishInviteService::invited(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    return state_->grabbed(user);
}

// A second call before the user's next invitation replaces the first reply.
void PublishInviteService::setInviteReply(uint64_t user, int code, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->inviteReplies[user] = {code, message};
}

// Takes no lock, and the page handler reads the function without one.
void PublishInviteService::setKnownUsers(std::function<bool(uint64_t)> known) { state_->knownUser = std::move(known); }

std::string PublishInviteService::pageHtml(const std::string& pageBase, uint64_t user) {
    // The same path the page handler accepts, so the shared address leads back to this page.
    const std::string home = pageBase + kPagePrefix + std::to_string(user) + "/1002";
    // The link carries its fields as name{-}value pairs joined by {;}. It is escaped as a whole
    // when it goes into the href.
    const std::string update = "tesselshareupdate{:}url{-}" + home + "{;}title{-}我们在招聘{;}detail{-}欢迎加入{;}imgurl{-}" +
                               pageBase + kLogoPath + "{;}type{-}0";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>微招聘</title></head><body>"
           "<h1>微招聘</h1><p><a href=\"" + publishEscape(update) + "\">更新分享</a></p>"
           "<p><a href=\"tesselshare{:}share\">分享</a></p>"
           "<p><a href=\"tel:010-12345678\">联系我们</a></p></body></html>";
}

void PublishInviteService::install(const HostPeers& hosts) {
    auto s = state_;
    hosts.onHandler("recruit_publish", "GET", kListPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return publishReply(-100, "请先登录");
        std::lock_guard lock(s->mutex);
        auto count = s->counts.find(*user);
        const int n = count == s->counts.end() ? kDefaultCandidates : count->second;
        const auto done = s->grabbed(*user);
        const int left = kInviteQuota - int(done.size());
        const auto own = s->talents.find(*user);
        // Finds the entry for a grabbed uid: in the user's own list if one is set, otherwise by
        // index, so 20000305 gives talentEntry(4). A uid found in neither, such as one grabbed
        // before the list was replaced, still gets a minimal entry, so no grab disappears.
        auto entryOf = [&](uint64_t uid) -> Json {
            if (own != s->talents.end()) {
                for (const auto& entry : own->second)
                    if (entry.value("ruserid", uint64_t(0)) == uid) return entry;
            } else if (uid >= kFirstTalentUid && uid < kFirstTalentUid + 40) {
                return talentEntry(int(uid - kFirstTalentUid));
            }
            return Json{{"ruserid", uid}, {"name", "求职者"}};
        };
        auto grabbed = [&](uint64_t uid) { return std::find(done.begin(), done.end(), std::to_string(uid)) != done.end(); };
        Json data = Json::array();
        if (request.queryValue("invitetype") == "true") {
            // The grabbed talents, each with the time it was grabbed (ms), in grabbing order.
            for (size_t i = 0; i < done.size(); ++i) {
                Json entry = entryOf(std::strtoull(done[i].c_str(), nullptr, 10));
                // Follows from the place and not from a clock, so it is the same in every list:
                // the first grab has 1765000000000, the third 1765000120000.
                entry["robtime"] = kFirstRobTime + int64_t(i) * 60000;
                data.push_back(s->listed(std::move(entry)));
            }
        } else if (own != s->talents.end()) {
            // An entry without "ruserid" counts as uid 0, which an invitation never grabs, so it
            // stays listed.
            for (const auto& entry : own->second)
                if (!grabbed(entry.value("ruserid", uint64_t(0)))) data.push_back(s->listed(entry));
        } else {
            // The list is not refilled: with three candidates and one of them grabbed, two are
            // shown.
            for (int i = 0; i < n; ++i)
                if (!grabbed(kFirstTalentUid + uint64_t(i))) data.push_back(s->listed(talentEntry(i)));
        }
        return publishReply(0, "", Json{{"totalnum", kInviteQuota}, {"leftnum", std::max(left, 0)}, {"data", data}});
    });
    hosts.onHandler("recruit_publish", "GET", kInvitePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return publishReply(-100, "请先登录");
        std::lock_guard lock(s->mutex);
        if (auto set = s->inviteReplies.find(*user); set != s->inviteReplies.end()) {
            // Copied out before the erase, which destroys the stored pair.
            const auto [code, message] = set->second;
            s->inviteReplies.erase(set);
            return publishReply(code, message);
        }
        auto done = s->grabbed(*user);
        const size_t before = done.size();
        std::string touids;
        std::vector<PeerStore::Change> grabs;
        std::stringstream entries(request.queryValue("data"));
        for (std::string entry; std::getline(entries, entry, ',');) {
            // An entry is a uid, optionally followed by "_" and more text, which is dropped:
            // "20000301_5001" gives "20000301". Without "_" the whole entry is the uid.
            const std::string uid = entry.substr(0, entry.find('_'));
            const uint64_t number = std::strtoull(uid.c_str(), nullptr, 10);
            // A talent is grabbed once: the list names it by its number.
            if (number == 0 || int(done.size()) >= kInviteQuota ||
                std::find(done.begin(), done.end(), std::to_string(number)) != done.end())
                continue;
            // The place is the number of grabs before this one, so it must be taken before done
            // grows.
            grabs.push_back(State::grab(*user, uid, int64_t(done.size())));
            done.push_back(std::to_string(number));
            touids += (touids.empty() ? "" : ",") + uid;
        }
        // The grabs of one invitation in one transaction; refused, none is made (and the peer
        // answers the invitation as a failure).
        if (!grabs.empty() && !s->store->applyOrRefuse(grabs)) done.resize(before);
        const int left = std::max(kInviteQuota - int(done.size()), 0);
        // Grabbing nobody still answers code 0; the empty "touids" and the message tell it apart.
        return publishReply(0, touids.empty() ? "求职者已被抢" : "邀请成功",
                            Json{{"touids", touids}, {"totalnum", kInviteQuota}, {"leftnum", left}});
    });
    hosts.onHandler("share_info", "POST", kSharePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return HttpReply::json(Json{{"errorCode", 1}, {"errorMsg", "请先登录"}}.dump());
        std::string infoId;
        for (const auto& [key, value] : request.formPairs())
            if (key == "infoId") infoId = value;
        // The id becomes part of the share address, so only digits are accepted: "30001" gives the
        // page base followed by "/job/30001".
        if (infoId.empty() || infoId.find_first_not_of("0123456789") != std::string::npos)
            return HttpReply::json(Json{{"errorCode", 2}, {"errorMsg", "职位不存在"}}.dump());
        return HttpReply::json(Json{{"errorCode", 0},
                                    {"title", "我们在招聘，快来看看吧"},
                                    {"desc", "待遇优厚，欢迎加入"},
                                    {"shareUrl", s->pageBase + "/job/" + infoId},
                                    {"picUrl", s->pageBase + kLogoPath}}
                                   .dump());
    });
    // Without a logo function the path is not registered at all. With one, the image is drawn
    // again for each request.
    if (s->logo)
        hosts.onHandler("image_host", "GET", kLogoPath, [s](const HttpExchange&) {
            HttpReply reply;
            reply.body = s->logo();
            reply.contentType = "image/png";
            return reply;
        });
    // A micro-recruiting page per user: "<user id>/1002".
    hosts.onShape("share_info", [s](const HttpExchange& request) -> std::optional<HttpReply> {
        const std::string prefix = kPagePrefix;
        if (request.method == "GET" && request.path.rfind(prefix, 0) == 0) {
            const std::string rest = request.path.substr(prefix.size());
            const uint64_t user = std::strtoull(rest.c_str(), nullptr, 10);
            // Parsing stops at the slash, so the path is rebuilt from the number and compared.
            // "20000301/1002" matches, while a leading zero, a further segment or user 0 does not
            // and is left to other handlers.
            if (user != 0 && rest == std::to_string(user) + "/1002" && (!s->knownUser || s->knownUser(user)))
                return HttpReply::text(pageHtml(s->pageBase, user), "text/html; charset=utf-8");
        }
        return std::nullopt;
    });
}

}  // namespace peer
