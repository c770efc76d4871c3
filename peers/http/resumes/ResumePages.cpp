#include "peers/http/resumes/ResumePages.h"

#include "peers/common/MarkupEscape.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kResumesKind = "resumes handed out";

int64_t keptResumeId(const Json& record) {
    for (const char* key : {"resumeid", "rid"}) {
        auto it = record.find(key);
        if (it == record.end()) continue;
        if (it->is_number_integer()) return it->get<int64_t>();
        if (it->is_string()) {
            const std::string text = it->get<std::string>();
            if (!text.empty() && text.size() < 18 && text.find_first_not_of("0123456789") == std::string::npos)
                return std::stoll(text);
        }
    }
    return 0;
}

std::string resumeField(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// The page's lines: what a resume says, in the order a reader looks for it.
std::string resumeBody(int64_t id, const Json& record) {
    std::string body = "<h2>" + htmlEscaped(resumeField(record, "name")) + "</h2>";
    std::string facts;
    auto add = [&facts](const std::string& fact) {
        if (fact.empty()) return;
        if (!facts.empty()) facts += "，";
        facts += fact;
    };
    const std::string sex = resumeField(record, "sexStr").empty()
                                ? (resumeField(record, "sex") == "1" ? "男" : resumeField(record, "sex") == "0" ? "女" : "")
                                : resumeField(record, "sexStr");
    add(sex);
    if (const std::string age = resumeField(record, "age"); !age.empty() && age != "0") add(age + "岁");
    add(resumeField(record, "educational"));
    if (const std::string years = resumeField(record, "experience"); !years.empty()) add("工作经验" + years);
    if (!facts.empty()) body += "<p>" + htmlEscaped(facts) + "</p>";
    // A hub message names its job as "title{;}id".
    std::string wanted = resumeField(record, "applyposition");
    wanted = wanted.substr(0, wanted.find("{;}"));
    if (!wanted.empty()) body += "<p>求职意向：" + htmlEscaped(wanted) + "</p>";
    // Lists that give the job seeker's area in "business" name the trade in "trade".
    std::string trade = resumeField(record, "trade");
    if (trade.empty()) trade = resumeField(record, "business");
    if (!trade.empty()) body += "<p>期望行业：" + htmlEscaped(trade) + "</p>";
    return body + "<p>简历编号：" + std::to_string(id) + "</p>";
}

// What a resume's page and its download row read of a record: the rest (a list's times, its
// marks) changes from one request to the next and is not the resume's.
Json keptPart(const Json& record) {
    Json kept = Json::object();
    for (const char* key : {"resumeid", "rid", "ruserid", "name", "sex", "sexStr", "age", "educational", "experience",
                            "applyposition", "trade", "business"})
        if (auto it = record.find(key); it != record.end()) kept[key] = *it;
    // A hub message names its job as "title{;}id", the downloaded list as the title alone.
    if (auto wanted = kept.find("applyposition"); wanted != kept.end() && wanted->is_string()) {
        const std::string text = wanted->get<std::string>();
        *wanted = text.substr(0, text.find("{;}"));
    }
    return kept;
}

HttpReply resumePageReply(const std::string& title, const std::string& body) {
    return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
                               "</title></head><body>" + body + "</body></html>",
                           "text/html; charset=utf-8", 200);
}

}  // namespace

struct ResumePages::State {
    std::string site;
    mutable std::mutex mutex;
    std::map<int64_t, Json> resumes;
    std::shared_ptr<PeerStore> store;

    // The resume of that id as kept, handed out in this run or an earlier one; null for none.
    // Given a store, it is read there, and nothing is held in memory. Under the lock.
    Json find(int64_t id) const {
        if (!store) {
            const auto found = resumes.find(id);
            return found != resumes.end() ? found->second : Json();
        }
        const auto kept = store->read(kResumesKind, std::to_string(id));
        Json record = kept ? Json::parse(*kept, nullptr, false) : Json();
        return record.is_object() ? record : Json();
    }
};

ResumePages::ResumePages(std::string site) : state_(std::make_shared<State>()) { state_->site = std::move(site); }

ResumePages::~ResumePages() = default;

std::string ResumePages::pageOf(const Json& record) {
    const int64_t id = keptResumeId(record);
    if (id <= 0) return {};
    const Json kept = keptPart(record);
    std::lock_guard lock(state_->mutex);
    if (state_->find(id) != kept) {
        if (state_->store)
            state_->store->writeAside(kResumesKind, std::to_string(id), kept.dump(-1, ' ', false, Json::error_handler_t::replace));
        else
            state_->resumes[id] = kept;
    }
    return state_->site + kPathPrefix + std::to_string(id) + ".html";
}

Json ResumePages::recordOf(const std::string& resumeid) const {
    const int64_t id = keptResumeId(Json{{"rid", resumeid}});
    if (id <= 0) return Json();
    std::lock_guard lock(state_->mutex);
    return state_->find(id);
}

void ResumePages::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was handed out before goes into the store, which holds them from now on.
    for (const auto& [id, record] : state_->resumes)
        store->writeAside(kResumesKind, std::to_string(id), record.dump(-1, ' ', false, Json::error_handler_t::replace));
    state_->resumes.clear();
    state_->store = std::move(store);
}

Json ResumePages::withPage(const Json& record) {
    Json out = record;
    const std::string url = pageOf(record);
    if (url.empty()) return out;
    out["url"] = url;
    out["resumeurl"] = url;
    return out;
}

void ResumePages::install(HttpPeer& peer) {
    auto previous = peer.fallback();
    peer.setFallback([s = state_, previous](const HttpExchange& request) {
        const std::string& path = request.path;
        const size_t prefix = std::string(kPathPrefix).size();
        if (request.method == "GET" && path.rfind(kPathPrefix, 0) == 0 && path.size() > prefix + 5 &&
            path.compare(path.size() - 5, 5, ".html") == 0) {
            const std::string digits = path.substr(prefix, path.size() - prefix - 5);
            if (digits.size() < 18 && digits.find_first_not_of("0123456789") == std::string::npos) {
                const int64_t id = std::stoll(digits);
                std::lock_guard lock(s->mutex);
                // Only a resume some list handed out has a page, under the one name it was given.
                if (digits == std::to_string(id))
                    if (const Json found = s->find(id); found.is_object()) return resumePageReply("简历", resumeBody(id, found));
            }
        }
        if (previous) return previous(request);
        return HttpReply::text("no reply scripted for " + request.path, "text/plain", 404);
    });
}

}  // namespace peer
