/*
 * Answers the job form's two requests, the details of one posting and the place and welfare of the
 * last one, from records supplied by callbacks. Records reach jobInfo in differing shapes:
 * vacancies go in directly, while listed positions are first renamed by vacancyOfPosition. jobInfo
 * then gives them one set of field names, and withCompany fills what a named posting lacks from
 * the company profile. The callbacks can be replaced at any time, since each request copies the
 * one it needs under the mutex and calls it after letting go.
 */
#include "peers/http/publishing/JobEditService.h"

#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/server/ServiceReplies.h"

#include <mutex>
#include <string>
#include <tuple>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// Brings ids and texts to one form, so an id kept as the number 123 equals the request's "123".
// Null, booleans, arrays and objects give an empty text, which the callers take as missing.
std::string editTextOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) return value.dump();
    return "";
}

// The first of the names the record holds.
Json editField(const Json& vacancy, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto found = vacancy.find(name);
        // A null counts as absent, so the next name is tried; when none fits, the caller gets
        // null.
        if (found != vacancy.end() && !found->is_null()) return *found;
    }
    return nullptr;
}
}  // namespace

// The callbacks the handlers share, guarded by the mutex. An unset one is allowed: it gives no
// records, or no company, and an unset "last" falls back to "source".
struct JobEditService::State {
    std::mutex mutex;
    Vacancies source;
    // Gives positions rather than vacancies; install passes them through vacancyOfPosition before
    // use.
    Vacancies listed;
    Vacancies last;
    std::function<Json(uint64_t)> company;
};

// The handlers keep their own pointers to this state, so they can still use it after the service
// is gone.
JobEditService::JobEditService() : state_(std::make_shared<State>()) {}
JobEditService::~JobEditService() = default;

// May be called after install, as the handlers look the callback up on each request.
void JobEditService::setVacancies(Vacancies source) {
    std::lock_guard lock(state_->mutex);
    state_->source = std::move(source);
}

void JobEditService::setListedPositions(Vacancies source) {
    std::lock_guard lock(state_->mutex);
    state_->listed = std::move(source);
}

void JobEditService::setLastPublications(Vacancies source) {
    std::lock_guard lock(state_->mutex);
    state_->last = std::move(source);
}

void JobEditService::setCompanyOf(std::function<Json(uint64_t user)> company) {
    std::lock_guard lock(state_->mutex);
    state_->company = std::move(company);
}

// Fills blanks and does not overwrite a posting's own contact or phone. The info must be a JSON
// object, as jobInfo returns; a company that is not an object leaves it unchanged.
Json JobEditService::withCompany(Json info, const Json& company) {
    if (!company.is_object()) return info;
    auto lacks = [&info](const char* key) { return editTextOf(info.value(key, Json())).empty(); };
    // Copies a company value only into a blank field and only when it has text itself. Numbers are
    // written as text.
    auto give = [&](const char* key, const char* from) {
        if (!lacks(key)) return;
        const std::string value = editTextOf(company.value(from, Json()));
        if (!value.empty()) info[key] = value;
    };
    // The place is taken as a whole or not at all: it needs a posting without an address and a
    // company with one.
    if (lacks("address") && !editTextOf(company.value("address", Json())).empty())
        for (const auto& [key, from] : {std::pair{"cityid", "cityid"}, {"cityname", "cityname"}, {"localid", "plocalid"},
                                        {"localname", "plocalname"}, {"sqid", "sqid"}, {"sqname", "sqname"},
                                        {"address", "address"}, {"latitude", "latitude"}, {"longitude", "longitude"}}) {
            // Erased first so that parts of two places are never mixed. If the posting had a
            // cityid but the company has none, the result has no cityid rather than the old one
            // beside the company's address.
            info.erase(key);
            give(key, from);
        }
    // The profile's key is spelled "contast"; the lookup has to match it.
    give("contactperson", "contast");
    give("phone", "phone");
    if (lacks("personnumber")) info["personnumber"] = "若干";
    return info;
}

// Starts from vacancyOfPosition and lays the position's own place and welfare fields over it. A
// position with both a workplace and an address therefore ends with its real address, where the
// first step had put the workplace.
Json JobEditService::publicationOfPosition(const Json& position) {
    Json vacancy = vacancyOfPosition(position);
    for (const char* key : {"cityid", "localid", "localname", "sqid", "sqname", "address", "addressid", "latitude",
                            "longitude", "welfareid", "welfarestring"}) {
        auto found = position.find(key);
        // A null does not replace what vacancyOfPosition already set.
        if (found != position.end() && !found->is_null()) vacancy[key] = *found;
    }
    return vacancy;
}

Json JobEditService::vacancyOfPosition(const Json& position) {
    Json vacancy = Json::object();
    // Pairs of the vacancy's name and the position's name. The workplace is used twice, as the
    // local name and as the address.
    for (const auto& [to, from] : {std::pair{"infoid", "jobid"}, {"title", "jobtitle"}, {"salstring", "sal"},
                                   {"experience", "years"}, {"cityname", "cityname"}, {"localname", "workplace"},
                                   {"address", "workplace"}, {"jobtypeid", "cateid"}, {"jobtype", "catename"},
                                   {"jobcontent", "jobcontent"}}) {
        auto found = position.find(from);
        if (found != position.end() && !found->is_null()) vacancy[to] = *found;
    }
    // Each choice with its id, as the form's choosers mark it; a position that names no
    // education asks for none ("不限").
    if (!vacancy.contains("edu")) vacancy["edu"] = position.value("edu", "不限");
    // Looks each id up from the text beside it. This runs after the education default above, so
    // that "不限" is looked up like any other choice.
    for (const auto& [choice, id, text] : {std::tuple{PostingChoice::Salary, "salid", "salstring"},
                                           {PostingChoice::WorkYears, "experienceid", "experience"},
                                           {PostingChoice::Education, "eduid", "edu"}}) {
        const Json name = vacancy.value(text, Json());
        if (!name.is_string()) continue;
        Json known = postingChoiceId(choice, name.get<std::string>());
        // A text with no known id keeps its text and simply gets no id.
        if (!known.is_null()) vacancy[id] = known;
    }
    return vacancy;
}

// Fields keep their type, and those found under none of their names are left out, which is how
// withCompany sees what is missing. A record holding just Jobid 7 gives an infoid of 7.
Json JobEditService::jobInfo(const Json& vacancy) {
    Json info = Json::object();
    auto put = [&](const char* key, std::initializer_list<const char*> names) {
        Json value = editField(vacancy, names);
        if (!value.is_null()) info[key] = value;
    };
    // The order of the names is their priority: infoid wins over jobid, and jobid over Jobid.
    put("infoid", {"infoid", "jobid", "Jobid"});
    put("title", {"title", "jobname"});
    put("salid", {"salid", "salaryid"});
    put("salstring", {"salstring", "salarystring"});
    put("contactperson", {"contactperson", "contact"});
    put("displocalids", {"displocalids", "circleid"});
    for (const char* key : {"welfareid", "welfarestring", "cityid", "cityname", "localid", "localname", "sqid", "sqname",
                            "address", "addressid", "longitude", "latitude", "jobtypeid", "jobtype", "jobcontent",
                            "eduid", "edu", "personnumber", "experienceid", "experience", "phone", "lights"})
        put(key, {key});
    return info;
}

void JobEditService::install(HttpPeer& peer) {
    auto s = state_;
    // The callback is copied under the lock and run after it is released, so it may be slow, or
    // call this service's setters, without blocking on the mutex.
    auto vacanciesOf = [s](uint64_t user) {
        Vacancies source;
        {
            std::lock_guard lock(s->mutex);
            source = s->source;
        }
        return source ? source(user) : std::vector<Json>();
    };
    // The positions are renamed here, so the handler can search them together with the vacancies.
    auto listedOf = [s](uint64_t user) {
        Vacancies source;
        {
            std::lock_guard lock(s->mutex);
            source = s->listed;
        }
        std::vector<Json> vacancies;
        if (source)
            for (const auto& position : source(user)) vacancies.push_back(vacancyOfPosition(position));
        return vacancies;
    };
    auto companyOf = [s](uint64_t user) {
        std::function<Json(uint64_t)> company;
        {
            std::lock_guard lock(s->mutex);
            company = s->company;
        }
        return company ? company(user) : Json();
    };
    peer.onHandler("GET", kJobInfoPath, [vacanciesOf, listedOf, companyOf](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return textEnvelope(-100, "请先登录");
        std::string infoid;
        // Tells a request without infoid from one where it is empty; the first asks for the first
        // vacancy, the second for a particular one. If the key is repeated, the last value counts.
        bool named = false;
        for (const auto& [key, value] : request.queryPairs())
            if (key == "infoid") {
                infoid = value;
                named = true;
            }
        auto vacancies = vacanciesOf(*user);
        // Listed positions are added only for a named posting and go after the vacancies, so when
        // both hold the same id the vacancy is the one answered.
        if (named)
            for (auto& listed : listedOf(*user)) vacancies.push_back(std::move(listed));
        for (const auto& vacancy : vacancies) {
            if (named && editTextOf(editField(vacancy, {"infoid", "jobid", "Jobid"})) != infoid) continue;
            // Only a named posting is filled from the company, and the company is asked for only
            // once a match is found.
            if (named) return textEnvelope(0, "", withCompany(jobInfo(vacancy), companyOf(*user)));
            // Without an infoid the loop ends at the first vacancy, which is answered as it
            // stands.
            return textEnvelope(0, "", jobInfo(vacancy));
        }
        return textEnvelope(1, named ? "职位不存在" : "还没有发布过职位");
    });
    auto lastOf = [s, vacanciesOf](uint64_t user) {
        Vacancies last;
        {
            std::lock_guard lock(s->mutex);
            last = s->last;
        }
        // The vacancies stand in only when no callback is set; one that returns an empty list is
        // taken at its word.
        return last ? last(user) : vacanciesOf(user);
    };
    peer.onHandler("POST", kLastPublishPath, [lastOf](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return textEnvelope(-100, "请先登录");
        const auto vacancies = lastOf(*user);
        // Has to come before front(), which is undefined on an empty vector.
        if (vacancies.empty()) return textEnvelope(1, "还没有发布过职位");
        const Json info = jobInfo(vacancies.front());
        Json place = Json::object();
        // Only the place and the welfare are passed on, not the title, pay or contact. Fields the
        // posting lacks are left out, so the answer can be an empty object.
        for (const char* key : {"cityid", "cityname", "localid", "localname", "sqid", "sqname", "address", "addressid",
                                "latitude", "longitude", "welfareid", "welfarestring"})
            if (info.contains(key)) place[key] = info[key];
        return textEnvelope(0, "", place);
    });
}

}  // namespace peer
