/*
 * Checks how résumé rows turn record data into text, layout and a call button. Records parsed from
 * JSON are converted to a row model and handed to a cell, whose labels, colours and frames are
 * then read back. Cells are reused with new data within a test, so each set-up of a row has to
 * overwrite what the one before it left behind.
 */
#include "RecruitingFixture.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Clock.h"
#include "resumes/JobNormalResumeCell.h"
#include "render/Renderer.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// Records the phone numbers passed on by the cell. Setting answers to false makes the delegate
// decline, so one object covers both a call that goes through and one that is held back.
struct Caller : JobNormalResumeCellDelegate {
    bool answers = true;
    std::vector<std::optional<std::string>> calls;
    bool respondsToCallPhone() const override { return answers; }
    void callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) override { calls.push_back(phone); }
};
}  // namespace

using ResumeCellsTest = RecruitingTest;

TEST_F(ResumeCellsTest, ShortDates) {
    // The expected texts are built from the current clock, so they hold in whatever year the tests
    // run.
    const double now = fd::clock().now();
    const std::string year = DateAdditions::dateFormatString(now, "yyyy");
    const std::string today = DateAdditions::dateFormatString(now, "MM-dd");
    struct Case {
        std::optional<std::string> in, out;
    };
    // A date in the current year loses its year and any other keeps it. Digits are read as a time
    // in seconds or, when longer, milliseconds: 1000000000123 and 1000000000 give the same day.
    // Text that is no date, an empty string and a missing value come back unchanged.
    for (const Case& c : std::vector<Case>{
             {year + "-03-05", std::string("03-05")},
             {std::string("2001-03-05"), std::string("2001-03-05")},
             {std::string("今天"), today},
             {std::to_string(static_cast<int64_t>(now) * 1000 + 999), today},
             {std::to_string(static_cast<int64_t>(now)), today},
             {std::string("1000000000"), DateAdditions::dateFormatString(1000000000, "yyyy-MM-dd")},
             {std::string("1000000000123"), DateAdditions::dateFormatString(1000000000, "yyyy-MM-dd")},
             {std::string("a word"), std::string("a word")},
             {std::string("(null)"), std::string("(null)")},
             {std::string(), std::string()},
             {std::nullopt, std::nullopt}}) {
        EXPECT_EQ(JobBaseResumeCell::getTimeString(c.in), c.out) << c.in.value_or("<none>");
    }
}

TEST_F(ResumeCellsTest, RowsOfTwoAndThreeLines) {
    auto cell = JobBaseResumeCell::create<JobBaseResumeCell>("base");
    cell->setFrame(ui::Rect(0, 0, 320, 75));
    auto row = std::make_shared<JobResumeCellModel>();
    row->titleText = std::string("张三");
    row->firstText = std::string("餐饮/女/22/高中");
    row->secondText = std::string("应聘职位：服务员");
    cell->setCellData(row);
    EXPECT_FALSE(cell->secondLabel->isHidden());
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().y(), 8.5);
    const double line = JobBaseResumeCell::lineHeight(cell->firstLabel->font());
    // These spellings of a missing value count as no second line, just like an empty string.
    for (const char* missing : {"", "null", "NULL", "Null", "(null)"}) {
        row->secondText = std::string(missing);
        cell->setCellData(row);
        EXPECT_TRUE(cell->secondLabel->isHidden()) << missing;
        // Without the second line the title moves down by half the space that line and its 1.5 gap
        // took. With a line height of 15 that would be 16.5 / 2 + 8.5 = 16.75.
        EXPECT_DOUBLE_EQ(cell->titleLabel->frame().y(), (line + 1.5) / 2 + 8.5) << missing;
    }
    // Half a point above the bottom edge of the 75-point cell.
    EXPECT_DOUBLE_EQ(cell->lineView->frame().y(), 74.5);
    cell->setLineLeft(74);
    EXPECT_DOUBLE_EQ(cell->lineView->frame().x(), 74);
    EXPECT_DOUBLE_EQ(cell->lineView->frame().width(), ui::Screen::main().bounds().width() - 74);
    // A left edge at the full screen width leaves no width, so the separator is hidden.
    cell->setLineLeft(ui::Screen::main().bounds().width());
    EXPECT_TRUE(cell->lineView->isHidden());
    cell->setLineLeft(20);  // a hidden separator stays hidden
    EXPECT_TRUE(cell->lineView->isHidden());
}

TEST_F(ResumeCellsTest, DeliveredRowsAndTheirCallButton) {
    auto cell = JobBaseResumeCell::create<JobNormalResumeCell>("delivered");
    cell->setFrame(ui::Rect(0, 100, 320, 75));
    cell->setBackgroundColor(ui::Color::white(1));
    // The cell has to be in the window and laid out before the button can be tapped.
    window->addSubview(cell);
    cell->layoutIfNeeded();
    auto caller = std::make_shared<Caller>();
    cell->delegate = caller;

    // Business, sex, age and education are joined with slashes into the first line; isfree selects
    // the tag and isread the title colour.
    auto free = JobResumeModel::initWithDictionary(fd::Value::parse(
        R"({"resumeid":1,"name":"张三","isfree":1,"senddate":"2001-03-05","business":"餐饮","sexStr":"女","age":22,)"
        R"("educational":"高中","applyposition":"服务员","phone":"13900000001","isread":1})"));
    cell->initDataWithIndex(free->toSwithSendPageDataStructWithTye(1), 3);
    EXPECT_EQ(cell->titleLabel->text(), "张三");
    EXPECT_EQ(cell->subtitleLabel->text(), "赠送简历");
    EXPECT_FALSE(cell->subtitleLabel->isHidden());
    EXPECT_EQ(cell->firstLabel->text(), "餐饮/女/22/高中");
    EXPECT_EQ(cell->secondLabel->text(), "应聘职位：服务员");
    EXPECT_EQ(cell->otherLabel->text(), "2001-03-05");
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imLightGrayColor());  // read
    EXPECT_DOUBLE_EQ(cell->subtitleLabel->frame().x(), cell->titleLabel->frame().width() + 20);
    // The row index passed above is 3, and the button's tag carries it as 1000 + 3.
    EXPECT_EQ(cell->callButton->tag(), 1003);
    EXPECT_FALSE(cell->callButton->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*cell, "recruiting-delivered-row");
    ASSERT_TRUE(ui::drive::tap(*cell->callButton));
    EXPECT_EQ(caller->calls, (std::vector<std::optional<std::string>>{std::string("13900000001")}));
    // With the delegate declining, the second tap must leave the record at one call.
    caller->answers = false;
    ASSERT_TRUE(ui::drive::tap(*cell->callButton));
    EXPECT_EQ(caller->calls.size(), 1u);

    // An unread resume has a dark title; a closed one only its notice, no button, tag or date.
    auto unread = JobResumeModel::initWithDictionary(fd::Value::parse(R"({"name":"李四","senddate":"x","isread":0})"));
    // The same cell now takes an unread record without isfree, so both the title colour and the
    // tag text have to change.
    cell->initDataWithIndex(unread->toSwithSendPageDataStructWithTye(1), 0);
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(cell->subtitleLabel->text(), "投递简历");
    // isdel marks the résumé as closed. The send date is present in the record, yet the date label
    // must be empty, and the title is light although isread is not given.
    auto closed = JobResumeModel::initWithDictionary(fd::Value::parse(R"({"name":"王五","isdel":1,"senddate":"2001-03-05"})"));
    cell->initDataWithIndex(closed->toSwithSendPageDataStructWithTye(1), 1);
    EXPECT_TRUE(cell->callButton->isHidden());
    EXPECT_TRUE(cell->subtitleLabel->isHidden());
    EXPECT_TRUE(cell->secondLabel->isHidden());
    EXPECT_EQ(cell->otherLabel->text(), "");
    EXPECT_EQ(cell->firstLabel->text(), "该求职者已关闭简历");
    EXPECT_EQ(cell->titleLabel->textColor(), ColorAdditions::imLightGrayColor());
}
