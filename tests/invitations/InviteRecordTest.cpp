/*
 * Checks how an interview invitation is filled from a company profile and a candidate and then
 * flattened by selectedData() into texts for the request, and how a question row shows its
 * wording. The profile gives place and contact, the candidate the job and the ids. The tests
 * mostly concern key names that change on the way and what becomes of missing values.
 */
#include "foundation/Value.h"
#include "publishing/fasthire/JobInterviewProblemTableViewCell.h"
#include "invitations/model/JobInviteInterviewModel.h"
#include "storage/models/JobResumeModel.h"

#include <gtest/gtest.h>

TEST(InviteRecord, BuiltFromProfileAndCandidate) {
    // Several keys change their name: plocalid becomes localid, plocalname localname and contast
    // contact. The plain "localid" is a decoy that must not win over plocalid.
    auto profile = fd::parseJson(R"({"cityid":"1","longitude":116.5,"latitude":39.25,"sqid":"77","sqname":"中关村",
        "phone":"010-12345678","cityname":"北京","address":"一号","plocalname":"海淀","contast":"王","plocalid":"1142",
        "companyname":"演示公司","localid":"ignored"})");
    // The candidate adds the job title from jname, and its jid goes out as infoid.
    auto candidate = JobResumeModel::initWithDictionary(fd::parseJson(R"({"did":42,"jid":"9001","jname":"厨师"})").value());
    auto record = JobInviteInterviewModel::fromCompanyProfile(*profile, candidate.get());
    EXPECT_EQ(record->localid, "1142");
    EXPECT_EQ(record->localname, "海淀");
    EXPECT_EQ(record->contact, "王");
    EXPECT_EQ(record->jobtitle, "厨师");
    EXPECT_FALSE(record->time);

    auto data = record->selectedData();
    // Coordinates from the profile are numbers; they reach the request as their decimal text.
    EXPECT_EQ(data["longitude"], "116.5");
    EXPECT_EQ(data["latitude"], "39.25");
    EXPECT_EQ(data["circleid"], "77");
    EXPECT_EQ(data["circlename"], "中关村");
    EXPECT_EQ(data["contactperson"], "王");
    EXPECT_EQ(data["infoid"], "9001");
    EXPECT_EQ(data["did"], "42");
    EXPECT_EQ(data["cityname"], "北京");
    EXPECT_FALSE(data.contains("companyname"));
}

TEST(InviteRecord, MissingProfileFieldsGiveEmptyTexts) {
    auto profile = fd::parseJson(R"({"cityid":"1","address":"一号"})");
    // A null candidate is allowed; the job's fields then stay unset.
    auto record = JobInviteInterviewModel::fromCompanyProfile(*profile, nullptr);
    EXPECT_FALSE(record->localname);
    EXPECT_FALSE(record->contact);
    EXPECT_FALSE(record->localid);
    auto data = record->selectedData();
    // Missing values leave in three ways: an unset text as "", a missing did as the literal
    // "(null)", and an unset localid as no key at all.
    EXPECT_EQ(data["localname"], "");
    EXPECT_EQ(data["contactperson"], "");
    EXPECT_EQ(data["infoid"], "");
    EXPECT_EQ(data["did"], "(null)");
    EXPECT_FALSE(data.contains("localid"));
    EXPECT_EQ(data["cityid"], "1");
}

TEST(InviteRecord, QuestionRowShowsBlankWithoutWording) {
    auto asked = JobInterviewProblemModel::initWithDictionary<JobInterviewProblemModel>(
        fd::parseJson(R"({"question":"能接受夜班吗？","type":2})").value());
    auto bare = JobInterviewProblemModel::initWithDictionary<JobInterviewProblemModel>(fd::parseJson(R"({"type":1})").value());
    // One cell takes both models in turn, as a reused row would, so the second call must overwrite
    // the first wording.
    JobInterviewProblemTableViewCell cell("row");
    cell.initDataWithModel(*asked);
    EXPECT_EQ(cell.itemLabel->text(), "能接受夜班吗？");
    EXPECT_EQ(cell.itemLabel->frame().x(), 15);
    EXPECT_EQ(cell.lineView->frame().y(), 43.5);
    cell.initDataWithModel(*bare);
    // A single space, not an empty text.
    EXPECT_EQ(cell.itemLabel->text(), " ");
    EXPECT_FALSE(cell.checkButton);
}
