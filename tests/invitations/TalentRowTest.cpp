#include "tests/recruiting/RecruitingFixture.h"

#include "base/screen/ColorAdditions.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
std::shared_ptr<JobResumeModel> rowTalent(const char* json) {
    return JobResumeModel::initWithDictionary(*fd::parseJson(json));
}
}  // namespace

class TalentRowTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        cell = JobInviteTalentCell::initWithReuseIdentifier("JobInviteTalentCell0");
        cell->setFrame(ui::Rect(0, 100, 320, 75));
        window->addSubview(cell);
        cell->layoutIfNeeded();
    }
    std::shared_ptr<JobInviteTalentCell> cell;
};

// What the two lines and the side text say, by source type, resume and distance.
TEST_F(TalentRowTest, LinesAndSideTextBySourceAndResume) {
    struct Case {
        const char* talent;
        const char *first, *second, *side;
    } cases[] = {
        {R"({"name":"a","sourcetype":"1","rid":5,"bus":"朝阳","sexStr":"男","cname":"厨师","dis":"350"})", "朝阳/男",
         "应聘：厨师", "350"},
        {R"({"name":"a","sourcetype":"2","rid":5,"bus":"朝阳","sexStr":"女","age":24,"edu":"大专","exp":"1年",
            "cname":"厨师","dis":"1000"})",
         "朝阳/女/24/大专", "应聘：厨师", "1.0千米"},
        {R"({"name":"a","sourcetype":"2","rid":5,"age":0,"cname":"厨师","dis":"999"})", "", "应聘：厨师", "999米"},
        {R"j({"name":"a","sourcetype":"2","cname":"厨师","dis":"0","bus":"(null)"})j", "应聘：厨师", "", ""},
        {R"({"name":"a","sourcetype":"1","rid":0,"cname":"厨师","pos":"海淀"})", "应聘：厨师", "", "海淀"},
        {R"({"name":"a","resumeid":9,"business":"国贸","sexStr":"男","educational":"本科","experience":"3年",
            "applyposition":"店长"})",
         "国贸/男/本科/3年", "应聘：店长", ""},
        {R"({"name":"a","focusjob":"null","applyposition":"店长"})", "应聘：店长", "", ""},
        {R"({"name":"a","focusjob":"收银","applyposition":"店长"})", "应聘：收银", "", ""},
    };
    for (const auto& c : cases) {
        cell->initData(rowTalent(c.talent));
        EXPECT_EQ(cell->titleLabel->text(), "a");
        EXPECT_EQ(cell->firstLabel->text(), c.first) << c.talent;
        EXPECT_EQ(cell->secondLabel->isHidden(), std::string(c.second).empty()) << c.talent;
        if (*c.second) EXPECT_EQ(cell->secondLabel->text(), c.second) << c.talent;
        EXPECT_EQ(cell->subTitleLabel->text(), c.side) << c.talent;
    }
}

// The three lists show the box, the button, the name's colour and the text start each their way.
TEST_F(TalentRowTest, FillersOfTheThreeLists) {
    auto talent = rowTalent(R"({"name":"王芳","sourcetype":"2","status":-1,"lineType":1,"dis":"20"})");
    talent->isSelected = true;
    cell->initData(talent);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->checkButton->isHidden());
    EXPECT_TRUE(cell->checkButton->isSelected());
    EXPECT_FALSE(cell->statusButton->isHidden());
    EXPECT_EQ(cell->statusButton->title(ui::StateNormal), "抢");
    EXPECT_EQ(cell->statusButton->frame(), ui::Rect(320 - 15 - 60, 22.5, 60, 30));
    EXPECT_EQ(cell->checkButton->frame(), ui::Rect(0, 11.5, 52, 52));
    EXPECT_TRUE(cell->pushedImg->isHidden());
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imLightGrayColor());
    EXPECT_EQ(cell->titleLabel->frame().x(), 52);
    EXPECT_EQ(cell->subTitleLabel->frame().x(), cell->titleLabel->frame().maxX() + 12.5);
    EXPECT_EQ(cell->lineView->frame(), ui::Rect(0, 74.5, ui::Screen::main().bounds().width(), 0.5));

    auto result = JobInviteTalentCell::initWithReuseIdentifier("JobInviteTalentCell1");
    talent->lineType = 0;
    result->initSuccessResultData(talent);
    EXPECT_FALSE(result->checkButton->isHidden());
    EXPECT_TRUE(result->statusButton->isHidden());
    EXPECT_EQ(result->titleLabel->textColor(), ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(result->checkButton->image(ui::StateNormal), ui::Image::named("job_invited_resultchecked"));
    EXPECT_EQ(result->lineView->frame().x(), 15);

    auto grabbed = JobInviteTalentCell::initWithReuseIdentifier("JobInviteTalentCell2");
    grabbed->initAlreadyInviteData(nullptr);
    EXPECT_EQ(grabbed->titleLabel->text(), "");
    EXPECT_FALSE(grabbed->checkButton->isHidden());
    grabbed->initAlreadyInviteData(talent);
    EXPECT_TRUE(grabbed->checkButton->isHidden());
    EXPECT_TRUE(grabbed->statusButton->isHidden());
    EXPECT_EQ(grabbed->titleLabel->frame().x(), 15);
    EXPECT_EQ(grabbed->titleLabel->text(), "王芳");
}
