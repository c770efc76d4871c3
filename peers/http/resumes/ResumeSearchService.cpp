#include "peers/http/resumes/ResumeSearchService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/server/ServiceReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

int64_t leadingNumberOf(const std::string& text, int64_t fallback) {
    if (text.empty()) return fallback;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : value;
}

struct District {
    int64_t id;
    const char* name;
};
struct City {
    int64_t id;
    const char* name;
    std::vector<District> districts;
};

// The cities the resumes live in, with their districts ("不限" is 0: the whole city).
const std::vector<City>& cities() {
    static const std::vector<City> list = {
        {1, "北京", {{1142, "朝阳"}, {1143, "海淀"}, {1144, "东城"}, {1145, "西城"}, {1146, "丰台"}}},
        {2, "上海", {{1201, "浦东"}, {1202, "徐汇"}, {1203, "静安"}}},
        {79, "深圳", {{7901, "南山"}, {7902, "福田"}, {7903, "宝安"}}},
        {8, "广州", {{801, "天河"}, {802, "越秀"}}},
        {122, "杭州", {{12201, "西湖"}, {12202, "滨江"}}},
    };
    return list;
}

struct BusinessArea {
    int64_t id;
    const char* name;
    double latitude, longitude;
};

// The business areas of the districts: every district the map service names has its area here
// (the same); Beijing's 西城 and 丰台, which it never names, have none (the district stands alone).
const std::map<int64_t, std::vector<BusinessArea>>& businessAreas() {
    static const std::map<int64_t, std::vector<BusinessArea>> list = {
        {1142, {{114201, "国贸", 39.9087, 116.4605}, {114202, "三里屯", 39.9334, 116.4551}, {114203, "望京", 39.9966, 116.4707}}},
        {1143, {{114301, "中关村", 39.9834, 116.3162}, {114302, "五道口", 39.9929, 116.3376}}},
        {1144, {{114401, "王府井", 39.9149, 116.4110}}},
        {1201, {{120101, "陆家嘴", 31.2397, 121.4998}, {120102, "张江", 31.2040, 121.5907}}},
        {1202, {{120201, "徐家汇", 31.1885, 121.4365}}},
        {1203, {{120301, "南京西路", 31.2290, 121.4480}}},
        {7901, {{790101, "科技园", 22.5333, 113.9304}}},
        {7902, {{790201, "华强北", 22.5431, 114.0579}}},
        {7903, {{790301, "宝安中心", 22.5550, 113.8830}}},
        {801, {{80101, "天河城", 23.1246, 113.3612}}},
        {802, {{80201, "北京路", 23.1290, 113.2668}}},
        {12201, {{1220101, "武林", 30.2595, 120.1300}}},
        {12202, {{1220201, "江南", 30.2084, 120.2119}}},
    };
    return list;
}

struct Range {
    int64_t id;
    const char* name;
    int low, high;
};

const std::vector<Range>& experRanges() {
    static const std::vector<Range> list = {{0, "不限", 0, 99},   {1, "1年以下", 0, 0}, {2, "1-3年", 1, 3},
                                            {3, "3-5年", 4, 5},   {4, "5-10年", 6, 10}, {5, "10年以上", 11, 99}};
    return list;
}

const std::vector<Range>& ageRanges() {
    static const std::vector<Range> list = {
        {0, "不限", 0, 200}, {1, "18-25岁", 18, 25}, {2, "26-30岁", 26, 30}, {3, "31-40岁", 31, 40}, {4, "41岁以上", 41, 200}};
    return list;
}

struct SearchedSeeker {
    Json record;
    int64_t city = 0, district = 0;
    int age = 0, years = 0;
    int hoursAgo = 0;  // when it was last updated
    std::string job, trade;  // what a keyword is looked for in
};

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
const char* const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "艳", "勇", "军", "杰", "娟", "涛", "明", "超"};
const char* const kResumeTrades[] = {"零售", "餐饮", "物流", "地产", "制造", "金融"};
const char* const kSchools[] = {"初中", "高中", "中专", "大专", "本科"};

// The jobs people seek, by the trades they work in.
struct TradeJobs {
    std::vector<const char*> jobs;
    std::vector<const char*> trades;
};
const std::vector<TradeJobs>& tradeJobs() {
    static const std::vector<TradeJobs> list = {
        {{"收银员", "导购员", "理货员", "促销员", "店员", "营业员", "超市店长"}, {"零售", "餐饮"}},
        {{"服务员", "厨师", "帮厨", "洗碗工", "面点师", "烧烤师傅", "传菜员", "茶艺师", "咖啡师", "调酒师", "餐厅经理"},
         {"餐饮"}},
        {{"快递员", "配送员", "司机", "仓管员", "分拣员", "搬运工", "物流专员"}, {"物流"}},
        {{"房产经纪人", "置业顾问", "物业管理员", "房产中介"}, {"地产"}},
        {{"会计", "出纳", "财务专员", "银行柜员", "保险代理人"}, {"金融"}},
        {{"美容师", "美发师", "美甲师", "按摩师"}, {"美容美发"}},
        {{"保姆", "保洁员", "月嫂", "家政员", "育儿嫂"}, {"家政"}},
        {{"老师", "幼儿教师", "家教", "培训讲师"}, {"教育"}},
        {{"程序员", "Java开发工程师", "PHP开发工程师", "Python开发工程师", "iOS开发工程师", "Android开发工程师",
          "前端开发工程师", "UI设计师", "平面设计师", "设计师", "美工", "网店运营", "新媒体运营", "IT技术支持"},
         {"互联网"}},
        {{"普工", "技工", "电工", "焊工", "维修工", "操作工", "装配工", "质检员"}, {"制造"}},
    };
    return list;
}

// Latin letters in lower case; other bytes as they are.
std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool isLatinWord(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Whether a search word names a job title: a Latin word (any case) is one of the title's Latin
// words ("java" names "Java开发工程师", "a" does not); another word is part of the title or
// holds the whole title ("服务" and "餐厅服务员" name "服务员").
bool namesJob(const std::string& title, const std::string& word) {
    if (word.empty()) return false;
    const std::string t = folded(title), w = folded(word);
    if (isLatinWord(w)) {
        for (size_t at = 0; at < t.size();) {
            if (!isLatinWord(t.substr(at, 1))) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < t.size() && isLatinWord(t.substr(end, 1))) ++end;
            if (t.compare(at, end - at, w) == 0 && end - at == w.size()) return true;
            at = end;
        }
        return false;
    }
    return t.find(w) != std::string::npos || w.find(t) != std::string::npos;
}

// Whether a row of that job and trade is found by the word: the word names its job or is part of
// its trade's name.
bool findsRow(const std::string& job, const std::string& trade, const std::string& word) {
    return namesJob(job, word) || (!isLatinWord(word) && trade.find(word) != std::string::npos);
}

// FNV-1a: the same word gives the same number on every build.
uint64_t wordNumber(const std::string& word) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : word) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The experience range's name of some years at work.
std::string experienceOf(int years) {
    std::string experience;
    for (const auto& r : experRanges())
        if (r.id != 0 && years >= r.low && years <= r.high) experience = r.name;
    return experience;
}

// The made-up rows' numbers: each call a number below n, the same sequence for the same seed.
struct Draw {
    uint32_t rng;
    uint32_t operator()(uint32_t n) {
        rng = rng * 1103515245u + 12345u;
        return (rng >> 8) % n;
    }
};

// A job seeker's city, district, age and years at work, drawn in this order (a seed's rows stay).
void drawPlaceAndAge(SearchedSeeker& s, Draw& next) {
    // Four in ten live in the first city.
    const City& city = cities()[next(10) < 4 ? 0 : 1 + next(uint32_t(cities().size() - 1))];
    s.city = city.id;
    s.district = city.districts[next(uint32_t(city.districts.size()))].id;
    s.age = 18 + int(next(30));
    // No more years at work than from the age of 16.
    s.years = std::min(int(next(12)), s.age - 16);
}

// The last digit of the n-th resume id: the resume detail's job list fails or refuses resumes
// whose id ends in 0, 1, 2, 3 or 6 (its failure paths, for the tests): no searched row a person
// meets ends so, those end in 4 (the jobs offered). The others keep their digit (7: the download
// asks for the SMS code).
int resumeDigit(int n) {
    const int digit = (1 + n) % 10;
    return digit <= 3 || digit == 6 ? 4 : digit;
}

}  // namespace

struct ResumeSearchService::State {
    Options options;
    std::function<int64_t()> nowMs = systemNowMs;
    mutable std::mutex mutex;
    std::shared_ptr<const std::vector<SearchedSeeker>> seekers;
    std::map<uint64_t, Remains> remains;

    // Made at the first request, so a start of the peers does not pay for it. The rows follow
    // from the count and the site alone and are never changed, so the services of a process share
    // the last ones made (the tests make a service each). Lock held.
    void seed() {
        if (seekers) return;
        using Key = std::pair<int, std::string>;
        static std::mutex lastMutex;
        static Key lastKey;
        static std::shared_ptr<const std::vector<SearchedSeeker>> last;
        const Key key{options.resumeCount, options.resumeSite};
        {
            std::lock_guard lock(lastMutex);
            if (last && lastKey == key) {
                seekers = last;
                return;
            }
        }
        auto made = std::make_shared<std::vector<SearchedSeeker>>(makeSeekers());
        std::lock_guard lock(lastMutex);
        lastKey = key;
        last = seekers = std::move(made);
    }

    std::vector<SearchedSeeker> makeSeekers() const {
        std::vector<SearchedSeeker> seekers;
        const auto& surnames = kSurnames;
        const auto& given = kGivenNames;
        const auto& trades = kResumeTrades;
        const auto& schools = kSchools;
        // Each of the twelve hot jobs under five titles, one drawn per row.
        static const char* jobs[12][5] = {
            {"销售代表", "销售主管", "销售专员", "销售员", "销售助理"},
            {"导购员", "导购主管", "导购组长", "导购", "导购助理"},
            {"营业员", "营业主管", "营业组长", "营业员", "营业助理"},
            {"人事专员", "人事主管", "人事经理", "人事文员", "人事助理"},
            {"文员", "行政文员", "前台文员", "办公室文员", "文员"},
            {"会计", "主管会计", "成本会计", "会计员", "会计助理"},
            {"房产经纪人", "房产顾问", "房产专员", "房产经纪人", "房产助理"},
            {"客服代表", "客服主管", "客服专员", "客服", "客服助理"},
            {"服务员", "服务员领班", "餐厅服务员", "服务员", "包间服务员"},
            {"技工", "技工组长", "技术工人", "技工", "学徒技工"},
            {"司机", "司机班长", "专职司机", "司机", "货车司机"},
            {"快递员", "快递站长", "快递派送员", "快递员", "快递收派员"}};
        Draw next{20261215};
        for (int i = 0; i < options.resumeCount; ++i) {
            SearchedSeeker s;
            drawPlaceAndAge(s, next);
            const std::string job = jobs[i % 12][next(5)];
            const std::string trade = trades[next(6)];
            const std::string experience = experienceOf(s.years);
            const int64_t resumeid = 50000 + 10 * int64_t(i) + resumeDigit(i);
            s.hoursAgo = int(next(1000));
            // One draw per statement: the order of operands within an expression is the compiler's.
            const std::string surname = surnames[next(12)];
            const std::string givenName = given[next(15)];
            const std::string name = surname + givenName;
            // The draw stays, so the rows after it stay as they were; the sex is the name's.
            next(2);
            const int sex = sexOf(givenName);
            const std::string school = schools[next(5)];
            const bool noCurrent = next(8) == 0;
            const bool pushed = next(9) == 0;
            s.record = Json{{"id", 90001 + i},
                            {"resumeid", resumeid},
                            {"ruserid", 40000001 + i},
                            {"uid", std::to_string(40000001 + i)},
                            {"name", name},
                            {"sex", sex},
                            {"age", s.age},
                            {"educational", school},
                            {"experience", experience},
                            {"business", trade},
                            {"currentposition", noCurrent ? std::string("--") : job},
                            {"applyposition", job},
                            {"type", 2},
                            {"isread", 0},
                            {"isTessPushed", pushed ? 1 : 0},
                            {"url", options.resumeSite + "/resume/" + std::to_string(resumeid) + ".html"}};
            s.job = job;
            s.trade = trade;
            seekers.push_back(std::move(s));
        }
        return seekers;
    }

    // Job seekers made for words no hot row holds, by word; made again, the same, once dropped.
    static constexpr size_t kMaxWordsKept = 64;
    std::map<std::string, std::vector<SearchedSeeker>> madeFor;

    // The rows a keyword is searched in: the hot words' rows when one of them holds it, else the
    // job seekers made for the word. Lock held.
    const std::vector<SearchedSeeker>& seekersFor(const std::string& keyword) {
        seed();
        if (keyword.empty()) return *seekers;
        // Latin letters in any case are one word.
        const std::string word = folded(keyword);
        auto made = madeFor.find(word);
        if (made != madeFor.end()) return made->second;
        for (const auto& seeker : *seekers)
            if (findsRow(seeker.job, seeker.trade, keyword)) return *seekers;
        if (madeFor.size() >= kMaxWordsKept) madeFor.clear();
        return madeFor[word] = makeFor(word);
    }

    // Between 60 and 179 people seeking the jobs the word names, each in its trade, drawn from the
    // word alone (its Latin letters in lower case): the same word gives the same rows.
    std::vector<SearchedSeeker> makeFor(const std::string& word) const {
        const uint64_t number = wordNumber(word);
        Draw next{uint32_t(number ^ (number >> 32))};
        std::vector<std::pair<const char*, const std::vector<const char*>*>> named;  // a job, its trades
        for (const auto& trade : tradeJobs())
            for (const char* job : trade.jobs)
                if (namesJob(job, word)) named.emplace_back(job, &trade.trades);
        // A word that names no job (a nonsense word, a symbol, a query) finds nobody.
        if (named.empty()) return {};
        // Ids of their own, apart from the hot rows' and (but for a chance of one in 10^8) from
        // another word's.
        const int64_t firstId = 10000000000LL + int64_t(number % 100000000) * 10000;
        const int64_t firstUser = 50000000000LL + int64_t(number % 100000000) * 1000;
        const int count = 60 + int(number % 120);
        std::vector<SearchedSeeker> made;
        for (int i = 0; i < count; ++i) {
            SearchedSeeker s;
            drawPlaceAndAge(s, next);
            // One draw per statement: the order of operands within an expression is the compiler's.
            s.hoursAgo = int(next(1000));
            // The jobs in turn, drawing nothing: the rows of a word naming one job stay as they were.
            const auto& [job, trades] = named[size_t(i) % named.size()];
            const std::string trade = (*trades)[next(uint32_t(trades->size()))];
            const std::string surname = kSurnames[next(12)];
            const std::string givenName = kGivenNames[next(15)];
            const std::string name = surname + givenName;
            next(2);
            const int sex = sexOf(givenName);
            const std::string school = kSchools[next(5)];
            const bool noCurrent = next(8) == 0;
            const int64_t resumeid = firstId + 10 * int64_t(i) + resumeDigit(i);
            const int64_t user = firstUser + i;
            s.record = Json{{"id", resumeid},
                            {"resumeid", resumeid},
                            {"ruserid", user},
                            {"uid", std::to_string(user)},
                            {"name", name},
                            {"sex", sex},
                            {"age", s.age},
                            {"educational", school},
                            {"experience", experienceOf(s.years)},
                            {"business", trade},
                            {"currentposition", noCurrent ? std::string("--") : std::string(job)},
                            {"applyposition", job},
                            {"type", 2},
                            {"isread", 0},
                            {"isTessPushed", 0},
                            {"url", options.resumeSite + "/resume/" + std::to_string(resumeid) + ".html"}};
            s.job = job;
            s.trade = trade;
            made.push_back(std::move(s));
        }
        return made;
    }

    bool matches(const SearchedSeeker& s, const std::string& keyword, int64_t localid, int64_t age, int64_t exper) const {
        if (!keyword.empty() && !findsRow(s.job, s.trade, keyword)) return false;
        if (localid != 0 && localid != s.city && localid != s.district) return false;
        if (age > 0) {
            auto r = std::find_if(ageRanges().begin(), ageRanges().end(), [age](const Range& x) { return x.id == age; });
            if (r == ageRanges().end() || s.age < r->low || s.age > r->high) return false;
        }
        if (exper > 0) {
            auto r = std::find_if(experRanges().begin(), experRanges().end(),
                                  [exper](const Range& x) { return x.id == exper; });
            if (r == experRanges().end() || s.years < r->low || s.years > r->high) return false;
        }
        return true;
    }
};

int ResumeSearchService::sexOf(const std::string& givenName) {
    for (const char* name : {"芳", "娜", "敏", "静", "艳", "娟"})
        if (givenName == name) return 0;
    return 1;
}

std::string ResumeSearchService::placeName(const std::string& id) {
    for (const auto& city : cities()) {
        if (std::to_string(city.id) == id) return city.name;
        for (const auto& district : city.districts)
            if (std::to_string(district.id) == id) return district.name;
    }
    for (const auto& [district, areas] : businessAreas())
        for (const auto& area : areas)
            if (std::to_string(area.id) == id) return area.name;
    return {};
}

ResumeSearchService::ResumeSearchService() : ResumeSearchService(Options{}) {}

ResumeSearchService::ResumeSearchService(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

ResumeSearchService::~ResumeSearchService() = default;

void ResumeSearchService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->nowMs = nowMs ? std::move(nowMs) : systemNowMs;
}

void ResumeSearchService::setRemains(uint64_t uid, Remains remains) {
    std::lock_guard lock(state_->mutex);
    state_->remains[uid] = std::move(remains);
}

int ResumeSearchService::matchCount(const std::string& keyword, int64_t localid, int64_t age, int64_t exper) const {
    std::lock_guard lock(state_->mutex);
    const auto& seekers = state_->seekersFor(keyword);
    return int(std::count_if(seekers.begin(), seekers.end(), [&](const SearchedSeeker& s) {
        return state_->matches(s, keyword, localid, age, exper);
    }));
}

void ResumeSearchService::install(HttpPeer& peer) {
    auto s = state_;
    for (bool guest : {false, true}) {
        const std::string base = guest ? "/doduzor/forwardingnologin/" : "/doduzor/forwarding/";
        peer.onHandler("GET", base + "searchlist", [s, guest](const HttpExchange& request) {
            const int64_t page = std::max<int64_t>(1, leadingNumberOf(request.queryValue("p"), 1));
            const int64_t size = std::clamp<int64_t>(leadingNumberOf(request.queryValue("ps"), 30), 1, 100);
            const std::string keyword = request.queryValue("keyword");
            const int64_t localid = leadingNumberOf(request.queryValue("localid"), 0);
            const int64_t age = leadingNumberOf(request.queryValue("age"), 0);
            const int64_t exper = leadingNumberOf(request.queryValue("exper"), -1);
            std::optional<uint64_t> user;
            if (!guest) user = request.ticketUser();
            std::lock_guard lock(s->mutex);
            const int64_t now = s->nowMs();
            Json rows = Json::array();
            int64_t index = 0;
            for (const auto& seeker : s->seekersFor(keyword)) {
                if (!s->matches(seeker, keyword, localid, age, exper)) continue;
                if (index++ < (page - 1) * size || int64_t(rows.size()) >= size) continue;
                Json row = seeker.record;
                // The sample pushes are the sample accounts' history; nobody else invited anyone.
                if (s->options.samplePushes && (!user || !s->options.samplePushes(*user))) row["isTessPushed"] = 0;
                // Updated some hours to weeks ago, as the server writes times: milliseconds.
                row["sortid"] = now - seeker.hoursAgo * 3600000LL;
                row["servertime"] = now;
                if (user && s->options.pushed &&
                    s->options.pushed(*user, std::to_string(row["resumeid"].get<int64_t>())))
                    row["isTessPushed"] = 1;
                if (s->options.resumePages) row = s->options.resumePages->withPage(row);
                rows.push_back(std::move(row));
            }
            if (guest && s->options.guestPageWrapped) return textEnvelope(0, "", Json{{"data", rows}});
            return textEnvelope(0, "", rows);
        });
        peer.onHandler("GET", base + "wordexperlist", [](const HttpExchange&) {
            Json list = Json::array();
            for (const auto& r : experRanges()) list.push_back({{"experid", r.id}, {"expername", r.name}});
            return textEnvelope(0, "", list);
        });
        peer.onHandler("GET", base + "targetarea", [](const HttpExchange& request) {
            const std::string cid = request.queryValue("cid");
            Json list = Json::array({{{"districtname", "不限"}, {"districtid", 0}}});
            auto city = std::find_if(cities().begin(), cities().end(),
                                     [&](const City& c) { return std::to_string(c.id) == cid; });
            if (city != cities().end()) {
                for (const auto& d : city->districts) list.push_back({{"districtname", d.name}, {"districtid", d.id}});
                return textEnvelope(0, "", list);
            }
            // A district's id: its business areas, after the same id-0 record.
            const int64_t district = leadingNumberOf(cid, -1);
            auto areas = businessAreas().find(district);
            if (areas != businessAreas().end())
                for (const auto& a : areas->second)
                    list.push_back({{"districtname", a.name},
                                    {"districtid", a.id},
                                    {"level", 3},
                                    {"latitude", a.latitude},
                                    {"longitude", a.longitude}});
            return textEnvelope(0, "", list);
        });
    }
    peer.onHandler("GET", "/doduzor/forwarding/getremains", [s](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return textEnvelope(-100, "请先登录", nullptr);
        std::function<int64_t(uint64_t)> downloadsLeft;
        Remains r;
        {
            std::lock_guard lock(s->mutex);
            const bool own = s->remains.count(*uid);
            if (own) r = s->remains.at(*uid);
            else downloadsLeft = s->options.downloadsLeft;
        }
        // One count of the downloads left, the one a download tells.
        if (downloadsLeft) r.resumeremain = std::max<int64_t>(0, downloadsLeft(*uid));
        return textEnvelope(0, "",
                            Json{{"freeresume", r.freeresume}, {"resumeremain", r.resumeremain},
                                 {"balanceremain", r.balanceremain}});
    });
}

}  // namespace peer
