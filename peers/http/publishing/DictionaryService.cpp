/*
 * Serves the job-posting choosers from tables compiled into the program, so a reply depends on the
 * path and, for job types, on the parent asked for. companyOptionName reads the same tables in the
 * other direction, turning an id that a list offered back into its name. The handlers capture
 * nothing and the tables never change, so requests can run side by side without a lock and do not
 * need the installing object to stay alive.
 */
#include "peers/http/publishing/DictionaryService.h"

#include "peers/http/server/ServiceReplies.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <string>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// One node of the job type tree, stored flat: the tree exists only through parent, which holds the
// id of another row or the root id.
struct JobType {
    const char* id;
    const char* name;
    const char* parent;
};

// Row order is reply order, so "不限" leads the first level. The tree is two levels deep: 9225 lists
// 9301 to 9305, while asking for the children of 9301 gives an empty list.
const JobType kJobTypes[] = {
    {"0", "不限", "9224"},
    {"9225", "餐饮", "9224"},        {"9226", "销售", "9224"},        {"9227", "普工/技工", "9224"},
    {"9228", "物流/仓储", "9224"},   {"9229", "家政/保洁", "9224"},   {"9230", "司机", "9224"},
    {"9231", "行政/文员", "9224"},
    {"9301", "服务员", "9225"},      {"9302", "厨师/厨师长", "9225"}, {"9303", "传菜员", "9225"},
    {"9304", "洗碗工", "9225"},      {"9305", "收银员", "9225"},
    {"9311", "销售代表", "9226"},    {"9312", "电话销售", "9226"},    {"9313", "销售经理", "9226"},
    {"9314", "导购", "9226"},
    {"9321", "普工", "9227"},        {"9322", "操作工", "9227"},      {"9323", "电工", "9227"},
    {"9324", "焊工", "9227"},
    {"9331", "快递员", "9228"},      {"9332", "仓库管理员", "9228"},  {"9333", "装卸工", "9228"},
    {"9341", "保洁", "9229"},        {"9342", "保姆", "9229"},        {"9343", "月嫂", "9229"},
    {"9351", "商务司机", "9230"},    {"9352", "货运司机", "9230"},
    {"9361", "文员", "9231"},        {"9362", "前台", "9231"},        {"9363", "行政专员", "9231"},
};

// The company types: the company type chooser's ids, which the company record names.
const char* const kTrades[][2] = {{"1", "餐饮"}, {"2", "超市"}, {"3", "美容美发"}, {"4", "酒店"},
                                  {"5", "酒吧"}, {"6", "KTV"},  {"7", "健身房"},   {"8", "家政"},
                                  {"9", "网店"}, {"10", "快递"}, {"0", "其他"}};

// An entry's id is its position plus one: "五险一金" is 1 and "房补" is 10. Inserting or reordering
// entries changes what ids already handed out mean, so new ones belong at the end.
const char* const kWelfare[] = {"五险一金", "包吃", "包住", "年底双薪", "周末双休",
                                "交通补助", "加班补助", "餐补", "话补", "房补"};

// These ids overlap those of kTrades with other meanings: "8" is "电子商务" here but "家政" there. An id
// is therefore meaningful only together with its list's path.
const char* const kCompanyTrades[][2] = {{"1", "餐饮"},     {"2", "零售/超市"}, {"3", "美容美发"}, {"4", "酒店/住宿"},
                                          {"5", "休闲娱乐"}, {"6", "家政服务"},  {"7", "物流/快递"}, {"8", "电子商务"},
                                          {"9", "教育培训"}, {"10", "其他行业"}};
const char* const kCompanyNatures[][2] = {{"1", "私营企业"}, {"2", "个体经营"}, {"3", "国有企业"},
                                           {"4", "外资企业"}, {"5", "合资企业"}, {"6", "其他"}};
const char* const kCompanySizes[][2] = {{"1", "1-9人"},     {"2", "10-49人"},   {"3", "50-99人"},
                                         {"4", "100-499人"}, {"5", "500-999人"}, {"6", "1000人以上"}};

// N is deduced from the array, so tables of different lengths need no separate count.
template <size_t N>
Json idNameList(const char* const (&entries)[N][2]) {
    Json list = Json::array();
    for (const auto& entry : entries) list.push_back({{"id", entry[0]}, {"name", entry[1]}});
    return list;
}

}  // namespace

void DictionaryService::install(HttpPeer& peer) {
    peer.onHandler("GET", kTradesPath, [](const HttpExchange&) {
        Json list = Json::array();
        for (const auto& trade : kTrades) list.push_back({{"id", trade[0]}, {"name", trade[1]}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", kJobTypesPath, [](const HttpExchange& request) {
        std::string parent = request.queryValue("cid");
        if (parent.empty()) parent = kRootTypeId;
        // Starting from an array rather than a null value makes an unknown parent answer an empty
        // list.
        Json list = Json::array();
        for (const auto& type : kJobTypes)
            if (parent == type.parent)
                list.push_back({{"jobid", type.id}, {"jobtypecontent", type.name}, {"parented", type.parent}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", kWelfarePath, [](const HttpExchange&) {
        Json list = Json::array();
        // Counting from 1 has to agree with the index - 1 lookup in companyOptionName.
        int id = 1;
        for (const char* name : kWelfare) list.push_back({{"welfareid", id++}, {"welfarestring", name}});
        return textEnvelope(0, "", list);
    });
    peer.onHandler("GET", kCompanyTradesPath, [](const HttpExchange&) { return textEnvelope(0, "", idNameList(kCompanyTrades)); });
    peer.onHandler("GET", kCompanyNaturesPath, [](const HttpExchange&) { return textEnvelope(0, "", idNameList(kCompanyNatures)); });
    peer.onHandler("GET", kCompanySizesPath, [](const HttpExchange&) { return textEnvelope(0, "", idNameList(kCompanySizes)); });
}

std::string DictionaryService::companyOptionName(const std::string& path, const std::string& id) {
    // Generic because tables of different lengths are different array types.
    auto find = [&id](const auto& entries) -> std::string {
        for (const auto& entry : entries)
            if (id == entry[0]) return entry[1];
        return {};
    };
    if (path == kTradesPath) return find(kTrades);
    if (path == kCompanyTradesPath) return find(kCompanyTrades);
    if (path == kCompanyNaturesPath) return find(kCompanyNatures);
    if (path == kCompanySizesPath) return find(kCompanySizes);
    if (path == kWelfarePath) {
        const int64_t index = wholeNumberOf(id, 0);
        const int64_t count = static_cast<int64_t>(std::size(kWelfare));
        // An index of 3 reads kWelfare[2], "包住"; 0 and 11 fall outside the range and give an empty
        // name.
        return index >= 1 && index <= count ? kWelfare[index - 1] : std::string();
    }
    return {};
}

}  // namespace peer
