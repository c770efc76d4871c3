/*
 * Feeds models to the resume search row and the job choice row and reads back their texts,
 * colours, images and frames. The resume tests share one cell, which SetUp places in the window
 * and shown() refills for each record, returning its note on the age of the update. A server time
 * once seen is used for later records without one, so the order of the calls within a test
 * matters. Frames are read only after layoutIfNeeded().
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/ManualClock.h"
#include "resumes/search/JobSearchTableViewCell.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "resumes/search/jobs/JobSearchJobTableViewCell.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <ctime>

namespace {
// Milliseconds of a day at noon UTC.
int64_t cellsNoon(int year, int month, int day) {
    // tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0. timegm reads
    // the fields as UTC, and noon keeps the calendar day the same in zones less than twelve hours
    // away. The widening comes before the multiplication so that milliseconds cannot overflow.
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12;
    return int64_t(timegm(&tm)) * 1000;
}

struct CellsButtonCaller : JobSearchTableViewCellDelegate {
    std::vector<std::pair<std::string, ui::IndexPath>> taps;
    void downClickHandlerIndexPath(ui::Button& button, ui::IndexPath path) override {
        taps.emplace_back(button.title(ui::StateNormal), path);
    }
};

// An empty optional leaves the field unset, which is a different input from 0; the tests use both.
std::shared_ptr<JobResumeModel> cellsResume(std::optional<int64_t> sortid, std::optional<int64_t> servertime) {
    auto r = std::make_shared<JobResumeModel>();
    r->name = std::string("王芳");
    r->sortid = sortid;
    r->servertime = servertime;
    return r;
}
}  // namespace

class SearchCellsTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        cell = JobSearchTableViewCell::initWithReuseIdentifier("JobSearchTableViewCell0");
        // The 100 points of offset do not show in the frames checked later, as those are relative
        // to the cell.
        cell->setFrame(ui::Rect(0, 100, 320, 75));
        window->addSubview(cell);
        cell->layoutIfNeeded();
    }
    std::string shown(std::optional<int64_t> sortid, std::optional<int64_t> servertime) {
        // The same cell is filled again on every call, so the returned note also proves that
        // nothing of the previous record remains.
        cell->initDataIndexPath(cellsResume(sortid, servertime), {0, 0});
        return cell->subtitleLabel->text();
    }
    std::shared_ptr<JobSearchTableViewCell> cell;
};

TEST_F(SearchCellsTest, UpdateAgesCountThirtyDayMonthsAgainstTheServersTime) {
    // Ages of exactly 1, 3 and 7 days already fall into the next group, while 30 counted days
    // still give 30天内 and 31 give 30天前. A month counts as 30 days, so January 31st to February 1st
    // is 30 + 1 - 31 = 0 days, hence 1天内.
    struct Case {
        std::optional<int64_t> sortid;
        int64_t servertime;
        std::string text;
    };
    const int64_t jan15 = cellsNoon(2026, 1, 15);
    // A stamp from the day after the server's time, a 0 and a missing one all give an empty note.
    const Case cases[] = {
        {jan15 - 3600000, jan15, "（1天内更新）"},
        {cellsNoon(2026, 1, 14), jan15, "（3天内更新）"},
        {cellsNoon(2026, 1, 13), jan15, "（3天内更新）"},
        {cellsNoon(2026, 1, 12), jan15, "（7天内更新）"},
        {cellsNoon(2026, 1, 9), jan15, "（7天内更新）"},
        {cellsNoon(2026, 1, 8), jan15, "（15天内更新）"},
        {cellsNoon(2026, 1, 1), jan15, "（15天内更新）"},
        {cellsNoon(2025, 12, 31), jan15, "（30天内更新）"},
        // Month lengths do not count: January 15th to February 15th is 30 days, to the 16th 31.
        {jan15, cellsNoon(2026, 2, 15), "（30天内更新）"},
        {jan15, cellsNoon(2026, 2, 16), "（30天前更新）"},
        {cellsNoon(2026, 1, 31), cellsNoon(2026, 2, 1), "（1天内更新）"},
        {cellsNoon(2026, 1, 16), jan15, ""},
        {0, jan15, ""},
        {std::nullopt, jan15, ""},
        // Seconds are padded to 13 digits, longer stamps cut to 13.
        {cellsNoon(2026, 1, 14) / 1000, jan15, "（3天内更新）"},
        {cellsNoon(2026, 1, 14) * 1000 + 123, jan15, "（3天内更新）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.sortid, c.servertime), c.text) << c.sortid.value_or(-1) << " " << c.servertime;
}

TEST_F(SearchCellsTest, TheListsServerTimeOutlivesRecordsWithoutOneAndTheDeviceClockDecidesBefore) {
    // The clock is shared beyond this test, so the previous one is kept and put back at the end.
    // The checks between are EXPECTs, which do not return early and skip that.
    auto previous = fd::currentClock();
    // The manual clock takes seconds, hence the division. It has to be installed before the first
    // record, and the records without a server time must come before the one that brings it.
    auto clock = fd::ManualClock::install(double(cellsNoon(2026, 3, 10)) / 1000);
    // No server time seen yet: the device's clock.
    EXPECT_EQ(shown(cellsNoon(2026, 3, 9), std::nullopt), "（3天内更新）");
    // One month and nine days count as 30 + 9 = 39 days, past the last group.
    EXPECT_EQ(shown(cellsNoon(2026, 2, 1), std::nullopt), "（30天前更新）");
    // A record brings the list's time, which stays for the next records without one.
    EXPECT_EQ(shown(cellsNoon(2026, 1, 14), cellsNoon(2026, 1, 15)), "（3天内更新）");
    // The device clock still says March 10th, which would make this record 60 - 4 = 56 days old;
    // the short age shows that the kept January 15th is used.
    EXPECT_EQ(shown(cellsNoon(2026, 1, 14), std::nullopt), "（3天内更新）");
    // A server time of 0 is treated like a missing one and does not replace the kept time.
    EXPECT_EQ(shown(cellsNoon(2026, 1, 14), 0), "（3天内更新）");
    fd::setClock(previous);
}

TEST_F(SearchCellsTest, RowsShowTheBadgeButtonSummaryAndPositionAndHandTheButtonOn) {
    auto caller = std::make_shared<CellsButtonCaller>();
    cell->delegate = caller;
    struct Case {
        fd::Value record;
        std::string summary, position, button;
        bool badge, read;
    };
    // "NULL", "(null)" and "--" count as missing, as does an age of 0, and missing parts leave no
    // slash. A record without sex is shown as 女. Only an isTessPushed of 1 brings the badge and
    // 交谈; 2 is treated like none.
    const Case cases[] = {
        {{{"name", "王芳"}, {"sex", 2}, {"age", 24}, {"educational", "大专"}, {"experience", "1-3年"},
          {"business", "餐饮"}, {"currentposition", "服务员"}, {"isTessPushed", 1}, {"isread", 1}},
         "女/24/大专/1-3年/餐饮", "最近职位：服务员", "交谈", true, true},
        {{{"name", "李强"}, {"sex", 1}, {"age", 0}, {"educational", "NULL"}, {"experience", "(null)"},
          {"currentposition", "--"}, {"isTessPushed", 2}},
         "男", "最近职位：未填写", "邀请", false, false},
        {{{"name", "赵"}, {"age", 31}, {"business", "物流"}}, "女/31/物流", "最近职位：未填写", "邀请", false, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        auto resume = JobResumeModel::initWithDictionary(c.record);
        cell->initDataIndexPath(resume, {0, row});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->firstLabel->text(), c.summary) << row;
        EXPECT_EQ(cell->secondLabel->text(), c.position) << row;
        EXPECT_EQ(cell->downloadButton->title(ui::StateNormal), c.button) << row;
        EXPECT_EQ(!cell->pushLabel->isHidden(), c.badge) << row;
        // The badge keeps its text even while hidden, so this holds for all rows.
        EXPECT_EQ(cell->pushLabel->text(), "已邀请");
        EXPECT_EQ(cell->titleLabel->textColor(),
                  c.read ? ColorAdditions::imMidLightGrayColor() : ColorAdditions::imDarkGrayColor())
            << row;
        ASSERT_TRUE(ui::drive::tap(*cell->downloadButton));
        // Taps add up over the loop, so exactly one more is expected per row, and the newest must
        // carry this row's title and path.
        ASSERT_EQ(caller->taps.size(), size_t(row + 1));
        EXPECT_EQ(caller->taps.back().first, c.button);
        EXPECT_EQ(caller->taps.back().second.row, row);
        ++row;
    }
    // The button 15 from the right, 60 × 30, centred in the row; the second line ends before it.
    EXPECT_EQ(cell->downloadButton->frame(), ui::Rect(245, 22.5, 60, 30));
    EXPECT_EQ(cell->secondLabel->frame().maxX(), 245);
    EXPECT_EQ(cell->secondLabel->frame().y(), cell->firstLabel->frame().maxY() + 1.5);
    // The note 5 after the title, the badge after the note, level with the title.
    cell->initDataIndexPath(cellsResume(cellsNoon(2026, 1, 15), cellsNoon(2026, 1, 15)), {0, 0});
    cell->dataModel->isTessPushed = 1;
    // Changing the model does not touch the cell by itself here; the same record is handed over
    // again to bring up the badge.
    cell->initDataIndexPath(cell->dataModel, {0, 0});
    cell->layoutIfNeeded();
    const ui::Rect title = cell->titleLabel->frame(), note = cell->subtitleLabel->frame();
    // The 20 is the title's left margin of 15 plus the gap of 5.
    EXPECT_EQ(note.x(), title.width() + 20);
    EXPECT_EQ(note.y(), title.y());
    // The sum equals the note's x plus its width, so the badge starts right where the note ends.
    EXPECT_EQ(cell->pushLabel->frame(), ui::Rect(title.width() + 15 + note.width() + 5, title.y(), 40, title.height()));
}

TEST_F(SearchCellsTest, AJobRowMarksItsChoiceAndAJobThatCannotBeChosenHasNoMarkAndAnOrangeName) {
    auto row = JobSearchJobTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "job");
    row->setFrame(ui::Rect(0, 0, 256, 40));
    window->addSubview(row);
    struct Case {
        bool selected, canSelect;
        const char* image;
        bool markShown;
        ui::Color name;
    };
    // The job that cannot be chosen still gets the unchecked image; only its visibility and the
    // name's colour set it apart.
    const Case cases[] = {
        {true, true, "job_icon_checked", true, ColorAdditions::imDarkGrayColor()},
        {false, true, "job_icon_check", true, ColorAdditions::imDarkGrayColor()},
        {false, false, "job_icon_check", false, ColorAdditions::imQvOrangeColor()},
    };
    for (const auto& c : cases) {
        auto job = std::make_shared<JobSearchJobModel>();
        job->jobname = std::string("服务员");
        job->isSelected = c.selected;
        job->isCanSelected = c.canSelect;
        row->initData(job);
        row->layoutIfNeeded();
        EXPECT_EQ(row->radioView->image(), ui::Image::named(c.image));
        EXPECT_EQ(!row->radioView->isHidden(), c.markShown);
        EXPECT_EQ(row->nameLabel->textColor(), c.name);
        EXPECT_EQ(row->nameLabel->text(), "服务员");
    }
    // The name after the mark (a tenth of the 320-point screen, 40 wide), centred on a card of 0.8
    // of the screen; the line at 39.5.
    const ui::Rect name = row->nameLabel->frame();
    // 320 / 10 + 40 = 72, and the same 72 is left free on the right, giving 112 points of width.
    // The row is still in the state of the last case, so the name keeps its place even with the
    // mark hidden.
    EXPECT_EQ(name.x(), 72);
    EXPECT_EQ(name.width(), 256 - 2 * 72);
    EXPECT_EQ(name.y(), (40 - name.height()) / 2);
    EXPECT_EQ(row->lineView->frame(), ui::Rect(0, 39.5, 256, 0.5));
}
