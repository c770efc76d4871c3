/*
 * Answers paged, filtered requests for job-seeker lists, plus the small choice lists that go with
 * them. Rows come from sample lists computed from a row number, or, for type 1 when a source of
 * downloads is set, from that source for the ticket's user. The service and its installed handler
 * share one state behind a mutex, so a setter called after installing still takes effect. A
 * request passes the position, ticket, type and page checks before a list is read; the filters are
 * applied next, and the page is cut from what they leave.
 */
#include "peers/http/resumes/SeekerListService.h"

#include "peers/http/resumes/PositionResumeService.h"
#include "peers/http/resumes/ResumePages.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

struct Position {
    int64_t id;
    const char* name;
};
const Position kPositions[] = {{30001, "服务员"}, {30002, "收银员"}, {30003, "厨师"}};

struct Named {
    int64_t id;
    const char* name;
};
// Each id equals its index, and sampleList relies on that when it looks up a name by s.edu. Keep
// the order when adding an entry.
const Named kEducation[] = {{0, "不限"}, {1, "初中"}, {2, "高中"}, {3, "中专"}, {4, "大专"}, {5, "本科"}};
const Named kGroups[] = {{1, "面试候选"}, {2, "待定"}};
// The age ranges of the shared age list: id, lowest and highest age.
struct AgeRange {
    int64_t id;
    // Both ends are included: range 2 takes 26 and 30, and 31 falls in range 3.
    int low, high;
};
const AgeRange kAges[] = {{1, 18, 25}, {2, 26, 30}, {3, 31, 40}, {4, 41, 200}};

// The experience ranges of the shared list by id, with the fewest years each takes.
const int kLeastYears[] = {0, 0, 1, 4, 6, 11};

// A row and the values it is filtered by. The record is what a reply carries; exper and group
// stand only beside it, and edu appears in the record just as its name.
struct ListedSeeker {
    Json record;
    int age = 0;
    int64_t exper = 0, edu = 0, position = 0, group = 0;
};

// Builds the rows by arithmetic on the row number, so the same type and count give the same list
// again. A count of 0 or less gives an empty list.
std::vector<ListedSeeker> sampleList(int type, int count) {
    static const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
    static const char* const given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "艳", "勇", "军", "杰", "娟", "涛"};
    std::vector<ListedSeeker> list;
    for (int i = 1; i <= count; ++i) {
        ListedSeeker s;
        const Position& position = kPositions[i % 3];
        // Multiples of 7 modulo 28 leave only the ages 19, 26, 33 and 40, so age range 4 (from 41)
        // finds no sample row.
        s.age = 19 + (i * 7) % 28;
        // No more years at work than from the age of 16.
        s.exper = 1 + i % 5;
        while (s.exper > 1 && kLeastYears[s.exper] > s.age - 16) --s.exper;
        s.edu = 1 + i % 5;
        s.position = position.id;
        s.group = 1 + i % 2;
        // The type sets the hundred-thousands, which keeps ids of the three lists apart below
        // 100000 rows: row 5 of type 2 gets id 300005 and resumeid 1100005.
        const int64_t base = (type + 1) * 100000 + i;
        char phone[16];
        std::snprintf(phone, sizeof phone, "139%08d", type * 1000000 + i);
        char day[16];
        std::snprintf(day, sizeof day, "2026-12-%02d", 1 + i % 14);
        // Names of their own in a list, each with the sex it goes with.
        const int k = i - 1;
        // Surnames repeat every 12 rows. The extra 2 per block moves the given name on by 14,
        // which is 1 modulo 13, so a returning surname meets a new given name. Full names
        // therefore stay distinct for 12 * 13 = 156 rows.
        const std::string givenName = given[(k + 2 * (k / 12) + type * 3) % 13];
        s.record = Json{{"id", base},
                        {"resumeid", 800000 + base},
                        {"ruserid", 50000000 + base},
                        {"name", std::string(surnames[(k + type * 5) % 12]) + givenName},
                        {"sex", ResumeSearchService::sexOf(givenName)},
                        {"age", s.age},
                        {"educational", kEducation[s.edu].name},
                        {"business", "餐饮"},
                        {"applyposition", position.name},
                        {"applyjobid", std::to_string(position.id)},
                        {"isread", i % 3 == 0 ? 1 : 0},
                        {"type", 1}};
        if (type == 2) {
            s.record["senddate"] = day;
            // Job seekers with an open resume answer calls too.
            s.record["phone"] = phone;
            if (i == 5) s.record["isdel"] = 1;
        } else {
            s.record["updatedate"] = day;
            s.record["phone"] = phone;
        }
        list.push_back(std::move(s));
    }
    return list;
}

// Filters combine: a row must pass each one that is set. Zero or a negative value switches a
// filter off, while a positive id outside the known ones matches nothing.
bool matches(const ListedSeeker& s, const HttpExchange& request) {
    const int64_t age = wholeNumberOf(request.queryValue("age"), 0);
    if (age > 0) {
        auto range = std::find_if(std::begin(kAges), std::end(kAges), [&](const AgeRange& r) { return r.id == age; });
        if (range == std::end(kAges) || s.age < range->low || s.age > range->high) return false;
    }
    const int64_t exper = wholeNumberOf(request.queryValue("exper"), 0);
    if (exper > 0 && s.exper != exper) return false;
    const int64_t edu = wholeNumberOf(request.queryValue("edu"), 0);
    if (edu > 0 && s.edu != edu) return false;
    const int64_t gid = wholeNumberOf(request.queryValue("gid"), -1);
    if (gid > 0 && s.group != gid) return false;
    return true;
}

// The downloaded resumes' rows name their experience by these texts.
const Named kExperience[] = {{1, "1年以下"}, {2, "1-3年"}, {3, "3-5年"}, {4, "5-10年"}, {5, "10年以上"}};

// The filters of a request as the downloaded rows are narrowed by them; none when no row can
// pass them (an age, education or experience the lists do not know, or a group: the downloaded
// resumes are in none).
std::optional<ResumeDownloadService::Narrowing> downloadedNarrowing(const HttpExchange& request) {
    ResumeDownloadService::Narrowing narrowing;
    // Turns a filter id into the text the downloaded rows carry, or nothing for an id the list
    // lacks.
    const auto named = [](const auto& list, int64_t id) -> std::optional<std::string> {
        for (const auto& n : list)
            if (n.id == id && id != 0) return n.name;
        return std::nullopt;
    };
    if (const int64_t age = wholeNumberOf(request.queryValue("age"), 0); age > 0) {
        auto range = std::find_if(std::begin(kAges), std::end(kAges), [&](const AgeRange& r) { return r.id == age; });
        if (range == std::end(kAges)) return std::nullopt;
        narrowing.age = std::pair<int64_t, int64_t>(range->low, range->high);
    }
    // Assigns and tests in one step. Id 3 narrows to "3-5年"; id 9 has no text, so the whole
    // request finds nothing instead of running unfiltered.
    if (const int64_t exper = wholeNumberOf(request.queryValue("exper"), 0); exper > 0)
        if (!(narrowing.experience = named(kExperience, exper))) return std::nullopt;
    if (const int64_t edu = wholeNumberOf(request.queryValue("edu"), 0); edu > 0)
        if (!(narrowing.educational = named(kEducation, edu))) return std::nullopt;
    if (wholeNumberOf(request.queryValue("gid"), -1) > 0) return std::nullopt;
    return narrowing;
}

}  // namespace

struct SeekerListService::State {
    // Mutable because listReply locks it through a const State.
    mutable std::mutex mutex;
    std::vector<ListedSeeker> lists[3];
    std::shared_ptr<ResumePages> pages;
    std::function<bool(uint64_t)> sampled;
    DownloadedPage downloaded;
    std::string day;  // the day the sample lists are dated, when set

    // Under the lock.
    void dateLists() {
        if (day.empty()) return;
        for (auto& list : lists)
            for (auto& s : list)
                for (const char* key : {"senddate", "updatedate"})
                    if (s.record.contains(key)) s.record[key] = day;
    }
};

SeekerListService::SeekerListService() : state_(std::make_shared<State>()) {
    state_->lists[0] = sampleList(0, 7);
    state_->lists[1] = sampleList(1, 12);
    state_->lists[2] = sampleList(2, 65);
}

SeekerListService::~SeekerListService() = default;

void SeekerListService::setResumePages(std::shared_ptr<ResumePages> pages) {
    std::lock_guard lock(state_->mutex);
    state_->pages = std::move(pages);
}

void SeekerListService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

// An empty function brings the sample list of type 1 back.
void SeekerListService::setDownloaded(DownloadedPage downloaded) {
    std::lock_guard lock(state_->mutex);
    state_->downloaded = std::move(downloaded);
}

// A type outside 0 to 2 is ignored. The new list is built before locking, then dated under the
// same lock, so a day set earlier also holds for the replacement and no reader sees it undated.
void SeekerListService::setCount(int type, int count) {
    if (type < 0 || type > 2) return;
    auto list = sampleList(type, count);
    std::lock_guard lock(state_->mutex);
    state_->lists[type] = std::move(list);
    state_->dateLists();
}

void SeekerListService::setFirstStart(int64_t firstStart) {
    std::lock_guard lock(state_->mutex);
    state_->day = localDateOf(firstStart);
    state_->dateLists();
}

std::optional<HttpReply> SeekerListService::resumeList(const HttpExchange& request) const {
    return listReply(*state_, request);
}

// Static and given the state, so that the handler from install can run it without the service
// object. The position check comes before the ticket check: a request naming a position is left to
// the caller, whoever sends it.
std::optional<HttpReply> SeekerListService::listReply(const State& state, const HttpExchange& request) {
    if (wholeNumberOf(request.queryValue("pid"), 0) != 0) return std::nullopt;
    if (!request.ticketUser()) return textEnvelope(-100, "请先登录", nullptr);
    const int64_t type = wholeNumberOf(request.queryValue("type"), -1);
    if (type < 0 || type > 2) return textEnvelope(-1, "参数错误", nullptr);
    const int64_t page = wholeNumberOf(request.queryValue("p"), 1);
    int64_t size = wholeNumberOf(request.queryValue("ps"), 30);
    if (size <= 0) size = 30;
    size = std::min<int64_t>(size, 1000);
    // With the size capped at 1000, this bound keeps (page - 1) * size below a billion, so the
    // offset cannot overflow.
    if (page < 1 || page > 1000000) return textEnvelope(-1, "页码错误", nullptr);
    const uint64_t user = *request.ticketUser();
    DownloadedPage downloadedOf;
    std::shared_ptr<ResumePages> pages;
    {
        // Copied under the lock and used after it is released, so fetching downloaded rows does
        // not hold up other requests or setters.
        std::lock_guard lock(state.mutex);
        downloadedOf = state.downloaded;
        pages = state.pages;
    }
    // The downloaded resumes are the user's own, a page read as asked; the other lists the
    // sample ones, for the users that have them.
    Json out = Json::array();
    // This branch skips both the sample lists and the sampled test. The source receives the
    // filters and the offset, so its rows are not filtered or cut again here.
    if (type == 1 && downloadedOf) {
        if (const auto narrowing = downloadedNarrowing(request))
            for (auto& row : downloadedOf(user, *narrowing, (page - 1) * size, size))
                out.push_back(pages ? pages->withPage(row) : std::move(row));
        return textEnvelope(0, "", out);
    }
    // Held to the end, since found points into the stored lists and setCount could replace them.
    // The sampled function also runs under this lock, so it must not call back into this service.
    std::lock_guard lock(state.mutex);
    const bool sampled = !state.sampled || state.sampled(user);
    std::vector<const ListedSeeker*> found;
    if (sampled)
        for (const auto& s : state.lists[type])
            if (matches(s, request)) found.push_back(&s);
    // Both ends are clamped to the matches. With 65 rows and 30 a page, page 3 covers indexes 60
    // to 64, and page 4 starts and ends at 65, giving an empty page with code 0.
    const size_t first = std::min(found.size(), static_cast<size_t>((page - 1) * size));
    const size_t last = std::min(found.size(), first + static_cast<size_t>(size));
    for (size_t i = first; i < last; ++i)
        out.push_back(state.pages ? state.pages->withPage(found[i]->record) : found[i]->record);
    return textEnvelope(0, "", out);
}

void SeekerListService::install(HttpPeer& peer, PositionResumeService& positions) {
    // The lambda holds its own reference to the state, which keeps it alive if the service is
    // destroyed first.
    positions.setOtherLists(
        [s = state_](const HttpExchange& request) -> std::optional<HttpReply> { return listReply(*s, request); });
    const std::string base = "/doduzor/forwarding/";
    peer.onHandler("GET", base + "edulist", [](const HttpExchange&) {
        Json list = Json::array();
        for (const auto& e : kEducation) list.push_back({{"eduid", e.id}, {"eduname", e.name}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", base + "hotpositionlist", [](const HttpExchange&) {
        Json list = Json::array();
        for (const char* name : {"服务员", "收银员", "厨师", "销售代表", "司机", "保洁"})
            list.push_back({{"catename", name}, {"searchname", name}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", base + "deliverpositions", [](const HttpExchange& request) {
        if (!request.ticketUser()) return textEnvelope(-100, "请先登录", nullptr);
        // The "any" entry has jobid 0, the value listReply takes as no position named.
        Json list = Json::array({{{"jobid", 0}, {"jobname", "不限"}}});
        for (const auto& p : kPositions) list.push_back({{"jobid", p.id}, {"jobname", p.name}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", base + "loadgroup", [](const HttpExchange& request) {
        if (!request.ticketUser()) return textEnvelope(-100, "请先登录", nullptr);
        Json list = Json::array();
        for (const auto& g : kGroups) list.push_back({{"groupid", g.id}, {"groupname", g.name}});
        return textEnvelope(0, "", list);
    });
}

}  // namespace peer
