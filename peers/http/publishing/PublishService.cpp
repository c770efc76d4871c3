#include "peers/http/publishing/PublishService.h"

#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <map>
#include <mutex>
#include <tuple>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kVacancyKind = "vacancy";
// How an earlier version kept them: one list per user.
constexpr const char* kVacanciesKind = "vacancies";
constexpr const char* kOrdersKind = "fast-hire orders";

// The categories the job-name match and the category look-up know: name, id, parent id,
// description, salary level.
struct PublishCategory {
    const char *name, *id, *cid, *info, *salid, *sal;
};
const PublishCategory kPublishCategories[] = {
    {"销售代表", "2112", "2100", "负责门店及客户的产品销售，完成销售目标。", "4", "3000-5000元"},
    {"服务员", "2201", "2200", "负责店内客人的接待与服务，保持环境整洁。", "3", "2000-3000元"},
    {"厨师", "2202", "2200", "负责菜品的制作，保证出品质量与卫生。", "5", "5000-8000元"},
    {"收银员", "2203", "2200", "负责收银结算，核对每日账目。", "3", "2000-3000元"},
    {"店长", "2204", "2200", "负责门店的日常经营与人员管理。", "5", "5000-8000元"},
    {"前台接待", "2205", "2200", "负责顾客接待与预约登记。", "3", "2000-3000元"},
    {"保洁员", "2301", "2300", "负责店面及公共区域的清洁。", "3", "2000-3000元"},
    {"传单派发", "2401", "2400", "在指定地点派发宣传单页。", "2", "1000-2000元"},
};

Json publishBody(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return reply;
}

HttpReply publishJson(const Json& body) { return HttpReply::json(body.dump()); }

std::string publishField(const std::vector<std::pair<std::string, std::string>>& pairs, const char* name) {
    for (const auto& [key, value] : pairs)
        if (key == name) return value;
    return "";
}

bool publishHasField(const std::vector<std::pair<std::string, std::string>>& pairs, const char* name) {
    for (const auto& pair : pairs)
        if (pair.first == name) return true;
    return false;
}

// A vacancy's salary as the peers keep it: the dictionary's level text for its id ("3000-5000元"),
// else the text sent without the "/月" the forms add (the edit screen adds its own).
std::string keptSalary(const std::string& salid, std::string sent) {
    const auto level = postingChoiceName(PostingChoice::Salary, salid);
    if (level.is_string()) return level.get<std::string>();
    if (sent.size() > 4 && sent.compare(sent.size() - 4, 4, "/月") == 0) sent.resize(sent.size() - 4);
    return sent;
}

// The description as the form sent it, which doubles its "%" ("%25").
std::string sentContent(std::string text) {
    for (size_t at = text.find("%25"); at != std::string::npos; at = text.find("%25", at + 1)) text.erase(at + 1, 2);
    return text;
}

// The category a publication names: the id sent, and its name as sent or as the peers know it.
std::pair<std::string, std::string> sentCategory(const std::vector<std::pair<std::string, std::string>>& form) {
    const std::string id = publishField(form, "jobtypeid");
    std::string name = publishField(form, "jobtype");
    if (name.empty())
        if (auto known = PublishService::categoryOf(id)) name = known->name;
    return {id, name};
}

// The place and welfare fields of a publication, as the form sends them and as the last
// publication names them.
const std::pair<const char*, const char*> kPlaceFields[] = {
    {"cityid", "cityid"},       {"cityname", "cityname"}, {"localid", "localid"},     {"localname", "localname"},
    {"circleid", "sqid"},       {"sqid", "sqid"},         {"sqname", "sqname"},       {"address", "address"},
    {"addressid", "addressid"}, {"latitude", "latitude"}, {"longitude", "longitude"}, {"welfareid", "welfareid"},
    {"welfarestring", "welfarestring"}};

// The other fields a vacancy keeps, as the forms send them and as the job data names them.
const std::pair<const char*, const char*> kDetailFields[] = {
    {"personnumber", "personnumber"}, {"eduid", "eduid"},         {"edu", "edu"},
    {"experienceid", "experienceid"}, {"experience", "experience"}, {"contactperson", "contactperson"},
    {"contact", "contactperson"},     {"phone", "phone"}};

std::vector<std::pair<std::string, std::string>> keptFields(
    const std::vector<std::pair<std::string, std::string>>& form,
    const std::pair<const char*, const char*>* fields, size_t count) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (size_t i = 0; i < count; ++i) {
        const auto& [sent, name] = fields[i];
        if (!publishHasField(form, sent)) continue;
        bool known = false;
        for (const auto& [key, value] : kept) known = known || key == name;
        if (!known) kept.emplace_back(name, publishField(form, sent));
    }
    return kept;
}

// Each field of `changes` replaces the one of its name in `fields`, or joins them.
void changeFields(std::vector<std::pair<std::string, std::string>>& fields,
                  const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [key, value] : changes) {
        bool found = false;
        for (auto& field : fields)
            if (field.first == key) {
                field.second = value;
                found = true;
            }
        if (!found) fields.emplace_back(key, value);
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PublishService::detailsOf(
    const std::vector<std::pair<std::string, std::string>>& form) {
    auto details = keptFields(form, kDetailFields, std::size(kDetailFields));
    // The experience is kept by its name too: the list of positions and the editor show the name.
    std::string id, name;
    for (const auto& [key, value] : details) {
        if (key == "experienceid") id = value;
        if (key == "experience") name = value;
    }
    if (name.empty() && !id.empty())
        if (const Json named = postingChoiceName(PostingChoice::WorkYears, id); named.is_string())
            details.emplace_back("experience", named.get<std::string>());
    return details;
}

std::vector<std::pair<std::string, std::string>> PublishService::placeOf(
    const std::vector<std::pair<std::string, std::string>>& form) {
    return keptFields(form, kPlaceFields, std::size(kPlaceFields));
}

const std::vector<const char*> kVacancySchema = {
    "CREATE TABLE IF NOT EXISTS vacancies(jobid INTEGER PRIMARY KEY, uid INTEGER NOT NULL, vacancy TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS vacancies_of_user ON vacancies(uid, jobid)",
};

struct PublishService::State {
    mutable std::mutex mutex;
    Published published;
    Published modified;
    // The orders set, which those kept take the place of.
    std::map<uint64_t, int64_t> orders;
    bool canPublish = true;
    std::string canPublishMessage;
    Json refusal;
    std::string refusalMessage;
    int companyper = 1;
    std::string companypercent = "100";
    std::function<int64_t(uint64_t)> completeness;
    uint64_t nextJobId = 60000001;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kVacancySchema);

    static Json textOf(const Vacancy& v) {
        auto pairs = [](const std::vector<std::pair<std::string, std::string>>& fields) {
            Json list = Json::array();
            for (const auto& [key, value] : fields) list.push_back(Json::array({key, value}));
            return list;
        };
        return Json{{"jobid", v.jobid}, {"jobtitle", v.jobtitle}, {"jobinfo", v.jobinfo}, {"salid", v.salid},
                    {"sal", v.sal}, {"place", pairs(v.place)}, {"jobtypeid", v.jobtypeid}, {"jobtype", v.jobtype},
                    {"details", pairs(v.details)}};
    }
    static PeerStore::Change insertOf(uint64_t uid, const Vacancy& v) {
        return {"INSERT OR IGNORE INTO vacancies(jobid, uid, vacancy) VALUES(?, ?, ?)",
                {wholeNumberOf(v.jobid, 0), static_cast<int64_t>(uid), textOf(v).dump()}};
    }
    // The vacancy's row with the changes `told` gives for it, in one transaction. False when
    // the store refused them: none is kept.
    bool keep(std::vector<PeerStore::Change> changes, const Published& told, uint64_t uid, const Vacancy& v) {
        if (told) {
            auto theirs = told(uid, v);
            changes.insert(changes.end(), std::make_move_iterator(theirs.begin()), std::make_move_iterator(theirs.end()));
        }
        return store->applyOrRefuse(changes);
    }
    // A vacancy made, with what goes with it.
    bool insert(uint64_t uid, const Vacancy& v) { return keep({insertOf(uid, v)}, published, uid, v); }
    // A vacancy changed, with what goes with it.
    bool update(uint64_t uid, const Vacancy& v) {
        return keep({{"UPDATE vacancies SET vacancy = ? WHERE jobid = ?", {textOf(v).dump(), wholeNumberOf(v.jobid, 0)}}},
                    modified, uid, v);
    }
    std::vector<Vacancy> of(uint64_t uid) const {
        std::vector<Vacancy> found;
        for (const auto& row : store->query("SELECT vacancy FROM vacancies WHERE uid = ? ORDER BY jobid",
                                            {static_cast<int64_t>(uid)}))
            if (auto v = vacancyFrom(Json::parse(textIn(row[0]), nullptr, false))) found.push_back(std::move(*v));
        return found;
    }
    std::optional<Vacancy> find(uint64_t uid, const std::string& jobid) const {
        const int64_t id = wholeNumberOf(jobid, 0);
        if (id <= 0 || std::to_string(id) != jobid) return std::nullopt;
        const auto rows = store->query("SELECT vacancy FROM vacancies WHERE jobid = ? AND uid = ?",
                                       {id, static_cast<int64_t>(uid)});
        if (rows.empty()) return std::nullopt;
        return vacancyFrom(Json::parse(textIn(rows.front()[0]), nullptr, false));
    }
    int64_t ordersOf(uint64_t uid, bool& known) const {
        if (const auto text = store->read(kOrdersKind, std::to_string(uid))) {
            const Json count = Json::parse(*text, nullptr, false);
            if (count.is_number_integer()) {
                known = true;
                return count.get<int64_t>();
            }
        }
        const auto set = orders.find(uid);
        known = set != orders.end();
        return known ? set->second : 0;
    }
    // A kept vacancy; none without an id.
    static std::optional<Vacancy> vacancyFrom(const Json& v) {
        if (!v.is_object()) return std::nullopt;
        auto text = [&v](const char* field) {
            return v.contains(field) && v[field].is_string() ? v[field].get<std::string>() : std::string();
        };
        Vacancy vacancy;
        vacancy.jobid = text("jobid");
        vacancy.jobtitle = text("jobtitle");
        vacancy.jobinfo = text("jobinfo");
        vacancy.salid = text("salid");
        vacancy.sal = text("sal");
        vacancy.jobtypeid = text("jobtypeid");
        vacancy.jobtype = text("jobtype");
        if (vacancy.jobid.empty()) return std::nullopt;
        auto pairs = [&v](const char* field, std::vector<std::pair<std::string, std::string>>& into) {
            for (const auto& pair : v.contains(field) && v[field].is_array() ? v[field] : Json::array())
                if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
                    into.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        };
        pairs("place", vacancy.place);
        pairs("details", vacancy.details);
        return vacancy;
    }
    // Takes `to` as the store: the vacancies held so far join it, and what an earlier version
    // kept as records (a record each, or before that a list per user) moves into rows once, the
    // records deleted in the same transaction. Only the highest id is read.
    void keepIn(std::shared_ptr<PeerStore> to) {
        std::vector<PeerStore::Change> changes = schemaChanges(kVacancySchema);
        auto held = copyRows(*store, {"vacancies"});
        changes.insert(changes.end(), held.begin(), held.end());
        std::vector<uint64_t> moved;
        for (const auto& [id, v] : readJsonById(*to, kVacancyKind)) {
            const uint64_t uid = v.is_object() && v.contains("uid") && v["uid"].is_number_unsigned() ? v["uid"].get<uint64_t>() : 0;
            auto vacancy = vacancyFrom(v);
            // A record of the wrong shape is passed over and left.
            if (uid == 0 || !vacancy || vacancy->jobid != std::to_string(id)) continue;
            changes.push_back(insertOf(uid, *vacancy));
            moved.push_back(id);
        }
        auto removed = removeRecords(kVacancyKind, moved);
        moved.clear();
        for (const auto& [uid, list] : readJsonById(*to, kVacanciesKind)) {
            // A list moves with its entries of the right shape; anything else is left.
            if (!list.is_array()) continue;
            for (const auto& v : list)
                if (auto vacancy = vacancyFrom(v); vacancy && wholeNumberOf(vacancy->jobid, 0) > 0)
                    changes.push_back(insertOf(uid, *vacancy));
            moved.push_back(uid);
        }
        auto lists = removeRecords(kVacanciesKind, moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
        changes.insert(changes.end(), lists.begin(), lists.end());
        // A store that cannot take them leaves the vacancies in memory for this run.
        if (!to->apply(changes)) return;
        store = std::move(to);
        // Ids go on after the highest kept.
        const auto highest = store->query("SELECT max(jobid) FROM vacancies");
        if (!highest.empty()) nextJobId = std::max<uint64_t>(nextJobId, static_cast<uint64_t>(numberIn(highest.front()[0])) + 1);
    }

    // A publication's or modification's answer; an open refusal is used up by it.
    Json takeRefusal() {
        Json taken = refusal;
        refusal = nullptr;
        return taken;
    }
    Json success(const std::string& jobid, uint64_t user) const {
        const std::string percent = completeness ? std::to_string(completeness(user)) : companypercent;
        return publishBody(0, "发布成功", Json{{"Jobid", jobid}, {"companyper", companyper}, {"companypercent", percent}});
    }
};

PublishService::PublishService() : state_(std::make_shared<State>()) {}
PublishService::~PublishService() = default;

void PublishService::install(const HostPeers& hosts) {
    auto s = state_;
    hosts.onHandler("recruit_publish", "GET", kCanPublishPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return publishJson(publishBody(-100, "请先登录"));
        std::lock_guard lock(s->mutex);
        Json jobs = Json::array();
        for (const auto& v : s->of(*user))
            jobs.push_back(Json{{"jobid", v.jobid}, {"jobtitle", v.jobtitle}, {"jobinfo", v.jobinfo}, {"salid", v.salid},
                                {"sal", v.sal}});
        Json result{{"jobdatas", jobs}, {"canpublish", s->canPublish}};
        bool hasOrders = false;
        const int64_t orders = s->ordersOf(*user, hasOrders);
        if (hasOrders) result["ordernumber"] = orders;
        return publishJson(publishBody(0, s->canPublish ? "" : s->canPublishMessage, result));
    });

    auto publishOrModify = [s](const HttpExchange& request, bool modify) {
        const auto user = request.ticketUser();
        if (!user) return publishJson(publishBody(-100, "请先登录"));
        const auto form = request.formPairs();
        std::unique_lock lock(s->mutex);
        Json refusal = s->takeRefusal();
        if (!refusal.is_null()) return publishJson(publishBody(1, s->refusalMessage, refusal));
        // The normal form sends the name as "title" (and a copy as "jobname"), the record road as "jobname".
        std::string title = publishField(form, "jobname");
        if (title.empty()) title = publishField(form, "title");
        if (modify) {
            auto found = s->find(*user, publishField(form, "infoid"));
            if (!found) return publishJson(publishBody(2, "职位不存在"));
            Vacancy& v = *found;
            if (!title.empty()) v.jobtitle = title;
            if (publishHasField(form, "jobcontent")) v.jobinfo = sentContent(publishField(form, "jobcontent"));
            if (publishHasField(form, "jobtypeid")) std::tie(v.jobtypeid, v.jobtype) = sentCategory(form);
            changeFields(v.place, placeOf(form));
            changeFields(v.details, detailsOf(form));
            // The salary's level by its id, else by the text sent (the edit screen's "salstring" or
            // the form's "salarystring", with its "/月" or without).
            const bool sentText = publishHasField(form, "salstring") || publishHasField(form, "salarystring");
            const std::string sent = publishField(form, publishHasField(form, "salstring") ? "salstring" : "salarystring");
            if (publishHasField(form, "salaryid")) {
                v.salid = publishField(form, "salaryid");
            } else if (sentText) {
                const Json id = postingChoiceId(PostingChoice::Salary, keptSalary("", sent));
                v.salid = id.is_string() ? id.get<std::string>() : id.is_null() ? std::string() : id.dump();
            }
            if (publishHasField(form, "salaryid") || sentText) v.sal = keptSalary(v.salid, sentText ? sent : v.sal);
            // A change the store refuses is not made (the peer answers it as a failure).
            if (!s->update(*user, v)) return publishJson(publishBody(4, "保存失败，请稍后再试"));
            return publishJson(s->success(v.jobid, *user));
        }
        if (title.empty()) return publishJson(publishBody(3, "请填写职位名称"));
        Vacancy made;
        made.jobid = std::to_string(s->nextJobId++);
        made.jobtitle = title;
        made.jobinfo = sentContent(publishField(form, "jobcontent"));
        std::tie(made.jobtypeid, made.jobtype) = sentCategory(form);
        made.salid = publishField(form, "salaryid");
        made.sal = keptSalary(made.salid, publishField(form, "salarystring"));
        made.place = placeOf(form);
        made.details = detailsOf(form);
        // A form that asks no experience asks none ("不限").
        if (std::none_of(made.details.begin(), made.details.end(), [](const auto& f) { return f.first == "experienceid"; })) {
            made.details.emplace_back("experienceid", "1");
            made.details.emplace_back("experience", "不限");
        }
        if (!s->insert(*user, made)) return publishJson(publishBody(4, "保存失败，请稍后再试"));
        return publishJson(s->success(made.jobid, *user));
    };
    hosts.onHandler("recruit_publish", "POST", kPublishPath, [publishOrModify](const HttpExchange& r) { return publishOrModify(r, false); });
    hosts.onHandler("recruit_publish", "POST", kModifyPath, [publishOrModify](const HttpExchange& r) { return publishOrModify(r, true); });

    hosts.onHandler("web_api", "GET", kCategoryInfoPath, [](const HttpExchange& request) {
        if (!request.ticketUser()) return publishJson(publishBody(-100, "请先登录"));
        const std::string cateid = publishField(request.queryPairs(), "cateid");
        for (const auto& c : kPublishCategories)
            if (cateid == c.id)
                return publishJson(publishBody(
                    0, "", Json{{"info", c.info}, {"salaryid", c.salid}, {"salaryname", c.sal}, {"type", 1}}));
        // Any other category gets a general description.
        return publishJson(publishBody(
            0, "", Json{{"info", "岗位职责：完成上级安排的工作。"}, {"salaryid", "3"}, {"salaryname", "2000-3000元"}, {"type", 1}}));
    });

    hosts.onHandler("web_api", "GET", kMatchJobPath, [](const HttpExchange& request) {
        if (!request.ticketUser()) return textEnvelope(-100, "请先登录");
        const std::string input = publishField(request.queryPairs(), "inputbox");
        Json found = Json::array();
        if (!input.empty())
            for (const auto& c : kPublishCategories) {
                const std::string name = c.name;
                if (name.find(input) != std::string::npos || input.find(name) != std::string::npos)
                    found.push_back(Json{{"n", c.name}, {"id", std::stoi(c.id)}, {"cid", std::stoi(c.cid)}});
            }
        return textEnvelope(0, "", found);
    });
}

std::string PublishService::addVacancy(uint64_t uid, Vacancy vacancy) {
    std::lock_guard lock(state_->mutex);
    if (vacancy.jobid.empty()) vacancy.jobid = std::to_string(state_->nextJobId++);
    state_->insert(uid, vacancy);
    return vacancy.jobid;
}

void PublishService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (store) state_->keepIn(std::move(store));
}

void PublishService::setOnPublished(Published published) {
    std::lock_guard lock(state_->mutex);
    state_->published = std::move(published);
}

void PublishService::setOnModified(Published modified) {
    std::lock_guard lock(state_->mutex);
    state_->modified = std::move(modified);
}

std::vector<PublishService::Vacancy> PublishService::vacancies(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    return state_->of(uid);
}

std::optional<PublishService::Vacancy> PublishService::vacancy(uint64_t uid, const std::string& jobid) const {
    std::lock_guard lock(state_->mutex);
    return state_->find(uid, jobid);
}

void PublishService::setCanPublish(bool can, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->canPublish = can;
    state_->canPublishMessage = message;
}

void PublishService::setOrders(uint64_t uid, std::optional<int64_t> orders) {
    std::lock_guard lock(state_->mutex);
    if (orders) state_->orders[uid] = *orders;
    else state_->orders.erase(uid);
    // Before the store is given, what is set is what the account has.
    state_->store->remove(kOrdersKind, std::to_string(uid));
}

std::optional<int64_t> PublishService::spendOrders(uint64_t uid, int64_t count) {
    std::lock_guard lock(state_->mutex);
    bool known = false;
    const int64_t orders = state_->ordersOf(uid, known);
    if (count < 0 || !known || orders < count) return std::nullopt;
    if (!state_->store->write(kOrdersKind, std::to_string(uid), std::to_string(orders - count))) return std::nullopt;
    return orders - count;
}

void PublishService::setRefusal(const nlohmann::ordered_json& result, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->refusal = result;
    state_->refusalMessage = message;
}

void PublishService::setCompanyPercent(int companyper, const std::string& companypercent) {
    std::lock_guard lock(state_->mutex);
    state_->companyper = companyper;
    state_->companypercent = companypercent;
}

void PublishService::setCompletenessOf(std::function<int64_t(uint64_t uid)> completeness) {
    std::lock_guard lock(state_->mutex);
    state_->completeness = std::move(completeness);
}

std::optional<PublishService::Category> PublishService::categoryNamed(const std::string& name) {
    for (const auto& c : kPublishCategories)
        if (name == c.name) return Category{c.id, c.name, c.info};
    return std::nullopt;
}

std::optional<PublishService::Category> PublishService::categoryOf(const std::string& id) {
    for (const auto& c : kPublishCategories)
        if (id == c.id) return Category{c.id, c.name, c.info};
    return std::nullopt;
}

}  // namespace peer
