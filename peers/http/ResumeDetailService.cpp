/*
 * Answers a signed-in user's requests about resumes: which jobs to offer, inviting one job seeker
 * or several, and marking a resume read or deleted. Handlers check the ticket, then the ids, and
 * then work on a State they share through a shared_ptr, guarded by one mutex. Invitations go
 * through State::push, which counts them against the user's free allowance. Changes are written
 * out by State::keep when a store is set, and keepIn reads them back. The jobs come from the
 * function given to setJobsOf, or from a built-in list until one is set.
 */
#include "peers/http/ResumeDetailService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The store's kind for these records, one record per user. Both keep and keepIn go by it, so
// records written under another name would not be found again.
constexpr const char* kDetailKind = "resume invitations";

// Takes the first of several pairs with the same name. `present` tells a field that was sent empty
// from one that was not sent, since both give "".
std::string detailPick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key,
                       bool* present = nullptr) {
    for (const auto& [name, value] : pairs)
        if (name == key) {
            if (present) *present = true;
            return value;
        }
    if (present) *present = false;
    return "";
}

// The form for a POST, the query for any other method, so handlers read a field the same way for
// both.
std::string detailField(const HttpExchange& request, const std::string& key, bool* present = nullptr) {
    return request.method == "POST" ? detailPick(request.formPairs(), key, present)
                                    : detailPick(request.queryPairs(), key, present);
}

// The inner object is dumped to text before it goes into "respData", so a reader parses twice: the
// outer reply, then that string. A null `result` leaves "result" out altogether.
HttpReply detailEnvelope(int resultcode, const std::string& message, const Json& result = nullptr) {
    Json inner{{"resultcode", resultcode}, {"resultmsg", message}};
    if (!result.is_null()) inner["result"] = result;
    return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

// True for one or more ASCII digits: "007" passes, while "", "-1" and "1 2" do not. The length is
// not limited, which does no harm where ids stay strings and are not converted.
bool detailNumeric(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Built at the first call and then shared, so callers get a reference that stays good for the life
// of the program. Stands in when setJobsOf has given no function.
const Json& detailJobs() {
    static const Json jobs = Json::array({Json{{"jobname", "服务员"}, {"jobid", 30001}, {"jobtype", 1}},
                                          Json{{"jobname", "收银员"}, {"jobid", 30002}, {"jobtype", 1}},
                                          Json{{"jobname", "厨师"}, {"jobid", 30003}, {"jobtype", 2}}});
    return jobs;
}

// The same two rows for any user and any resume pushed.
Json detailOthers() {
    return Json::array({Json{{"resumeid", 8800101}, {"ruserid", 20000101}, {"uid", "20000101"}, {"name", "王芳"},
                             {"applyposition", "服务员"}, {"sex", 0}, {"age", 24}},
                        Json{{"resumeid", 8800102}, {"ruserid", 20000102}, {"uid", "20000102"}, {"name", "赵强"},
                             {"applyposition", "收银员"}, {"sex", 1}, {"age", 28}}});
}

// The resumes whose last digit picks one of the job list's other answers (no jobs, publish
// first, expired, pushed at once): those numbered 880000 to 889999, which no list a person
// meets hands out. Every other resume is offered the jobs.
bool answersByLastDigit(const std::string& rid) {
    // "880012" qualifies; "8800101", an id detailOthers hands out, has seven digits and does not.
    return rid.size() == 6 && rid.compare(0, 2, "88") == 0;
}

// Keeps empty pieces: "1,2" gives two, "1," gives "1" and "", and "" gives none. The caller relies
// on this, as an empty piece then fails detailNumeric and an empty list is refused.
std::vector<std::string> detailSplit(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (size_t at; (at = text.find(',', start)) != std::string::npos; start = at + 1) out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

// What the handlers and the service's methods share. `mutex` guards the members; keep and push
// expect the caller to hold it already, while jobsFor takes it itself and so must be called
// without it, as std::mutex cannot be locked twice by one thread.
struct ResumeDetailService::State {
    mutable std::mutex mutex;
    Options options;
    std::map<uint64_t, int> used;                       // pushes made, by user
    std::map<uint64_t, std::set<std::string>> pushed;   // resume ids, by user
    std::map<uint64_t, std::set<std::string>> read;     // resume ids, by user
    std::map<uint64_t, std::set<std::string>> deleted;  // resume ids, by user
    std::shared_ptr<PeerStore> store;
    std::function<Json(uint64_t)> jobsOf;

    // The jobs a user may invite to. Called without the lock.
    Json jobsFor(uint64_t user) const {
        // The function is copied under the lock and called after its release, so it may take its
        // time or call back into this service, for instance pushed(), without a deadlock.
        std::function<Json(uint64_t)> of;
        {
            std::lock_guard lock(mutex);
            of = jobsOf;
        }
        return of ? of(user) : detailJobs();
    }

    // Writes the user's whole record, replacing nothing in memory; without a store the state lives
    // in memory alone. The [] lookups create empty entries for a user not seen yet, so the four
    // fields are there, as keepIn demands when it reads the record.
    void keep(uint64_t user) {
        if (!store) return;
        store->write(kDetailKind, std::to_string(user),
                     Json{{"used", used[user]}, {"pushed", pushed[user]}, {"read", read[user]}, {"deleted", deleted[user]}}.dump());
    }
    // A kept list of resume ids, or nothing when it is of another shape.
    static std::optional<std::set<std::string>> ridsOf(const Json& kept, const char* field) {
        // One id that is not a string of digits rejects the whole list. An empty array is a good
        // list and gives an empty set, which is not the same as nullopt.
        const auto found = kept.find(field);
        if (found == kept.end() || !found->is_array()) return std::nullopt;
        std::set<std::string> rids;
        for (const auto& rid : *found)
            if (!rid.is_string() || !detailNumeric(rid.get<std::string>())) return std::nullopt;
            else rids.insert(rid.get<std::string>());
        return rids;
    }

    // A push of the user's; the answer's "result".
    Json push(uint64_t user, const std::string& rid, int code) {
        // With 3 free invitations and 1 used, `left` is 2, and the answer says "leftnum" 1 and
        // "usednum" 2. At 0 left the refusal returns before anything is counted or written.
        const int left = options.freeInvites - used[user];
        if (left <= 0) return Json{{"code", 1}, {"title", "邀请失败"}, {"content", "今天的免费邀请次数已用完"}, {"leftnum", 0}};
        ++used[user];
        // A set, so a resume pushed again is held once, though the count above goes up for that
        // push too.
        pushed[user].insert(rid);
        keep(user);
        return Json{{"code", code},
                    {"title", ""},
                    {"content", ""},
                    {"leftnum", left - 1},
                    {"usednum", used[user]},
                    {"otherdatas", detailOthers()}};
    }
};

// The state is held by shared_ptr because the handlers made in install keep their own copy, which
// lets them outlive this object.
ResumeDetailService::ResumeDetailService(Options options) : state_(std::make_shared<State>()) {
    state_->options = options;
}

ResumeDetailService::ResumeDetailService() : ResumeDetailService(Options{}) {}

ResumeDetailService::~ResumeDetailService() = default;

std::string ResumeDetailService::jobs() { return detailJobs().dump(); }

// Takes effect from the next request, as jobsFor copies the function at each call. An empty
// function brings the built-in list back.
void ResumeDetailService::setJobsOf(std::function<Json(uint64_t)> jobsOf) {
    std::lock_guard lock(state_->mutex);
    state_->jobsOf = std::move(jobsOf);
}

// Sets the store and loads what it holds. Call it before users are served: a loaded record
// replaces what memory has for that user.
void ResumeDetailService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kDetailKind)) {
        // A missing field reads as null and fails the type test, and a negative count is not
        // unsigned, so such records are passed over and the user starts afresh.
        if (!kept.is_object() || !kept.value("used", Json()).is_number_unsigned()) continue;
        auto pushed = State::ridsOf(kept, "pushed"), read = State::ridsOf(kept, "read"),
             deleted = State::ridsOf(kept, "deleted");
        // The three lists are checked before any is assigned, so a user is loaded whole or not at
        // all.
        if (!pushed || !read || !deleted) continue;
        // Capped at the current allowance: with 5 free invitations a kept 9 becomes 5, and
        // leftInvites says 0 instead of -4. The comparison is made in 64 bits, before the cast, so
        // a huge kept number cannot wrap around.
        state_->used[user] = int(std::min<uint64_t>(kept["used"].get<uint64_t>(), uint64_t(state_->options.freeInvites)));
        state_->pushed[user] = std::move(*pushed);
        state_->read[user] = std::move(*read);
        state_->deleted[user] = std::move(*deleted);
    }
}

// Looks up with find, as a const method cannot use [], and a user without an entry gets false.
bool ResumeDetailService::pushed(uint64_t user, const std::string& rid) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->pushed.find(user);
    return it != state_->pushed.end() && it->second.count(rid) > 0;
}

// A user who has made no push yet has the full allowance.
int ResumeDetailService::leftInvites(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->used.find(user);
    return state_->options.freeInvites - (it == state_->used.end() ? 0 : it->second);
}

void ResumeDetailService::install(HttpPeer& peer) {
    auto s = state_;

    peer.onHandler("GET", "/doduzor/forwarding/getmatchjoblist", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "resumeid");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        // Resumes outside the 880000 range are sent to '9', which has no case and so lands in
        // default: "880012" takes case '2', "123452" takes default.
        switch (answersByLastDigit(rid) ? rid.back() : '9') {
        case '1':
            return detailEnvelope(0, "success", Json{{"code", 5}, {"title", ""}, {"content", ""}});
        case '3':
            return detailEnvelope(0, "success", Json{{"code", 5}, {"jobs", Json::array()}});
        case '2':
            return detailEnvelope(0, "success",
                                  Json{{"code", 2}, {"title", "您还没有合适的职位"}, {"content", "发布一个职位后即可邀请Ta"}});
        case '6':
            return detailEnvelope(0, "success",
                                  Json{{"code", 6},
                                       {"title", "您的职位已过期"},
                                       {"content", "重新发布职位可以吸引更多求职者，也可以直接邀请Ta"}});
        // This answer makes the push itself, so a GET uses up an invitation here. With none left,
        // push's refusal (code 1) travels inside the "success" envelope.
        case '0': {
            std::lock_guard lock(s->mutex);
            return detailEnvelope(0, "success", s->push(*user, rid, 0));
        }
        default:
            // jobsFor locks the mutex itself, so no lock is held in this branch. An empty job list
            // gets the same answer as case '2'.
            if (const Json jobs = s->jobsFor(*user); !jobs.empty())
                return detailEnvelope(0, "success", Json{{"code", 5}, {"jobs", jobs}});
            return detailEnvelope(0, "success",
                                  Json{{"code", 2}, {"title", "您还没有合适的职位"}, {"content", "发布一个职位后即可邀请Ta"}});
        }
    });

    peer.onHandler("POST", "/doduzor/forwarding/pushresume", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "rid");
        // "ruid" has to be a number but is not recorded; invitations are kept by resume id.
        if (!detailNumeric(rid) || !detailNumeric(detailField(request, "ruid"))) return detailEnvelope(1, "简历不存在");
        bool withJob = false;
        // "infoid" may be left out, but once sent it has to name a job. Sent empty it matches none
        // and is refused, which is why `withJob` is asked and not whether `job` is empty.
        const std::string job = detailField(request, "infoid", &withJob);
        if (withJob) {
            bool known = false;
            // Has to run before the lock below, because jobsFor takes the same mutex. Ids are
            // compared as text, so "30001" matches job 30001 and "030001" does not.
            for (const auto& j : s->jobsFor(*user))
                if (j.value("jobid", Json()).is_number_integer() && std::to_string(j["jobid"].get<int64_t>()) == job)
                    known = true;
            if (!known) return detailEnvelope(1, "职位不存在");
        }
        // Answered before push, so no invitation is taken.
        if (answersByLastDigit(rid) && rid.back() == '2')
            return detailEnvelope(0, "success",
                                  Json{{"code", 2}, {"title", "您还没有合适的职位"}, {"content", "发布一个职位后即可邀请Ta"}});
        std::lock_guard lock(s->mutex);
        return detailEnvelope(0, "success", s->push(*user, rid, 0));
    });

    peer.onHandler("GET", "/doduzor/forwarding/resumeread", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "rid");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        std::lock_guard lock(s->mutex);
        // Writes the store at the first reading only; insert reports false for a resume already in
        // the set.
        if (s->read[*user].insert(rid).second) s->keep(*user);
        return detailEnvelope(0, "success");
    });

    peer.onHandler("POST", "/doduzor/forwarding/delresume", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "rid");
        const std::string type = detailField(request, "type");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        if (type != "1" && type != "2" && type != "3") return detailEnvelope(1, "该简历不能删除");
        std::lock_guard lock(s->mutex);
        // A resume can be deleted once: the second request finds it in the set and is refused with
        // nothing written. `type` is checked above but not kept.
        if (!s->deleted[*user].insert(rid).second) return detailEnvelope(1, "简历已删除");
        s->keep(*user);
        return detailEnvelope(0, "删除成功");
    });

    // Free invitations to several job seekers at once: "ruid" and "rid" are ids joined by ",",
    // one resume per job seeker; each takes a free invitation.
    peer.onHandler("POST", "/doduzor/forwarding/batchpushresume", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const auto seekers = detailSplit(detailField(request, "ruid"));
        const auto rids = detailSplit(detailField(request, "rid"));
        // The lists are matched by position, so their lengths must agree: "1,2" with "7" is
        // refused, as are two empty fields.
        if (rids.empty() || seekers.size() != rids.size()) return detailEnvelope(1, "参数错误");
        // The whole batch is checked before the first push, so one bad id leaves nothing sent and
        // no invitation taken.
        for (size_t i = 0; i < rids.size(); ++i)
            if (!detailNumeric(rids[i]) || !detailNumeric(seekers[i])) return detailEnvelope(1, "简历不存在");
        std::lock_guard lock(s->mutex);
        // Either the batch fits or none of it is sent: with 3 left, 4 resumes are refused
        // together. The lock is held from here through the loop, so no other request can use up
        // the count in between, and push cannot refuse; its answers are therefore dropped.
        if (s->options.freeInvites - s->used[*user] < int(rids.size())) return detailEnvelope(1, "今天的免费邀请次数不足");
        for (const auto& rid : rids) s->push(*user, rid, 0);
        return detailEnvelope(0, "已邀请" + std::to_string(rids.size()) + "位求职者");
    });

    // Checks the ticket and the id and records nothing, so it needs no state.
    peer.onHandler("POST", "/doduzor/forwarding/deliveryread", [](const HttpExchange& request) {
        if (!request.ticketUser()) return detailEnvelope(-1, "请先登录");
        if (!detailNumeric(detailField(request, "rid"))) return detailEnvelope(1, "简历不存在");
        return detailEnvelope(0, "success");
    });
}

}  // namespace peer
