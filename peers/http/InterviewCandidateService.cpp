/*
 * Answers the fast-hire candidate requests from one book per user, which holds the candidate rows
 * and the interview chances left. The handlers share one State: under its mutex they find or make
 * the user's book, change it, and write it whole to the store if there is one. keepIn reads such
 * books back at a later start. Company profiles come from the CompanyRecords instead, which can be
 * shared with other services. setTicketOf has to be called before install, because handlers read
 * that function without the lock.
 */
#include "peers/http/InterviewCandidateService.h"

#include "peers/http/CompanyRecords.h"
#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"
#include "peers/http/ServiceReplies.h"
#include "peers/http/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// A null result is left out of the reply, so refusals carry only a code and a message; an empty
// object is still sent.
HttpReply candidateReply(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return HttpReply::json(reply.dump());
}

// The rows are kept as the JSON that is sent, so fields this code does not know pass through. An
// invitation lowers `chances`, and also the position's own count when jobChances lists it.
struct Book {
    Json candidates = Json::array();
    int64_t chances = InterviewCandidateService::kChances;
    std::map<std::string, int64_t> jobChances;  // of the fast-hire positions known here
};

// An invitation sets 1 and the not-interview request turns 1 into 2. Both count as booked, so
// feedback on an interview does not lower the number of interviews.
bool isBooked(const Json& row) {
    const int64_t state = row.value("isinvite", 0);
    return state == 1 || state == 2;
}

const char* const kCandidateNames[] = {"王芳", "李强", "张敏", "刘洋", "陈静", "杨磊", "赵丽", "黄涛"};
const char* const kCandidateTowns[] = {"河北保定", "山东济南", "河南郑州", "湖北武汉"};

// The store's records: each user's book, by user id.
constexpr const char* kBooksKind = "interview candidates";

Json bookJson(const Book& book) {
    Json jobs = Json::object();
    for (const auto& [jobid, left] : book.jobChances) jobs[jobid] = left;
    return Json{{"candidates", book.candidates}, {"chances", book.chances}, {"jobChances", jobs}};
}

// A kept book, or nothing for a record of another shape. The pages of this host's candidates
// lose the host they were made at (a start may listen on another port).
std::optional<Book> keptBook(const Json& kept) {
    // The order matters: operator[] on a const object must not be given a missing key, so contains
    // is asked first, and the types are checked before get could throw on them.
    if (!kept.is_object() || !kept.contains("candidates") || !kept["candidates"].is_array() || !kept.contains("chances") ||
        !kept["chances"].is_number_integer() || !kept.contains("jobChances") || !kept["jobChances"].is_object())
        return std::nullopt;
    Book book;
    book.candidates = kept["candidates"];
    for (auto& row : book.candidates) {
        // One row without a whole-number did refuses the whole book, not just that row; a user
        // left without a book gets a new one from bookOf.
        if (!row.is_object() || !row.contains("did") || !row["did"].is_number_integer()) return std::nullopt;
        const auto page = row.find("resumeurl");
        if (page == row.end() || !page->is_string()) continue;
        const std::string url = page->get<std::string>();
        const size_t path = url.find(std::string(InterviewCandidateService::kResumePath) + "?did=");
        if (url.rfind("http://", 0) == 0 && path != std::string::npos && url.find('/', 7) == path)
            *page = url.substr(path);
    }
    book.chances = kept["chances"].get<int64_t>();
    for (auto job = kept["jobChances"].begin(); job != kept["jobChances"].end(); ++job) {
        if (!job.value().is_number_integer()) return std::nullopt;
        book.jobChances[job.key()] = job.value().get<int64_t>();
    }
    return book;
}

// Without a Host header the base is empty, and page addresses stay bare paths.
std::string pageBaseOf(const HttpExchange& request) {
    const std::string host = request.header("Host");
    return host.empty() ? std::string() : "http://" + host;
}

}  // namespace

// Handlers hold this by shared pointer, so it lives as long as they do, even when the service
// object is gone.
struct InterviewCandidateService::State {
    mutable std::mutex mutex;
    std::function<std::string(uint64_t)> ticketOf;  // set before install
    std::map<uint64_t, Book> books;
    std::function<bool(uint64_t)> sampled;
    int64_t firstStart = 0;
    std::shared_ptr<CompanyRecords> companies = std::make_shared<CompanyRecords>();
    // Where the books are kept across starts, or null.
    std::shared_ptr<PeerStore> store;

    // Writes a user's book; under the lock.
    void keep(uint64_t uid, const Book& book) const {
        if (store) store->write(kBooksKind, std::to_string(uid), bookJson(book).dump());
    }

    // Copies the pointer so the caller can use the records after the lock is released, even if
    // setCompanyRecords swaps them meanwhile. Never call it with the mutex held: the mutex is not
    // recursive.
    std::shared_ptr<CompanyRecords> records() const {
        std::lock_guard lock(mutex);
        return companies;
    }

    // Call with the mutex held. The reference stays good while other users' books are added, since
    // a std::map does not move its entries. `pageBase` matters only when the book is made here.
    Book& bookOf(uint64_t uid, const std::string& pageBase) {
        auto found = books.find(uid);
        if (found != books.end()) return found->second;
        Book book;
        // With no `sampled` function every new user gets the demo rows; a user it turns down gets
        // an empty book with the default chances.
        if (!sampled || sampled(uid)) {
            book.candidates = demoCandidates(pageBase, firstStart);
            // The second position has no chances left, so inviting for it is refused with code 3
            // whatever the book's total is.
            book.jobChances = {{kDemoJobs[0], 8}, {kDemoJobs[1], 0}};
        }
        // Made once, then read back.
        keep(uid, book);
        return books.emplace(uid, std::move(book)).first->second;
    }
};

InterviewCandidateService::InterviewCandidateService() : state_(std::make_shared<State>()) {}
InterviewCandidateService::~InterviewCandidateService() = default;

void InterviewCandidateService::setTicketOf(std::function<std::string(uint64_t)> ticketOf) {
    state_->ticketOf = std::move(ticketOf);
}

void InterviewCandidateService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

// Dates only the demo books made after this call; books already made keep their dates.
void InterviewCandidateService::setFirstStart(int64_t firstStart) {
    std::lock_guard lock(state_->mutex);
    state_->firstStart = firstStart;
}

// Makes 23 rows with dids 5001 to 5023, twelve on the first position and eleven on the second.
Json InterviewCandidateService::demoCandidates(const std::string& pageBase, int64_t firstStart) {
    // Updated on the home's first day: none before the home existed, none in the future.
    const std::string updated = localDateText(firstStart > 0 ? firstStart : systemNowMs());
    Json list = Json::array();
    for (int i = 0; i < 23; ++i) {
        // Row 3 is invited, row 4 is marked as not interviewed, row 5 has state 3 and the others
        // are 0. The first position thus starts with three unread rows (0 to 2) and two booked
        // ones, which is what jobCounts reports.
        const int state = i < 3 ? 0 : (i == 3 ? 1 : (i == 4 ? 2 : (i == 5 ? 3 : 0)));
        const int64_t did = 5001 + i;
        // The first twelve wait on the first fast-hire position, three of them not yet looked at.
        const bool first = i < 12;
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
        if (state == 1 || state == 2) row["time"] = "12月20日14时";
        list.push_back(row);
    }
    return list;
}

void InterviewCandidateService::install(const HostPeers& hosts) {
    auto s = state_;
    hosts.onHandler("fast_hire", "GET", kListPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const std::string jobid = request.queryValue("jobid");
        const bool booked = request.queryValue("isinvite") == "1";
        const int64_t page = std::max<int64_t>(1, wholeNumberOf(request.queryValue("page"), 1));
        const int64_t size = std::clamp<int64_t>(wholeNumberOf(request.queryValue("pagesize"), 20), 1, 100);
        std::lock_guard lock(s->mutex);
        auto& book = s->bookOf(*user, pageBaseOf(request));
        // Points into the book itself, so that marking a row as read changes the kept row. The
        // pointers hold because nothing adds or removes rows under this lock.
        std::vector<Json*> matching;
        int64_t bookedCount = 0;
        for (auto& row : book.candidates) {
            if (!jobid.empty() && row.value("jid", "") != jobid) continue;
            // Counted before the isinvite filter, so datenum is the same on the full list and on
            // the booked one.
            if (isBooked(row)) ++bookedCount;
            if (booked && !isBooked(row)) continue;
            matching.push_back(&row);
        }
        // A position's list counts its own interviews and chances, as its row does.
        auto job = book.jobChances.find(jobid);
        // A jobid that jobChances does not list, the empty one included, shows the user's total
        // instead.
        const int64_t left = job == book.jobChances.end() ? book.chances : job->second;
        Json pageRows = Json::array();
        bool read = false;
        // With 23 matches and a size of 20, page 2 covers 20 to 22 and gives three rows; a page
        // past the end gives an empty list.
        for (int64_t i = (page - 1) * size; i < page * size && i < static_cast<int64_t>(matching.size()); ++i) {
            Json& row = *matching[static_cast<size_t>(i)];
            // Copied before the row is marked, so this reply still shows the candidate as unread
            // and the next one shows it as read.
            pageRows.push_back(row);
            // A kept page of this host is served at the host asked.
            auto url = pageRows.back().find("resumeurl");
            if (url != pageRows.back().end() && url->is_string() && url->get<std::string>().rfind("/", 0) == 0)
                *url = pageBaseOf(request) + url->get<std::string>();
            // Looked at once listed.
            if (row.contains("isread") && row["isread"] != 1) {
                row["isread"] = 1;
                read = true;
            }
        }
        // The store is written only when a row changed, not on each listing.
        if (read) s->keep(*user, book);
        return candidateReply(0, "", Json{{"leftnum", left}, {"datenum", bookedCount}, {"resdata", pageRows}});
    });

    hosts.onHandler("fast_hire", "GET", kInvitePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const int64_t did = wholeNumberOf(request.queryValue("did"), 0);
        // The parameter name asked for begins with a blank, here and in the lookup below, and the
        // two must stay alike.
        if (request.queryValue(" jid").empty()) return candidateReply(1, "没有邀请职位");
        std::lock_guard lock(s->mutex);
        auto& book = s->bookOf(*user, pageBaseOf(request));
        for (auto& row : book.candidates) {
            if (row.value("did", int64_t(0)) != did) continue;
            // Any state but 0 is refused, so repeating an invitation does not use up a second
            // chance.
            if (row.value("isinvite", 0) != 0) return candidateReply(2, "已邀请过该求职者");
            auto job = book.jobChances.find(request.queryValue(" jid"));
            const bool ofJob = job != book.jobChances.end();
            // Both counts are checked before either is lowered, so a refusal changes nothing. A
            // position not listed in jobChances is limited by the total alone.
            if (book.chances <= 0 || (ofJob && job->second <= 0)) return candidateReply(3, "您的面试次数不足");
            --book.chances;
            if (ofJob) --job->second;
            row["isinvite"] = 1;
            row["time"] = request.queryValue("time");
            s->keep(*user, book);
            return candidateReply(0, "邀请成功", Json{{"did", did}, {"leftnum", book.chances}});
        }
        return candidateReply(4, "候选人不存在");
    });

    hosts.onHandler("fast_hire", "GET", kNotInterviewPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return candidateReply(-100, "请先登录");
        const int64_t did = wholeNumberOf(request.queryValue("did"), 0);
        std::lock_guard lock(s->mutex);
        auto& book = s->bookOf(*user, pageBaseOf(request));
        for (auto& row : book.candidates) {
            if (row.value("did", int64_t(0)) != did) continue;
            // Only an invited row can move to 2, so a repeated request gets code 1. The chance
            // spent on the invitation is not given back.
            if (row.value("isinvite", 0) != 1) return candidateReply(1, "该面试无法反馈");
            row["isinvite"] = 2;
            s->keep(*user, book);
            return candidateReply(0, "", Json::object());
        }
        return candidateReply(2, "候选人不存在");
    });

    hosts.onHandler("fast_hire", "GET", kInvitationDataPath, [s](const HttpExchange& request) {
        // The contact's name and phone go only to the account the ticket was issued to.
        const auto user = request.ticketHolder(s->ticketOf);
        if (!user) return candidateReply(-100, "请先登录");
        return candidateReply(0, "", s->records()->profile(*user));
    });

    hosts.onHandler("web_api", "GET", kCompanyInfoPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return HttpReply::json(Json{{"respCode", 1}, {"respData", "请先登录"}}.dump());
        // The inner reply travels as a string inside respData, so the client parses twice; the
        // refusal above puts a plain message there instead.
        const Json inner{{"resultcode", 0}, {"resultmsg", ""}, {"result", s->records()->profile(*user)}};
        return HttpReply::json(Json{{"respCode", 0}, {"respData", inner.dump()}}.dump());
    });

    hosts.onHandler("fast_hire", "GET", kResumePath, [](const HttpExchange& request) {
        // The query's own text never reaches the page: did becomes a whole number and is written
        // out from that.
        const std::string did = std::to_string(wholeNumberOf(request.queryValue("did"), 0));
        return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>简历</title></head><body>"
                               "<h1>候选人简历</h1><p>编号 " + did + "</p><p>求职意向：服务员、厨师</p></body></html>",
                               "text/html; charset=utf-8");
    });
}

// A kept book replaces the one in memory for the same user, so call this before serving requests.
// Books only in memory are not written here but at their next change. A null store ends the
// writing and leaves the books as they are.
void InterviewCandidateService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kBooksKind))
        if (auto book = keptBook(kept)) state_->books[user] = std::move(*book);
}

void InterviewCandidateService::updateCompanyProfile(Json& profile, const std::vector<std::pair<std::string, std::string>>& form) {
    CompanyRecords::apply(profile, form);
}

int64_t InterviewCandidateService::companyCompleteness(const Json& profile) { return CompanyRecords::completeness(profile); }

Json InterviewCandidateService::demoCompanyProfile() { return CompanyRecords::sampleProfile(); }

void InterviewCandidateService::setCompanyProfile(uint64_t uid, const Json& profile) { state_->records()->setProfile(uid, profile); }

// Null is ignored, so `companies` always points to records and callers need not check it.
void InterviewCandidateService::setCompanyRecords(std::shared_ptr<CompanyRecords> records) {
    std::lock_guard lock(state_->mutex);
    if (records) state_->companies = std::move(records);
}

// The new book lists no positions, so jobCounts gives nothing for this user and invitations draw
// on `chances` alone. It is not written to the store here, only with its next change.
void InterviewCandidateService::setCandidates(uint64_t uid, const Json& candidates, int64_t chances) {
    std::lock_guard lock(state_->mutex);
    Book book;
    book.candidates = candidates.is_array() ? candidates : Json::array();
    book.chances = chances;
    state_->books[uid] = std::move(book);
}

// Makes the user's book if there is none, so asking for counts can also write to the store. A
// position the book does not list gives nothing, not zeros.
std::optional<Json> InterviewCandidateService::jobCounts(uint64_t uid, const std::string& jobid,
                                                         const std::string& pageBase) {
    std::lock_guard lock(state_->mutex);
    auto& book = state_->bookOf(uid, pageBase);
    auto job = book.jobChances.find(jobid);
    if (job == book.jobChances.end()) return std::nullopt;
    int64_t unread = 0, booked = 0;
    for (const auto& row : book.candidates) {
        if (row.value("jid", "") != jobid) continue;
        // A row with state 3 counts in neither number, and a row without "isread" is taken as
        // read.
        if (isBooked(row)) ++booked;
        else if (row.value("isinvite", 0) == 0 && row.value("isread", 1) == 0) ++unread;
    }
    return Json{{"unreadnum", unread}, {"consumenum", std::to_string(booked)}, {"leftnum", std::to_string(job->second)}};
}

// Unlike jobCounts, this makes no book: an unknown user gets an empty array.
Json InterviewCandidateService::candidates(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->books.find(uid);
    return found == state_->books.end() ? Json::array() : found->second.candidates;
}

}  // namespace peer
