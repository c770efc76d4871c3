#include "peers/http/publishing/PostingReplies.h"

#include "peers/common/MarkupEscape.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

HttpReply xml(const std::string& body) { return HttpReply::text(body, "text/xml"); }

HttpReply ok(const Json& data) { return HttpReply::json(Json{{"respCode", 0}, {"respData", data}}.dump()); }

// What an earlier version kept, one record per user: the ids of the posts the user deleted.
constexpr const char* kDeletedPostsKind = "my posts deleted";

// A sample post an account deleted, a row.
const std::vector<const char*> kDeletedSchema = {
    "CREATE TABLE IF NOT EXISTS deleted_sample_posts(uid INTEGER NOT NULL, post INTEGER NOT NULL, PRIMARY KEY(uid, post))",
};

// Each account's own posts, the sample list less those the account deleted, in this start or a
// kept one (0: a peer that reads no ticket, for a request naming nobody, kept for this run only).
struct Posts {
    std::mutex mutex;
    // Never null: the store given, or one in memory; user 0's are in memory.
    std::shared_ptr<PeerStore> store, scratch = tablesInMemory(kDeletedSchema);

    PeerStore& storeOf(uint64_t user) const { return user == 0 ? *scratch : *store; }

    std::vector<Json> of(uint64_t user) const {
        std::vector<Json> list;
        const auto gone = storeOf(user).query("SELECT post FROM deleted_sample_posts WHERE uid = ?", {static_cast<int64_t>(user)});
        for (const auto& post : ownPostRecords())
            if (std::none_of(gone.begin(), gone.end(), [&](const PeerStore::Row& row) {
                    return numberIn(row[0]) == post["postId"].get<int64_t>();
                }))
                list.push_back(post);
        return list;
    }
    // False when the store refused the deletion.
    bool remove(uint64_t user, long long id) {
        for (const auto& sample : ownPostRecords())
            if (sample["postId"].get<long long>() == id)
                return storeOf(user).applyOrRefuse({{"INSERT OR IGNORE INTO deleted_sample_posts(uid, post) VALUES(?, ?)",
                                                     {static_cast<int64_t>(user), static_cast<int64_t>(id)}}});
        return true;
    }
    // Takes the store, with the deletions an earlier version kept as one record per user moved
    // into rows once (deleted in the same transaction; a record of the wrong shape is passed over).
    void keepIn(std::shared_ptr<PeerStore> given) {
        store = scratch;
        if (!given) return;
        std::vector<PeerStore::Change> changes = schemaChanges(kDeletedSchema);
        std::vector<uint64_t> moved;
        for (const auto& [user, kept] : readJsonById(*given, kDeletedPostsKind)) {
            if (!kept.is_array() || !std::all_of(kept.begin(), kept.end(), [](const Json& id) { return id.is_number_integer(); }))
                continue;
            for (const auto& id : kept)
                changes.push_back({"INSERT OR IGNORE INTO deleted_sample_posts(uid, post) VALUES(?, ?)",
                                   {static_cast<int64_t>(user), id.get<int64_t>()}});
            moved.push_back(user);
        }
        auto removed = removeRecords(kDeletedPostsKind, moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
        // A store that cannot take them leaves the deletions in memory for this run.
        if (given->apply(changes)) store = std::move(given);
    }
};

// The account whose posts a request asks for: on a peer given a ticket book only the holder of an
// issued ticket, else the uid the cookie names, or 0 for none.
std::optional<uint64_t> postsUser(const HttpExchange& request) {
    const auto user = request.ticketUser();
    if (user) return user;
    if (request.ticketBook) return std::nullopt;
    return uint64_t(0);
}

HttpReply notLoggedIn() { return HttpReply::json(Json{{"respCode", -100}, {"respMsg", "请先登录"}}.dump()); }

// A post's page and its short address, on the peer the request reached ("http://" and its Host).
constexpr const char* kPostPagePrefix = "/post/";
constexpr const char* kShortPrefix = "/s/";

std::string ownBase(const HttpExchange& request) { return "http://" + request.header("Host"); }

// The sample posts' pictures, on every peer that lists the posts: "/pic/<n>.png".
constexpr const char* kSamplePictures[] = {"/pic/1.png", "/pic/2.png"};
constexpr const char* kSampleHost = "http://127.0.0.1";

// The addresses of a post's pictures ("|" between them) on the peer the request reached.
std::string picturesOn(const std::string& listed, const std::string& base) {
    const std::string sampleHost = std::string(kSampleHost) + "/";
    std::string out;
    for (size_t start = 0, bar = 0; !listed.empty() && bar != std::string::npos; start = bar + 1) {
        bar = listed.find('|', start);
        std::string one = listed.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (one.rfind(sampleHost, 0) == 0) one = base + one.substr(sampleHost.size() - 1);
        out += (start == 0 ? "" : "|") + one;
    }
    return out;
}

// A sample post's picture: a PNG of 160 x 120, shaded by its number.
std::string samplePicture(int number) {
    constexpr uint32_t kWidth = 160, kHeight = 120;
    std::string rows;
    for (uint32_t y = 0; y < kHeight; ++y) {
        rows.push_back('\0');  // no filter
        for (uint32_t x = 0; x < kWidth; ++x) {
            rows.push_back(static_cast<char>(number == 1 ? 240 : 90));
            rows.push_back(static_cast<char>(120 + y));
            rows.push_back(static_cast<char>(80 + x / 2));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto bigEndian = [](std::string& to, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<char>((value >> shift) & 0xff));
    };
    const auto chunk = [&png, &bigEndian](const char* type, const std::string& data) {
        bigEndian(png, static_cast<uint32_t>(data.size()));
        const std::string typed = std::string(type, 4) + data;
        png += typed;
        bigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string header;
    bigEndian(header, kWidth);
    bigEndian(header, kHeight);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return png;
}

// The sample post of that id, or null.
Json samplePost(long long id) {
    for (const auto& post : ownPostRecords())
        if (post["postId"].get<long long>() == id) return post;
    return nullptr;
}

// The post of that id as its page shows it (its "postId", "title" and "cateName"), or null.
Json shownPost(const OwnPosts& own, long long id) {
    if (!own.shown) return samplePost(id);
    const auto shown = own.shown(id);
    if (!shown) return nullptr;
    return Json{{"postId", id}, {"title", shown->first}, {"cateName", shown->second}};
}

// The post `digits` names in `path` after `prefix` and before `suffix`: its one name, no leading zeros.
Json postNamed(const OwnPosts& own, const std::string& path, const std::string& prefix, const std::string& suffix) {
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return nullptr;
    const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    const long long id = std::stoll(digits);
    return std::to_string(id) == digits ? shownPost(own, id) : nullptr;
}

}  // namespace

nlohmann::ordered_json ownPostRecords() {
    Json list = Json::array();
    const char* titles[] = {"招聘餐厅服务员 包吃住", "急招快递配送员", "写字楼保洁 双休", "招聘收银员 五险一金"};
    for (int i = 0; i < 4; ++i) {
        list.push_back({{"postId", 1001 + i},
                        {"cateId", i == 0 ? 8 : 13},
                        {"cateName", i == 0 ? "餐饮" : "普工"},
                        {"title", titles[i]},
                        {"postUrl", "http://127.0.0.1/post/" + std::to_string(1001 + i) + ".html"},
                        {"picUrl", i == 0 ? std::string(kSampleHost) + kSamplePictures[0] + "|" + kSampleHost + kSamplePictures[1] : ""},
                        {"time", 1765670400000LL - i * 86400000LL},
                        {"visCount", 12 - i},
                        {"state", 1},
                        {"vipPost", i == 3},
                        {"all_visit_count", 120 - i},
                        {"bizstate", {{"istop", i == 1}, {"iscpc", i == 0}, {"isadvt", false}}}});
    }
    return list;
}

std::string postingTemplateXml(const std::string& version) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<templet cid="13" cname="普工" title="发布招聘" version=")" +
           version + R"(" keys="title,phone">
  <item type="IMPubCtrlVBox"><pro key="paddingLeft" value="15"/><pro key="paddingTop" value="10"/><pro key="gap" value="10"/>
    <item type="IMPubCtrlLabel"><pro key="fontSize" value="15"/><value key="cate"/><fun key="setheight:" value="30"/><fun key="setwidth:" value="290"/></item>
    <item type="IMPubCtrlTextField">
      <fun key="setheight:" value="44"/><fun key="setwidth:" value="290"/><fun key="limitTextLength:" value="20"/>
      <data key="title" value="1"/><reg key="^.{2,20}$" value="标题需要2到20个字"/>
      <pro key="placeholder" value="标题"/><fun key="setbgcolor:" value="#FFFFFF"/>
    </item>
    <item type="IMPubCtrlTextField">
      <fun key="setheight:" value="44"/><fun key="setwidth:" value="290"/><fun key="limitTextChars:" value="0123456789"/>
      <fun key="setKeyboardTypeEx:" value="5"/><data key="phone" value="2"/>
      <reg key="^1\d{10}$" value="请输入正确的手机号"/><pro key="placeholder" value="手机号"/><fun key="setbgcolor:" value="#FFFFFF"/>
    </item>
    <item type="IMPubCtrlUISwitch"><data key="negotiable" value="3"/><event key="4096" value="2001"/></item>
    <item type="IMPubCtrlLine"><fun key="setheight:" value="1"/><fun key="setwidth:" value="290"/><fun key="setbgcolor:" value="#E5E5E5"/></item>
    <item type="IMPubCtrlPubButton"><fun key="setheight:" value="44"/><fun key="setwidth:" value="290"/><fun key="settitle:" value="发布"/>
      <event key="64" value="1000"/></item>
  </item>
</templet>
)";
}

std::string postingCategoryXml() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<categories version="3">
  <category cid="1" cname="全职招聘" clevel="0" cpath="1" cversion="3">
    <childCategory cid="11" cname="餐饮" clevel="1" cpath="1,11" cversion="3"/>
    <childCategory cid="12" cname="普工" clevel="1" cpath="1,12" cversion="3">
      <childCategory cid="121" cname="操作工" clevel="2" cpath="1,12,121" cversion="3"/>
      <childCategory cid="122" cname="包装工" clevel="2" cpath="1,12,122" cversion="3"/>
    </childCategory>
  </category>
  <category cid="2" cname="兼职招聘" clevel="0" cpath="2" cversion="3">
    <childCategory cid="21" cname="促销" clevel="1" cpath="2,21" cversion="3"/>
  </category>
</categories>
)";
}

std::string allCitiesReply() {
    Json cities = Json::array();
    const char* rows[][3] = {{"1", "beijing", "北京"},  {"2", "shanghai", "上海"}, {"3", "tianjin", "天津"},
                             {"4", "chongqing", "重庆"}, {"172", "anshan", "鞍山"}, {"79", "shenzhen", "深圳"},
                             {"102", "baoding", "保定"}, {"1044", "dalian", "大连"}, {"8", "guangzhou", "广州"},
                             {"122", "hangzhou", "杭州"}, {"ct", "changsha", "长沙"}, {"414", "nanjing", "南京"}};
    for (const auto& row : rows) cities.push_back({{"cityid", row[0]}, {"py", row[1]}, {"cityname", row[2]}});
    return Json{{"respCode", 0}, {"respData", Json{{"resultcode", 0}, {"result", cities}}.dump()}}.dump();
}

std::string ageListReply() {
    // The ranges the local resume search filters by.
    Json ages = Json::array({{{"ageid", 0}, {"agestring", "不限"}},
                             {{"ageid", 1}, {"agestring", "18-25岁"}},
                             {{"ageid", 2}, {"agestring", "26-30岁"}},
                             {{"ageid", 3}, {"agestring", "31-40岁"}},
                             {{"ageid", 4}, {"agestring", "41岁以上"}}});
    return Json{{"respCode", 0}, {"respData", Json{{"resultcode", 0}, {"result", ages}}.dump()}}.dump();
}

namespace {

// The recruiting dictionaries: the salary levels, the work years and the education levels.
Json salaryLevels() {
    return Json::array({{{"salid", "0"}, {"salstring", "面议"}},
                        {{"salid", "3"}, {"salstring", "2000-3000元"}},
                        {{"salid", "4"}, {"salstring", "3000-5000元"}}});
}

// "不限" is 1, the experience the publish forms send when they ask none.
Json workYears() {
    return Json::array({{{"experid", 1}, {"expername", "不限"}},
                        {{"experid", 2}, {"expername", "1年以下"}},
                        {{"experid", 3}, {"expername", "1-3年"}},
                        {{"experid", 4}, {"expername", "3-5年"}},
                        {{"experid", 5}, {"expername", "5-10年"}}});
}

Json educationLevels() { return Json::array({{{"eduid", 0}, {"eduname", "不限"}}, {{"eduid", 2}, {"eduname", "高中"}}}); }

}  // namespace

namespace {

// A recruiting dictionary with the keys of its ids and texts.
struct PostingDictionary {
    Json list;
    const char *idKey, *textKey;
};

PostingDictionary postingDictionary(PostingChoice choice) {
    if (choice == PostingChoice::Salary) return {salaryLevels(), "salid", "salstring"};
    if (choice == PostingChoice::WorkYears) return {workYears(), "experid", "expername"};
    return {educationLevels(), "eduid", "eduname"};
}

}  // namespace

nlohmann::ordered_json postingChoiceId(PostingChoice choice, const std::string& text) {
    const PostingDictionary dictionary = postingDictionary(choice);
    for (const auto& entry : dictionary.list) {
        const std::string name = entry.value(dictionary.textKey, "");
        // A salary is written with or without its unit.
        if (name == text || (choice == PostingChoice::Salary && name == text + "元")) return entry[dictionary.idKey];
    }
    return nullptr;
}

nlohmann::ordered_json postingChoiceName(PostingChoice choice, const std::string& id) {
    const PostingDictionary dictionary = postingDictionary(choice);
    for (const auto& entry : dictionary.list) {
        const Json& own = entry[dictionary.idKey];
        if (own.is_string() ? own.get<std::string>() == id : own.dump() == id) return entry[dictionary.textKey];
    }
    return nullptr;
}

void installPostingReplies(HttpPeer& peer, std::shared_ptr<PeerStore> store, OwnPosts own) {
    peer.on("GET", "/posting/templates/general.xml", xml(postingTemplateXml("1")));
    peer.on("GET", "/posting/categories/category.xml", xml(postingCategoryXml()));
    peer.on("GET", "/doduzor/forwarding/allcities", HttpReply::json(allCitiesReply()));
    peer.on("GET", "/doduzor/forwardingnologin/allcities", HttpReply::json(allCitiesReply()));
    peer.on("GET", "/doduzor/forwarding/getsalarylevels",
            ok({{"result", salaryLevels()}}));
    peer.on("GET", "/doduzor/forwarding/postwordexperlist",
            ok({{"result", workYears()}}));
    peer.on("GET", "/doduzor/forwarding/postedulist",
            ok({{"result", educationLevels()}}));
    peer.on("GET", "/doduzor/forwarding/agelist", HttpReply::json(ageListReply()));
    peer.on("GET", "/doduzor/forwardingnologin/agelist", HttpReply::json(ageListReply()));

    auto posts = std::make_shared<Posts>();
    posts->keepIn(std::move(store));
    peer.onHandler("GET", "/comm/getpostlist", [posts, own](const HttpExchange& request) {
        const auto user = postsUser(request);
        if (!user) return notLoggedIn();
        const int page = std::clamp(std::atoi(request.queryValue("pageNum").c_str()), 1, 1000000);
        const int size = std::clamp(std::atoi(request.queryValue("pageSize").c_str()), 1, 1000);
        Json data = Json::array();
        if (own.page) {
            const Json list = Json::parse(own.page(*user, int64_t(page - 1) * size, size), nullptr, false);
            if (list.is_array()) data = list;
        } else {
            std::lock_guard lock(posts->mutex);
            const auto list = posts->of(*user);
            for (size_t i = static_cast<size_t>(page - 1) * size; i < list.size() && data.size() < size_t(size); ++i)
                data.push_back(list[i]);
        }
        for (auto& post : data) {
            post["postUrl"] = ownBase(request) + kPostPagePrefix + post["postId"].dump() + ".html";
            if (post.contains("picUrl")) post["picUrl"] = picturesOn(post.value("picUrl", ""), ownBase(request));
        }
        return ok(data);
    });
    // Posts that are positions are closed and refreshed in position management, not here: the
    // list says so rather than answering a change it does not make.
    const bool positions = static_cast<bool>(own.page);
    peer.onHandler("GET", "/comm/transimit/postdelete", [posts, positions](const HttpExchange& request) {
        const auto user = postsUser(request);
        if (!user) return notLoggedIn();
        if (positions) return ok({{"result", "error"}, {"reason", "请在职位管理中关闭该职位"}});
        long long id = std::atoll(request.queryValue("tid").c_str());
        std::lock_guard lock(posts->mutex);
        if (!posts->remove(*user, id)) return HttpReply::text("busy", "text/plain", 500);
        return ok({{"result", "succ"}, {"reason", "删除成功"}});
    });
    peer.onHandler("GET", "/comm/transimit/postrefresh", [positions](const HttpExchange& request) {
        if (!postsUser(request)) return notLoggedIn();
        if (positions) return ok({{"result", "error"}, {"reason", "请在职位管理中刷新该职位"}});
        return ok({{"result", "succ"}, {"reason", "刷新成功"}});
    });
    peer.on("GET", "/business/freerefreshcountandcash", ok({{"code", 0}, {"msg", "今日还可免费刷新1次，确定刷新吗？"}}));
    // Short addresses of the posts' pages on this peer, the same at every start: "/s/<post id>".
    peer.onHandler("GET", "/comm/getshorturl", [own](const HttpExchange& request) {
        const std::string url = request.queryValue("url"), base = ownBase(request);
        const Json post = url.rfind(base, 0) == 0 ? postNamed(own, url.substr(base.size()), kPostPagePrefix, ".html") : Json();
        if (post.is_null()) return HttpReply::json(Json{{"respCode", 1}, {"respMsg", "只能缩短本站职位的地址"}}.dump());
        return ok({{"shorturl", base + kShortPrefix + post["postId"].dump()}});
    });
    // A post's page, and its short address leading there.
    peer.setFallback([own, previous = peer.fallback()](const HttpExchange& request) {
        if (request.method == "GET") {
            if (const Json post = postNamed(own, request.path, kShortPrefix, ""); !post.is_null()) {
                HttpReply reply = HttpReply::text("", "text/plain", 302);
                reply.headers.emplace_back("Location", ownBase(request) + kPostPagePrefix + post["postId"].dump() + ".html");
                return reply;
            }
            if (const Json post = postNamed(own, request.path, kPostPagePrefix, ".html"); !post.is_null()) {
                const std::string title = peer::htmlEscaped(post["title"].get<std::string>());
                return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                           "</title></head><body><h1>" + title + "</h1><p>" +
                                           peer::htmlEscaped(post["cateName"].get<std::string>()) + "</p></body></html>",
                                       "text/html; charset=utf-8");
            }
        }
        if (previous) return previous(request);
        return HttpReply::text("no reply scripted for " + request.path, "text/plain", 404);
    });
    for (int i = 0; i < 2; ++i) peer.on("GET", kSamplePictures[i], HttpReply::text(samplePicture(i + 1), "image/png"));
    peer.on("GET", "/comm/transimit/refreshprice", ok({{"price", "2"}}));
    peer.on("GET", "/misc/allpostvisitcount", ok({{"count", 37}}));
    peer.on("GET", "/comm/getInfoCount", ok({{"infoCount", 3}}));
}

}  // namespace peer
