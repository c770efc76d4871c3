/*
 * Keeps each account's listed positions as JSON records in table rows, and pages, changes and
 * serves them. An account absent from position_lists is shown a list built on the fly; its first
 * change writes that list into rows along with the change, and from then on only the rows count.
 * State reads rows and builds changes without locking, so the public methods and request handlers
 * take its mutex first. Post records, when set, replace "bizstate" on the way out and leave the
 * stored record alone.
 */
#include "peers/http/publishing/PositionListService.h"

#include "peers/common/MarkupEscape.h"

#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <mutex>
#include <sstream>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kPositionsKind = "positions";

// The form body goes before the query string. A key present in the form with an empty value also
// ends the search, so the query is not consulted for it.
std::string formValue(const HttpExchange& request, const std::string& key) {
    for (const auto& [k, v] : request.formPairs())
        if (k == key) return v;
    return request.queryValue(key);
}

// Records hold whole numbers both as JSON numbers ("jobstate") and as text ("jobid"), and this
// reads them alike. Other types, null among them, give 0.
int64_t numberOf(const Json& value) {
    if (value.is_number()) return value.get<int64_t>();
    if (value.is_string()) return wholeNumberOf(value.get<std::string>(), 0);
    return 0;
}

// State 0 (closed) and 3 (under review) are off show, other values are on, and a missing state
// counts as 1. The SQL that page builds for state 1 must keep to the same rule.
bool onShow(const Json& position) {
    const int64_t state = numberOf(position.value("jobstate", Json(1)));
    return state != 0 && state != 3;
}

std::string today() { return localDateOf(systemNowMs()); }

// The base that sample, generated and published positions start from. Its demonstration values for
// salary, place and company stand until a caller overwrites or erases them.
Json positionRecord(int64_t id, const char* title, int jobtype, int jobstate, int infostate, int jobclass,
              const std::string& pageBase) {
    // Indexed by jobstate, where 1 and 2 read the same. The clamp below keeps the index within the
    // four names, so a state of 7 would read as 审核中 instead of running past the end.
    static const char* const kStates[] = {"已关闭", "招聘中", "招聘中", "审核中"};
    Json bizstate{{"istop", false}, {"isadvt", false}, {"iscpc", false},
                  {"cantop", true},  {"canadvt", true}, {"cancpc", true}};
    // The address already carries its "?", so "murl" can add its own parameter with an ampersand.
    const std::string url = pageBase + PositionListService::kPagePath + "?infoid=" + std::to_string(id);
    return Json{{"jobid", std::to_string(id)},
                {"jobtitle", title},
                {"jobtype", jobtype},
                {"looknum", 0},
                {"updatetime", today()},
                {"unreadnum", 0},
                {"jobstate", jobstate},
                {"jobclass", jobclass},
                {"joburl", url},
                {"infostate", infostate},
                {"murl", url + "&m=1"},
                {"sal", "3000-5000"},
                {"jobStateStr", kStates[std::clamp(jobstate, 0, 3)]},
                {"workplace", "海淀"},
                {"years", "1-3年"},
                {"totalresume", 0},
                {"jz", 0},
                {"jzurl", ""},
                {"supportjz", 0},
                {"bizstate", bizstate},
                {"cityname", "北京"},
                {"companyname", "演示公司"},
                {"cityid", "1"},
                {"localid", "1143"},
                {"address", "北京市海淀区中关村大街1号"},
                {"latitude", "39.9834"},
                {"longitude", "116.3161"}};
}

// A listed position with the category and description it was published with, when its name is
// a known category's.
Json categorized(Json position) {
    // A title that is not text is looked up as empty, since get would throw on another type.
    // Without a match the position comes back unchanged.
    const auto title = position.value("jobtitle", Json(""));
    if (auto category = PublishService::categoryNamed(title.is_string() ? title.get<std::string>() : "")) {
        position["cateid"] = category->id;
        position["catename"] = category->name;
        position["jobcontent"] = category->info;
    }
    return position;
}

Json defaultStateChoices() {
    return Json::array({Json{{"selectid", "-1"}, {"selectname", "不限"}}, Json{{"selectid", "1"}, {"selectname", "招聘中"}},
                        Json{{"selectid", "3"}, {"selectname", "审核中"}}, Json{{"selectid", "0"}, {"selectname", "已关闭"}}});
}

// A position's row: the account, the id, its place in the list (the highest first) and the
// record. An account whose list was ever changed is in `position_lists`; any other shows the
// starting list.
const std::vector<const char*> kPositionSchema = {
    "CREATE TABLE IF NOT EXISTS positions(uid INTEGER NOT NULL, jobid INTEGER NOT NULL, place INTEGER NOT NULL, "
    "position TEXT NOT NULL, PRIMARY KEY(uid, jobid))",
    "CREATE INDEX IF NOT EXISTS positions_in_order ON positions(uid, place)",
    "CREATE TABLE IF NOT EXISTS position_lists(uid INTEGER PRIMARY KEY)",
};

// The list's filters as SQL over a row's record, with the record's defaults.
constexpr const char* kJobType = "CAST(coalesce(json_extract(position, '$.jobtype'), 0) AS INTEGER)";
// The cast makes 11 and "11" compare alike. The default for a missing field must stay the one page
// uses for a list not yet in rows, or an account's filtered results would shift with its first
// change.
constexpr const char* kJobClass = "CAST(coalesce(json_extract(position, '$.jobclass'), 1) AS INTEGER)";
constexpr const char* kJobState = "CAST(coalesce(json_extract(position, '$.jobstate'), 1) AS INTEGER)";

}  // namespace

// Handlers keep this alive through their own shared_ptr. The mutex is not recursive, so code that
// runs under it, the `sampled` callback included, must not call the service's public methods.
struct PositionListService::State {
    mutable std::mutex mutex;
    std::shared_ptr<BusinessPosts> posts;
    std::string pageBase;
    Json stateChoices = defaultStateChoices();
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kPositionSchema);
    std::function<bool(uint64_t)> sampled;
    // The day the starting lists are dated: the home's first.
    std::string sampleDay = today();

    // The list a user starts with.
    Json starting(uint64_t uid) const {
        // Without a `sampled` predicate each account starts with the sample list; with one, the
        // accounts it turns down start with an empty array. The list is built anew at each call,
        // so changing the result changes nothing stored.
        return !sampled || sampled(uid) ? Json::parse(samplePositions(pageBase, sampleDay)) : Json::array();
    }
    // The marker row decides, not the presence of positions: an account whose list was set to
    // empty has its marker and does not fall back to the starting list.
    bool listed(uint64_t uid) const {
        return !store->query("SELECT 1 FROM position_lists WHERE uid = ?", {static_cast<int64_t>(uid)}).empty();
    }
    // The rows that make a user's list its starting one, before its first change; none once it
    // has its own.
    std::vector<PeerStore::Change> own(uint64_t uid) const {
        // Without these rows a first UPDATE would match nothing, and once the marker stood alone
        // the account's other positions would be gone from its list.
        if (listed(uid)) return {};
        return listChanges(uid, starting(uid));
    }
    // The rows of `list` as a user's whole list, first first.
    static std::vector<PeerStore::Change> listChanges(uint64_t uid, const Json& list) {
        // Places count down, so the first record gets the highest: seven records get 7 to 1, and a
        // later one can go on top with 8 without renumbering. The marker is written for an empty
        // list too. When a jobid repeats, OR IGNORE keeps its first row.
        const int64_t user = static_cast<int64_t>(uid);
        std::vector<PeerStore::Change> changes{{"INSERT OR IGNORE INTO position_lists(uid) VALUES(?)", {user}}};
        int64_t place = static_cast<int64_t>(list.size());
        for (const auto& p : list)
            changes.push_back({"INSERT OR IGNORE INTO positions(uid, jobid, place, position) VALUES(?, ?, ?, ?)",
                               {user, numberOf(p.value("jobid", Json())), place--, p.dump()}});
        return changes;
    }
    // A change to a user's list, with the starting list first when it is its first.
    std::vector<PeerStore::Change> changes(uint64_t uid, std::vector<PeerStore::Change> made) const {
        // The order matters: the starting rows must be in place before `made` updates one of them
        // or reads the highest place.
        auto all = own(uid);
        all.insert(all.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        return all;
    }
    // Applies a change to a user's list, with the starting list first when it is its first.
    bool apply(uint64_t uid, std::vector<PeerStore::Change> made) {
        // The starting rows and the change go to the store in one call; false means the store
        // refused them.
        return store->applyOrRefuse(changes(uid, std::move(made)));
    }
    // The row is found by the jobid inside the record, so that field must not change between find
    // and here. The place is not written, so the position keeps its spot in the list.
    static PeerStore::Change updateOf(uint64_t uid, const Json& p) {
        return {"UPDATE positions SET position = ? WHERE uid = ? AND jobid = ?",
                {p.dump(), static_cast<int64_t>(uid), numberOf(p.value("jobid", Json()))}};
    }

    // A user's whole list, first first.
    Json of(uint64_t uid) const {
        if (!listed(uid)) return starting(uid);
        Json list = Json::array();
        // Parsing is told not to throw: a text that is not JSON gives a discarded value, which is
        // no object, and is left out of the list.
        for (const auto& row : store->query("SELECT position FROM positions WHERE uid = ? ORDER BY place DESC",
                                            {static_cast<int64_t>(uid)}))
            if (Json p = Json::parse(textIn(row[0]), nullptr, false); p.is_object()) list.push_back(std::move(p));
        return list;
    }
    // The position as served: its "bizstate" from the post records when they hold one.
    Json served(uint64_t uid, const Json& position) const {
        if (!posts) return position;
        const auto id = position.value("jobid", Json(""));
        // The post records are asked by the id as text; an id held as a number is dumped first,
        // 30001 becoming "30001".
        auto known = posts->knownState(uid, id.is_string() ? id.get<std::string>() : id.dump());
        if (!known) return position;
        // Only this copy gets the new "bizstate", so the caller's record can still be stored as it
        // was.
        Json out = position;
        out["bizstate"] = Json::parse(*known);
        return out;
    }
    std::optional<Json> find(uint64_t uid, int64_t id) const {
        // Before an account's first change there are no rows to ask, so its starting list is
        // searched. Either way the caller gets a copy, and a change to it counts only once it is
        // stored through updateOf.
        if (!listed(uid)) {
            for (auto& p : starting(uid))
                if (numberOf(p["jobid"]) == id) return p;
            return std::nullopt;
        }
        const auto rows = store->query("SELECT position FROM positions WHERE uid = ? AND jobid = ?",
                                       {static_cast<int64_t>(uid), id});
        if (rows.empty()) return std::nullopt;
        Json p = Json::parse(textIn(rows.front()[0]), nullptr, false);
        return p.is_object() ? std::optional<Json>(std::move(p)) : std::nullopt;
    }
    // A page of a user's list, narrowed by the list's filters (each empty for none).
    Json page(uint64_t uid, int64_t first, int64_t size, const std::string& type, const std::string& state,
              const std::string& kind) const {
        // The two branches below must agree on filters, defaults and order, because an account
        // moves from the first to the second with its first change.
        Json out = Json::array();
        if (!listed(uid)) {
            int64_t index = 0;
            for (const auto& p : starting(uid)) {
                // A filter that is not a whole number is compared as -2, which no sample position
                // has, so a malformed filter gives an empty page and not the whole list.
                if (!type.empty() && numberOf(p.value("jobtype", Json(0))) != wholeNumberOf(type, -2)) continue;
                if (!kind.empty() && numberOf(p.value("jobclass", Json(1))) != wholeNumberOf(kind, -2)) continue;
                if (!state.empty()) {
                    const int64_t wanted = wholeNumberOf(state, -2);
                    // State 1 asks for what is on show, so a position in state 2 matches it as
                    // well. Other states are compared exactly.
                    const bool match = wanted == 1 ? onShow(p) : numberOf(p.value("jobstate", Json(1))) == wanted;
                    if (!match) continue;
                }
                // `index` counts only the positions that passed the filters, so paging comes after
                // filtering: first 2 and size 2 take the third and fourth match.
                if (index >= first && index < first + size) out.push_back(served(uid, p));
                ++index;
            }
            return out;
        }
        std::string sql = "SELECT position FROM positions WHERE uid = ?";
        // The arguments are bound by position, so each filter must add its condition and its value
        // together, in the order of the question marks: uid, type, kind, state, size, first.
        std::vector<PeerStore::Field> args{static_cast<int64_t>(uid)};
        if (!type.empty()) {
            sql += std::string(" AND ") + kJobType + " = ?";
            args.emplace_back(wholeNumberOf(type, -2));
        }
        if (!kind.empty()) {
            sql += std::string(" AND ") + kJobClass + " = ?";
            args.emplace_back(wholeNumberOf(kind, -2));
        }
        if (!state.empty()) {
            const int64_t wanted = wholeNumberOf(state, -2);
            sql += std::string(" AND ") + kJobState + (wanted == 1 ? " NOT IN (0, 3)" : " = ?");
            // The condition for state 1 has no question mark; an argument added for it would shift
            // the size and the offset that follow.
            if (wanted != 1) args.emplace_back(wanted);
        }
        sql += " ORDER BY place DESC LIMIT ? OFFSET ?";
        args.emplace_back(size);
        args.emplace_back(first);
        for (const auto& row : store->query(sql, args))
            if (Json p = Json::parse(textIn(row[0]), nullptr, false); p.is_object()) out.push_back(served(uid, p));
        return out;
    }
    // Passes over ids the user does not hold and positions not on show, and returns the others.
    // Type 2 sets jobclass 11, the premium class; another type only moves the update date to
    // today.
    std::vector<int64_t> optimize(uint64_t uid, int type, const std::vector<int64_t>& ids) {
        std::vector<int64_t> done;
        std::vector<PeerStore::Change> changes;
        for (int64_t id : ids) {
            auto p = find(uid, id);
            if (!p || !onShow(*p)) continue;
            if (type == 2) (*p)["jobclass"] = 11;
            else (*p)["updatetime"] = today();
            changes.push_back(updateOf(uid, *p));
            done.push_back(id);
        }
        // The updates go in together, so a refusal means none was made and the result is empty.
        // With nothing to do the store is left alone, and an account without rows of its own stays
        // that way.
        if (!done.empty() && !apply(uid, std::move(changes))) return {};
        return done;
    }
    // Takes `to` as the store: the lists held so far join it, and the lists an earlier version
    // kept (one record per user) move into rows once, deleted in the same transaction.
    void keepIn(std::shared_ptr<PeerStore> to) {
        std::vector<PeerStore::Change> changes = schemaChanges(kPositionSchema);
        // Read from the store in use until now, and queued behind the schema, which has to exist
        // before rows can go in.
        auto held = copyRows(*store, {"position_lists", "positions"});
        changes.insert(changes.end(), held.begin(), held.end());
        std::vector<uint64_t> moved;
        for (const auto& [uid, list] : readJsonById(*to, kPositionsKind)) {
            // A record that is not an array is passed over and, not being in `moved`, stays in the
            // store.
            if (!list.is_array()) continue;
            // The kept list replaces the account's rows as a whole. The delete has to come first,
            // because listChanges ignores a jobid that already has a row.
            changes.push_back({"DELETE FROM positions WHERE uid = ?", {static_cast<int64_t>(uid)}});
            auto rows = listChanges(uid, list);
            changes.insert(changes.end(), rows.begin(), rows.end());
            moved.push_back(uid);
        }
        auto removed = removeRecords(kPositionsKind, moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
        // A store that cannot take them leaves the lists in memory for this run.
        if (to->apply(changes)) store = std::move(to);
    }
};

PositionListService::PositionListService(std::string pageBase) : state_(std::make_shared<State>()) {
    state_->pageBase = std::move(pageBase);
}

PositionListService::~PositionListService() = default;

// The seven samples cover the cases the changes below tell apart: 30002 is premium and on top,
// 30003 is under review, 30004 and 30005 are closed with infostate 5 and 4, which recovering
// refuses, and 30006 is closed but can be recovered. 30001, 30002 and 30007 are on show.
std::string PositionListService::samplePositions(const std::string& pageBase, const std::string& day) {
    Json list = Json::array();
    Json demo = positionRecord(30001, "服务员", 1, 1, 1, 1, pageBase);
    demo["unreadnum"] = 3;
    demo["totalresume"] = 45;
    demo["looknum"] = 120;
    demo["sal"] = "面议";
    list.push_back(demo);
    Json premium = positionRecord(30002, "收银员", 1, 1, 1, 11, pageBase);
    premium["bizstate"]["istop"] = true;
    premium["bizstate"]["cantop"] = false;
    premium["unreadnum"] = 120;
    premium["totalresume"] = 130;
    premium["looknum"] = 860;
    list.push_back(premium);
    list.push_back(positionRecord(30003, "厨师", 1, 3, 0, 1, pageBase));
    list.push_back(positionRecord(30004, "前台接待", 1, 0, 5, 1, pageBase));
    list.push_back(positionRecord(30005, "销售代表", 1, 0, 4, 1, pageBase));
    list.push_back(positionRecord(30006, "保洁员", 1, 0, 0, 1, pageBase));
    Json partTime = positionRecord(30007, "传单派发", 0, 1, 1, 1, pageBase);
    partTime["sal"] = "100";
    partTime["years"] = "不限";
    list.push_back(partTime);
    for (auto& listed : list) {
        // An empty day leaves today's date, which positionRecord has already set.
        if (!day.empty()) listed["updatetime"] = day;
        listed = categorized(std::move(listed));
    }
    return list.dump();
}

// Builds a list of any length, all on show, with ids from 40001 so they stay clear of the samples.
// Every tenth position is premium, counting from the first: a count of 25 makes i = 0, 10 and 20
// premium. A count of 0 gives an empty array.
std::string PositionListService::manyPositions(int count, const std::string& pageBase) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json p = positionRecord(40001 + i, "职位", 1, 1, 1, i % 10 == 0 ? 11 : 1, pageBase);
        p["jobtitle"] = "职位" + std::to_string(i + 1);
        p["unreadnum"] = i % 7;
        p["totalresume"] = i % 50;
        p["looknum"] = i;
        list.push_back(std::move(p));
    }
    return list.dump();
}

// The list shows the range with its unit ("3000-5000" and "元"): a range sent as "3000-5000元"
// or "3000-5000元/月" is listed without them.
static std::string listedSalary(std::string range) {
    // The order of the units matters: "3000-5000元/月" loses "/月" first and then the "元" that is now
    // last. The other way round, "元" would stay.
    for (const std::string unit : {"/月", "元"})
        if (range.size() > unit.size() && range.compare(range.size() - unit.size(), unit.size(), unit) == 0)
            range.resize(range.size() - unit.size());
    // An empty salary is listed as 面议, to be agreed.
    return range.empty() ? "面议" : range;
}

// The fields a vacancy was published or changed with take their place in its row; its area
// (the district's name) and its experience ("不限" when it asked for none) with them.
static void takeFields(Json& listed, const Json& fields) {
    // Each field overwrites the one of the same name and unknown names are added. If `fields` is
    // no object nothing is copied, but the area and the experience below are still worked out from
    // what the record holds.
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) listed[key] = value;
    // Gives "" for a field that is missing or not text, so the fallbacks below treat both alike.
    auto text = [&listed](const char* key) {
        const auto found = listed.find(key);
        return found != listed.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    // The district's own name goes first, then the name looked up from its id, then the city's. If
    // all are empty the workplace is empty too.
    std::string area = text("localname");
    if (area.empty()) area = ResumeSearchService::placeName(text("localid"));
    if (area.empty()) area = text("cityname");
    listed["workplace"] = area;
    if (text("years").empty()) listed["years"] = "不限";
}

void PositionListService::updatePublished(uint64_t uid, const std::string& jobid, const std::string& title,
                                          const std::string& sal, const nlohmann::ordered_json& fields) {
    // modifiedChanges takes the mutex itself, so it has to finish before the lock below; calling
    // it under that lock would deadlock. No changes means the user has no such position, and the
    // store is not touched.
    const auto changes = modifiedChanges(uid, jobid, title, sal, fields);
    std::lock_guard lock(state_->mutex);
    if (!changes.empty()) state_->store->applyOrRefuse(changes);
}

void PositionListService::addPublished(uint64_t uid, const std::string& jobid, const std::string& title,
                                       const std::string& sal, const nlohmann::ordered_json& place) {
    // As in updatePublished, the changes are built before the lock, because publishedChanges locks
    // too.
    const auto changes = publishedChanges(uid, jobid, title, sal, place);
    std::lock_guard lock(state_->mutex);
    state_->store->applyOrRefuse(changes);
}

// Builds the changes without applying them, so the caller decides when they reach the store. They
// hold the starting list as well when this is the account's first change, and must be applied in
// the order given.
std::vector<PeerStore::Change> PositionListService::modifiedChanges(uint64_t uid, const std::string& jobid,
                                                                    const std::string& title, const std::string& sal,
                                                                    const nlohmann::ordered_json& fields) const {
    std::lock_guard lock(state_->mutex);
    const int64_t id = wholeNumberOf(jobid, 0);
    // The id has to be written just as its number prints, so "030001" does not pass for 30001.
    auto listed = id > 0 && std::to_string(id) == jobid ? state_->find(uid, id) : std::nullopt;
    if (!listed) return {};
    // An empty title keeps the listed one, whereas the salary is always replaced, an empty one by
    // 面议.
    if (!title.empty()) (*listed)["jobtitle"] = title;
    (*listed)["sal"] = listedSalary(sal);
    // Without fields the workplace and the experience stay as they were listed.
    if (fields.is_object() && !fields.empty()) takeFields(*listed, fields);
    return state_->changes(uid, {State::updateOf(uid, *listed)});
}

// Builds the row for a new position without applying it. Its place is one above the user's
// highest, read when the statement runs: on top of seven starting rows it gets 8, in an empty list
// 1. Publishing a jobid again replaces its row and moves it to the top.
std::vector<PeerStore::Change> PositionListService::publishedChanges(uint64_t uid, const std::string& jobid,
                                                                     const std::string& title, const std::string& sal,
                                                                     const nlohmann::ordered_json& place) const {
    std::lock_guard lock(state_->mutex);
    Json published = positionRecord(wholeNumberOf(jobid, 0), title.c_str(), 1, 1, 1, 1, state_->pageBase);
    published["jobid"] = jobid;
    published["updatetime"] = today();
    published["sal"] = listedSalary(sal);
    // These are the demonstration values of positionRecord. Left in, a vacancy published without
    // an address would show the sample one, and one without "years" would show 1-3年 in place of
    // the 不限 that takeFields sets.
    for (const char* key : {"cityid", "cityname", "localid", "address", "latitude", "longitude", "years"}) published.erase(key);
    takeFields(published, place);
    // First in the list: its row alone, placed above the others.
    return state_->changes(uid, {{"INSERT OR REPLACE INTO positions(uid, jobid, place, position) VALUES(?1, ?2, "
                                  "(SELECT coalesce(max(place), 0) + 1 FROM positions WHERE uid = ?1), ?3)",
                                  {static_cast<int64_t>(uid), wholeNumberOf(jobid, 0), published.dump()}}});
}

// Replaces the whole list, so it goes to the store directly: through State's apply, a first change
// would add the starting list as well. Text that is not JSON throws before anything is stored, and
// an empty array leaves the user with a list that stays empty.
void PositionListService::setPositions(uint64_t uid, const std::string& arrayJson) {
    std::lock_guard lock(state_->mutex);
    // Needed before the inserts, which ignore a jobid that already has a row and would leave old
    // positions among the new.
    std::vector<PeerStore::Change> changes{{"DELETE FROM positions WHERE uid = ?", {static_cast<int64_t>(uid)}}};
    auto rows = State::listChanges(uid, Json::parse(arrayJson));
    changes.insert(changes.end(), rows.begin(), rows.end());
    state_->store->applyOrRefuse(changes);
}

bool PositionListService::holdsFor(uint64_t uid, const std::string& jobid) const {
    const int64_t id = wholeNumberOf(jobid, 0);
    // Refuses an id that is not written the way its number prints, such as "+30001" or one with
    // leading zeros.
    if (id <= 0 || std::to_string(id) != jobid) return false;
    std::lock_guard lock(state_->mutex);
    return state_->find(uid, id).has_value();
}

// Asks about all accounts at once: a sample id is held whatever the accounts did with their lists,
// and another id when at least one account has a row for it.
bool PositionListService::holds(int64_t jobid) const {
    std::lock_guard lock(state_->mutex);
    // A user not yet asked for holds the starting list.
    for (const auto& p : Json::parse(samplePositions(state_->pageBase, state_->sampleDay)))
        if (numberOf(p["jobid"]) == jobid) return true;
    return !state_->store->query("SELECT 1 FROM positions WHERE jobid = ? LIMIT 1", {jobid}).empty();
}

std::string PositionListService::positions(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    Json out = Json::array();
    // The stored records with "bizstate" filled in from the post records, in list order.
    for (const auto& p : state_->of(uid)) out.push_back(state_->served(uid, p));
    return out.dump();
}

std::string PositionListService::position(uint64_t uid, const std::string& jobid) const {
    const int64_t id = wholeNumberOf(jobid, 0);
    // The same test of the id's spelling as in holdsFor; an id that fails it gives "", like one
    // the user does not hold.
    if (id <= 0 || std::to_string(id) != jobid) return "";
    std::lock_guard lock(state_->mutex);
    const auto found = state_->find(uid, id);
    return found ? state_->served(uid, *found).dump() : "";
}

bool PositionListService::hasPositions(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    // The marker is looked at first, since an account without one has no rows and its starting
    // list decides.
    if (!state_->listed(uid)) return !state_->starting(uid).empty();
    return !state_->store->query("SELECT 1 FROM positions WHERE uid = ? LIMIT 1", {static_cast<int64_t>(uid)}).empty();
}

std::string PositionListService::shownPage(uint64_t uid, int64_t first, int64_t size) const {
    std::lock_guard lock(state_->mutex);
    // State "1" is the filter for positions on show; of the seven samples it leaves three. `first`
    // counts from 0 among those left.
    return state_->page(uid, first, size, "", "1", "").dump();
}

std::string PositionListService::heldPosition(int64_t jobid) const {
    std::lock_guard lock(state_->mutex);
    // Rows go before the samples because a row may hold a changed version of a sample position.
    // The record is returned as stored, without the "bizstate" of the post records.
    const auto rows = state_->store->query("SELECT position FROM positions WHERE jobid = ? LIMIT 1", {jobid});
    if (!rows.empty()) {
        const Json p = Json::parse(textIn(rows.front()[0]), nullptr, false);
        return p.is_object() ? p.dump() : std::string();
    }
    for (const auto& p : Json::parse(samplePositions(state_->pageBase)))
        if (numberOf(p["jobid"]) == jobid) return p.dump();
    return "";
}

void PositionListService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (store) state_->keepIn(std::move(store));
}

void PositionListService::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(state_->mutex);
    state_->sampled = std::move(sampled);
}

void PositionListService::setFirstStart(int64_t ms) {
    std::lock_guard lock(state_->mutex);
    // Affects only lists still built on the fly; a list already in rows keeps the dates its
    // records were stored with.
    state_->sampleDay = localDateOf(ms);
}

void PositionListService::setBusinessPosts(std::shared_ptr<BusinessPosts> posts) {
    std::lock_guard lock(state_->mutex);
    state_->posts = std::move(posts);
}

void PositionListService::setStateChoices(const std::string& arrayJson) {
    std::lock_guard lock(state_->mutex);
    // Parsing throws on malformed text before the assignment, so the earlier choices then stay in
    // place.
    state_->stateChoices = Json::parse(arrayJson);
}

std::vector<int64_t> PositionListService::optimize(uint64_t uid, int type, const std::vector<int64_t>& ids) {
    std::lock_guard lock(state_->mutex);
    return state_->optimize(uid, type, ids);
}

void PositionListService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kListPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return textEnvelope(-100, "请先登录");
        const int64_t page = wholeNumberOf(request.queryValue("p"), 1);
        int64_t size = wholeNumberOf(request.queryValue("ps"), 20);
        // A size of zero or less falls back to 20, and larger ones are cut to 1000, which bounds
        // what one request can read.
        if (size <= 0) size = 20;
        size = std::min<int64_t>(size, 1000);
        // The upper limit also keeps the offset small: at most 999999 times 1000, far within 64
        // bits.
        if (page < 1 || page > 1000000) return textEnvelope(-1, "页码错误");
        const std::string type = request.queryValue("jobtype"), state = request.queryValue("jobstate"),
                          kind = request.queryValue("jobclass");
        std::lock_guard lock(s->mutex);
        // Pages count from 1 and offsets from 0, so page 3 of size 20 starts at offset 40.
        return textEnvelope(0, "", s->page(*user, (page - 1) * size, size, type, state, kind));
    });

    peer.onHandler("GET", kTypePath, [s](const HttpExchange& request) {
        if (!request.ticketUser()) return textEnvelope(-100, "请先登录");
        std::lock_guard lock(s->mutex);
        return textEnvelope(0, "", s->stateChoices);
    });

    peer.onHandler("POST", kOptimizePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return textEnvelope(-100, "请先登录");
        const int64_t type = wholeNumberOf(formValue(request, "type"), -1);
        // Types 0 and 1 both refresh and 2 makes premium; a missing or malformed type becomes -1
        // and is refused here.
        if (type < 0 || type > 2) return textEnvelope(1, "参数错误");
        std::vector<int64_t> ids;
        std::stringstream list(formValue(request, "ids"));
        for (std::string id; std::getline(list, id, ',');)
            if (const int64_t n = wholeNumberOf(id, 0); n > 0) ids.push_back(n);
        if (ids.empty()) return textEnvelope(1, "职位不存在");
        std::lock_guard lock(s->mutex);
        // The answer lists the ids that were changed, so one the user does not hold, or one closed
        // or under review, is missing from it.
        const auto done = s->optimize(*user, static_cast<int>(type), ids);
        return textEnvelope(0, type == 2 ? "设置精品成功" : "刷新成功", Json(done));
    });

    // The one-position changes: the record found by "infoid" and changed, or a refusal.
    auto change = [s, &peer](const char* path, const char* doneText,
                             std::function<bool(Json&)> apply) {
        // The inner handler outlives this call, so it copies what it needs and does not use
        // `peer`. doneText is kept as a bare pointer, which means callers must pass a string that
        // lasts, as the literals below do.
        peer.onHandler("POST", path, [s, doneText, apply](const HttpExchange& request) {
            const auto user = request.ticketUser();
            if (!user) return textEnvelope(-100, "请先登录");
            std::lock_guard lock(s->mutex);
            auto p = s->find(*user, wholeNumberOf(formValue(request, "infoid"), 0));
            if (!p) return textEnvelope(1, "职位不存在");
            // `apply` works on the copy from find, so when it returns false, or the store refuses
            // the row, the list is unchanged. The codes tell the cases apart: 1 not found, 2 not
            // possible in this state, 3 not stored.
            if (!apply(*p)) return textEnvelope(2, "该职位当前不能这样操作");
            // Its row alone; a change the store refuses is not made.
            if (!s->apply(*user, {State::updateOf(*user, *p)})) return textEnvelope(3, "保存失败，请稍后再试");
            return textEnvelope(0, doneText);
        });
    };
    // Only a position of class 11 has a promotion to cancel; it goes back to the ordinary class 1.
    change(kCancelPromotionPath, "已取消精品", [](Json& p) {
        if (numberOf(p.value("jobclass", Json(1))) != 11) return false;
        p["jobclass"] = 1;
        return true;
    });
    // A position already closed or under review is refused. Setting infostate to 0 is what lets
    // the position be recovered later, as 4 and 5 would bar it.
    change(kClosePath, "关闭成功", [](Json& p) {
        if (!onShow(p)) return false;
        p["jobstate"] = 0;
        p["infostate"] = 0;
        p["jobStateStr"] = "已关闭";
        return true;
    });
    // Works only on a closed position whose infostate is neither 4 nor 5. Of the samples, 30006
    // comes back, while 30004 and 30005 are refused.
    change(kRecoverPath, "恢复成功", [](Json& p) {
        const int64_t info = numberOf(p.value("infostate", Json(0)));
        if (numberOf(p.value("jobstate", Json(1))) != 0 || info == 4 || info == 5) return false;
        p["jobstate"] = 1;
        p["infostate"] = 1;
        p["jobStateStr"] = "招聘中";
        return true;
    });
    // Clears the unread count whatever the position's state, so it is refused only when the
    // position is not found or the row cannot be stored.
    change(kApplyTimePath, "", [](Json& p) {
        p["unreadnum"] = 0;
        return true;
    });

    peer.onHandler("GET", kPagePath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        std::lock_guard lock(s->mutex);
        // A caller without a ticket and an id the user does not hold get the same page, so the
        // answer does not tell them apart.
        const auto p = user ? s->find(*user, wholeNumberOf(request.queryValue("infoid"), 0)) : std::nullopt;
        if (!p)
            return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                                   "<p>职位信息不存在</p></body></html>",
                                   "text/html; charset=utf-8");
        // Escaped because titles and places come from what users published, and a less-than sign
        // in one would otherwise be read as markup. A value that is not text is shown as its JSON.
        auto field = [p](const char* key) {
            const Json v = p->value(key, Json(""));
            return htmlEscaped(v.is_string() ? v.get<std::string>() : v.dump());
        };
        return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + field("jobtitle") +
                                   "</title></head><body><h1>" + field("jobtitle") + "</h1><p>" + field("sal") +
                                   " · " + field("workplace") + " · " + field("years") + "</p></body></html>",
                               "text/html; charset=utf-8");
    });
}

}  // namespace peer
