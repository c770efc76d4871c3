/*
 * Keeps each user's interview book (total chances, ordered candidates and per-position chances) as
 * rows of a PeerStore, and answers the fast-hire requests that list, invite and report on
 * candidates. A handler reads the ticket's user, takes the state's mutex, calls chancesOf so that
 * the book exists, then reads rows and writes its changes back as one list. Candidates are stored
 * as JSON text, so the SQL looks inside them with json_extract. Pages on this host are stored as
 * bare paths and get their host again when listed. Company profiles live apart in CompanyRecords,
 * which is reached without holding the mutex.
 */
#include "peers/http/publishing/InterviewCandidateService.h"

#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// A null result leaves the "result" key out, as the error replies do; an empty object still puts
// it in.
HttpReply candidateReply(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return HttpReply::json(reply.dump());
}

const char* const kCandidateNames[] = {"王芳", "李强", "张敏", "刘洋", "陈静", "杨磊", "赵丽", "黄涛"};
const char* const kCandidateTowns[] = {"河北保定", "山东济南", "河南郑州", "湖北武汉"};

// What an earlier version kept, one record per user: the user's candidates and chances.
constexpr const char* kBooksKind = "interview candidates";

// A user's book a row (the chances left), each candidate a row in the list's order, and the
// chances of each fast-hire position a row.
const std::vector<const char*> kCandidateSchema = {
    "CREATE TABLE IF NOT EXISTS interview_books(uid INTEGER PRIMARY KEY, chances INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS interview_candidates(uid INTEGER NOT NULL, place INTEGER NOT NULL, did INTEGER NOT NULL, "
    "candidate TEXT NOT NULL, PRIMARY KEY(uid, place))",
    "CREATE INDEX IF NOT EXISTS interview_candidates_by_did ON interview_candidates(uid, did)",
    "CREATE TABLE IF NOT EXISTS interview_job_chances(uid INTEGER NOT NULL, jobid TEXT NOT NULL, chances INTEGER NOT NULL, "
    "PRIMARY KEY(uid, jobid))",
};

// A candidate's page on this host is kept without the host (a start may listen on another port).
void dropOwnHost(Json& row) {
    // A row without a text page is left as it is.
    const auto page = row.find("resumeurl");
    if (page == row.end() || !page->is_string()) return;
    const std::string url = page->get<std::string>();
    const size_t path = url.find(std::string(InterviewCandidateService::kResumePath) + "?did=");
    if (url.rfind("http://", 0) == 0 && path != std::string::npos && url.find('/', 7) == path) *page = url.substr(path);
}

// The rows of a user's whole book: its chances, its candidates in order and its positions' chances;
// with `kept`, the pages of this host's candidates lose the host they were made at.
std::vector<PeerStore::Change> bookChanges(uint64_t user, const Json& candidates, int64_t chances,
                                           const std::map<std::string, int64_t>& jobChances, bool kept = false) {
    const int64_t uid = static_cast<int64_t>(user);
    // The deletes must come first: the candidates go in with plain INSERTs, and an old row with
    // the same uid and place would break the primary key. The book's own row needs no delete, as
    // it is replaced.
    std::vector<PeerStore::Change> changes{
        {"DELETE FROM interview_candidates WHERE uid = ?", {uid}},
        {"DELETE FROM interview_job_chances WHERE uid = ?", {uid}},
        {"INSERT OR REPLACE INTO interview_books(uid, chances) VALUES(?, ?)", {uid, chances}}};
    // Places count from 0 in the array's order, and the queries sort by them to give the list back
    // in that order.
    int64_t place = 0;
    // The row is a copy, so cutting its host leaves the caller's array alone. Each row must be a
    // JSON object, since value() throws on anything else.
    for (Json row : candidates) {
        if (kept) dropOwnHost(row);
        // The id is written twice, in its own column for the indexed lookup and inside the JSON
        // text; the two have to agree.
        changes.push_back({"INSERT INTO interview_candidates(uid, place, did, candidate) VALUES(?, ?, ?, ?)",
                           {uid, place++, row.value("did", int64_t(0)), row.dump()}});
    }
    for (const auto& [jobid, left] : jobChances)
        changes.push_back({"INSERT INTO interview_job_chances(uid, jobid, chances) VALUES(?, ?, ?)", {uid, jobid, left}});
    return changes;
}

// A kept record's rows, or nothing for a record of another shape.
std::optional<std::vector<PeerStore::Change>> keptBookRows(uint64_t user, const Json& kept) {
    // Presence is tested before each type, because reading a missing key from a const JSON object
    // is undefined.
    if (!kept.is_object() || !kept.contains("candidates") || !kept["candidates"].is_array() || !kept.contains("chances") ||
        !kept["chances"].is_number_integer() || !kept.contains("jobChances") || !kept["jobChances"].is_object())
        return std::nullopt;
    // A single bad row rejects the whole record, so a book is never moved in part. The integer
    // check also keeps value("did", ...) in bookChanges from throwing.
    for (const auto& row : kept["candidates"])
        if (!row.is_object() || !row.contains("did") || !row["did"].is_number_integer()) return std::nullopt;
    std::map<std::string, int64_t> jobs;
    for (auto job = kept["jobChances"].begin(); job != kept["jobChances"].end(); ++job) {
        if (!job.value().is_number_integer()) return std::nullopt;
        jobs[job.key()] = job.value().get<int64_t>();
    }
    return bookChanges(user, kept["candidates"], kept["chances"].get<int64_t>(), jobs, true);
}

// Without a Host header the base is empty, and a kept page then stays a bare path.
std::string pageBaseOf(const HttpExchange& request) {
    const std::string host = request.header("Host");
    return host.empty() ? std::string() : "http://" + host;
}

}  // namespace

// The state that the service and its handlers share. chancesOf, jobChances and candidate expect
// the mutex to be held already, while records() takes it itself and so must be called without it,
// as the mutex is not recursive.
struct InterviewCandidateService::State {
    mutable std::mutex mutex;
    std::function<std::string(uint64_t)> ticketOf;  // set before install
    std::function<bool(uint64_t)> sampled;
    int64_t firstStart = 0;
    std::shared_ptr<CompanyRecords> companies = std::make_shared<CompanyRecords>();
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kCandidateSchema);

    // Hands out a shared pointer, so the caller can work on the profile after the lock is
    // released, and the records stay alive even if setCompanyRecords swaps them meanwhile.
    std::shared_ptr<CompanyRecords> records() const {
        std::lock_guard lock(mutex);
        return companies;
    }

    // The user's chances left, its book made first when it has none (the demo candidates, made
    // once, then read back); nothing when the store refused to make it. Under the lock.
    std::optional<int64_t> chancesOf(uint64_t uid) {
        const auto rows = store->query("SELECT chances FROM interview_books WHERE uid = ?", {static_cast<int64_t>(uid)});
        if (!rows.empty()) return numberIn(rows.front()[0]);
        // Runs with the mutex held, so the callback must not call back into this service.
        const bool demo = !sampled || sampled(uid);
        std::map<std::string, int64_t> jobs;
        // The second position starts with no chances, so an invitation for it is refused even
        // while the user's total is still 10.
        if (demo) jobs = {{kDemoJobs[0], 8}, {kDemoJobs[1], 0}};
        // The empty page base stores the demo pages as bare paths, which the list handler
        // completes with the host of each request. A user outside the sample gets a book with no
        // candidates but the same total, and the book's row keeps this step from running again.
        if (!store->applyOrRefuse(bookChanges(uid, demo ? demoCandidates("", firstStart) : Json::array(), kChances, jobs)))
            return std::nullopt;
        return kChances;
    }
    // The chances left of one of the user's fast-hire positions, when it is one.
    std::optional<int64_t> jobChances(uint64_t uid, const std::string& jobid) const {
        // No row and a row holding 0 mean different things: the first says the position has no
        // count of its own, the second that its chances are spent.
        const auto rows = store->query("SELECT chances FROM interview_job_chances WHERE uid = ? AND jobid = ?",
                                       {static_cast<int64_t>(uid), jobid});
        if (rows.empty()) return std::nullopt;
        return numberIn(rows.front()[0]);
    }
    // The user's first candidate of that id, with its place.
    std::optional<std::pair<int64_t, Json>> candidate(uint64_t uid, int64_t did) const {
        // The key is the user and the place, so an id may occur twice in one book; the lowest
        // place wins. The place is returned too, so that candidateChange rewrites exactly the row
        // that was read.
        const auto rows = store->query("SELECT place, candidate FROM interview_candidates WHERE uid = ? AND did = ? "
                                       "ORDER BY place LIMIT 1",
                                       {static_cast<int64_t>(uid), did});
        if (rows.empty()) return std::nullopt;
        // Text that does not parse gives a discarded value instead of an exception, which is why
        // callers test is_object() before using it.
        return std::make_pair(numberIn(rows.front()[0]), Json::parse(textIn(rows.front()[1]), nullptr, false));
    }
    // Only builds the change, so a caller can apply it together with others. The did column is not
    // touched, so the row must keep the id it was read with.
    PeerStore::Change candidateChange(uint64_t uid, int64_t place, const Json& row) const {
        return {"UPDATE interview_candidates SET candidate = ? WHERE uid = ? AND place = ?",
                {row.dump(), static_cast<int64_t>(uid), place}};
    }
};

// The handlers hold their own pointers to the state, so it outlives the service if they do.
InterviewCandidateService::InterviewCandidateService() : state_(std::make_shared<State>()) {}
InterviewCandidateService::~InterviewCandidateService() = default;

// Written without the lock, and the invitation data handler reads it without the lock too, so it
// has to be in place before requests arrive.
void InterviewCandidateService::setTicketOf(std::function<std::string(uint64_t)> ticketOf) {
    state_->ticketOf = std::move(ticketOf);
}

// Asked when a user's book is first made; books that already exist do not change.
void InterviewCandidateService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

// Dates the demo candidates of books made from now on; rows already stored keep their date.
void InterviewCandidateService::setFirstStart(int64_t firstStart) {
    std::lock_guard lock(state_->mutex);
    state_->firstStart = firstStart;
}

// Everything but the date and the page base follows from the index, so two calls with the same
// arguments and a set firstStart give the same list.
Json InterviewCandidateService::demoCandidates(const std::string& pageBase, int64_t firstStart) {
    // Updated on the home's first day: none before the home existed, none in the future.
    const std::string updated = localDateOf(firstStart > 0 ? firstStart : systemNowMs());
    Json list = Json::array();
    for (int i = 0; i < 23; ++i) {
        // Ids 5001 to 5003 are open (0), 5004 is invited (1), 5005 is reported as not interviewed
        // (2), 5006 has state 3, and the rest up to 5023 are open. States 1 and 2 count as booked,
        // so the demo list holds two bookings, both on the first position.
        const int state = i < 3 ? 0 : (i == 3 ? 1 : (i == 4 ? 2 : (i == 5 ? 3 : 0)));
        const int64_t did = 5001 + i;
        // The first twelve wait on the first fast-hire position, three of them not yet looked at.
        const bool first = i < 12;
        // The fields cycle at different lengths: index 9 gives id 5010, the second name, age 29
        // and the second town. Names repeat after 8, an even number, so a name's place in its
        // table and the sex always alternate together; a table of odd length would break that.
        Json row{{"did", did},
                 {"name", kCandidateNames[i % 8]},
                 // The names are a woman's and a man's in turn: 2 a woman, 1 a man.
                 {"sex", i % 2 == 0 ? 2 : 1},
                 {"age", 20 + i % 15},
                 {"update", updated},
                 {"jid", first ? kDemoJobs[0] : kDemoJobs[1]},
                 {"jname", first ? "快招服务员" : "快招收银员"},
                 {"exp", i % 3 == 0 ? "1-3年" : "3-5年"},
                 {"hometown", kCandidateTowns[i % 4]},
                 {"isinvite", state},
                 {"isread", i < 3 ? 0 : 1},
                 {"image", ""},
                 {"kfphone", "400-820-1234"},
                 {"entphone", "13800138000"},
                 {"phone", "1390000" + std::to_string(1000 + i)},
                 {"resumeurl", pageBase + kResumePath + "?did=" + std::to_string(did)}};
        // Only the booked states carry a time; the other rows have no such key.
        if (state == 1 || state == 2) row["time"] = "12月20日14时";
        list.push_back(row);
    }
    return list;
}

// Each handler that needs the state captures its own shared pointer to it rather than the service
// itself.
void InterviewCandidateService::install(const HostPeers& hosts) {
    auto s = state_;
    hosts.onHandler("fast_hire", "GET", kListPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const std::string jobid = request.queryValue("jobid");
        const bool booked = request.queryValue("isinvite") == "1";
        // Pages count from 1, and a lower number is raised to 1. The page size is held between 1
        // and 100, which the offset below relies on.
        const int64_t page = std::max<int64_t>(1, wholeNumberOf(request.queryValue("page"), 1));
        const int64_t size = std::clamp<int64_t>(wholeNumberOf(request.queryValue("pagesize"), 20), 1, 100);
        std::lock_guard lock(s->mutex);
        // Comes before the other reads, because it makes the book of a user who has none yet;
        // queried earlier, a new user's list would be empty.
        const auto chances = s->chancesOf(*user);
        if (!chances) return HttpReply::text("busy", "text/plain", 500);
        // Only the rows the page shows are read.
        const std::string ofJob = "uid = ?1 AND (?2 = '' OR json_extract(candidate, '$.jid') = ?2)";
        // A candidate without the field counts as state 0. State 3 is not a booking.
        const std::string isBooked = "coalesce(json_extract(candidate, '$.isinvite'), 0) IN (1, 2)";
        // The order matters: these fill ?1 and ?2, and the page size and offset appended later
        // become ?3 and ?4. An empty jobid lifts the position filter.
        const std::vector<PeerStore::Field> args{static_cast<int64_t>(*user), jobid};
        // Counts across the whole list or position, whatever page is asked for and whether or not
        // only booked candidates are shown.
        const auto counted = s->store->query("SELECT count(*) FROM interview_candidates WHERE " + ofJob + " AND " + isBooked, args);
        const int64_t bookedCount = counted.empty() ? 0 : numberIn(counted.front()[0]);
        // A position's list counts its own interviews and chances, as its row does.
        const int64_t left = s->jobChances(*user, jobid).value_or(*chances);
        Json pageRows = Json::array();
        std::vector<PeerStore::Change> looked;
        auto pageArgs = args;
        pageArgs.emplace_back(size);
        // Page 3 at 20 a page skips 40 rows. The page is capped before multiplying, so even at 100
        // rows a page the product stays within 64 bits.
        pageArgs.emplace_back(std::min<int64_t>(page - 1, INT64_MAX / 100 - 1) * size);
        for (const auto& found : s->store->query("SELECT place, candidate FROM interview_candidates WHERE " + ofJob +
                                                     (booked ? " AND " + isBooked : std::string()) +
                                                     " ORDER BY place LIMIT ?3 OFFSET ?4",
                                                 pageArgs)) {
            Json row = Json::parse(textIn(found[1]), nullptr, false);
            if (!row.is_object()) continue;
            // The answer's copy is taken before the read mark is set, so a candidate is still
            // shown as unread in the first list it appears in, and as read from the next one on.
            pageRows.push_back(row);
            // A kept page of this host is served at the host asked.
            auto url = pageRows.back().find("resumeurl");
            if (url != pageRows.back().end() && url->is_string() && url->get<std::string>().rfind("/", 0) == 0)
                *url = pageBaseOf(request) + url->get<std::string>();
            // Looked at once listed.
            if (row.contains("isread") && row["isread"] != 1) {
                // The stored copy is marked, not the one in the answer, so the request's host
                // never gets into the store. A row without the field is not rewritten; jobCounts
                // takes it as read.
                row["isread"] = 1;
                looked.push_back(s->candidateChange(*user, numberIn(found[0]), row));
            }
        }
        // The marks of the whole page go in as one list after the query is done. If the store
        // refuses them the request fails, rather than showing candidates whose marks were not
        // kept.
        if (!looked.empty() && !s->store->applyOrRefuse(looked)) return HttpReply::text("busy", "text/plain", 500);
        return candidateReply(0, "", Json{{"leftnum", left}, {"datenum", bookedCount}, {"resdata", pageRows}});
    });

    hosts.onHandler("fast_hire", "GET", kInvitePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const int64_t did = wholeNumberOf(request.queryValue("did"), 0);
        // The parameter is looked up under a name that begins with a space, here and again below;
        // both lookups must use the same spelling.
        if (request.queryValue(" jid").empty()) return candidateReply(1, "没有邀请职位");
        std::lock_guard lock(s->mutex);
        const auto chances = s->chancesOf(*user);
        if (!chances) return HttpReply::text("busy", "text/plain", 500);
        auto found = s->candidate(*user, did);
        if (!found || !found->second.is_object()) return candidateReply(4, "候选人不存在");
        Json& row = found->second;
        // Any state but 0 is refused, so a candidate can be invited once, and one in state 2 or 3
        // cannot be invited again.
        if (row.value("isinvite", 0) != 0) return candidateReply(2, "已邀请过该求职者");
        const std::string jid = request.queryValue(" jid");
        const auto jobLeft = s->jobChances(*user, jid);
        // Both counts must allow it when the position has its own; otherwise the total alone
        // decides.
        if (*chances <= 0 || (jobLeft && *jobLeft <= 0)) return candidateReply(3, "您的面试次数不足");
        row["isinvite"] = 1;
        row["time"] = request.queryValue("time");
        const int64_t uid = static_cast<int64_t>(*user);
        // The booking and the spent chances are applied as one list. The counts were read under
        // the same lock, so two requests cannot both spend the last chance. Inviting for 31001
        // takes a new demo user from 10 and 8 to 9 and 7.
        std::vector<PeerStore::Change> changes{s->candidateChange(*user, found->first, row),
                                               {"UPDATE interview_books SET chances = chances - 1 WHERE uid = ?", {uid}}};
        if (jobLeft)
            changes.push_back({"UPDATE interview_job_chances SET chances = chances - 1 WHERE uid = ? AND jobid = ?", {uid, jid}});
        if (!s->store->applyOrRefuse(changes)) return HttpReply::text("busy", "text/plain", 500);
        // This is the user's total after the invitation, not what the position has left.
        return candidateReply(0, "邀请成功", Json{{"did", did}, {"leftnum", *chances - 1}});
    });

    hosts.onHandler("fast_hire", "GET", kNotInterviewPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const int64_t did = wholeNumberOf(request.queryValue("did"), 0);
        std::lock_guard lock(s->mutex);
        if (!s->chancesOf(*user)) return HttpReply::text("busy", "text/plain", 500);
        auto found = s->candidate(*user, did);
        if (!found || !found->second.is_object()) return candidateReply(2, "候选人不存在");
        Json& row = found->second;
        // Only an invited candidate can be reported, and only once, since the state then moves on
        // to 2.
        if (row.value("isinvite", 0) != 1) return candidateReply(1, "该面试无法反馈");
        // State 2 still counts as booked, so the interview count stays the same, and the spent
        // chance is not given back.
        row["isinvite"] = 2;
        if (!s->store->applyOrRefuse({s->candidateChange(*user, found->first, row)}))
            return HttpReply::text("busy", "text/plain", 500);
        // The empty object keeps "result" in the reply, where null would drop it.
        return candidateReply(0, "", Json::object());
    });

    hosts.onHandler("fast_hire", "GET", kInvitationDataPath, [s](const HttpExchange& request) {
        // The contact's name and phone go only to the account the ticket was issued to.
        const auto user = request.ticketHolder(s->ticketOf);
        if (!user) return candidateReply(-100, "请先登录");
        // The mutex is not held here, because records() locks it itself.
        return candidateReply(0, "", s->records()->profile(*user));
    });

    hosts.onHandler("web_api", "GET", kCompanyInfoPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return HttpReply::json(Json{{"respCode", 1}, {"respData", "请先登录"}}.dump());
        // The inner reply is dumped to text and set as a string in the outer one, so a client has
        // to parse twice.
        const Json inner{{"resultcode", 0}, {"resultmsg", ""}, {"result", s->records()->profile(*user)}};
        return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
    });

    // Needs no ticket and reads no store. The id is turned into a number and back, so the page
    // prints a number and not the request's own text.
    hosts.onHandler("fast_hire", "GET", kResumePath, [](const HttpExchange& request) {
        const std::string did = std::to_string(wholeNumberOf(request.queryValue("did"), 0));
        return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>简历</title></head><body>"
                               "<h1>候选人简历</h1><p>编号 " + did + "</p><p>求职意向：服务员、厨师</p></body></html>",
                               "text/html; charset=utf-8");
    });
}

void InterviewCandidateService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    // A null store changes nothing; the current one stays in use.
    if (!store) return;
    // The books held so far join the store's, and those an earlier version kept as one record
    // per user move into rows once, deleted in the same transaction; a record of the wrong shape
    // is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kCandidateSchema);
    // The order of the list matters: the tables are made first, then the held books are copied,
    // then the old records' rows follow. Those begin by deleting the user's rows, so where a user
    // has both, the old record's book replaces the held one.
    auto held = copyRows(*state_->store, {"interview_books", "interview_candidates", "interview_job_chances"});
    changes.insert(changes.end(), held.begin(), held.end());
    // Only users whose record was turned into rows are listed, so a record that was passed over is
    // not deleted.
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kBooksKind))
        if (auto rows = keptBookRows(user, kept)) {
            changes.insert(changes.end(), rows->begin(), rows->end());
            moved.push_back(user);
        }
    auto removed = removeRecords(kBooksKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the books in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void InterviewCandidateService::updateCompanyProfile(Json& profile, const std::vector<std::pair<std::string, std::string>>& form) {
    CompanyRecords::apply(profile, form);
}

int64_t InterviewCandidateService::companyCompleteness(const Json& profile) { return CompanyRecords::completeness(profile); }

Json InterviewCandidateService::demoCompanyProfile() { return CompanyRecords::sampleProfile(); }

// The lock is released once records() returns, so the profile is written outside it.
void InterviewCandidateService::setCompanyProfile(uint64_t uid, const Json& profile) { state_->records()->setProfile(uid, profile); }

void InterviewCandidateService::setCompanyRecords(std::shared_ptr<CompanyRecords> records) {
    std::lock_guard lock(state_->mutex);
    // Null is ignored, which keeps the pointer valid for the handlers that use it unchecked.
    if (records) state_->companies = std::move(records);
}

void InterviewCandidateService::setCandidates(uint64_t uid, const Json& candidates, int64_t chances) {
    std::lock_guard lock(state_->mutex);
    // The empty map clears the user's position chances, so jobCounts then answers nothing for this
    // user and lists fall back to the total. Anything but an array gives an empty book, which
    // still counts as made, so the demo candidates do not come back.
    state_->store->apply(bookChanges(uid, candidates.is_array() ? candidates : Json::array(), chances, {}));
}

std::optional<Json> InterviewCandidateService::jobCounts(uint64_t uid, const std::string& jobid, const std::string&) {
    std::lock_guard lock(state_->mutex);
    // Called for its effect as well: it makes the demo book, so a position can be counted before
    // its list was ever opened.
    if (!state_->chancesOf(uid)) return std::nullopt;
    const auto left = state_->jobChances(uid, jobid);
    if (!left) return std::nullopt;
    // Each comparison yields 0 or 1, so the sums count matching rows; the outer coalesce turns the
    // null sum of no rows into 0. For a fresh demo book, 31001 gives 3 unread and 2 booked, with 8
    // chances left.
    const auto rows = state_->store->query(
        "SELECT coalesce(sum(coalesce(json_extract(candidate, '$.isinvite'), 0) = 0 AND "
        "coalesce(json_extract(candidate, '$.isread'), 1) = 0), 0), "
        "coalesce(sum(coalesce(json_extract(candidate, '$.isinvite'), 0) IN (1, 2)), 0) "
        "FROM interview_candidates WHERE uid = ? AND json_extract(candidate, '$.jid') = ?",
        {static_cast<int64_t>(uid), jobid});
    const int64_t unread = rows.empty() ? 0 : numberIn(rows.front()[0]);
    const int64_t booked = rows.empty() ? 0 : numberIn(rows.front()[1]);
    // The unread count is a number, while the other two are sent as text.
    return Json{{"unreadnum", unread}, {"consumenum", std::to_string(booked)}, {"leftnum", std::to_string(*left)}};
}

Json InterviewCandidateService::candidates(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    Json list = Json::array();
    // Reads without making a book, so a user who has none yet gets an empty array and not the demo
    // candidates.
    for (const auto& row : state_->store->query("SELECT candidate FROM interview_candidates WHERE uid = ? ORDER BY place",
                                                {static_cast<int64_t>(uid)}))
        list.push_back(Json::parse(textIn(row[0]), nullptr, false));
    return list;
}

}  // namespace peer
