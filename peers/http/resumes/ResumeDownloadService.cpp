/*
 * Answers the requests through which a user confirms, makes and checks resume downloads, and keeps
 * downloads and quota counts in a store. install registers handlers that share one State; each
 * settles who is asking, then takes the mutex and works on the tables or the pending verification
 * signs. A download runs from the duplicate test through the quota and, for some ids, a
 * verification round to one transaction that writes the resume's row and the account's count. The
 * public methods on an account use the same tables under the same mutex, so a finished download
 * shows at once in the lists and the remaining quota.
 */
#include "peers/http/resumes/ResumeDownloadService.h"

#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// Only State::keepIn uses this, to find and remove the old one-per-account records; under another
// value those records would no longer be found and moved.
constexpr const char* kDownloadsKind = "resume downloads";

// Form fields of a POST, query fields of a GET.
std::string formOrQueryValue(const HttpExchange& request, const std::string& key) {
    return request.method == "POST" ? valueOf(request.formPairs(), key) : valueOf(request.queryPairs(), key);
}

// Empty text fails, as do signs and spaces: "007" passes, "-7" does not. The download handler
// relies on this when it looks at the last character of the id.
bool numeric(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A resume a list handed out as the list of downloaded resumes shows it, downloaded on `day`
// (yyyymmdd).
Json downloadedRow(const Json& record, const std::string& rid, int64_t day) {
    Json row = Json::object();
    row["id"] = row["resumeid"] = wholeNumberOf(rid, 0);
    // Fields that are missing or null in the record are left out of the row instead of being
    // stored as null.
    for (const char* key : {"ruserid", "name", "sex", "age", "educational", "experience", "business", "trade"})
        if (auto it = record.find(key); it != record.end() && !it->is_null()) row[key] = *it;
    // A hub message names its job as "title{;}id".
    const auto position = record.find("applyposition");
    const std::string wanted = position != record.end() && position->is_string() ? position->get<std::string>() : "";
    // Without the separator find gives npos and substr keeps the whole text; "Clerk{;}17" becomes
    // "Clerk", and a missing or non-text position becomes "".
    row["applyposition"] = wanted.substr(0, wanted.find("{;}"));
    row["type"] = 1;
    row["isread"] = 1;
    char date[16];
    // Splits the day by division: 20240305 gives 2024, then 202403 % 100 = 3, then 5, printed as
    // "2024-03-05".
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(day / 10000), int(day / 100 % 100), int(day % 100));
    row["updatedate"] = date;
    row["phone"] = ResumeDownloadService::phoneOf(rid);
    return row;
}

// Each download a row (the account, the resume, and the row the list of downloaded resumes
// shows, when the resume was known); each account's counts a row.
const std::vector<const char*> kDownloadSchema = {
    "CREATE TABLE IF NOT EXISTS resume_downloads(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, rid TEXT NOT NULL, "
    "shown TEXT, UNIQUE(uid, rid))",
    "CREATE TABLE IF NOT EXISTS resume_download_counts(uid INTEGER PRIMARY KEY, bought INTEGER NOT NULL, "
    "used INTEGER NOT NULL)",
};

// Adds to the account's counts and never sets them: the first change inserts the row, later ones
// add to it. Numbered parameters let the insert and the update share the same values. With bought
// 10 and used 4 stored, a change of (0, 1) leaves 10 and 5.
PeerStore::Change countChange(uint64_t uid, int64_t bought, int64_t used) {
    return {"INSERT INTO resume_download_counts(uid, bought, used) VALUES(?1, ?2, ?3) ON CONFLICT(uid) DO UPDATE SET "
            "bought = bought + ?2, used = used + ?3",
            {static_cast<int64_t>(uid), bought, used}};
}

// The first row for an account and resume wins, since UNIQUE(uid, rid) makes a later insert a
// no-op. When `shown` is not an object the column stays NULL: the resume counts as downloaded but
// does not appear in the lists.
PeerStore::Change downloadChange(uint64_t uid, const std::string& rid, const Json& shown) {
    return {"INSERT OR IGNORE INTO resume_downloads(uid, rid, shown) VALUES(?, ?, ?)",
            {static_cast<int64_t>(uid), rid, shown.is_object() ? PeerStore::Field(shown.dump()) : PeerStore::Field()}};
}

}  // namespace

// What the service and its handlers share. The members here take no lock themselves; callers hold
// `mutex` across a whole test and the write that depends on it. The options are set in the
// constructor and only read afterwards, which is why the key check can read them without the lock.
struct ResumeDownloadService::State {
    mutable std::mutex mutex;
    Options options;
    // Each account's quota: what it was given, plus what it bought, less what it used.
    int left(uint64_t uid) const {
        const auto own = options.quotaOf.find(uid);
        const auto counts = store->query("SELECT bought, used FROM resume_download_counts WHERE uid = ?",
                                         {static_cast<int64_t>(uid)});
        const int64_t bought = counts.empty() ? 0 : numberIn(counts.front()[0]);
        const int64_t used = counts.empty() ? 0 : numberIn(counts.front()[1]);
        // An account's entry in quotaOf replaces the general quota and is not added to it. With
        // quota 3, 10 bought and 4 used, 9 are left. The result can fall below zero if the quota
        // is configured lower than what was already used, so callers test for <= 0.
        return static_cast<int>((own == options.quotaOf.end() ? options.quota : own->second) + bought - used);
    }
    // Compares the id as text, so "7" and "007" are different resumes. Rows without a `shown`
    // value count too.
    bool downloaded(uint64_t uid, const std::string& rid) const {
        return !store->query("SELECT 1 FROM resume_downloads WHERE uid = ? AND rid = ?", {static_cast<int64_t>(uid), rid})
                    .empty();
    }
    std::map<std::string, std::string> signs;                  // cid -> the SMS signature handed out
    // Counts up under the mutex so that each verification round gets its own cid. Like `signs` it
    // lives in memory only and starts again at 1 with a new State.
    int nextCid = 1;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kDownloadSchema);

    // Takes `to` as the store: what was held so far joins it, and what an earlier version kept
    // (one record per account: bought, used, the resumes and their rows) moves into rows once,
    // deleted in the same transaction. A record of the wrong shape is passed over.
    void keepIn(std::shared_ptr<PeerStore> to) {
        // The schema changes come first because the inserts after them need the tables to exist in
        // the new store.
        std::vector<PeerStore::Change> changes = schemaChanges(kDownloadSchema);
        auto held = copyRows(*store, {"resume_downloads", "resume_download_counts"});
        changes.insert(changes.end(), held.begin(), held.end());
        std::vector<uint64_t> moved;
        for (const auto& [uid, kept] : readJsonById(*to, kDownloadsKind)) {
            // The object test must come first, as value() throws on other JSON types; the type
            // tests then make the get calls below sound. A record passed over is not added to
            // `moved`, so it stays in the store.
            if (!kept.is_object() || !kept.value("bought", Json()).is_number_integer() ||
                !kept.value("used", Json()).is_number_integer() || !kept.value("downloaded", Json()).is_array())
                continue;
            changes.push_back(countChange(uid, kept["bought"].get<int64_t>(), kept["used"].get<int64_t>()));
            // The rows shown, oldest first, then the resumes downloaded without one.
            if (const Json rows = kept.value("rows", Json()); rows.is_array())
                for (const auto& row : rows)
                    if (row.is_object() && row.value("resumeid", Json()).is_number_integer())
                        changes.push_back(downloadChange(uid, std::to_string(row["resumeid"].get<int64_t>()), row));
            // This list may repeat resumes already queued with a row. Because inserts of a known
            // pair are ignored, queueing it after the rows keeps their `shown` values; the other
            // order would leave those resumes out of the lists.
            for (const auto& rid : kept["downloaded"])
                if (rid.is_string()) changes.push_back(downloadChange(uid, rid.get<std::string>(), Json()));
            moved.push_back(uid);
        }
        // Removing the old records in the same batch as the inserts keeps a second run from adding
        // the same bought and used counts again.
        auto removed = removeRecords(kDownloadsKind, moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
        // A store that cannot take them leaves the downloads in memory for this run.
        if (to->apply(changes)) store = std::move(to);
    }
};

ResumeDownloadService::ResumeDownloadService(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

ResumeDownloadService::~ResumeDownloadService() = default;

// Builds an 11-digit number from the last four characters of the id, padded with zeros on the
// left: "880017" gives 13900000017 and "42" gives 13900000042. Ids that share their last four
// digits share a number.
std::string ResumeDownloadService::phoneOf(const std::string& rid) {
    std::string digits = rid.size() >= 4 ? rid.substr(rid.size() - 4) : std::string(4 - rid.size(), '0') + rid;
    return "1390000" + digits;
}

// Adds to the bought count and leaves the used count as it is, so an account without a row gets
// one with zero used.
void ResumeDownloadService::addDownloads(uint64_t uid, int count) {
    std::lock_guard lock(state_->mutex);
    state_->store->applyOrRefuse({countChange(uid, count, 0)});
}

// Takes the lock that State::keepIn expects, so no request sees the store change midway. A null
// store is ignored and the present one stays in use.
void ResumeDownloadService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (store) state_->keepIn(std::move(store));
}

// Row ids grow with each insert, so ordering by id descending puts the newest first. Text that
// does not parse to an object is skipped: parse is told not to throw and returns a discarded
// value.
std::vector<Json> ResumeDownloadService::downloadedResumes(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Json> found;
    for (const auto& row : state_->store->query(
             "SELECT shown FROM resume_downloads WHERE uid = ? AND shown IS NOT NULL ORDER BY id DESC",
             {static_cast<int64_t>(uid)}))
        if (Json shown = Json::parse(textIn(row[0]), nullptr, false); shown.is_object()) found.push_back(std::move(shown));
    return found;
}

// Narrows inside the SQL and not afterwards, so `first` and `count` apply to the rows that are
// kept: first 20 and count 10 give the 21st to the 30th match. Placeholders are positional, so
// each argument must be appended in the same order as its piece of SQL.
std::vector<Json> ResumeDownloadService::downloadedResumes(uint64_t uid, const Narrowing& narrowing, int64_t first,
                                                          int64_t count) const {
    std::string sql = "SELECT shown FROM resume_downloads WHERE uid = ? AND shown IS NOT NULL AND json_valid(shown) "
                      "AND json_type(shown) = 'object'";
    std::vector<PeerStore::Field> args{static_cast<int64_t>(uid)};
    if (narrowing.age) {
        // Both ends of the range are included. The type test drops rows whose age is missing or
        // stored as text, such as "30".
        sql += " AND json_type(shown, '$.age') = 'integer' AND json_extract(shown, '$.age') BETWEEN ? AND ?";
        args.emplace_back(narrowing.age->first);
        args.emplace_back(narrowing.age->second);
    }
    // The paths are fixed literals and can be joined into the SQL, while the wanted texts are
    // bound as arguments. `text` points to an optional: *text asks whether it is set, **text is
    // the string.
    for (const auto& [path, text] : {std::pair{"$.educational", &narrowing.educational}, {"$.experience", &narrowing.experience}})
        if (*text) {
            sql += std::string(" AND json_type(shown, '") + path + "') = 'text' AND json_extract(shown, '" + path + "') = ?";
            args.emplace_back(**text);
        }
    sql += " ORDER BY id DESC LIMIT ? OFFSET ?";
    // The count goes before the offset because LIMIT is the earlier placeholder.
    args.emplace_back(count);
    args.emplace_back(first);
    std::lock_guard lock(state_->mutex);
    std::vector<Json> found;
    for (const auto& row : state_->store->query(sql, args))
        if (Json shown = Json::parse(textIn(row[0]), nullptr, false); shown.is_object()) found.push_back(std::move(shown));
    return found;
}

int ResumeDownloadService::downloadsLeft(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    return state_->left(uid);
}

void ResumeDownloadService::install(const HostPeers& hosts) {
    // The handlers copy this shared pointer, so the state outlives the service object for as long
    // as a handler remains registered.
    auto s = state_;
    // The user and the key, or the refusal to send.
    auto check = [s](const HttpExchange& request) -> std::optional<HttpReply> {
        auto uid = request.ticketUser();
        if (!uid) return envelope(-1, nullptr, "请先登录");
        if (formOrQueryValue(request, "key") != md5Hex(std::to_string(*uid) + s->options.keyWord))
            return envelope(-1, nullptr, "请求校验失败");
        if (!numeric(formOrQueryValue(request, "rid"))) return envelope(-1, nullptr, "简历不存在");
        return std::nullopt;
    };

    hosts.onHandler("web_api", "POST", "/doduzor/forwarding/downloadconfirm1", [s, check](const HttpExchange& request) {
        if (auto refused = check(request)) return *refused;
        const uint64_t uid = *request.ticketUser();
        const std::string rid = formOrQueryValue(request, "rid");
        std::lock_guard lock(s->mutex);
        // The order of the tests decides the answer: a resume already downloaded gives its phone
        // even when the user has no job or no quota left, and a missing job is reported before a
        // used-up quota.
        if (s->downloaded(uid, rid))
            return envelope(-98, Json{{"phone", phoneOf(rid)}, {"msgContent", "您已下载过该简历，可直接联系求职者"}});
        if (s->options.usersWithoutJob.count(uid))
            return envelope(-97, Json{{"msgContent", "您还没有发布职位，发布职位后才能下载简历"}});
        const int left = s->left(uid);
        if (left <= 0)
            return envelope(-99, Json{{"balanceremain", "12.5"},
                                      {"paylist", Json::array({Json{{"initnum", 10}, {"money", 30}, {"num", 10}},
                                                               Json{{"initnum", 30}, {"money", 80}, {"num", 30}}})},
                                      {"buyurl", s->options.buyUrl},
                                      {"msgContent", "您的简历下载数已用完"}});
        // Confirming writes nothing, so the number in the message is what is left before the
        // download: a new account with quota 3 reads 3 here, and 2 on the next confirmation after
        // one download.
        return envelope(0, Json{{"canDown", "true"},
                                {"downType", "1"},
                                {"msgContent", "下载该简历将使用1份简历下载数，您还剩" + std::to_string(left) + "份"}});
    });

    hosts.onHandler("web_api", "POST", "/doduzor/downloadresumewithcheck", [s, check](const HttpExchange& request) {
        if (auto refused = check(request)) return *refused;
        const uint64_t uid = *request.ticketUser();
        const std::string rid = formOrQueryValue(request, "rid");
        // The lock is held from the duplicate test to the write, so two requests at once for the
        // same resume cannot both find it new and use the quota twice.
        std::lock_guard lock(s->mutex);
        const bool before = s->downloaded(uid, rid);
        // A repeated download skips the quota, the verification and the write, and ends in the
        // same success answer at no cost.
        if (!before && s->left(uid) <= 0) return envelope(1, Json{{"msgContent", "您的简历下载数已用完"}});
        if (rid.back() == '7' && !before) {
            const std::string cid = formOrQueryValue(request, "cid");
            // A missing or unknown cid opens a new round: cid "1" gets the hash of "check1" as
            // `sign`, to be sent back with the code, and the hash of "send1" as `sendSign`, which
            // resumeSendChk compares. Nothing is written to the store yet.
            if (cid.empty() || !s->signs.count(cid)) {
                const std::string newCid = std::to_string(s->nextCid++);
                s->signs[newCid] = md5Hex("send" + newCid);
                return envelope(-2, Json{{"showMobile", "138****0000"},
                                         {"mobile", "13800000000"},
                                         {"cid", newCid},
                                         {"sign", md5Hex("check" + newCid)},
                                         {"sendSign", s->signs[newCid]},
                                         {"resumeid", rid},
                                         {"msgContent", "请输入验证码"}});
            }
            // A wrong code or sign leaves the cid in place, so the user can try again in the same
            // round.
            if (formOrQueryValue(request, "code") != kCode || formOrQueryValue(request, "sign") != md5Hex("check" + cid))
                return envelope(-3, Json{{"msgContent", "验证码错误"}});
            // A cid serves for one success. It is used up before the store is written, so after a
            // refused write the next attempt starts a new round.
            s->signs.erase(cid);
        }
        if (!before) {
            // Its row and the account's count, in one transaction; a download the store refuses
            // is not made (the peer answers it as a failure).
            const Json record = s->options.recordOf ? s->options.recordOf(rid) : Json();
            if (!s->store->applyOrRefuse(
                    {downloadChange(uid, rid, record.is_object() ? downloadedRow(record, rid, localDayOf(systemNowMs())) : Json()),
                     countChange(uid, 0, 1)}))
                return envelope(1, Json{{"msgContent", "保存失败，请稍后再试"}});
        }
        return envelope(0, Json{{"success", "true"}, {"resumeid", rid}, {"msgContent", "简历下载成功"}}, "",
                        Json{{"phoneNumber", phoneOf(rid)}});
    });

    // Only looks for a download row, so an empty or unknown id needs no test of its own and gives
    // "false".
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/cangetphone", [s](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return envelope(-1, nullptr, "请先登录");
        const std::string rid = formOrQueryValue(request, "rid");
        std::lock_guard lock(s->mutex);
        return envelope(0, Json{{"canGetPhone", s->downloaded(*uid, rid) ? "true" : "false"}});
    });

    hosts.onHandler("resume_site", "GET", "/tessel/ajax/resumeSendChk", [s](const HttpExchange& request) {
        if (!request.ticketUser()) return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "请先登录"}}.dump());
        const std::string cid = formOrQueryValue(request, "cid");
        std::lock_guard lock(s->mutex);
        // find is used instead of [] so that an unknown cid is not added to the map, where the
        // download handler would take it for an open round. The sign compared is the one handed
        // out as `sendSign`.
        auto it = s->signs.find(cid);
        if (it == s->signs.end() || it->second != formOrQueryValue(request, "sign"))
            return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "签名错误"}}.dump());
        return HttpReply::json(Json{{"resultcode", 0}, {"resultmsg", "success"}}.dump());
    });
}

}  // namespace peer
