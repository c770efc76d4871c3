/*
 * Drives the proxy that fetches pick lists (salaries, trades, welfare, ages, areas, job types,
 * cities) against a local HTTP peer. A test queues or installs replies on the peer, starts one
 * proxy call through answer(), and compares what the block received with the expected text. Some
 * tests also read back the requests the peer saw, to check paths and the "cid" parameter. City
 * lists differ from the others in that the proxy gathers them across calls, so the order of the
 * queued replies matters there.
 */
#include "NetTestSupport.h"

#include "net/location/IMPubPersonalizedProxy.h"
#include "peers/http/publishing/DictionaryService.h"

namespace {

const char* kSalaryPath = "/doduzor/forwarding/getsalarylevels";
const char* kCityListPath = "/doduzor/forwarding/allcities";

// Holds the proxy under test. GoogleTest builds a new fixture for each test, so cities gathered by
// one test's proxy do not reach the next.
class DictionariesTest : public NetTest {
protected:
    // Runs one operation to its answer.
    template <class Start>
    void answer(Start start) {
        // Written by the callback through a reference, so the operation must not call back after
        // this function has returned. The function returns void because ASSERT_TRUE needs that;
        // results leave through the caller's captures. A time-out here ends only this function,
        // not the calling test.
        bool answered = false;
        start([&] { answered = true; });
        ASSERT_TRUE(runUntil([&] { return answered; }));
    }

    std::shared_ptr<IMPubPersonalizedProxy> proxy = std::make_shared<IMPubPersonalizedProxy>();
};

}  // namespace

// Shows which wrappings of respData are understood and when the block reports failure. Only the
// salary list is used.
TEST_F(DictionariesTest, ReplyShapes) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool ok;
        std::vector<std::string> labels;  // "" for an entry without a label
    };
    // The code must be present and equal 0, as number or text, for success. respData may be a
    // dictionary, JSON text of one, or an array whose first element counts: in "array of one" the
    // second, empty element is ignored. Data that cannot be read under code 0 still succeeds with
    // an empty list, while under code 1 even a good list is dropped.
    const Case cases[] = {
        {"empty result", peer::HttpReply::json(R"({"respCode":0,"respData":{"result":[]}})"), true, {}},
        {"no result", peer::HttpReply::json(R"({"respCode":0,"respData":{"resultcode":0}})"), true, {}},
        {"object", peer::HttpReply::json(R"({"respCode":0,"respData":{"result":[{"salid":"3","salstring":"2000-3000元"},{"salid":4,"salstring":"3000-5000元"}]}})"), true, {"2000-3000元", "3000-5000元"}},
        {"JSON text", peer::HttpReply::json(R"({"respCode":0,"respData":"{\"result\":[{\"salid\":\"0\",\"salstring\":\"面议\"}]}"})"), true, {"面议"}},
        {"array of one", peer::HttpReply::json(R"({"respCode":"0","respData":[{"result":[{"salstring":"面议"}]},{"result":[]}]})"), true, {"面议"}},
        {"entry not a dictionary", peer::HttpReply::json(R"({"respCode":0,"respData":{"result":["x",{"salstring":"面议"}]}})"), true, {"", "面议"}},
        {"text that is no JSON", peer::HttpReply::json(R"({"respCode":0,"respData":"not json"})"), true, {}},
        {"code 1", peer::HttpReply::json(R"({"respCode":1,"respData":{"result":[{"salstring":"面议"}]}})"), false, {}},
        {"code as text 1", peer::HttpReply::json(R"({"respCode":"1","respData":{"result":[{"salstring":"面议"}]}})"), false, {}},
        {"no code", peer::HttpReply::json(R"({"respData":{"result":[{"salstring":"面议"}]}})"), false, {}},
        {"not a dictionary", peer::HttpReply::json(R"([{"respCode":0}])"), false, {}},
        {"server error", peer::HttpReply::text("down", "text/plain", 500), false, {}},
    };
    for (const auto& c : cases) {
        peer.enqueue("GET", kSalaryPath, c.reply);
        std::vector<std::string> labels;
        // Starts as the opposite of the expected value, so a block that never sets it fails the
        // comparison below.
        bool ok = !c.ok;
        answer([&](auto done) {
            // The block runs after the enclosing lambda has returned, so done is copied; labels
            // and ok live in the loop body and can be captured by reference.
            proxy->obtainSalaryLevelsWithRespBlock([&, done](const auto& list, bool success) {
                // An entry that is no dictionary keeps its place as a model without a label, so
                // ["x", {...}] gives two labels, the first empty.
                for (const auto& level : list) labels.push_back(level->salstring.value_or(""));
                ok = success;
                done();
            });
        });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// Each reply mixes numbers and text on purpose: a field has one type in the model whatever the
// reply used. The trade id 7 comes back as the text "7", the welfareid "3" as the number 3.
TEST_F(DictionariesTest, EachDictionaryHasItsPathParametersAndFields) {
    auto reply = [](const std::string& entry) {
        return peer::HttpReply::json(R"({"respCode":0,"respData":{"result":[)" + entry + "]}}");
    };
    peer.enqueue("GET", "/doduzor/forwarding/getjobtypelist", reply(R"({"id":7,"name":"互联网/电商"})"));
    peer.enqueue("GET", "/doduzor/forwarding/getwelfare", reply(R"({"welfareid":"3","welfarestring":"包住"})"));
    peer.enqueue("GET", "/doduzor/forwarding/postwordexperlist", reply(R"({"experid":2,"expername":"1-3年"})"));
    peer.enqueue("GET", "/doduzor/forwarding/postedulist", reply(R"({"eduid":2,"eduname":"高中"})"));
    peer.enqueue("GET", "/doduzor/forwarding/agelist", reply(R"({"ageid":1,"agestring":"18-25岁"})"));
    peer.enqueue("GET", "/doduzor/forwarding/targetarea",
                 reply(R"({"districtname":"朝阳","districtid":"1142","level":2,"longitude":116.44,"latitude":"39.92"})"));
    std::vector<std::string> seen;
    answer([&](auto done) {
        proxy->obtainTradeWithRespBlock([&, done](const auto& list, bool ok) {
            // On failure nothing is pushed, so the comparison of seen further down comes up one
            // entry short.
            if (ok) seen.push_back(*list.at(0)->id + " " + *list.at(0)->name);
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainWelfareWithRespBlock([&, done](const auto& list, bool ok) {
            if (ok) seen.push_back(std::to_string(*list.at(0)->welfareid) + " " + *list.at(0)->welfarestring);
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainExperienceWithRespBlock([&, done](const auto& list, bool ok) {
            if (ok) seen.push_back(std::to_string(*list.at(0)->experid) + " " + *list.at(0)->expername);
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainEducationWithRespBlock([&, done](const auto& list, bool ok) {
            if (ok) seen.push_back(std::to_string(*list.at(0)->eduid) + " " + *list.at(0)->eduname);
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainAgeWithRespBlock([&, done](const auto& list, bool ok) {
            if (ok) seen.push_back(std::to_string(*list.at(0)->ageid) + " " + *list.at(0)->agestring);
            done();
        });
    });
    // Shares ownership of the model, so its fields can be checked after the block and its list are
    // gone.
    std::shared_ptr<IMPubAreaDataModel> area;
    answer([&](auto done) {
        proxy->obtainAreaListByCidRespBlock("1", [&, done](const auto& list, bool ok) {
            if (ok) area = list.at(0);
            done();
        });
    });
    // The order is fixed because each answer() waits for its reply before the next call starts.
    EXPECT_EQ(seen, (std::vector<std::string>{"7 互联网/电商", "3 包住", "2 1-3年", "2 高中", "1 18-25岁"}));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->districtname, "朝阳");
    EXPECT_EQ(area->districtid, 1142);
    EXPECT_EQ(area->level, 2);
    EXPECT_DOUBLE_EQ(*area->longitude, 116.44);
    EXPECT_DOUBLE_EQ(*area->latitude, 39.92);
    // The area call is the one here that takes an argument, and it travels in the query as cid.
    EXPECT_EQ(peer.requestsTo("/doduzor/forwarding/targetarea").at(0).query, "cid=1");
    for (const char* path : {"/doduzor/forwarding/getjobtypelist", "/doduzor/forwarding/getwelfare"})
        EXPECT_EQ(peer.requestsTo(path).at(0).queryValue("cid"), "") << path;
}

// Here the replies come from DictionaryService instead of hand-written JSON, so parent and child
// levels have to agree with each other.
TEST_F(DictionariesTest, JobTypesOneLevelAtATimeFromTheLocalService) {
    peer::DictionaryService service;
    service.install(peer);
    // Fetches one level and writes each entry as id:title<parent, so "9226:销售<9224" is job type
    // 9226 below 9224. An empty level still has to report success.
    auto titles = [&](const std::string& id) {
        std::vector<std::string> out;
        answer([&](auto done) {
            proxy->obtainJobTypeWithIdRespBlock(id, [&, done](const auto& list, bool ok) {
                EXPECT_TRUE(ok);
                for (const auto& type : list) out.push_back(*type->jobid + ":" + *type->jobtypecontent + "<" + *type->parented);
                done();
            });
        });
        return out;
    };
    const auto root = titles("9224");
    // Stops the test before root[2] would be read from a shorter list.
    ASSERT_GE(root.size(), 3u);
    EXPECT_EQ(root[0], "0:不限<9224");
    EXPECT_EQ(root[2], "9226:销售<9224");
    EXPECT_EQ(titles("9226").at(0), "9311:销售代表<9226");
    // Asking with an empty id gives the same level as asking for 9224, although the request
    // differs, as checked below.
    EXPECT_EQ(titles(""), root);
    EXPECT_TRUE(titles("42").empty());
    // Four calls give four requests, in call order: 9224, 9226, the empty id and 42. The repeated
    // root level is fetched again rather than remembered.
    const auto sent = peer.requestsTo(peer::DictionaryService::kJobTypesPath);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].queryValue("cid"), "9224");
    EXPECT_EQ(sent[1].queryValue("cid"), "9226");
    // An empty id sends no "cid" at all.
    EXPECT_EQ(sent[2].query.find("cid"), std::string::npos);
}

// Three replies are used up in the order they are queued: a list sent as JSON text, a server
// error, and a list sent as a plain dictionary.
TEST_F(DictionariesTest, CitiesGroupByTheirPinyinsFirstLetterAcrossLists) {
    peer.enqueue("GET", kCityListPath, peer::HttpReply::json(
        R"({"respCode":0,"respData":"{\"result\":[{\"cityid\":\"1\",\"py\":\"beijing\",\"cityname\":\"北京\"},)"
        R"({\"cityid\":\"2\",\"py\":\"shanghai\",\"cityname\":\"上海\"},{\"cityid\":\"102\",\"py\":\"baoding\",\"cityname\":\"保定\"},)"
        R"({\"cityid\":9,\"cityname\":\"无拼音\"}]}"})"));
    peer.enqueue("GET", kCityListPath, peer::HttpReply::text("down", "text/plain", 500));
    // "Anshan" begins with a capital and "bengbu" does not; both must land under capital letters,
    // the second in the group B that already exists.
    peer.enqueue("GET", kCityListPath, peer::HttpReply::json(
        R"({"respCode":0,"respData":{"result":[{"cityid":"172","py":"Anshan","cityname":"鞍山"},{"cityid":"8","py":"bengbu","cityname":"蚌埠"}]}})"));
    // Flattens a grouping into one line per letter, each city as name directly followed by id, for
    // example "B: 北京1 保定102". Lines follow the grouping's own iteration order, so the expectations
    // also pin that "#" comes before the letters.
    auto grouped = [](const IMPubPersonalizedProxy::CityGrouping& grouping) {
        std::vector<std::string> out;
        for (const auto& [letter, cities] : grouping) {
            std::string line = letter + ":";
            for (const auto& city : cities) line += " " + city->cityname.value_or("") + city->cityid.value_or("");
            out.push_back(line);
        }
        return out;
    };
    std::vector<std::string> first, third;
    bool failed = true;
    answer([&](auto done) {
        proxy->obtainCityListWithBlock([&, done](const auto& grouping, bool ok) {
            EXPECT_TRUE(ok);
            first = grouped(grouping);
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainCityListWithBlock([&, done](const auto&, bool ok) {
            failed = !ok;
            done();
        });
    });
    answer([&](auto done) {
        proxy->obtainCityListWithBlock([&, done](const auto& grouping, bool) {
            third = grouped(grouping);
            done();
        });
    });
    // Reply order inside a letter; a city without pinyin under "#" (the number id kept as text).
    EXPECT_EQ(first, (std::vector<std::string>{"#: 无拼音9", "B: 北京1 保定102", "S: 上海2"}));
    // The failed call must also leave the gathered cities alone; the third grouping still
    // containing the first one shows that.
    EXPECT_TRUE(failed);
    // A later list adds to the grouping of the earlier one.
    EXPECT_EQ(third, (std::vector<std::string>{"#: 无拼音9", "A: 鞍山172", "B: 北京1 保定102 蚌埠8", "S: 上海2"}));
    // The accessor returns the same gathered state that the last block was given.
    EXPECT_EQ(grouped(proxy->cityDicSortByPinyin()), third);

    // Null data adds no city and no "#" group.
    proxy->addCityDataByPinyin(nullptr);
    EXPECT_EQ(grouped(proxy->cityDicSortByPinyin()), third);
}

// Pairs of input and expected result. An array gives its first element, or null when empty; text
// is parsed as JSON, and null stands for text that does not parse. The parsed value need not be a
// dictionary: the text "3" gives the number 3, whereas the number 5 passed directly gives null.
TEST_F(DictionariesTest, ConvertToDic) {
    const std::pair<fd::Value, fd::Value> cases[] = {
        {fd::Value::array(), fd::Value()},
        {fd::parseJson(R"([{"a":1},{"b":2}])").value(), fd::parseJson(R"({"a":1})").value()},
        {fd::parseJson(R"({"a":1})").value(), fd::parseJson(R"({"a":1})").value()},
        {fd::Value(R"({"a":1})"), fd::parseJson(R"({"a":1})").value()},
        {fd::Value("3"), fd::Value(3)},
        {fd::Value("{broken"), fd::Value()},
        {fd::Value(5), fd::Value()},
        {fd::Value(), fd::Value()},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(IMPubPersonalizedProxy::convertToDic(input), expected) << input.dump();
}
