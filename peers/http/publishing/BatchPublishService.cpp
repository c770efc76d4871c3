/*
 * Answers batch publishing, the daily count and the shop form from one State under a mutex; the
 * typical jobs come straight from a table. A batch is checked in full, may then meet a waiting
 * refusal, and only after that has its shop fields kept and its jobs turned into vacancies in the
 * publish service. Shop fields go two ways: the last form stays here as sent, while the company
 * records merge it into a lasting record that gives the replies' completeness. The used count and
 * the last form share one stored row per user. Job records join both sources again, vacancies
 * first, shop fields over the newest.
 */
#include "peers/http/publishing/BatchPublishService.h"

#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

// Rows are written and read back under this kind, so a changed name would leave the rows already
// stored unread.
constexpr const char* kBatchPublishingKind = "batch publishing";

// Typical vacancies of each shop type: title and summary. Ids are "7" + type (two digits) +
// the position, apart from any vacancy id.
struct TypicalJob {
    int type;
    const char *title, *info;
};
// Order matters: typicalJobs numbers the rows within their type and preselects the first two, so a
// row put in the middle shifts the ids after it. The types run from 0 to 10, the range the job
// list path accepts.
const TypicalJob kTypicalJobs[] = {
    {0, "店员", "负责店内日常事务，接待顾客。"},
    {0, "文员", "负责文件整理、录入与日常行政事务。"},
    {0, "保安", "负责门店安全巡查与秩序维护。"},
    {1, "服务员", "负责店内客人的接待与点餐服务。"},
    {1, "厨师", "负责菜品的制作，保证出品质量与卫生。"},
    {1, "传菜员", "负责菜品传送，协助服务员工作。"},
    {1, "洗碗工", "负责餐具的清洗与消毒。"},
    {2, "收银员", "负责收银结算，核对每日账目。"},
    {2, "理货员", "负责商品上架、陈列与补货。"},
    {2, "促销员", "负责商品推广与促销活动。"},
    {2, "店长", "负责门店日常经营与人员管理。"},
    {3, "美容师", "为顾客提供皮肤护理与美容服务。"},
    {3, "美发师", "为顾客提供剪发、造型服务。"},
    {3, "前台接待", "负责顾客接待与预约登记。"},
    {4, "台球助教", "负责台球教学与陪练。"},
    {4, "服务员", "负责场内客人的接待与服务。"},
    {4, "收银员", "负责场内收银结算。"},
    {5, "调酒师", "负责调制酒水饮料。"},
    {5, "酒吧服务员", "负责酒吧内客人的接待与服务。"},
    {5, "营销经理", "负责酒吧营销与客户维护。"},
    {6, "KTV服务员", "负责包房客人的接待与服务。"},
    {6, "KTV收银员", "负责前台收银结算。"},
    {6, "KTV保安", "负责场所安全与秩序维护。"},
    {7, "健身教练", "为会员制定健身计划并指导训练。"},
    {7, "会籍顾问", "负责会员卡销售与会员维护。"},
    {7, "前台", "负责会员接待与登记。"},
    {8, "保洁员", "负责家庭及办公场所的清洁。"},
    {8, "保姆", "负责家务料理与老人儿童照看。"},
    {8, "月嫂", "负责产妇与新生儿的护理。"},
    {9, "网店客服", "负责在线解答顾客咨询，处理订单。"},
    {9, "美工", "负责网店页面与商品图片的设计。"},
    {9, "网店运营", "负责网店推广与日常运营。"},
    {10, "快递员", "负责片区快件的收取与派送。"},
    {10, "分拣员", "负责快件的分拣与装车。"},
    {10, "仓管员", "负责仓库货物的出入库管理。"},
};

// The shop fields a batch publication or a shop update carries.
const char* const kCompanyKeys[] = {"companyname", "entname", "phone",    "address", "cityid",    "localid",
                                    "sqid",        "typeid",  "longitude", "latitude", "welfareid", "welfarestring"};

// The welfare names batch publishing sends beside their ids.
constexpr size_t kLongestWelfareNames = 1024;

// A null result leaves "result" out of the reply, while an empty object or array is still sent.
Json batchReply(int code, const std::string& message, const Json& result = nullptr) {
    Json reply{{"resultcode", code}, {"resultmsg", message}};
    if (!result.is_null()) reply["result"] = result;
    return reply;
}

HttpReply batchJson(const Json& body) { return HttpReply::json(body.dump()); }

// The shop update's reply, read by two callers: the shop form takes "resultcode" and "result" at
// the top, the company editor "respCode" and the same reply as a JSON text in "respData".
HttpReply shopJson(const Json& body) {
    // The text in "respData" is made from body, not from reply, so it holds neither "respCode" nor
    // itself. "respCode" stays 0 for refusals too: an empty shop name gives "respCode" 0 with
    // "resultcode" 2.
    Json reply = body;
    reply["respCode"] = 0;
    reply["respData"] = body.dump();
    return HttpReply::json(reply.dump());
}

// Gives the first pair of that name, or null when there is none, so callers can tell a field sent
// empty from one not sent. The pointer leads into `pairs` and is good only as long as they are.
const std::string* batchField(const std::vector<std::pair<std::string, std::string>>& pairs, const char* name) {
    for (const auto& pair : pairs)
        if (pair.first == name) return &pair.second;
    return nullptr;
}

// Ids may come as JSON numbers or strings: 70101 and "70101" both give "70101". Null, which the
// callers also use for a missing key, gives an empty text.
std::string batchText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

}  // namespace

// Shared by the service and its installed handlers. The helpers that touch the maps, the clock or
// the refusal take no lock themselves: the mutex is not recursive, so the caller must already hold
// it.
struct BatchPublishService::State {
    explicit State(PublishService& p) : publish(p) {}
    // Held by reference, so the publish service must outlive the handlers, which keep this State
    // alive.
    PublishService& publish;
    mutable std::mutex mutex;
    int64_t count = 10;
    struct Used {
        int64_t day = 0;
        int64_t count = 0;
    };
    // A count is good only for the day stored with it. usedToday reads an entry of another day as
    // 0, so nothing has to clear the map at midnight.
    std::map<uint64_t, Used> used;
    std::map<uint64_t, Json> companies;
    std::function<int64_t()> nowMs = systemNowMs;
    std::shared_ptr<PeerStore> store;

    int64_t usedToday(uint64_t user) const {
        auto it = used.find(user);
        return it != used.end() && it->second.day == localDayOf(nowMs()) ? it->second.count : 0;
    }
    // With 3 used on day 100, the first vacancy of day 101 finds 0 used today and stores day 101
    // with 1. The row is written for each new vacancy of a batch, not once at its end.
    void useOne(uint64_t user) {
        used[user] = Used{localDayOf(nowMs()), usedToday(user) + 1};
        keep(user);
    }
    // Writes the count and the shop fields together, since a row with just one of them would drop
    // the other. A user without a count gets day 0 with 0 used; one without shop fields gets an
    // empty object, which keepIn reads as none.
    void keep(uint64_t user) const {
        if (!store) return;
        const auto u = used.find(user);
        const auto c = companies.find(user);
        store->write(kBatchPublishingKind, std::to_string(user),
                     Json{{"day", u == used.end() ? 0 : u->second.day},
                          {"used", u == used.end() ? 0 : u->second.count},
                          {"shop", c == companies.end() ? Json::object() : c->second}}
                         .dump());
    }
    Json refusal;
    std::string refusalMessage;
    // Sent as it is in the batch and shop form replies, beside the percentage in "companypercent".
    // The company editor's reply puts the percentage itself under "companyper".
    int companyper = 1;

    // A refusal works once: null is left behind, so the next request goes through. The message
    // stays, and the handlers read it after this call under the same lock.
    Json takeRefusal() {
        Json taken = refusal;
        refusal = nullptr;
        return taken;
    }
    std::shared_ptr<CompanyRecords> records;

    // Replaces the last form whole but merges into the company record: a form with a phone alone,
    // sent after one with an address, leaves just the phone here and both in the record. A form
    // with none of the shop keys changes neither.
    void keepCompany(uint64_t user, const std::vector<std::pair<std::string, std::string>>& form) {
        Json company = Json::object();
        CompanyRecords::Form fields;
        for (const char* key : kCompanyKeys)
            if (const auto* value = batchField(form, key)) {
                company[key] = *value;
                fields.emplace_back(key, *value);
            }
        if (company.empty()) return;
        companies[user] = company;
        keep(user);
        // The company records take their own lock inside this one, so nothing they call under
        // theirs may come back for this mutex, or two threads could wait on each other.
        records->update(user, fields);
    }
    // What the shop's company record now counts, as the app stores it.
    std::string companyPercent(uint64_t user) const { return std::to_string(records->completeness(user)); }
};

namespace {

// A batch vacancy's salary as its level names it: the batch list's default "面议-面议" and any
// level nobody knows are negotiable.
std::string batchSalary(const std::string& salid) {
    const Json name = postingChoiceName(PostingChoice::Salary, salid);
    return name.is_string() ? name.get<std::string>() : "面议";
}

// The place a batch publication sends (ids only), with the names of the places the ids name.
std::vector<std::pair<std::string, std::string>> batchPlace(const std::vector<std::pair<std::string, std::string>>& form) {
    auto place = PublishService::placeOf(form);
    const std::pair<const char*, const char*> names[] = {{"cityid", "cityname"}, {"localid", "localname"}, {"sqid", "sqname"}};
    for (const auto& [idKey, nameKey] : names) {
        std::string id, name;
        bool named = false;
        for (const auto& [key, value] : place) {
            if (key == idKey) id = value;
            if (key == nameKey) named = true;
        }
        // A name already in the place is kept. One is looked up only where it is absent, and an id
        // without a known name adds nothing.
        if (!named && !(name = ResumeSearchService::placeName(id)).empty()) place.emplace_back(nameKey, name);
    }
    return place;
}

}  // namespace

BatchPublishService::BatchPublishService(PublishService& publish, std::shared_ptr<CompanyRecords> records)
    : state_(std::make_shared<State>(publish)) {
    // Never null from here on, so the handlers use the records without a check.
    state_->records = records ? std::move(records) : std::make_shared<CompanyRecords>();
}
BatchPublishService::~BatchPublishService() = default;

// The third row of type 3 gets the id "70303" and is not preselected. A type without rows gives an
// empty array.
Json BatchPublishService::typicalJobs(int type) {
    Json list = Json::array();
    int position = 0;
    for (const auto& job : kTypicalJobs) {
        if (job.type != type) continue;
        char id[16];
        std::snprintf(id, sizeof id, "7%02d%02d", type, ++position);
        list.push_back(Json{{"jobid", id}, {"jobtitle", job.title}, {"jobinfo", job.info}, {"isSelect", position <= 2}});
    }
    return list;
}

void BatchPublishService::install(const HostPeers& hosts) {
    // The handlers hold the State, not the service, so it stays alive for them after the service
    // is destroyed.
    auto s = state_;
    hosts.onHandler("recruit_publish", "POST", kBatchPublishPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return batchJson(batchReply(-100, "请先登录"));
        const auto form = request.formPairs();
        const auto* text = batchField(form, "jobs");
        // Parsing without exceptions turns broken text into a discarded value, which is no array
        // and so is answered like a missing or empty list.
        Json jobs = text ? Json::parse(*text, nullptr, false) : Json();
        if (!jobs.is_array() || jobs.empty()) return batchJson(batchReply(2, "请选择要发布的职位"));
        // Every job is checked before the first is added, so one without a title stops the whole
        // batch. The object test comes first because value() throws on other types.
        for (const auto& job : jobs)
            if (!job.is_object() || batchText(job.value("jobtitle", Json())).empty())
                return batchJson(batchReply(3, "请填写职位名称"));
        std::lock_guard lock(s->mutex);
        // Taken after the checks, so a malformed request does not use up the refusal, and before
        // any change, so a refused batch keeps no shop fields and adds no vacancies.
        Json refusal = s->takeRefusal();
        if (!refusal.is_null()) return batchJson(batchReply(1, s->refusalMessage, refusal));
        s->keepCompany(*user, form);
        std::string first;
        for (const auto& job : jobs) {
            const std::string jobid = batchText(job.value("jobid", Json()));
            // An id that is not one of the user's vacancies, such as a typical job's "70101",
            // makes a new vacancy under the id addVacancy returns. A known one is left as stored
            // and does not count against today.
            const bool known = !jobid.empty() && s->publish.vacancy(*user, jobid);
            std::string id = jobid;
            if (!known) {
                PublishService::Vacancy made;
                made.jobtitle = batchText(job["jobtitle"]);
                made.jobinfo = batchText(job.value("jobinfo", Json()));
                made.salid = batchText(job.value("salid", Json()));
                made.sal = batchSalary(made.salid);
                made.place = batchPlace(form);
                if (auto category = PublishService::categoryNamed(made.jobtitle)) {
                    made.jobtypeid = category->id;
                    made.jobtype = category->name;
                }
                id = s->publish.addVacancy(*user, made);
                s->useOne(*user);
            }
            if (first.empty()) first = id;
        }
        return batchJson(batchReply(0, "发布成功",
                                    Json{{"Jobid", first}, {"companyper", s->companyper},
                                         {"companypercent", s->companyPercent(*user)}}));
    });

    hosts.onHandler("recruit_publish", "POST", kPostCountPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return batchJson(batchReply(-100, "请先登录"));
        std::lock_guard lock(s->mutex);
        // With 10 allowed and 12 used the answer is 0, not -2.
        const int64_t left = std::max<int64_t>(0, s->count - s->usedToday(*user));
        return batchJson(batchReply(0, "", Json{{"count", left}}));
    });

    hosts.onHandler("web_api", "GET", kJobListPath, [](const HttpExchange& request) {
        if (!request.ticketUser()) return batchJson(batchReply(-100, "请先登录"));
        const auto query = request.queryPairs();
        const auto* type = batchField(query, "type");
        int id = -1;
        // Digits alone keep stoi from throwing, and two at most keep it from overflowing. "07"
        // gives 7; "11" fails the range check below, as does the -1 left for a missing or
        // unreadable type.
        if (type && !type->empty() && type->size() <= 2 && std::all_of(type->begin(), type->end(), ::isdigit))
            id = std::stoi(*type);
        if (id < 0 || id > 10) return batchJson(batchReply(1, "店铺类型不存在"));
        return batchJson(batchReply(0, "", typicalJobs(id)));
    });

    // The shop form sends the shop's name; the company editor sends the profile's fields without it.
    hosts.onHandler("web_api", "POST", kShopInfoPath, [s](const HttpExchange& request) {
        const auto user = request.ticketUser();
        if (!user) return shopJson(batchReply(-100, "请先登录"));
        const auto form = request.formPairs();
        // A field longer than the company record takes keeps nothing.
        const auto* welfare = batchField(form, "welfarestring");
        // Must come before keepCompany, which keeps its own copy and does not look at whether the
        // company records took the update. The welfare names need a limit here because fits lets
        // keys outside its table pass, and "welfarestring" is one.
        if (!CompanyRecords::fits(form) || (welfare && welfare->size() > kLongestWelfareNames))
            return shopJson(batchReply(3, "企业信息过长"));
        const auto* name = batchField(form, "companyname");
        if (!name) {
            // The editor's update goes to the company records alone: a waiting refusal is not used
            // up, and the last shop form stays as it was.
            const auto profile = s->records->update(*user, form);
            if (!profile) return shopJson(batchReply(3, "企业信息过长"));
            return shopJson(batchReply(0, "保存成功", Json{{"companyper", (*profile)["companyper"]}}));
        }
        if (name->empty()) return shopJson(batchReply(2, "请填写企业名称"));
        std::lock_guard lock(s->mutex);
        Json refusal = s->takeRefusal();
        if (!refusal.is_null()) return shopJson(batchReply(1, s->refusalMessage, refusal));
        s->keepCompany(*user, form);
        return shopJson(
            batchReply(0, "保存成功", Json{{"companyper", s->companyper}, {"companypercent", s->companyPercent(*user)}}));
    });
}

void BatchPublishService::setPostCount(int64_t count) {
    std::lock_guard lock(state_->mutex);
    state_->count = count;
    // Forgetting what was used makes the new number the count left for everyone: set to 5 after 3
    // were used, the next answer is 5.
    state_->used.clear();
}

// The function is called without a check and under the service's lock, so it must be callable and
// must not call back into this service.
void BatchPublishService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->nowMs = std::move(nowMs);
}

void BatchPublishService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kBatchPublishingKind)) {
        // A row of another shape is skipped whole. These checks must come before the lookups
        // below, since operator[] on a const JSON object is undefined for a missing key.
        if (!kept.is_object() || !kept.value("day", Json()).is_number_integer() ||
            !kept.value("used", Json()).is_number_integer() || !kept.value("shop", Json()).is_object())
            continue;
        bool fields = true;
        for (const auto& [name, value] : kept["shop"].items()) fields = fields && value.is_string();
        if (!fields) continue;
        state_->used[user] = State::Used{kept["day"].get<int64_t>(), kept["used"].get<int64_t>()};
        if (kept["shop"].empty()) state_->companies.erase(user);
        else state_->companies[user] = kept["shop"];
    }
}

// Null is the mark for no refusal, so an empty object still refuses, with an empty "result".
void BatchPublishService::setRefusal(const nlohmann::ordered_json& result, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->refusal = result;
    state_->refusalMessage = message;
}

nlohmann::ordered_json BatchPublishService::lastCompany(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->companies.find(uid);
    return found == state_->companies.end() ? Json::object() : found->second;
}

std::vector<nlohmann::ordered_json> BatchPublishService::jobRecords(uint64_t uid) const {
    // lastCompany releases the lock before returning, so the publish service is read without it.
    const Json company = lastCompany(uid);
    std::vector<Json> records;
    const auto mine = state_->publish.vacancies(uid);
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
        Json record{{"infoid", it->jobid}, {"title", it->jobtitle}, {"jobcontent", it->jobinfo},
                    {"salid", it->salid}, {"salstring", it->sal}};
        if (!it->jobtypeid.empty()) {
            record["jobtypeid"] = it->jobtypeid;
            record["jobtype"] = it->jobtype;
        }
        for (const auto& [key, value] : it->place) record[key] = value;
        // Written after the place and the fixed fields, so a detail replaces a field of the same
        // name.
        for (const auto& [key, value] : it->details) record[key] = value;
        records.push_back(std::move(record));
    }
    if (company.empty()) return records;
    if (records.empty()) records.push_back(Json::object());
    // The shop's names and type stay out of the job record. The other fields replace the newest
    // vacancy's own, so an address sent later shows there.
    for (const auto& [key, value] : company.items())
        if (key != "companyname" && key != "entname" && key != "typeid") records.front()[key] = value;
    return records;
}

}  // namespace peer
