#include "publishing/form/JobPublishFormCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormCheckCase {
    int64_t type;
    std::optional<std::string> value;
    std::optional<std::string> failure;  // none: passes
};

const std::string kFormPrompt = "请填写";

}  // namespace

TEST(FormCheck, EachRowsRuleAndMessage) {
    const std::string people = "招聘人数只能填写1-999的阿拉伯数字或“若干”";
    const std::string place = "工作地点只能填写4-50个字";
    const std::string contactLength = "联系人只能填写2-6个字";
    const std::string contactLetters = "联系人姓名只能填写汉字和字母";
    const std::string phone = "请填写有效电话号码";
    const std::string description = "职位描述不能超过2000字，请勿填写电话/QQ等联系方式";
    const FormCheckCase cases[] = {
        {0, std::nullopt, kFormPrompt},
        {0, "(null)", kFormPrompt},
        {0, "null", kFormPrompt},
        {0, "销售代表", std::nullopt},
        {1, "", kFormPrompt},
        {11, "NULL", kFormPrompt},
        {3, std::string(2000, 'a'), std::nullopt},
        {3, std::string(2001, 'a'), description},
        {4, "若干", std::nullopt},
        {4, "1", std::nullopt},
        {4, "999", std::nullopt},
        {4, "0", people},
        {4, "1000", people},
        {4, "05", people},
        {4, "", kFormPrompt},
        {7, "朝阳区", place},
        {7, "朝阳区路", std::nullopt},
        {7, std::string(50, 'x'), std::nullopt},
        {7, std::string(51, 'x'), place},
        {9, "王", contactLength},
        {9, "欧阳王李赵钱孙", contactLength},
        {9, "王五", std::nullopt},
        {9, "Li Na", contactLetters},
        {9, "王5", contactLetters},
        {10, "13800138000", std::nullopt},
        {10, "14800138000", std::nullopt},
        {10, "15800138000", std::nullopt},
        {10, "17800138000", std::nullopt},
        {10, "18800138000", std::nullopt},
        {10, "010-62345678", std::nullopt},
        {10, "0755-2345678", std::nullopt},
        {10, "4001234567", std::nullopt},
        {10, "8001234567", std::nullopt},
        {10, "95013123456", std::nullopt},
        {10, "9501312345678", std::nullopt},
        {10, "12345", phone},
        {10, "", kFormPrompt},
        {2, std::nullopt, std::nullopt},
        {5, std::nullopt, std::nullopt},
        {6, "", std::nullopt},
        {8, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formCheck::failureOf(c.type, c.value, kFormPrompt), c.failure)
            << c.type << " " << c.value.value_or("(none)");
    // Lengths count UTF-16 units: 2,000 Chinese characters pass.
    std::string chinese;
    for (int i = 0; i < 2000; ++i) chinese += "职";
    EXPECT_EQ(formCheck::failureOf(3, chinese, kFormPrompt), std::nullopt);
    EXPECT_EQ(formCheck::failureOf(3, chinese + "职", kFormPrompt), description);
}

TEST(FormCheck, ChangeCodesAgainstTheOpenedDraft) {
    const fd::Value draft = {{"latitude", "39.9"}, {"longitude", "116.4"}, {"contactperson", "王五"}, {"phone", "13800138000"}};
    fd::Value sent = {{"personnumber", "若干"}, {"eduid", "1"}, {"experienceid", "1"}, {"latitude", "39.9"},
                      {"longitude", "116.4"}, {"contactperson", "王五"}, {"phone", "13800138000"}};
    EXPECT_EQ(formCheck::changeCodes(sent, draft), "");
    sent["personnumber"] = "5";
    sent["eduid"] = 3;
    sent["longitude"] = "116.5";
    EXPECT_EQ(formCheck::changeCodes(sent, draft), "0|1|3");
    // A template without those rows reports them as changed.
    EXPECT_EQ(formCheck::changeCodes(fd::Value{{"title", "销售"}}, draft), "0|1|2|3|4|5");
}
