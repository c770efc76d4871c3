/*
 * Answers the fast-hire requests out of one shared State, which the setters fill and the handlers
 * read under its mutex. Publishing checks the request, spends the user's orders through the
 * publish service and then writes a row; the job list reads those rows back, fills them from the
 * account's position and finally lays the candidates' counts over them. Publications live in a
 * store in memory until keepIn moves them to a lasting one. Setters may be called before or after
 * install, since handlers look the values up at each request.
 */
#include "peers/http/publishing/FastHireService.h"

#include "peers/http/publishing/PublishService.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// A null result leaves the "result" key out altogether, while an empty object or array is still
// sent. Handlers with nothing to show pass Json::object() when the key should be present.
HttpReply fastHireReply(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return HttpReply::json(reply.dump());
}

// The store's records: each user's publications, by user id.
constexpr const char* kPublicationsKind = "fast-hire publications";

HttpReply fastHireLoginFirst() { return fastHireReply(-100, "请先登录"); }

// The same list answers every category; the handler only requires that "cateid" is not empty.
const char* const kFastHireQuestions[] = {
    "请简单介绍一下您自己",
    "您之前做过类似的工作吗？",
    "您每周可以工作几天？",
    "您期望的月薪是多少？",
};

const char* const kFastHireIntroduce =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zvell服务</title></head>"
    "<body><h1>Zvell服务</h1><p>购买后发布职位，系统为您推荐合适的求职者并安排面试。</p></body></html>";

// The statements run on the store in memory and again on the one given to keepIn, which may
// already have the table, hence IF NOT EXISTS. The index on (uid, id) serves a user's list, which
// filters by uid and sorts by id.
const std::vector<const char*> kPublicationSchema = {
    "CREATE TABLE IF NOT EXISTS fast_hire_publications(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, "
    "jobid TEXT NOT NULL, jobtitle TEXT NOT NULL, ordernumber INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS fast_hire_publications_of_user ON fast_hire_publications(uid, id)",
};

// Builds the insert without running it, so that publishing can apply one and keepIn can put many
// in a batch. The id is left to the database, and the values are bound to the placeholders in
// column order. The uid is stored signed and cast back in publicationsOf.
PeerStore::Change insertPublication(const FastHireService::Publication& p) {
    return {"INSERT INTO fast_hire_publications(uid, jobid, jobtitle, ordernumber) VALUES(?, ?, ?, ?)",
            {static_cast<int64_t>(p.uid), p.jobid, p.jobtitle, p.ordernumber}};
}

}  // namespace

// Held by shared_ptr and copied into the handlers, so it can outlive the service object.
struct FastHireService::State {
    explicit State(PublishService& p) : publish(p) {}
    // A plain reference: the publish service must live as long as any handler that may still
    // publish.
    PublishService& publish;
    // Guards the members below except nextCall, including the store pointer itself, which keepIn
    // replaces. It is not recursive, so code running under it must not call the service's locking
    // methods.
    mutable std::mutex mutex;
    std::map<uint64_t, Json> candidates;
    std::map<uint64_t, Json> jobs;
    std::function<bool(uint64_t)> sampled;
    std::function<Json(uint64_t, const std::string&)> positionOf;
    std::string sampleDay;
    std::string pageBase;
    CandidateCounts counts;
    // Atomic so that starting a call needs no lock. It is not stored, so numbering begins at 1
    // again with each new State.
    std::atomic<uint64_t> nextCall{1};
    // The publications, a row each; never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kPublicationSchema);

    // A user's publications (every user's for 0), oldest first.
    std::vector<Publication> publicationsOf(std::optional<uint64_t> uid) const {
        // The caller holds the mutex. Only an empty optional drops the WHERE clause; a uid of 0 is
        // matched like any other.
        std::vector<Publication> found;
        const char* columns = "SELECT uid, jobid, jobtitle, ordernumber FROM fast_hire_publications ";
        const auto rows = uid ? store->query(std::string(columns) + "WHERE uid = ? ORDER BY id", {static_cast<int64_t>(*uid)})
                              : store->query(std::string(columns) + "ORDER BY id");
        // The indexes follow the order of the columns in the SELECT above, so the two must change
        // together.
        for (const auto& row : rows)
            found.push_back({static_cast<uint64_t>(numberIn(row[0])), textIn(row[1]), textIn(row[2]), numberIn(row[3])});
        return found;
    }
};

FastHireService::FastHireService(PublishService& publish) : state_(std::make_shared<State>(publish)) {}
FastHireService::~FastHireService() = default;

void FastHireService::install(const HostPeers& hosts) {
    // Capturing this copy by value, instead of this, keeps the State alive for as long as a
    // handler exists.
    auto s = state_;
    hosts.onHandler("fast_hire", "GET", kPublishPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return fastHireLoginFirst();
        const std::string jobid = request.queryValue("jobid");
        const int64_t count = wholeNumberOf(request.queryValue("ordernumber"), 0);
        // 1 and 20 are both accepted; 0 and 21 are refused before the publish service is asked
        // anything.
        if (count < 1 || count > 20) return fastHireReply(1, "请选择职位面试人数");
        const auto vacancy = s->publish.vacancy(*user, jobid);
        if (!vacancy) return fastHireReply(2, "职位不存在");
        // Comes after the vacancy check, so an unknown position costs no orders. Both calls into
        // the publish service are made before the mutex is taken.
        const auto left = s->publish.spendOrders(*user, count);
        if (!left) return fastHireReply(3, "您的Zvell面试次数不足");
        std::lock_guard lock(s->mutex);
        // Its row alone; a refusal answers the request as a failure.
        s->store->applyOrRefuse({insertPublication({*user, jobid, vacancy->jobtitle, count})});
        return fastHireReply(0, "发布成功", Json{{"jobid", jobid}, {"ordernumber", count}, {"leftnumber", *left}});
    });

    hosts.onHandler("fast_hire", "GET", kQuestionListPath, [](const HttpExchange& request) {
        if (request.queryValue("cateid").empty()) return fastHireReply(1, "缺少职位类别");
        Json questions = Json::array();
        for (const char* q : kFastHireQuestions) questions.push_back(Json{{"question", q}, {"type", 1}});
        return fastHireReply(0, "", questions);
    });

    hosts.onHandler("fast_hire", "GET", kInterviewEntryPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return fastHireLoginFirst();
        std::lock_guard lock(s->mutex);
        auto found = s->candidates.find(*user);
        // The empty object keeps "result" in the reply when no candidate is set; null would drop
        // the key.
        return fastHireReply(0, "", found == s->candidates.end() ? Json::object() : found->second);
    });

    hosts.onHandler("fast_hire", "GET", kCallPath, [s](const HttpExchange& request) {
        if (!request.ticketUser()) return fastHireLoginFirst();
        if (request.queryValue("src").empty() || request.queryValue("dst").empty())
            return fastHireReply(1, "呼叫失败，号码有误");
        // One number serves both ids, so the first call answers "req-1" and "call-1", and
        // simultaneous calls get different numbers.
        const uint64_t call = s->nextCall++;
        return fastHireReply(0, "", Json{{"requestId", "req-" + std::to_string(call)}, {"callId", "call-" + std::to_string(call)}});
    });

    hosts.onHandler("fast_hire", "GET", kCancelPath, [](const HttpExchange& request) {
        if (!request.ticketUser()) return fastHireLoginFirst();
        return fastHireReply(0, "", Json::object());
    });

    hosts.on("fast_hire_web", "GET", kIntroducePath, HttpReply::text(kFastHireIntroduce, "text/html; charset=utf-8"));

    hosts.onHandler("fast_hire", "GET", kJobListPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return fastHireLoginFirst();
        // Copied out under the lock and called after it is released, so the callback may take its
        // time or call back into the service, and a setter cannot replace it halfway through.
        CandidateCounts counts;
        Json jobs;
        {
            std::lock_guard lock(s->mutex);
            counts = s->counts;
            auto found = s->jobs.find(*user);
            // A list given by setFastJobs wins, even an empty one. Without it the sample pair is
            // used when no sampled function is set or when it says yes, and otherwise the list
            // starts empty. That function runs under the lock.
            jobs = found != s->jobs.end()         ? found->second
                   : !s->sampled || s->sampled(*user) ? sampleFastJobs(s->pageBase, s->sampleDay)
                                                      : Json::array();
            for (const auto& p : s->publicationsOf(*user)) {
                // A new row counts nothing as consumed: publishing with 5 interviews shows "5"
                // both left and in total, as strings. Publishing the same position twice gives two
                // rows.
                Json job{{"jobid", p.jobid}, {"jobtitle", p.jobtitle}, {"unreadnum", 0}, {"consumenum", "0"},
                         {"leftnum", std::to_string(p.ordernumber)}, {"totalnum", std::to_string(p.ordernumber)},
                         {"leftdays", 30}, {"jobstateid", "1"}, {"jobtype", 1}, {"sal", "面议"},
                         {"workplace", "海淀"}, {"workyear", "不限"}, {"kfphone", "400-820-8820"},
                         {"joburl", s->pageBase + kJobPagePath + "?jobid=" + p.jobid}};
                // The position published is the account's: its day and salary as its list holds them.
                const Json position = s->positionOf ? s->positionOf(*user, p.jobid) : Json();
                // Anything but an object leaves the defaults above. The lookup ran with the mutex
                // held, so positionOf must not call back into this service.
                if (position.is_object()) {
                    // "updatetime" has no default, so the row carries it only if the position
                    // does.
                    for (const char* key : {"updatetime", "workplace"})
                        if (position.contains(key) && position[key].is_string()) job[key] = position[key];
                    if (position.contains("sal") && position["sal"].is_string())
                        job["sal"] = salaryWithUnit(position["sal"].get<std::string>());
                }
                jobs.push_back(std::move(job));
            }
        }
        // The candidates' counts are asked without the lock held.
        if (counts) {
            const std::string host = request.header("Host");
            for (auto& job : jobs) {
                // Rows from setFastJobs may have any shape; those without a string "jobid" are
                // passed over. The iterator is not used once fields are being written, because
                // adding a key to an ordered object can invalidate it.
                const auto id = job.find("jobid");
                if (id == job.end() || !id->is_string()) continue;
                if (auto known = counts(*user, id->get<std::string>(), host.empty() ? "" : "http://" + host))
                    for (auto field = known->begin(); field != known->end(); ++field) job[field.key()] = field.value();
            }
        }
        return fastHireReply(0, "", Json{{"jobs", jobs}});
    });

    hosts.onHandler("web_api", "GET", kJobPagePath, [](const HttpExchange& request) {
        // Only digits reach the page, so markup in the query cannot become part of the HTML:
        // "310<b>01" shows as 31001.
        std::string id;
        for (char c : request.queryValue("jobid"))
            if (c >= '0' && c <= '9') id += c;
        return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zvell职位</title></head>"
                               "<body><h1>Zvell职位 " + id + "</h1></body></html>",
                               "text/html; charset=utf-8");
    });
}

void FastHireService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

void FastHireService::setFirstStart(int64_t ms) {
    std::lock_guard lock(state_->mutex);
    // Fixed to a day here, so the sample pair keeps its date as time passes. While this is empty,
    // each list request dates the pair with the current day.
    state_->sampleDay = localDateOf(ms);
}

void FastHireService::setPositionOf(std::function<Json(uint64_t, const std::string&)> positionOf) {
    std::lock_guard lock(state_->mutex);
    state_->positionOf = std::move(positionOf);
}

Json FastHireService::sampleFastJobs(const std::string& pageBase, const std::string& day) {
    const std::string updated = day.empty() ? localDateOf(systemNowMs()) : day;
    // The total is fixed at "10", so consumed and left have to add up to it: 2 and 8 for the first
    // job, 10 and 0 for the second.
    auto job = [&pageBase, &updated](const char* id, const char* title, int64_t unread, const char* consumed, const char* left,
                           int64_t days, const char* state) {
        return Json{{"unreadnum", unread}, {"cateid", "2201"}, {"consumenum", consumed}, {"leftnum", left},
                    {"updatetime", updated}, {"joburl", pageBase + kJobPagePath + "?jobid=" + id},
                    {"jobstateid", state}, {"workplace", "海淀"}, {"totalnum", "10"}, {"jobid", id}, {"sal", "面议"},
                    {"jobinfo", "负责门店日常服务"}, {"jobtitle", title}, {"jobstate", state}, {"workyear", "1-3年"},
                    {"jobtype", 1}, {"kfphone", "400-820-8820"}, {"leftdays", days}};
    };
    return Json::array({job("31001", "快招服务员", 3, "2", "8", 12, "1"), job("31002", "快招收银员", 0, "10", "0", 0, "2")});
}

void FastHireService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // The publications held so far join the store's, and the lists an earlier version kept (one
    // record per user) move into rows once, deleted in the same transaction; a list with one
    // publication of the wrong shape is passed over whole.
    std::vector<PeerStore::Change> changes = schemaChanges(kPublicationSchema);
    // The schema changes stand first in the batch because the inserts need the table. The rows
    // held are read from the current store before the pointer is replaced.
    auto held = copyRows(*state_->store, {"fast_hire_publications"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kPublicationsKind)) {
        if (!kept.is_array()) continue;
        std::vector<PeerStore::Change> read;
        for (const auto& one : kept) {
            if (!one.is_object() || !one.contains("jobid") || !one["jobid"].is_string() || !one.contains("jobtitle") ||
                !one["jobtitle"].is_string() || !one.contains("ordernumber") || !one["ordernumber"].is_number_integer())
                break;
            read.push_back(insertPublication({user, one["jobid"].get<std::string>(), one["jobtitle"].get<std::string>(),
                                              one["ordernumber"].get<int64_t>()}));
        }
        // A shorter result means the loop stopped at a bad entry: a list of three whose second is
        // malformed yields one, and none of it is moved. Its old record stays in the store, as the
        // user is not added to moved. An empty list passes and its record is removed.
        if (read.size() != kept.size()) continue;
        changes.insert(changes.end(), read.begin(), read.end());
        moved.push_back(user);
    }
    auto removed = removeRecords(kPublicationsKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the publications in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void FastHireService::setPageBase(const std::string& base) {
    std::lock_guard lock(state_->mutex);
    // Joined directly to "/fastjob", so it should not end in a slash. Rows store no address, so a
    // new base also applies to positions published earlier.
    state_->pageBase = base;
}

void FastHireService::setFastJobs(uint64_t uid, const nlohmann::ordered_json& jobs) {
    std::lock_guard lock(state_->mutex);
    // Expected to be an array: the list handler appends publications with push_back, which throws
    // on an object or a string.
    state_->jobs[uid] = jobs;
}

void FastHireService::setInterviewCandidate(uint64_t uid, const nlohmann::ordered_json& candidate) {
    std::lock_guard lock(state_->mutex);
    // After the erase the entry request answers an empty object again.
    if (candidate.is_null()) state_->candidates.erase(uid);
    else state_->candidates[uid] = candidate;
}

void FastHireService::setCandidateCounts(CandidateCounts counts) {
    std::lock_guard lock(state_->mutex);
    // An empty function turns the overlay off, and rows keep their own counts. A request that has
    // already taken its copy finishes with the previous one.
    state_->counts = std::move(counts);
}

std::vector<FastHireService::Publication> FastHireService::publications() const {
    std::lock_guard lock(state_->mutex);
    // Returns copies read under the lock, so the caller's list does not follow later publications.
    return state_->publicationsOf(std::nullopt);
}

}  // namespace peer
