/*
 * Turns JSON literals into position records and checks how loosely typed replies end up in typed
 * fields. The text goes through fd::parseJson and IMBaseObjectModel::initWithDictionary, and the
 * tests then read the fields of the result. No server or window takes part, and no state passes
 * from one test to the next.
 */
#include "foundation/Value.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobPositionStateDataModel.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<JobPositionDataModel> positionRecord(const char* json) {
    // The parse result is dereferenced unchecked, so the literal must be valid JSON.
    return IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(*fd::parseJson(json));
}
}  // namespace

// jobTypeStr follows jobtype 1 and 0 (a missing jobtype reads 0) over what the reply said;
// any other value keeps the reply's text.
TEST(PositionRecords, TypeTextFollowsJobType) {
    struct Case {
        const char* json;
        std::optional<std::string> typeText;
    } cases[] = {
        {R"({"jobid":"1","jobtype":1,"jobTypeStr":"兼职"})", "全职"},
        {R"({"jobid":"1","jobtype":"0"})", "兼职"},
        {R"({"jobid":"1"})", "兼职"},
        {R"({"jobid":"1","jobtype":7,"jobTypeStr":"实习"})", "实习"},
        {R"({"jobid":"1","jobtype":7})", std::nullopt},
    };
    // The last case must leave the text unset, which is not the same as an empty string.
    for (const auto& c : cases) EXPECT_EQ(positionRecord(c.json)->jobTypeStr, c.typeText) << c.json;
}

TEST(PositionRecords, FilledByFieldNameWithNestedPaidState) {
    // The literal mixes types: "jobid" is a number read as text, "looknum" is text read as a
    // number, and "cancpc" is 1 read as true. An unknown key and a null value must not disturb the
    // other fields.
    auto record = positionRecord(R"({"jobid":30001,"jobtitle":"厨师","looknum":"12","updatetime":"2026-12-01",
        "unreadnum":3,"jobstate":1,"jobclass":11,"joburl":"http://x/p","infostate":5,"murl":"http://m/p","sal":"面议",
        "workplace":"海淀","years":"1-3年","totalresume":5,"jz":0,"jzurl":"u","supportjz":1,"cityname":"北京",
        "companyname":"演示公司","bizstate":{"istop":true,"cancpc":1},"unknown":"x","sal2":null})");
    EXPECT_EQ(record->jobid, "30001");
    EXPECT_EQ(record->jobidValue(), 30001);
    EXPECT_EQ(record->looknum, 12);
    EXPECT_EQ(record->totalresume, 5);
    EXPECT_EQ(record->infostate, 5);
    EXPECT_TRUE(record->isPremium());
    EXPECT_EQ(record->murl, "http://m/p");
    ASSERT_TRUE(record->bizstate);
    EXPECT_EQ(record->bizstate->istop, true);
    EXPECT_EQ(record->bizstate->cancpc, true);
    // This asks whether the optional holds a value. The nested object has no "iscpc", so it stays
    // unset.
    EXPECT_FALSE(record->bizstate->iscpc);

    // Without "bizstate" (or with a null one) the paid state is an empty record.
    for (const char* json : {R"({"jobid":"2"})", R"({"jobid":"2","bizstate":null})"}) {
        auto bare = positionRecord(json);
        ASSERT_TRUE(bare->bizstate) << json;
        // value_or(false) accepts an unset flag as well as one set to false.
        EXPECT_FALSE(bare->bizstate->istop.value_or(false));
        EXPECT_FALSE(bare->bizstate->isadvt.value_or(false));
        EXPECT_FALSE(bare->bizstate->iscpc.value_or(false));
        EXPECT_FALSE(bare->isPremium());
    }
}

TEST(PositionRecords, IdsCompareAsNumbersWhicheverWayTheyCame) {
    // The id is above the 32-bit range; one record gets it as a number, the other as text.
    EXPECT_EQ(positionRecord(R"({"jobid":123456789012})")->jobidValue(),
              positionRecord(R"({"jobid":"123456789012"})")->jobidValue());
}

TEST(PositionRecords, StateChoiceAndFastHireRecord) {
    auto state = IMBaseObjectModel::initWithDictionary<JobPositionStateDataModel>(
        *fd::parseJson(R"({"selectid":3,"selectname":"审核中"})"));
    EXPECT_EQ(state->selectid, "3");
    EXPECT_EQ(state->selectname, "审核中");

    auto fast = IMBaseObjectModel::initWithDictionary<JobFastPositionDataModel>(*fd::parseJson(
        R"({"jobid":"7001","jobtitle":"服务员","leftdays":0,"unreadnum":"4","consumenum":2,"leftnum":"8",
            "kfphone":"400-100-2000","jobstateid":1,"jobtype":3,"workyear":"不限"})"));
    // The zero must arrive as a set value, because the fast-hire row shows different texts for 0
    // days and for no days at all.
    EXPECT_EQ(fast->leftdays, 0);
    EXPECT_EQ(fast->unreadnum, 4);
    // Here the conversion runs the other way: the numbers 2 and 1 become text, while "4" above
    // became a number.
    EXPECT_EQ(fast->consumenum, "2");
    EXPECT_EQ(fast->jobstateid, "1");
    EXPECT_EQ(fast->kfphone, "400-100-2000");
}
