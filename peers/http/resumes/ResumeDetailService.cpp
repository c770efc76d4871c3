/*
 * Answers the requests made from a resume: which jobs to invite for, inviting one or several job
 * seekers, and marking a resume read or deleted. Handlers check the ticket and then the ids, and
 * reach the store through State. Its push() is the one place where they spend free invitations,
 * for single, batch and immediate invitations alike. Marks and counts are read and written under
 * State's mutex, while the jobs are fetched before it is taken, because jobsFor locks it too.
 */
#include "peers/http/resumes/ResumeDetailService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDetailKind = "resume invitations";

// The first pair with the key wins. `present` tells a missing field from an empty one, which the
// text alone cannot.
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

// A POST is read from its form only and any other method from its query only, so a field sent the
// other way counts as missing.
std::string detailField(const HttpExchange& request, const std::string& key, bool* present = nullptr) {
    return request.method == "POST" ? detailPick(request.formPairs(), key, present)
                                    : detailPick(request.queryPairs(), key, present);
}

// The inner object travels as text in respData. respCode stays 0 for refusals too, and a null
// result leaves the "result" field out.
HttpReply detailEnvelope(int resultcode, const std::string& message, const Json& result = nullptr) {
    Json inner{{"resultcode", resultcode}, {"resultmsg", message}};
    if (!result.is_null()) inner["result"] = result;
    return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

// Accepts ASCII digits of any length and refuses empty text. Ids are compared and stored as text,
// so "007" and "7" are two different resumes.
bool detailNumeric(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The jobs offered while no job source is set; built once, on first use.
const Json& detailJobs() {
    static const Json jobs = Json::array({Json{{"jobname", "服务员"}, {"jobid", 30001}, {"jobtype", 1}},
                                          Json{{"jobname", "收银员"}, {"jobid", 30002}, {"jobtype", 1}},
                                          Json{{"jobname", "厨师"}, {"jobid", 30003}, {"jobtype", 2}}});
    return jobs;
}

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
    // The id must already have passed detailNumeric. "880013" is one of these and ends in 3, so it
    // gets an empty job list; "8800101" has seven digits and is an ordinary resume.
    return rid.size() == 6 && rid.compare(0, 2, "88") == 0;
}

// Empty parts are kept so that two lists still line up by position: "1,,2" gives three parts, and
// the numeric check later refuses the middle one. Empty text gives no parts at all.
std::vector<std::string> detailSplit(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (size_t at; (at = text.find(',', start)) != std::string::npos; start = at + 1) out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

// A resume a user pushed, read or deleted a row, with which of these it was; each user's free
// invitations used a row.
const std::vector<const char*> kDetailSchema = {
    "CREATE TABLE IF NOT EXISTS resume_invitations(uid INTEGER NOT NULL, rid TEXT NOT NULL, pushed INTEGER NOT NULL "
    "DEFAULT 0, read INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(uid, rid))",
    "CREATE TABLE IF NOT EXISTS resume_invitation_counts(uid INTEGER PRIMARY KEY, used INTEGER NOT NULL)",
};

struct ResumeDetailService::State {
    mutable std::mutex mutex;
    // Set in the constructor and only read afterwards.
    Options options;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kDetailSchema);
    // May be empty, in which case the built-in jobs are offered.
    std::function<Json(uint64_t)> jobsOf;

    // The jobs a user may invite to. Called without the lock.
    Json jobsFor(uint64_t user) const {
        // Copies the function under the lock and calls it outside. A function that called back
        // into this service, for example pushed(), would otherwise lock the same std::mutex twice.
        std::function<Json(uint64_t)> of;
        {
            std::lock_guard lock(mutex);
            of = jobsOf;
        }
        return of ? of(user) : detailJobs();
    }

    // The caller holds the mutex. A user without a row has used none.
    int used(uint64_t user) const {
        const auto rows = store->query("SELECT used FROM resume_invitation_counts WHERE uid = ?", {static_cast<int64_t>(user)});
        return rows.empty() ? 0 : static_cast<int>(numberIn(rows.front()[0]));
    }
    // Whether the user's resume carries the mark ("pushed", "read" or "deleted").
    bool marked(uint64_t user, const std::string& rid, const char* column) const {
        // A column name cannot be a bound parameter, so it is joined into the SQL text. Pass only
        // the fixed names, never text from a request; the values are bound.
        return !store->query(std::string("SELECT 1 FROM resume_invitations WHERE uid = ? AND rid = ? AND ") + column + " = 1",
                             {static_cast<int64_t>(user), rid})
                    .empty();
    }
    // Creates the row or sets just this mark on it, so marks add up: a resume pushed and later
    // read has both at 1. Nothing sets a mark back to 0.
    static PeerStore::Change mark(uint64_t user, const std::string& rid, const char* column) {
        return {std::string("INSERT INTO resume_invitations(uid, rid, ") + column +
                    ") VALUES(?, ?, 1) ON CONFLICT(uid, rid) DO UPDATE SET " + column + " = 1",
                {static_cast<int64_t>(user), rid}};
    }
    static PeerStore::Change addUsed(uint64_t user, int64_t count) {
        // The numbered parameters let the count be bound once and used twice. With 2 used and a
        // count of 3, the row becomes 5.
        return {"INSERT INTO resume_invitation_counts(uid, used) VALUES(?1, ?2) ON CONFLICT(uid) DO UPDATE SET used = used + ?2",
                {static_cast<int64_t>(user), count}};
    }
    // A kept list of resume ids, or nothing when it is of another shape.
    static std::optional<std::set<std::string>> ridsOf(const Json& kept, const char* field) {
        const auto found = kept.find(field);
        // A missing field or a single entry that is not a numeric string rejects the whole list.
        // Repeated ids merge in the set.
        if (found == kept.end() || !found->is_array()) return std::nullopt;
        std::set<std::string> rids;
        for (const auto& rid : *found)
            if (!rid.is_string() || !detailNumeric(rid.get<std::string>())) return std::nullopt;
            else rids.insert(rid.get<std::string>());
        return rids;
    }

    // Pushes of the user's, each taking a free invitation, in one transaction (refused, none is
    // made, and the peer answers the request as a failure); the answer's "result" for the last.
    Json push(uint64_t user, const std::vector<std::string>& rids, int code) {
        // The caller holds the mutex from this read to the write, so two requests cannot spend the
        // same invitation.
        const int before = used(user);
        const int left = options.freeInvites - before;
        // Only checks that at least one invitation is left; a caller with several ids must first
        // check that there are enough, as the batch request does.
        if (left <= 0) return Json{{"code", 1}, {"title", "邀请失败"}, {"content", "今天的免费邀请次数已用完"}, {"leftnum", 0}};
        // The count rises by the number of ids while marks are kept per resume, so pushing a
        // resume again takes another invitation without adding a row.
        std::vector<PeerStore::Change> changes{addUsed(user, int64_t(rids.size()))};
        for (const auto& rid : rids) changes.push_back(mark(user, rid, "pushed"));
        store->applyOrRefuse(changes);
        const int made = static_cast<int>(rids.size());
        // Worked out from the count read above: with a limit of 5, 3 used and two ids, "leftnum"
        // is 0 and "usednum" is 5.
        return Json{{"code", code},
                    {"title", ""},
                    {"content", ""},
                    {"leftnum", left - made},
                    {"usednum", before + made},
                    {"otherdatas", detailOthers()}};
    }
};

ResumeDetailService::ResumeDetailService(Options options) : state_(std::make_shared<State>()) {
    state_->options = options;
}

ResumeDetailService::ResumeDetailService() : ResumeDetailService(Options{}) {}

ResumeDetailService::~ResumeDetailService() = default;

std::string ResumeDetailService::jobs() { return detailJobs().dump(); }

// May be called after install; the next request that needs jobs uses the new function.
void ResumeDetailService::setJobsOf(std::function<Json(uint64_t)> jobsOf) {
    std::lock_guard lock(state_->mutex);
    state_->jobsOf = std::move(jobsOf);
}

void ResumeDetailService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and an earlier version's one record per user moves
    // into rows once, deleted in the same transaction; a record of the wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kDetailSchema);
    // Both tables move together, so marks and the invitations they cost stay in step.
    auto held = copyRows(*state_->store, {"resume_invitations", "resume_invitation_counts"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kDetailKind)) {
        // A missing "used" reads as null and fails the check, just like a negative number or a
        // text.
        if (!kept.is_object() || !kept.value("used", Json()).is_number_unsigned()) continue;
        auto pushed = State::ridsOf(kept, "pushed"), read = State::ridsOf(kept, "read"),
             deleted = State::ridsOf(kept, "deleted");
        if (!pushed || !read || !deleted) continue;
        // Capped at the present limit, so a record cannot leave the user below zero: with a limit
        // of 5, a kept 9 becomes 5.
        const int64_t used = int64_t(std::min<uint64_t>(kept["used"].get<uint64_t>(), uint64_t(state_->options.freeInvites)));
        // Marks are only ever set, so without this delete those already in the rows would survive
        // next to the record's. The count is replaced for the same reason.
        changes.push_back({"DELETE FROM resume_invitations WHERE uid = ?", {static_cast<int64_t>(user)}});
        changes.push_back({"INSERT OR REPLACE INTO resume_invitation_counts(uid, used) VALUES(?, ?)",
                           {static_cast<int64_t>(user), used}});
        // An id found in several lists ends up as one row with several marks.
        for (const auto& rid : *pushed) changes.push_back(State::mark(user, rid, "pushed"));
        for (const auto& rid : *read) changes.push_back(State::mark(user, rid, "read"));
        for (const auto& rid : *deleted) changes.push_back(State::mark(user, rid, "deleted"));
        moved.push_back(user);
    }
    auto removed = removeRecords(kDetailKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the invitations in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

bool ResumeDetailService::pushed(uint64_t user, const std::string& rid) const {
    std::lock_guard lock(state_->mutex);
    return state_->marked(user, rid, "pushed");
}

int ResumeDetailService::leftInvites(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    // Not clamped: a stored count above the present limit gives a negative number.
    return state_->options.freeInvites - state_->used(user);
}

void ResumeDetailService::install(HttpPeer& peer) {
    auto s = state_;

    peer.onHandler("GET", "/doduzor/forwarding/getmatchjoblist", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "resumeid");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        // '9' stands for every ordinary resume and lands in the default branch, as do the special
        // ones whose last digit has no case.
        switch (answersByLastDigit(rid) ? rid.back() : '9') {
        case '1':
            // Code 5 with no "jobs" field at all; the case for 3 sends the field with an empty
            // array.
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
        // Here asking for the jobs already sends the invitation and spends a free one. With none
        // left, push() answers code 1 inside the result.
        case '0': {
            std::lock_guard lock(s->mutex);
            return detailEnvelope(0, "success", s->push(*user, {rid}, 0));
        }
        default:
            // jobsFor takes the mutex itself, so no lock may be held here. A user without jobs
            // gets the same answer as the resumes ending in 2.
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
        if (!detailNumeric(rid) || !detailNumeric(detailField(request, "ruid"))) return detailEnvelope(1, "简历不存在");
        // An invitation without "infoid" names no job and goes ahead. One that sends the field
        // empty did name a job, and is refused because no id matches.
        bool withJob = false;
        const std::string job = detailField(request, "infoid", &withJob);
        if (withJob) {
            bool known = false;
            // Ids are compared as text, so "030001" does not match 30001. Jobs whose id is not an
            // integer are skipped.
            for (const auto& j : s->jobsFor(*user))
                if (j.value("jobid", Json()).is_number_integer() && std::to_string(j["jobid"].get<int64_t>()) == job)
                    known = true;
            if (!known) return detailEnvelope(1, "职位不存在");
        }
        // Answered before push(), so no free invitation is spent.
        if (answersByLastDigit(rid) && rid.back() == '2')
            return detailEnvelope(0, "success",
                                  Json{{"code", 2}, {"title", "您还没有合适的职位"}, {"content", "发布一个职位后即可邀请Ta"}});
        // Taken only now, because jobsFor above locks the same mutex.
        std::lock_guard lock(s->mutex);
        return detailEnvelope(0, "success", s->push(*user, {rid}, 0));
    });

    peer.onHandler("GET", "/doduzor/forwarding/resumeread", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "rid");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        std::lock_guard lock(s->mutex);
        // Reading a resume again writes nothing.
        if (!s->marked(*user, rid, "read")) s->store->applyOrRefuse({State::mark(*user, rid, "read")});
        return detailEnvelope(0, "success");
    });

    peer.onHandler("POST", "/doduzor/forwarding/delresume", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const std::string rid = detailField(request, "rid");
        const std::string type = detailField(request, "type");
        if (!detailNumeric(rid)) return detailEnvelope(1, "简历不存在");
        // Checked only for being one of the three values; the mark stored is the same for each.
        if (type != "1" && type != "2" && type != "3") return detailEnvelope(1, "该简历不能删除");
        std::lock_guard lock(s->mutex);
        // Check and mark share one lock, so of two deletions of the same resume only one reports
        // success.
        if (s->marked(*user, rid, "deleted")) return detailEnvelope(1, "简历已删除");
        s->store->applyOrRefuse({State::mark(*user, rid, "deleted")});
        return detailEnvelope(0, "删除成功");
    });

    // Free invitations to several job seekers at once: "ruid" and "rid" are ids joined by ",",
    // one resume per job seeker; each takes a free invitation.
    peer.onHandler("POST", "/doduzor/forwarding/batchpushresume", [s](const HttpExchange& request) {
        auto user = request.ticketUser();
        if (!user) return detailEnvelope(-1, "请先登录");
        const auto seekers = detailSplit(detailField(request, "ruid"));
        const auto rids = detailSplit(detailField(request, "rid"));
        // Seeker and resume belong together by position, so the two lists must be of equal length.
        // Two missing fields are equal too, which is why empty is refused separately.
        if (rids.empty() || seekers.size() != rids.size()) return detailEnvelope(1, "参数错误");
        for (size_t i = 0; i < rids.size(); ++i)
            if (!detailNumeric(rids[i]) || !detailNumeric(seekers[i])) return detailEnvelope(1, "简历不存在");
        std::lock_guard lock(s->mutex);
        // All or nothing: with two invitations left, three ids are refused and none is sent. The
        // lock is held on through push(), so the number checked is still true when it is spent.
        if (s->options.freeInvites - s->used(*user) < int(rids.size())) return detailEnvelope(1, "今天的免费邀请次数不足");
        // The returned result is dropped; the reply carries only a message with the number
        // invited.
        s->push(*user, rids, 0);
        return detailEnvelope(0, "已邀请" + std::to_string(rids.size()) + "位求职者");
    });

    // Checks the ticket and the id and acknowledges; nothing is stored, so it needs no State.
    peer.onHandler("POST", "/doduzor/forwarding/deliveryread", [](const HttpExchange& request) {
        if (!request.ticketUser()) return detailEnvelope(-1, "请先登录");
        if (!detailNumeric(detailField(request, "rid"))) return detailEnvelope(1, "简历不存在");
        return detailEnvelope(0, "success");
    });
}

}  // namespace peer
