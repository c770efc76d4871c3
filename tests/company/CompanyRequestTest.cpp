/*
 * Drives the three requests of JobCompanyProxy (profile load, profile update, option lists) with
 * scripted HTTP replies and checks what its delegate hears and which form was posted. A recorder
 * serves as the delegate: a test issues a request, answered() runs the main run loop until the
 * recorder's call count rises above 0, and the recorded fields are then compared. The count has to
 * go back to zero before a further request in the same test, or answered() returns at once on the
 * old reply. The last test parses and rebuilds the photo string with no request at all.
 */
#include "company/profile/IMCompanyModel.h"
#include "company/profile/JobCompanyProxy.h"
#include "settings/options/IMSettingOptionItem.h"
#include "foundation/Bundle.h"
#include "services/DeviceIdentifier.h"

#include "tests/company/CompanyFixture.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace {

// Records every delegate call of the company proxy.
class CompanyRecorder : public JobCompanyDelegate {
public:
    void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) override {
        options = list;
        optionsFlag = sortFlag;
        ++calls;
    }
    void reqCompanyFail(const std::string& message) override {
        optionsFailure = message;
        ++calls;
    }
    void reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& c) override {
        company = c;
        ++calls;
    }
    // The profile argument is dropped; the tests need just the fact that the load failed.
    void reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>&) override {
        getFailed = true;
        ++calls;
    }
    // Carries both outcomes despite its name: success tells them apart, and value holds the
    // reply's result or, on failure, a text.
    void reqCompanyUpdateError(bool success, const fd::Value& value) override {
        updated = success;
        updateValue = value;
        ++calls;
    }

    // Raised by all five callbacks, so answered() can wait without knowing whether success or
    // failure will come.
    int calls = 0;
    // Unset until a list arrives, which keeps an empty list apart from no list.
    std::optional<JobCompanyOptions> options;
    // Starts true, so a false seen later must have come from the callback.
    bool optionsFlag = true;
    std::optional<std::string> optionsFailure;
    std::shared_ptr<IMCompanyModel> company;
    bool getFailed = false;
    // Three states: unset means no update reply yet, otherwise the reported success.
    std::optional<bool> updated;
    fd::Value updateValue;
};

// The respData envelope with the inner object as JSON text.
peer::HttpReply companyEnvelope(const nlohmann::ordered_json& inner, int respCode = 0) {
    // The inner object is dumped first and then stored as a string, so it is escaped inside the
    // outer JSON: {"resultcode":0} travels as "{\"resultcode\":0}". The receiver has to parse
    // twice.
    return peer::HttpReply::json(nlohmann::ordered_json{{"respCode", respCode}, {"respData", inner.dump()}}.dump());
}
// Puts the text in unchanged, so it need not be JSON. respCode stays 0, which leaves respData as
// the sole cause of the outcome.
peer::HttpReply companyRawEnvelope(const std::string& respData) {
    return peer::HttpReply::json(nlohmann::ordered_json{{"respCode", 0}, {"respData", respData}}.dump());
}

}  // namespace

class CompanyRequestTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        recorder = std::make_shared<CompanyRecorder>();
        proxy = std::make_shared<JobCompanyProxy>();
        // The fixture keeps its own shared pointer to the recorder; the proxy does not keep it
        // alive, as the last fixture test checks.
        proxy->delegate = recorder;
    }
    // The ASSERT here ends just this helper, not the calling test. After a timeout the test goes
    // on, so callers assert that a recorded value exists before they dereference it.
    void answered() {
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->calls > 0; }, 10));
    }

    std::shared_ptr<CompanyRecorder> recorder;
    std::shared_ptr<JobCompanyProxy> proxy;
};

TEST_F(CompanyRequestTest, UpdateSendsExactlyTheSetFields) {
    // The type chooser's record: the type id alone.
    IMCompanyModel typeOnly;
    typeOnly.type_id = "7";
    proxy->reqUpdateCompanyInfo(typeOnly);
    answered();
    // The whole map is compared, so an extra field fails the test just as a missing one does.
    const std::map<std::string, std::string> expectedTypeOnly{{"typeid", "7"}, {"appmac", fd::DeviceIdentifier::value()}};
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath), expectedTypeOnly);
    EXPECT_EQ(recorder->updated, true);

    IMCompanyModel full;
    full.type_id = "2";
    full.industryid = "2,1";
    full.propertyid = "";  // empty: not sent
    full.sizeid = "3";
    full.welfareid = "1|3";
    // Zero counts as a value here and goes out as "0", unlike the longitude of 0 below.
    full.identical = 0;
    full.summary = "老店";
    full.address = "望京街道10号";
    full.cityid = "1";
    // Some fields travel under another key: plocalid is posted as localid, and industryid as
    // entTrade.
    full.plocalid = "1142";
    full.sqid = "11421";
    // Sent with six decimals, so 31.2 becomes "31.200000".
    full.latitude = 31.2;
    full.longitude = 0;  // not above 0: not sent
    // An empty urls is still sent, unlike the empty propertyid. Only an unset urls leaves the key
    // out, as the end of this test shows.
    full.urls = "";
    full.contast = "王经理";
    full.phone = "13800000000";
    full.companyName = "不发送";
    // Resets the count alone, which is enough for answered() to wait for the second reply.
    recorder->calls = 0;
    proxy->reqUpdateCompanyInfo(full);
    answered();
    const std::map<std::string, std::string> expectedFull{
        {"typeid", "2"},         {"entTrade", "2,1"},    {"sizeid", "3"},     {"welfareid", "1|3"},
        {"identical", "0"},      {"summary", "老店"},    {"address", "望京街道10号"}, {"cityid", "1"},
        {"localid", "1142"},     {"sqid", "11421"},      {"latitude", "31.200000"}, {"urls", ""},
        {"contast", "王经理"},   {"phone", "13800000000"}, {"appmac", fd::DeviceIdentifier::value()}};
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath), expectedFull);

    // Without urls no "urls" at all.
    IMCompanyModel none;
    EXPECT_FALSE(JobCompanyProxy::updateParameters(none).contains("urls"));
}

// A profile counts as loaded only if respCode is 0 or absent and the inner resultcode is present
// and 0. A failing reply must set getFailed and deliver no profile.
TEST_F(CompanyRequestTest, ProfileReplies) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool success;
        // On success, nullopt means the profile arrives without a type id; on failure the value is
        // not looked at.
        std::optional<std::string> typeId;
    } cases[] = {
        {"typeid read as text", companyEnvelope({{"resultcode", 0}, {"result", {{"typeid", 7}, {"address", "一号"}}}}), true, "7"},
        {"type_id alone is no type id",
         companyEnvelope({{"resultcode", 0}, {"result", {{"type_id", "5"}, {"address", "一号"}}}}), true, std::nullopt},
        {"resultcode missing", companyEnvelope({{"result", {{"typeid", "1"}}}}), false, std::nullopt},
        {"resultcode not 0", companyEnvelope({{"resultcode", 2}, {"result", {{"typeid", "1"}}}}), false, std::nullopt},
        {"respCode not 0", companyEnvelope({{"resultcode", 0}, {"result", {{"typeid", "1"}}}}, 1), false, std::nullopt},
        {"respData not JSON", companyRawEnvelope("<html>"), false, std::nullopt},
        {"no respData", peer::HttpReply::json(R"({"respCode":0})"), false, std::nullopt},
        {"no respCode reads as 0",
         peer::HttpReply::json(R"({"respData":"{\"resultcode\":0,\"result\":{\"typeid\":\"3\"}}"})"), true, "3"},
    };
    for (auto& c : cases) {
        *recorder = CompanyRecorder();
        // Queued before the request goes out, so that this reply answers it. The recorder was
        // overwritten in place just before, so the proxy's delegate still points at the same
        // object.
        http.enqueue("GET", JobCompanyProxy::kCompanyInfoPath, c.reply);
        proxy->reqGetCompanyInfo();
        answered();
        EXPECT_EQ(recorder->getFailed, !c.success) << c.name;
        EXPECT_EQ(recorder->company != nullptr, c.success) << c.name;
        if (recorder->company) EXPECT_EQ(recorder->company->type_id, c.typeId) << c.name;
    }
}

// Follows one profile through load, partial update and reload, with no replies queued by the test.
TEST_F(CompanyRequestTest, KeptProfileComesBackWithNamesAndCompleteness) {
    proxy->reqGetCompanyInfo();
    answered();
    ASSERT_TRUE(recorder->company);
    EXPECT_EQ(recorder->company->type_id, "2");
    EXPECT_EQ(recorder->company->industry, "零售/超市,餐饮");
    EXPECT_EQ(recorder->company->plocalname, "朝阳");
    // Five of the nine counted fields.
    EXPECT_EQ(recorder->company->companyper, 55);
    EXPECT_FALSE(recorder->company->urls);

    IMCompanyModel change;
    change.propertyid = "2";
    change.sizeid = "3";
    change.summary = "老店";
    *recorder = CompanyRecorder();
    proxy->reqUpdateCompanyInfo(change);
    answered();
    ASSERT_EQ(recorder->updated, true);
    // Three more counted fields are filled: 8 of 9 is 88.9 percent, cut to 88, as 5 of 9 gave 55.
    // The default 0 makes a missing key fail the comparison.
    EXPECT_EQ(recorder->updateValue.value("companyper", 0), 88);

    *recorder = CompanyRecorder();
    proxy->reqGetCompanyInfo();
    answered();
    ASSERT_TRUE(recorder->company);
    // The update sent the ids "2" and "3"; the reload brings back the names that belong to them.
    EXPECT_EQ(recorder->company->property, "个体经营");
    EXPECT_EQ(recorder->company->size, "50-99人");
    EXPECT_EQ(recorder->company->summary, "老店");
    // Not part of the change, so a partial update must leave it standing.
    EXPECT_EQ(recorder->company->contast, "王经理");
    // The invitation form reads the profile as a dictionary by field name.
    auto dictionary = recorder->company->modelToDictionary();
    ASSERT_TRUE(dictionary);
    EXPECT_EQ((*dictionary)["plocalid"], "1142");
}

// Updates are judged more leniently than profile loads: a missing resultcode or a respData that is
// not JSON still passes, while a non-zero code or an HTTP error fails.
TEST_F(CompanyRequestTest, UpdateReplies) {
    const std::string refused = fd::Bundle::main().localizedString("company_update_error");
    // An empty text would make the comparisons with it below prove nothing.
    ASSERT_FALSE(refused.empty());
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool success;
        const char* result;  // the "result" as JSON, or the message
    } cases[] = {
        {"result handed over", companyEnvelope({{"resultcode", 0}, {"result", {{"companyper", 90}}}}), true, R"({"companyper":90})"},
        {"resultcode missing passes", companyEnvelope({{"result", {{"companyper", 1}}}}), true, R"({"companyper":1})"},
        {"respData not JSON passes", companyRawEnvelope("ok"), true, "null"},
        {"resultcode not 0", companyEnvelope({{"resultcode", 3}}), false, nullptr},
        {"respCode not 0", companyEnvelope({{"resultcode", 0}}, 5), false, nullptr},
        {"HTTP failure", peer::HttpReply::text("busy", "text/plain", 503), false, nullptr},
    };
    for (auto& c : cases) {
        *recorder = CompanyRecorder();
        http.enqueue("POST", JobCompanyProxy::kCompanyUpdatePath, c.reply);
        IMCompanyModel company;
        company.phone = "13800000000";
        proxy->reqUpdateCompanyInfo(company);
        answered();
        ASSERT_TRUE(recorder->updated) << c.name;
        EXPECT_EQ(*recorder->updated, c.success) << c.name;
        // Success compares parsed JSON, so "null" stands for a JSON null when respData could not
        // be parsed. A reply refused by its codes must give the localized text, while an HTTP
        // failure need only give some non-empty string.
        if (c.success) EXPECT_EQ(recorder->updateValue, fd::parseJson(c.result).value()) << c.name;
        else if (c.result == nullptr && std::string(c.name) != "HTTP failure")
            EXPECT_EQ(recorder->updateValue, fd::Value(refused)) << c.name;
        else EXPECT_TRUE(recorder->updateValue.is_string() && !recorder->updateValue.get<std::string>().empty()) << c.name;
    }
}

TEST_F(CompanyRequestTest, OptionLists) {
    const std::string failure = fd::Bundle::main().localizedString("company_error");
    ASSERT_FALSE(failure.empty());
    // The command is the last part of the path. The two entries use different keys, id and name
    // against welfareid and welfarestring, and both must be read; the nested braces build a JSON
    // array because its elements are objects, not key and value pairs.
    http.enqueue("GET", "/doduzor/forwarding/getwelfare",
                 companyEnvelope({{"resultcode", 0},
                                  {"result", {{{"id", 7}, {"name", "A"}}, {{"welfareid", 12}, {"welfarestring", "B"}}}}}));
    proxy->reqCompanyCommonWithCmd("getwelfare");
    answered();
    ASSERT_TRUE(recorder->options);
    ASSERT_EQ(recorder->options->size(), 2u);
    // The number 7 in the reply has to arrive as the text "7".
    EXPECT_EQ((*recorder->options)[0]->optionId, "7");
    EXPECT_EQ((*recorder->options)[0]->optionName, "A");
    EXPECT_EQ((*recorder->options)[1]->optionId, "12");
    EXPECT_EQ((*recorder->options)[1]->optionName, "B");
    EXPECT_FALSE(recorder->optionsFlag);

    struct Case {
        const char* name;
        peer::HttpReply reply;
        std::optional<size_t> count;  // nullopt: a failure
    } cases[] = {
        {"no result is an empty list", companyEnvelope({{"resultcode", 0}}), 0},
        {"respData not JSON is an empty list", companyRawEnvelope("x"), 0},
        {"resultcode not 0", companyEnvelope({{"resultcode", 1}, {"result", nlohmann::ordered_json::array()}}), std::nullopt},
        {"respCode not 0", companyEnvelope({{"resultcode", 0}}, 2), std::nullopt},
        {"HTTP failure", peer::HttpReply::text("", "text/plain", 500), std::nullopt},
    };
    for (auto& c : cases) {
        *recorder = CompanyRecorder();
        http.enqueue("GET", "/doduzor/forwarding/getnob", c.reply);
        proxy->reqCompanyCommonWithCmd("getnob");
        answered();
        // Tests whether a count is set, not its value, so an expected 0 still takes the success
        // branch.
        if (c.count) {
            ASSERT_TRUE(recorder->options) << c.name;
            EXPECT_EQ(recorder->options->size(), *c.count) << c.name;
        } else {
            EXPECT_EQ(recorder->optionsFailure, failure) << c.name;
        }
    }

    // The local lists: trades, natures and sizes by id and name.
    for (const char* command : {"getcompanyindustry", "getnob", "getcompanysize"}) {
        *recorder = CompanyRecorder();
        proxy->reqCompanyCommonWithCmd(command);
        answered();
        ASSERT_TRUE(recorder->options) << command;
        ASSERT_FALSE(recorder->options->empty()) << command;
        EXPECT_EQ(recorder->options->front()->optionId, "1") << command;
    }
}

TEST_F(CompanyRequestTest, ResultAfterTheDelegateIsGoneHasNoEffect) {
    // Watches the recorder without owning it, so expiry right after the reset shows that neither
    // the proxy nor its two pending requests hold it.
    std::weak_ptr<CompanyRecorder> weak = recorder;
    proxy->reqGetCompanyInfo();
    proxy->reqCompanyCommonWithCmd("getnob");
    recorder.reset();
    EXPECT_TRUE(weak.expired());
    waitFor(JobCompanyProxy::kCompanyInfoPath, 1);
    waitFor("/doduzor/forwarding/getnob", 1);
    // A proxy dropped before its reply: nothing either.
    auto second = std::make_shared<CompanyRecorder>();
    auto shortLived = std::make_shared<JobCompanyProxy>();
    shortLived->delegate = second;
    shortLived->reqGetCompanyInfo();
    shortLived.reset();
    // The number is 2 because the first proxy's request to the same path counts as well.
    waitFor(JobCompanyProxy::kCompanyInfoPath, 2);
    EXPECT_EQ(second->calls, 0);
}

TEST(CompanyPhotoList, EntriesOfThreeFieldsOnly) {
    struct Case {
        const char* urls;
        std::vector<std::string> addresses;
    } cases[] = {
        {"", {}},
        {"http://p/1.jpg|门店|宽敞-http://p/2.jpg||", {"http://p/1.jpg", "http://p/2.jpg"}},
        {"http://p/1.jpg|门店-http://p/2.jpg||", {"http://p/2.jpg"}},  // two fields: skipped
        {"http://p/a-b.jpg||", {"b.jpg"}},  // "-" inside breaks the entry apart
        {"x|y|z|w", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> addresses;
        for (const auto& photo : IMCompanyModel::photosFromUrls(c.urls)) addresses.push_back(photo.address);
        EXPECT_EQ(addresses, c.addresses) << c.urls;
    }
    auto photos = IMCompanyModel::photosFromUrls("a|l|d-b||");
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].label, "l");
    EXPECT_EQ(photos[0].detail, "d");
    // The empty fields of the second entry are written back too, so the string survives the round
    // trip unchanged.
    EXPECT_EQ(IMCompanyModel::urlsFromPhotos(photos), "a|l|d-b||");
}
