/*
 * Serves a paged list of job seekers, takes a user's greetings to them and lists those already
 * greeted. The people and the scripted greeting codes live in memory, while greetings are rows in
 * a store, so one recorded by the greeting handler drops that person from the user's next list and
 * adds them to the greeted one. Both lists build their cards the same way, with photo addresses on
 * the host that was asked; installPhotos makes those hosts answer them. The handlers share one
 * state and take its mutex.
 */
#include "peers/http/messages/PictureChatService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// The older form of the greetings: one JSON array per user of [seeker, ms] pairs. Only keepIn
// reads it, to turn it into rows.
constexpr const char* kGreetedKind = "picture chat greetings";

// A null result leaves the key out; an empty array is not null, so an empty list is still sent as
// "result":[].
HttpReply plain(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return HttpReply::json(reply.dump());
}

// Indexed by the greeting code, 0 to 5; the range check in the greeting handler must change along
// with the number of texts.
const char* const kGreetingTexts[] = {"打招呼成功", "请先发布招聘信息", "请刷新后再试", "请先发布招聘信息",
                                      "无需打招呼", "请先发布招聘信息"};
}  // namespace

// A job seeker a user greeted a row, with when (ms) and its place in the greeting order.
const std::vector<const char*> kGreetedSchema = {
    "CREATE TABLE IF NOT EXISTS picture_chat_greetings(uid INTEGER NOT NULL, seeker INTEGER NOT NULL, at INTEGER NOT NULL, "
    "place INTEGER NOT NULL, PRIMARY KEY(uid, seeker))",
};

// The mutex guards all the fields, the store pointer included. The methods do not lock, so call
// greeted() and withPage() with it held.
struct PictureChatService::State {
    std::mutex mutex;
    std::vector<Person> people;
    std::map<uint64_t, int> codes;
    std::shared_ptr<ResumePages> pages;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kGreetedSchema);

    // Who the user greeted and when (ms), in greeting order.
    std::vector<std::pair<uint64_t, int64_t>> greeted(uint64_t user) const {
        // Ordered by place and not by time, so two greetings within the same millisecond keep
        // their order.
        std::vector<std::pair<uint64_t, int64_t>> found;
        for (const auto& row : store->query("SELECT seeker, at FROM picture_chat_greetings WHERE uid = ? ORDER BY place",
                                            {static_cast<int64_t>(user)}))
            found.emplace_back(static_cast<uint64_t>(numberIn(row[0])), numberIn(row[1]));
        return found;
    }
    // A greeting after the user's others; none when the seeker was greeted before.
    static PeerStore::Change greet(uint64_t user, uint64_t seeker, int64_t at) {
        // Only builds the change; the caller applies it. The place is one past the user's highest,
        // so 3 after places 1 and 2, and 1 for a first greeting. The primary key makes a repeated
        // pair be ignored, which keeps its first time and place.
        return {"INSERT OR IGNORE INTO picture_chat_greetings(uid, seeker, at, place) VALUES(?1, ?2, ?3, "
                "(SELECT coalesce(max(place), 0) + 1 FROM picture_chat_greetings WHERE uid = ?1))",
                {static_cast<int64_t>(user), static_cast<int64_t>(seeker), at}};
    }

    // The card with its resume's page kept, when the pages are set.
    Json withPage(const Json& entry) const { return pages && entry.contains("rid") ? pages->withPage(entry) : entry; }
};

PictureChatService::PictureChatService() : state_(std::make_shared<State>()) { state_->people = demoPeople(); }

PictureChatService::~PictureChatService() = default;

// The rows differ on purpose of coverage: the third has no resume (0) and no salary, the fourth no
// business area, the fifth an empty experience, so the cards come out with and without their
// optional keys.
std::vector<PictureChatService::Person> PictureChatService::demoPeople() {
    return {
        {20000101, 5101, "王小燕", 0, 23, "服务员", "望京", "1.2km", "高中", "1-3年", "3000-5000元", "餐饮"},
        {20000102, 5102, "张伟", 1, 28, "厨师", "三里屯", "2.5km", "大专", "3-5年", "6000-8000元", "餐饮"},
        {20000103, 0, "欧阳明月小姐", 0, 31, "收银员", "国贸", "800m", "本科", "5-10年", "", "零售"},
        {20000104, 5104, "李强", 1, 25, "送餐员", "", "6.8km", "初中", "1年以下", "4000-6000元", "物流"},
        {20000105, 5105, "赵敏", 0, 22, "前台接待", "中关村", "55km", "大专", "", "3000-4000元", "酒店"},
        {20000106, 5106, "孙浩", 1, 35, "店长", "五道口", "3.1km", "本科", "10年以上", "8000-10000元", "餐饮"},
    };
}

// The code belongs to the job seeker `uid`, whoever greets them. Any code but 0 is answered
// without recording the greeting; 0 makes greetings succeed again.
void PictureChatService::setGreetingCode(uint64_t uid, int code) {
    std::lock_guard lock(state_->mutex);
    state_->codes[uid] = code;
}

// Greetings and codes stay as they are. Someone greeted who is not among the new people is missing
// from the greeted list until a later call brings them back.
void PictureChatService::setPeople(std::vector<Person> people) {
    std::lock_guard lock(state_->mutex);
    state_->people = std::move(people);
}

std::vector<PictureChatService::Person> PictureChatService::people() const {
    std::lock_guard lock(state_->mutex);
    return state_->people;
}

namespace {
// `photoBase` must end with kPhotoPath, as the resume address is made by cutting that off.
Json card(const PictureChatService::Person& p, const std::string& photoBase) {
    Json j{{"id", p.uid},
           {"name", p.name},
           {"sex", p.sex},
           {"sexStr", p.sex == 1 ? "男" : "女"},
           {"age", p.age},
           {"cname", p.position},
           {"applyposition", p.position},
           {"educational", p.education},
           {"experience", p.experience},
           {"dis", p.distance},
           {"grab_distance", p.distance},
           {"validposition", 1},
           {"imageUrl", photoBase + std::to_string(p.uid) + ".png"}};
    // Optional values are left out when empty, not sent as empty strings.
    if (!p.business.empty()) {
        j["bus"] = p.business;
        j["business"] = p.business;
    }
    if (!p.trade.empty()) j["trade"] = p.trade;
    if (!p.salary.empty()) j["idsal"] = p.salary;
    // A resume id of 0 means no resume: without "rid" the card also passes through State::withPage
    // unchanged. With 5101 the address is the host's root, the resume path prefix and "5101.html".
    if (p.resumeid != 0) {
        j["rid"] = p.resumeid;
        j["url"] = photoBase.substr(0, photoBase.size() - std::string(PictureChatService::kPhotoPath).size()) +
                   ResumePages::kPathPrefix + std::to_string(p.resumeid) + ".html";
    }
    return j;
}
}  // namespace

void PictureChatService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and an earlier version's one record per user moves
    // into rows once, deleted in the same transaction; a record of the wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kGreetedSchema);
    auto held = copyRows(*state_->store, {"picture_chat_greetings"});
    // The table's creation stands ahead of the rows in `changes`, as a new store has no table to
    // take them yet.
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kGreetedKind)) {
        // The unsigned test turns away negative seekers before they are read as uint64_t. An empty
        // array passes and counts as moved.
        if (!kept.is_array() || !std::all_of(kept.begin(), kept.end(), [](const Json& one) {
                return one.is_array() && one.size() == 2 && one[0].is_number_unsigned() && one[1].is_number_integer();
            }))
            continue;
        changes.push_back({"DELETE FROM picture_chat_greetings WHERE uid = ?", {static_cast<int64_t>(user)}});
        // Each insert sees the ones before it, so the array's order becomes the place order.
        for (const auto& one : kept) changes.push_back(State::greet(user, one[0].get<uint64_t>(), one[1].get<int64_t>()));
        moved.push_back(user);
    }
    // Only the records that were moved are removed; those passed over stay in the store as they
    // were.
    auto removed = removeRecords(kGreetedKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the greetings in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

// May be called before or after install, since the pages are looked up at each request. Null turns
// them off.
void PictureChatService::setResumePages(std::shared_ptr<ResumePages> pages) {
    std::lock_guard lock(state_->mutex);
    state_->pages = std::move(pages);
}

// The handlers hold the shared state and not the service, so they outlive it. The `page` function
// serves both the signed-in and the guest list.
void PictureChatService::install(const HostPeers& hosts) {
    auto s = state_;
    auto page = [s](const HttpExchange& request, uint64_t user, int64_t defaultSize) {
        const std::string photoBase = "http://" + request.header("Host") + kPhotoPath;
        // Pages count from 1; a lower index is raised to it, which keeps the offset below from
        // going negative.
        const int64_t index = std::max<int64_t>(1, wholeNumberOf(request.queryValue("index"), 1));
        int64_t size = wholeNumberOf(request.queryValue("pagesize"), defaultSize);
        if (size <= 0) size = defaultSize;
        size = std::min<int64_t>(size, 200);
        std::lock_guard lock(s->mutex);
        std::set<uint64_t> greeted;
        for (const auto& [uid, when] : s->greeted(user)) greeted.insert(uid);
        // These point into the people, so the lock must be held until the cards are built;
        // setPeople would leave them dangling.
        std::vector<const Person*> shown;
        for (const auto& p : s->people)
            if (!greeted.count(p.uid)) shown.push_back(&p);
        Json data = Json::array();
        // With 5 people left to show, index 3 and size 2 give first 4 and last 5, one card. An
        // index past the end makes both equal, an empty page.
        const size_t first = std::min(shown.size(), static_cast<size_t>((index - 1) * size));
        const size_t last = std::min(shown.size(), first + static_cast<size_t>(size));
        for (size_t i = first; i < last; ++i) data.push_back(s->withPage(card(*shown[i], photoBase)));
        return Json{{"data", data}};
    };
    hosts.onHandler("recruit_publish", "GET", kListPath, [page](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return plain(-100, "请先登录");
        return plain(0, "", page(request, *user, 50));
    });
    hosts.onHandler("web_api", "GET", kGuestListPath, [page](const HttpExchange& request) {
        // Guests are asked for as user 0, get 20 a page unless they name a size, and have the page
        // wrapped in "respData".
        Json respData{{"result", page(request, 0, 20)}};
        return HttpReply::json(Json{{"respCode", 0}, {"respData", respData}}.dump());
    });
    hosts.onHandler("recruit_publish", "GET", kHiPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return plain(-100, "请先登录");
        const int64_t seeker = wholeNumberOf(request.queryValue("ruserid"), 0);
        std::lock_guard lock(s->mutex);
        // Past this check the seeker is the id of a listed person, so the casts to uint64_t below
        // are sound.
        const bool known = std::any_of(s->people.begin(), s->people.end(),
                                       [&](const Person& p) { return static_cast<int64_t>(p.uid) == seeker; });
        if (!known) return plain(-1, "该求职者不存在");
        // Counted first, as operator[] alone would add an entry for each seeker asked about.
        const auto code = s->codes.count(uint64_t(seeker)) ? s->codes[uint64_t(seeker)] : 0;
        if (code == 0) {
            // A job seeker greeted again keeps the first greeting.
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            // A repeated greeting is answered as a success like the first, but writes nothing. The
            // lock covers the look and the insert together.
            if (s->store->query("SELECT 1 FROM picture_chat_greetings WHERE uid = ? AND seeker = ?",
                                {static_cast<int64_t>(*user), seeker})
                    .empty())
                s->store->applyOrRefuse({State::greet(*user, uint64_t(seeker), static_cast<int64_t>(now))});
        }
        // The range is tested before indexing the texts; a code such as 7 or -2 is sent as it is
        // with the general failure text.
        return plain(code, code >= 0 && code <= 5 ? kGreetingTexts[code] : "打招呼失败");
    });
    hosts.onHandler("recruit_publish", "GET", kAlreadyPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return plain(-100, "请先登录");
        const std::string photoBase = "http://" + request.header("Host") + kPhotoPath;
        std::lock_guard lock(s->mutex);
        Json list = Json::array();
        // The greetings drive the outer loop, so the list follows greeting order and not that of
        // the people.
        for (const auto& [uid, when] : s->greeted(*user))
            for (const auto& p : s->people)
                if (p.uid == uid) {
                    Json entry = s->withPage(card(p, photoBase));
                    entry["uid"] = std::to_string(p.uid);
                    // When the greeting was made, in ms; the first time, as repeats do not change
                    // it.
                    entry["sortid"] = when;
                    list.push_back(entry);
                }
        return plain(0, "", list);
    });
}

void PictureChatService::installPhotos(const HostPeers& hosts, std::function<std::string(uint64_t)> drawer) {
    // A photo per person, "<uid>.png", named in the lists on the host that served them.
    auto photo = [drawer, s = state_](const HttpExchange& request) -> std::optional<HttpReply> {
        const std::string prefix = kPhotoPath;
        const std::string& path = request.path;
        // The length test asks for at least one character before ".png" and, standing first, keeps
        // the subtractions after it from wrapping.
        if (request.method != "GET" || !drawer || path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + 4 ||
            path.compare(path.size() - 4, 4, ".png") != 0)
            return std::nullopt;
        const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 4);
        // Nineteen digits at most always fit in uint64_t, so strtoull cannot overflow.
        if (digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        const uint64_t uid = std::strtoull(digits.c_str(), nullptr, 10);
        // The one name a list gives the photo: no leading zeros.
        if (digits != std::to_string(uid)) return std::nullopt;
        {
            // Only the people of the lists have a photo.
            std::lock_guard lock(s->mutex);
            if (std::none_of(s->people.begin(), s->people.end(), [uid](const Person& p) { return p.uid == uid; }))
                return std::nullopt;
        }
        HttpReply reply;
        // Drawn after the lock is released, so a slow drawer does not hold up the lists.
        reply.body = drawer(uid);
        reply.contentType = "image/png";
        return reply;
    };
    hosts.onShape("recruit_publish", photo);
    // Both names may lead to one peer, which then needs the shape only once.
    if (hosts.peerOf("web_api") != hosts.peerOf("recruit_publish")) hosts.onShape("web_api", photo);
}

}  // namespace peer
