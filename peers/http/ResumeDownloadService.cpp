/*
 * Lets a signed-in user download resumes against a quota, and shows a resume's phone number once
 * it is downloaded. A client asks downloadconfirm1 what a download would cost, then
 * downloadresumewithcheck, which may first demand a code, makes the download and counts it. Both
 * go through one check of ticket, key and resume id. Quotas, downloads and pending codes sit in a
 * State shared by the handlers under one mutex. Downloads and purchases are written to the store
 * when there is one, and keepIn loads them back.
 */
#include "peers/http/ResumeDownloadService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"
#include "peers/http/ServiceReplies.h"
#include "peers/http/WallClock.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <optional>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDownloadsKind = "resume downloads";

// Form fields of a POST, query fields of a GET.
std::string formOrQueryValue(const HttpExchange& request, const std::string& key) {
    return request.method == "POST" ? valueOf(request.formPairs(), key) : valueOf(request.queryPairs(), key);
}

// Refuses "", so a resume id that passes has a last character for rid.back() to read.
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
    // Fields the record lacks, or has as null, are left out of the row instead of being written as
    // null.
    for (const char* key : {"ruserid", "name", "sex", "age", "educational", "experience", "business", "trade"})
        if (auto it = record.find(key); it != record.end() && !it->is_null()) row[key] = *it;
    // A hub message names its job as "title{;}id".
    const auto position = record.find("applyposition");
    // A position that is missing or not a string gives "".
    const std::string wanted = position != record.end() && position->is_string() ? position->get<std::string>() : "";
    // "服务员{;}30001" gives "服务员". Without the mark, find returns npos and substr keeps the whole
    // text.
    row["applyposition"] = wanted.substr(0, wanted.find("{;}"));
    row["type"] = 1;
    row["isread"] = 1;
    char date[16];
    // 20261215 is taken apart by division: 2026, then 202612 % 100 = 12, then 15, giving
    // "2026-12-15". That is 10 characters and the final null, within the 16.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(day / 10000), int(day / 100 % 100), int(day % 100));
    row["updatedate"] = date;
    row["phone"] = ResumeDownloadService::phoneOf(rid);
    return row;
}

}  // namespace

// The members are guarded by `mutex`. left and keep do not lock, so their callers must hold it.
struct ResumeDownloadService::State {
    mutable std::mutex mutex;
    Options options;
    // Each account's quota: what it was given, plus what it bought, less what it used.
    int left(uint64_t uid) const {
        // An entry in quotaOf replaces the general quota and is not added to it. With a quota of
        // 5, 10 bought and 3 used, 12 are left. The lookups use find, so asking about an unknown
        // user adds no entries.
        const auto own = options.quotaOf.find(uid);
        const auto more = bought.find(uid);
        const auto spent = used.find(uid);
        return (own == options.quotaOf.end() ? options.quota : own->second) +
               (more == bought.end() ? 0 : more->second) - (spent == used.end() ? 0 : spent->second);
    }
    std::map<uint64_t, int> bought;                            // downloads bought, by user
    std::map<uint64_t, int> used;                              // downloads made, by user
    std::map<uint64_t, std::set<std::string>> downloaded;      // resume ids, by user
    std::map<uint64_t, std::vector<Json>> resumes;             // the rows of those known, oldest first
    // Neither these nor nextCid are written by keep, so a code check still under way does not
    // outlast the process.
    std::map<std::string, std::string> signs;                  // cid -> the SMS signature handed out
    int nextCid = 1;
    std::shared_ptr<PeerStore> store;

    // Writes the user's whole record; does nothing without a store. The local `resumes` hides the
    // member of that name, hence this->resumes for the rows.
    void keep(uint64_t uid) {
        if (!store) return;
        Json resumes = Json::array();
        for (const auto& rid : downloaded[uid]) resumes.push_back(rid);
        store->write(kDownloadsKind, std::to_string(uid),
                     Json{{"bought", bought[uid]}, {"used", used[uid]}, {"downloaded", resumes}, {"rows", this->resumes[uid]}}
                         .dump());
    }
};

ResumeDownloadService::ResumeDownloadService(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

ResumeDownloadService::~ResumeDownloadService() = default;

// The last four characters of the id, filled with zeros on the left when it is shorter: "880123"
// gives "13900000123" and "42" gives "13900000042". The same id gives the same number, so nothing
// has to be stored.
std::string ResumeDownloadService::phoneOf(const std::string& rid) {
    std::string digits = rid.size() >= 4 ? rid.substr(rid.size() - 4) : std::string(4 - rid.size(), '0') + rid;
    return "1390000" + digits;
}

// Adds to what was bought before; the quota itself stays as given in the options.
void ResumeDownloadService::addDownloads(uint64_t uid, int count) {
    std::lock_guard lock(state_->mutex);
    state_->bought[uid] += count;
    state_->keep(uid);
}

// Sets the store and loads its records. Call it once, before users are served: rows are appended
// to those in memory, while counts and ids are replaced.
void ResumeDownloadService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [uid, kept] : readJsonById(*state_->store, kDownloadsKind)) {
        // Counts of another type, or a missing id list, rule the record out. Inside a good record
        // an id that is not a string is dropped by itself, and "rows" may be missing.
        if (!kept.is_object() || !kept.value("bought", Json()).is_number_integer() ||
            !kept.value("used", Json()).is_number_integer() || !kept.value("downloaded", Json()).is_array())
            continue;
        std::set<std::string> resumes;
        for (const auto& rid : kept["downloaded"])
            if (rid.is_string()) resumes.insert(rid.get<std::string>());
        state_->bought[uid] = kept["bought"].get<int>();
        state_->used[uid] = kept["used"].get<int>();
        state_->downloaded[uid] = std::move(resumes);
        if (const Json rows = kept.value("rows", Json()); rows.is_array())
            for (const auto& row : rows)
                if (row.is_object()) state_->resumes[uid].push_back(row);
    }
}

std::vector<Json> ResumeDownloadService::downloadedResumes(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->resumes.find(uid);
    if (found == state_->resumes.end()) return {};
    // Rows are stored oldest first and returned newest first, as a copy, so the caller needs no
    // lock to read them.
    return std::vector<Json>(found->second.rbegin(), found->second.rend());
}

int ResumeDownloadService::downloadsLeft(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    return state_->left(uid);
}

void ResumeDownloadService::install(const HostPeers& hosts) {
    auto s = state_;
    // The user and the key, or the refusal to send.
    auto check = [s](const HttpExchange& request) -> std::optional<HttpReply> {
        // The order matters: the key is computed from the user's id, so the ticket has to be
        // settled first. nullopt means the handler may go on.
        auto uid = request.ticketUser();
        if (!uid) return envelope(-1, nullptr, "请先登录");
        // For user 7 and a key word "k" the request must carry the MD5 of "7k", so a key made for
        // one user does not fit another.
        if (formOrQueryValue(request, "key") != md5Hex(std::to_string(*uid) + s->options.keyWord))
            return envelope(-1, nullptr, "请求校验失败");
        if (!numeric(formOrQueryValue(request, "rid"))) return envelope(-1, nullptr, "简历不存在");
        return std::nullopt;
    };

    hosts.onHandler("web_api", "POST", "/doduzor/forwarding/downloadconfirm1", [s, check](const HttpExchange& request) {
        if (auto refused = check(request)) return *refused;
        // Can be dereferenced without a test, as check has refused a request without a user.
        const uint64_t uid = *request.ticketUser();
        const std::string rid = formOrQueryValue(request, "rid");
        std::lock_guard lock(s->mutex);
        // Asked before the job and quota tests, so someone who has run out still gets the phone
        // number of a resume downloaded earlier.
        if (s->downloaded[uid].count(rid))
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
        // Announces the cost without taking it; the count changes in downloadresumewithcheck.
        return envelope(0, Json{{"canDown", "true"},
                                {"downType", "1"},
                                {"msgContent", "下载该简历将使用1份简历下载数，您还剩" + std::to_string(left) + "份"}});
    });

    hosts.onHandler("web_api", "POST", "/doduzor/downloadresumewithcheck", [s, check](const HttpExchange& request) {
        if (auto refused = check(request)) return *refused;
        const uint64_t uid = *request.ticketUser();
        const std::string rid = formOrQueryValue(request, "rid");
        std::lock_guard lock(s->mutex);
        // A resume downloaded before goes through even with nothing left, since fetching it again
        // takes nothing.
        if (s->left(uid) <= 0 && !s->downloaded[uid].count(rid))
            return envelope(1, Json{{"msgContent", "您的简历下载数已用完"}});
        // Resumes whose id ends in 7 need a code the first time. A request without a known cid is
        // given a new one and answered -2; the client then sends the request again with "cid",
        // "code" and "sign".
        if (rid.back() == '7' && !s->downloaded[uid].count(rid)) {
            const std::string cid = formOrQueryValue(request, "cid");
            if (cid.empty() || !s->signs.count(cid)) {
                const std::string newCid = std::to_string(s->nextCid++);
                // Two signatures go with a cid. The "send" one is stored, for resumeSendChk to
                // compare; the "check" one is not stored but computed again when the code comes
                // back.
                s->signs[newCid] = md5Hex("send" + newCid);
                return envelope(-2, Json{{"showMobile", "138****0000"},
                                         {"mobile", "13800000000"},
                                         {"cid", newCid},
                                         {"sign", md5Hex("check" + newCid)},
                                         {"sendSign", s->signs[newCid]},
                                         {"resumeid", rid},
                                         {"msgContent", "请输入验证码"}});
            }
            // A wrong code or signature leaves the cid in place, so the client can try again with
            // it.
            if (formOrQueryValue(request, "code") != kCode || formOrQueryValue(request, "sign") != md5Hex("check" + cid))
                return envelope(-3, Json{{"msgContent", "验证码错误"}});
            // A cid is good for one download.
            s->signs.erase(cid);
        }
        // Counts a resume once per user; a repeated request skips to the same success answer.
        if (!s->downloaded[uid].count(rid)) {
            s->downloaded[uid].insert(rid);
            ++s->used[uid];
            // recordOf may be unset or know nothing of the resume; the download then counts but
            // adds no row. It runs under the mutex, so it must not call methods of this service
            // that lock, such as downloadsLeft.
            if (const Json record = s->options.recordOf ? s->options.recordOf(rid) : Json(); record.is_object())
                s->resumes[uid].push_back(downloadedRow(record, rid, localDayOf(systemNowMs())));
            s->keep(uid);
        }
        return envelope(0, Json{{"success", "true"}, {"resumeid", rid}, {"msgContent", "简历下载成功"}}, "",
                        Json{{"phoneNumber", phoneOf(rid)}});
    });

    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/cangetphone", [s](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return envelope(-1, nullptr, "请先登录");
        const std::string rid = formOrQueryValue(request, "rid");
        std::lock_guard lock(s->mutex);
        // The answer is the text "true" or "false", not a JSON boolean. The id is not checked for
        // digits; one that was not downloaded is simply "false".
        return envelope(0, Json{{"canGetPhone", s->downloaded[*uid].count(rid) ? "true" : "false"}});
    });

    hosts.onHandler("resume_site", "GET", "/tessel/ajax/resumeSendChk", [s](const HttpExchange& request) {
        if (!request.ticketUser()) return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "请先登录"}}.dump());
        const std::string cid = formOrQueryValue(request, "cid");
        std::lock_guard lock(s->mutex);
        auto it = s->signs.find(cid);
        // Passes for a cid that is still pending and carries its "send" signature. The cid is not
        // used up here, because the download still needs it.
        if (it == s->signs.end() || it->second != formOrQueryValue(request, "sign"))
            return HttpReply::json(Json{{"resultcode", 1}, {"resultmsg", "签名错误"}}.dump());
        // This host's replies carry "resultcode" at the top level and do not use envelope.
        return HttpReply::json(Json{{"resultcode", 0}, {"resultmsg", "success"}}.dump());
    });
}

}  // namespace peer
