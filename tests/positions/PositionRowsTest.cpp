/*
 * Checks what a position record makes the list rows, the paid-service marks and the action bar
 * show. JSON literals become records, which go into a cell through initDataWithIndex or into a bar
 * through setItemData and then updateView; the tests read back texts, colours, frames and enabled
 * states. One cell is refilled case after case, so a case can also fail on something left over
 * from the record before it. The last test stacks rows and bars on one sheet and renders it.
 */
#include "tests/positions/PositionsFixture.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "positions/rows/JobFastPositionMCell.h"
#include "positions/rows/JobPositionBusinessAccessStateView.h"
#include "positions/rows/JobPositionManagementCell.h"
#include "positions/rows/JobPositionManagementView.h"
#include "posting/promotion/IMBusinessAccessStateView.h"
#include "render/Renderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/badge/IMBadgeView.h"

namespace {
std::shared_ptr<JobPositionDataModel> rowPosition(const std::string& json) {
    // As the parse result is dereferenced unchecked, a case with broken JSON fails here and not at
    // an expectation.
    return IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(*fd::parseJson(json));
}
std::shared_ptr<JobFastPositionDataModel> rowFastPosition(const std::string& json) {
    return IMBaseObjectModel::initWithDictionary<JobFastPositionDataModel>(*fd::parseJson(json));
}

// Keeps the pressed titles in order but only the latest record, held as the same pointer so that a
// test can compare it with the bar's own.
struct PositionsBarRecorder : JobPositionManagemengtDelegate {
    std::vector<std::string> pressed;
    std::shared_ptr<IMBaseObjectModel> item;
    void menuClickCallBackActionTitle(const std::shared_ptr<IMBaseObjectModel>& got, const std::string& title) override {
        item = got;
        pressed.push_back(title);
    }
};

// The order matters: the button at index i has the tag 1000 + i, so "简历" is 1000 and the close or
// reopen button is 1003.
const std::vector<std::string> kPositionBarTitles = {"简历", "刷新", "修改", "关闭"};
// The candidates title comes first, and the badge position checked below is measured from the
// first of three buttons.
const std::vector<std::string> kFastBarTitles = {"候选人", "已约面试", "修改"};
}  // namespace

class PositionRowsTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        cell = JobBaseResumeCell::create<JobPositionManagementCell>("JobPositionManagementCell0");
        // The height of 75 is what the expected frames below are worked out from.
        cell->setFrame(ui::Rect(0, 100, ui::Screen::main().bounds().width(), 75));
        window->addSubview(cell);
        cell->layoutIfNeeded();
    }
    std::shared_ptr<JobPositionManagementView> bar(const std::string& json,
                                                   const std::vector<std::string>& titles = kPositionBarTitles) {
        auto made = JobPositionManagementView::initWithItemArray(titles);
        // The record has to be set before updateView, which derives titles, enabled states and
        // tips from it.
        made->setItemData(rowPosition(json));
        made->updateView();
        return made;
    }
    std::shared_ptr<JobPositionManagementCell> cell;
};

// The summary: usable parts joined by "/", "元" after a salary other than "面议"; the counts line.
TEST_F(PositionRowsTest, SummaryAndCountLines) {
    // In the third case the empty salary drops out and a count of 0 still shows, with its three
    // trailing spaces, while the missing "looknum" adds nothing. In the last case "(null)", "NULL"
    // and "null" all count as missing and jobtype 7 has no text, so no part is left. That literal
    // needs the j delimiter because the text itself contains a bracket followed by a quote, which
    // would end a plain raw string.
    struct Case {
        std::string json;
        const char* first;   // "" when none is set
        const char* second;  // "" when hidden
    } cases[] = {
        {R"({"jobtitle":"服务员","workplace":"海淀","jobtype":1,"years":"1-3年","sal":"面议","totalresume":5,"looknum":12})",
         "海淀/全职/1-3年/面议", "投递：5   浏览：12"},
        {R"({"jobtitle":"服务员","workplace":"海淀","jobtype":0,"sal":"3000-5000","looknum":12})",
         "海淀/兼职/3000-5000元", "浏览：12"},
        {R"({"jobtitle":"服务员","workplace":"海淀","jobtype":1,"sal":"","totalresume":0})", "海淀/全职", "投递：0   "},
        {R"j({"jobtitle":"服务员","workplace":"(null)","jobtype":7,"years":"NULL","sal":"null"})j", "", ""},
    };
    for (const auto& c : cases) {
        cell->initDataWithIndex(rowPosition(c.json), 0);
        EXPECT_EQ(cell->titleLabel->text(), "服务员");
        EXPECT_EQ(cell->firstLabel->text(), c.first) << c.json;
        // With no usable part firstText stays unset, although the label reads as empty text.
        EXPECT_EQ(cell->cellData->firstText.has_value(), *c.first != '\0') << c.json;
        EXPECT_EQ(cell->secondLabel->isHidden(), *c.second == '\0') << c.json;
        if (*c.second) EXPECT_EQ(cell->secondLabel->text(), c.second) << c.json;
    }
    // A null record leaves the row as it was.
    cell->initDataWithIndex(nullptr, 0);
    EXPECT_EQ(cell->titleLabel->text(), "服务员");
}

TEST_F(PositionRowsTest, StateTextColourAndArrow) {
    // The expected dates are taken from fd::clock, so the cases hold for whatever day it gives.
    // "今天" turns into month and day, and a date in the clock's year loses its year: in 2026,
    // "2026-03-09" shows as "03-09", while the 2019 date stays whole.
    const std::string year = DateAdditions::dateFormatString(fd::clock().now(), "yyyy");
    const std::string today = DateAdditions::dateFormatString(fd::clock().now(), "MM-dd");
    const auto grey = ColorAdditions::imLightGrayColor(), red = ColorAdditions::imQvRedColor();
    // State 3 wins over infostate and ignores the update time. In state 0 infostate picks the
    // text: 4 and 5 are refusals in red, 11 is plainly closed. States 1 and 2 show the date with
    // the arrow, and an empty date still keeps the arrow.
    struct Case {
        std::string json, text;
        ui::Color colour;
        bool arrow;
    } cases[] = {
        {R"({"jobstate":3,"infostate":4,"updatetime":"今天"})", "审核中", grey, false},
        {R"({"jobstate":0,"infostate":4})", "未通过，已删除", red, false},
        {R"({"jobstate":0,"infostate":5})", "未通过，请修改", red, false},
        {R"({"jobstate":0,"infostate":11})", "已关闭", grey, false},
        {R"({"jobstate":1,"updatetime":"今天"})", today, grey, true},
        {R"({"jobstate":2,"updatetime":")" + year + R"(-03-09"})", "03-09", grey, true},
        {R"({"jobstate":1,"updatetime":"2019-03-09"})", "2019-03-09", grey, true},
        {R"({"jobstate":1,"updatetime":""})", "", grey, true},
    };
    // Grey cases follow the red ones on the same cell, so the colour must be set again with each
    // record.
    for (const auto& c : cases) {
        cell->initDataWithIndex(rowPosition(c.json), 0);
        EXPECT_EQ(cell->otherLabel->text(), c.text) << c.json;
        EXPECT_EQ(cell->otherLabel->textColor(), c.colour) << c.json;
        EXPECT_EQ(cell->rightImageView->isHidden(), !c.arrow) << c.json;
    }
    cell->initDataWithIndex(rowPosition(R"({"jobstate":1,"updatetime":"2019-03-09"})"), 0);
    EXPECT_EQ(cell->cellData->otherText, "2019-03-09");
    // Layout: the state text 15 from the right, 8.5 down, 100 × 15; the arrow centred.
    const double width = cell->contentView().bounds().width();
    // The x position is the width less the margin of 15 and the label's 100, hence 115.
    EXPECT_EQ(cell->otherLabel->frame(), ui::Rect(width - 115, 8.5, 100, 15));
    // The arrow keeps the same right margin, 15 + 8.5 = 23.5, and (75 - 16) / 2 gives 29.5 from
    // the top.
    EXPECT_EQ(cell->rightImageView->frame(), ui::Rect(width - 23.5, 29.5, 8.5, 16));
}

// Premium first, then the paid-service marks; none shows nothing.
TEST_F(PositionRowsTest, MarksAtTheBottomRight) {
    // A mark is 17.5 wide and marks stand 5 apart. In the second case two paid marks take 17.5 + 5
    // + 17.5 = 40, and the premium mark with its gap brings the total to 62.5.
    struct Case {
        const char* json;
        bool premium;
        double width;
    } cases[] = {
        {R"({"jobclass":11})", true, 17.5},
        {R"({"jobclass":11,"bizstate":{"iscpc":1,"istop":1}})", true, 17.5 + 5 + 40},
        {R"({"jobclass":1,"bizstate":{"isadvt":1}})", false, 17.5},
        {R"({"jobclass":1})", false, 0},
    };
    for (const auto& c : cases) {
        auto marks = JobPositionBusinessAccessStateView::create();
        marks->updateView(rowPosition(c.json));
        EXPECT_EQ(!marks->setBoutiqueImageview->isHidden(), c.premium) << c.json;
        EXPECT_DOUBLE_EQ(marks->width, c.width) << c.json;
        // Without marks the height goes to 0 too, not just the width.
        if (c.width > 0) EXPECT_EQ(marks->frame().size, ui::Size(c.width, 15)) << c.json;
        else EXPECT_EQ(marks->frame().size, ui::Size(0, 0)) << c.json;
    }
    cell->initDataWithIndex(rowPosition(R"({"jobstate":1,"jobclass":11,"bizstate":{"istop":1}})"), 0);
    const double width = cell->contentView().bounds().width();
    // Premium and "istop" make two marks, 40 wide. They sit 15 from the right and 10 above the
    // bottom of the 75-high row, so y is 50.
    EXPECT_EQ(cell->businessStateView->frame(), ui::Rect(width - 15 - 40, 75 - 10 - 15, 40, 15));
}

// Which buttons each state leaves on; "恢复" for a closed position; premium turns edit and
// close off except a reopening.
TEST_F(PositionRowsTest, ActionBarFollowsTheState) {
    // In state 0, infostate 4 and 5 keep the title "关闭" with the button off, and only 5 allows
    // editing, with its tip shown. The other infostates here, 0 and 1, turn the button into an
    // enabled "恢复". Class 11 switches edit and close off in state 1 but leaves "恢复" on.
    struct Case {
        const char* json;
        std::vector<bool> on;  // 简历, 刷新, 修改, 关闭/恢复
        const char* last;
        bool editTip;
    } cases[] = {
        {R"({"jobstate":1})", {true, true, true, true}, "关闭", false},
        {R"({"jobstate":3})", {true, false, false, false}, "关闭", false},
        {R"({"jobstate":0,"infostate":4})", {true, false, false, false}, "关闭", false},
        {R"({"jobstate":0,"infostate":5})", {true, false, true, false}, "关闭", true},
        {R"({"jobstate":0,"infostate":0})", {true, false, false, true}, "恢复", false},
        {R"({"jobstate":1,"jobclass":11})", {true, true, false, false}, "关闭", false},
        {R"({"jobstate":0,"infostate":1,"jobclass":11})", {true, false, false, true}, "恢复", false},
    };
    for (const auto& c : cases) {
        auto made = bar(c.json);
        std::vector<bool> on;
        for (int i = 0; i < 4; ++i)
            on.push_back(static_cast<ui::Button*>(made->viewWithTag(1000 + i))->isEnabled());
        EXPECT_EQ(on, c.on) << c.json;
        auto* last = static_cast<ui::Button*>(made->viewWithTag(1003));
        EXPECT_EQ(last->title(ui::StateNormal), c.last) << c.json;
        // The bar renames the entry in its title list together with the button, so the two must
        // agree.
        EXPECT_EQ(made->itemArray[3], c.last) << c.json;
        EXPECT_EQ(!made->editTipView->isHidden(), c.editTip) << c.json;
        for (int i = 0; i < 4; ++i) {
            auto* button = static_cast<ui::Button*>(made->viewWithTag(1000 + i));
            // The colour is read for the normal state even when the button is off: this bar
            // recolours the normal title. The fast-hire bar is checked through the disabled colour
            // instead.
            EXPECT_EQ(button->titleColor(ui::StateNormal), c.on[i] ? ColorAdditions::imDarkGrayColor()
                                                                    : ColorAdditions::imLightGrayColor())
                << c.json << " " << i;
        }
    }
    // Layout: four equal buttons across the screen, 40 high; the tips at the button's top right.
    auto made = bar(R"({"jobstate":1,"unreadnum":3})");
    const double width = ui::Screen::main().bounds().width();
    EXPECT_EQ(made->bounds(), ui::Rect(0, 0, width, 40));
    // Index 2 starts after two quarters of the width, which is the middle of the screen.
    EXPECT_EQ(made->viewWithTag(1002)->frame(), ui::Rect(width / 2, 0, width / 4, 40));
    // A tip is 20 wide and ends 5 before the right edge of its button: width / 4 - 25 + 20 = width
    // / 4 - 5. Both tips have the same numbers although they belong to different buttons, so the
    // frames are relative to the button and not to the bar.
    EXPECT_EQ(made->numberTip->frame(), ui::Rect(width / 4 - 25, 4, 20, 20));
    EXPECT_EQ(made->editTipView->frame(), ui::Rect(width / 4 - 25, 4, 20, 20));
}

TEST_F(PositionRowsTest, UnreadBadgeOnResumes) {
    // The count stops at 99, so 120 reads "99". A closed position shows its badge as well, and a
    // missing count hides it just as 0 does. The text is compared only when the badge is shown.
    struct Case {
        const char* json;
        bool shown;
        std::string text;
    } cases[] = {
        {R"({"jobstate":1,"unreadnum":120})", true, "99"},
        {R"({"jobstate":1,"unreadnum":1})", true, "1"},
        {R"({"jobstate":0,"unreadnum":"7"})", true, "7"},
        {R"({"jobstate":1,"unreadnum":0})", false, ""},
        {R"({"jobstate":1})", false, ""},
    };
    for (const auto& c : cases) {
        auto made = bar(c.json);
        EXPECT_EQ(!made->numberTip->isHidden(), c.shown) << c.json;
        if (c.shown) EXPECT_EQ(made->numberTip->countText(), c.text) << c.json;
    }
}

// A press reports the record and the button's current title; a bar without titles is empty.
TEST_F(PositionRowsTest, PressesReportTheTitle) {
    auto recorder = std::make_shared<PositionsBarRecorder>();
    auto made = bar(R"({"jobid":"30006","jobstate":0,"infostate":0})");
    made->setDelegate(recorder);
    // At 300 the bar lies clear of the fixture's cell, which covers 100 to 175, so the taps land
    // on the buttons.
    made->setFrame(ui::Rect(0, 300, made->bounds().width(), 40));
    window->addSubview(made);
    ASSERT_TRUE(ui::drive::tap(*made->viewWithTag(1003)));
    ASSERT_TRUE(ui::drive::tap(*made->viewWithTag(1000)));
    ui::drive::tap(*made->viewWithTag(1001));  // off: no report
    // The first press reports "恢复", not the "关闭" that the bar was built with.
    EXPECT_EQ(recorder->pressed, (std::vector<std::string>{"恢复", "简历"}));
    // This compares pointers: the delegate gets the bar's own record and not a copy.
    EXPECT_EQ(recorder->item, made->itemData);

    // Each bar keeps its own titles.
    EXPECT_EQ(bar(R"({"jobstate":1})")->itemArray[3], "关闭");
    auto empty = JobPositionManagementView::initWithItemArray({});
    EXPECT_EQ(empty->bounds(), ui::Rect());
    EXPECT_TRUE(empty->subviews().empty());
}

TEST_F(PositionRowsTest, FastHireBar) {
    // Only a leftdays of exactly 0 switches edit off; -2 leaves it on. A missing "unreadnum" reads
    // as 0.
    struct Case {
        const char* json;
        bool badge;
        const char* count;
        bool edit;
    } cases[] = {
        {R"({"jobid":"31001","unreadnum":3,"leftdays":12})", true, "3", true},
        {R"({"jobid":"31002","unreadnum":0,"leftdays":0})", false, "0", false},
        {R"({"jobid":"31003","leftdays":-2})", false, "0", true},
    };
    for (const auto& c : cases) {
        auto made = JobPositionManagementView::initWithItemArray(kFastBarTitles);
        made->setItemData(rowFastPosition(c.json));
        made->updateView();
        // The badge exists after updateView even when the count is 0; it is then hidden, with the
        // text "0".
        ASSERT_TRUE(made->candidateBadge) << c.json;
        EXPECT_EQ(!made->candidateBadge->isHidden(), c.badge) << c.json;
        EXPECT_EQ(made->candidateBadge->text(), c.count) << c.json;
        auto* edit = made->buttonTitled("修改");
        EXPECT_EQ(edit->isEnabled(), c.edit) << c.json;
        if (!c.edit) EXPECT_EQ(edit->titleColor(ui::StateDisabled), ColorAdditions::imLightGrayColor());
        EXPECT_TRUE(made->buttonTitled("已约面试")->isEnabled());
        // Updated again, the badge is the same label.
        auto* badge = made->candidateBadge.get();
        // A bar may be updated many times, and a new label each time would pile up on the old one.
        made->updateView();
        EXPECT_EQ(made->candidateBadge.get(), badge);
    }
    const double third = ui::Screen::main().bounds().width() / 3;
    auto made = JobPositionManagementView::initWithItemArray(kFastBarTitles);
    made->setItemData(rowFastPosition(R"({"unreadnum":5})"));
    made->updateView();
    // The badge is 15 wide, so it ends 10 before the right edge of the first button.
    EXPECT_EQ(made->candidateBadge->frame(), ui::Rect(third - 25, 4, 15, 15));
}

TEST_F(PositionRowsTest, FastHireRowTexts) {
    auto fast = JobBaseResumeCell::create<JobFastPositionMCell>("JobFastPositionMCell0");
    fast->setFrame(ui::Rect(0, 200, ui::Screen::main().bounds().width(), 75));
    window->addSubview(fast);
    fast->layoutIfNeeded();
    // Unlike the ordinary row, this one shows "全职" for jobtype 5 and for 0, and leaves the part
    // out only when jobtype is missing. Days at 0 or below read "已到期", while missing days give an
    // empty text. A missing count drops only its own half of the second line.
    struct Case {
        const char* json;
        const char *first, *second, *days;
    } cases[] = {
        {R"({"jobtitle":"快招服务员","workplace":"海淀","jobtype":5,"workyear":"1-3年","sal":"面议","consumenum":"2",
            "leftnum":"8","leftdays":12})",
         "海淀/全职/1-3年/面议", "已约面试：2   剩余面试：8", "服务剩余：12天"},
        {R"j({"jobtitle":"快招服务员","workplace":"(null)","leftnum":"8","leftdays":0})j", "", "剩余面试：8", "已到期"},
        {R"({"jobtitle":"快招服务员","workplace":"NULL","leftdays":-1})", "", "", "已到期"},
        {R"({"jobtitle":"快招服务员","jobtype":0})", "全职", "", ""},
    };
    for (const auto& c : cases) {
        fast->initDataWithIndex(rowFastPosition(c.json), 0);
        EXPECT_EQ(fast->titleLabel->text(), "快招服务员");
        EXPECT_EQ(fast->firstLabel->text(), c.first) << c.json;
        EXPECT_EQ(fast->secondLabel->isHidden(), *c.second == '\0') << c.json;
        if (*c.second) EXPECT_EQ(fast->secondLabel->text(), c.second) << c.json;
        EXPECT_EQ(fast->otherLabel->text(), c.days) << c.json;
        // The arrow stays visible in all the cases, the expired ones included.
        EXPECT_FALSE(fast->rightImageView->isHidden());
    }
    const double width = fast->contentView().bounds().width();
    const double screen = ui::Screen::main().bounds().width();
    // The margins match those of the marks on an ordinary row: width - 15 - 18 across, and 75 - 10
    // - 15 = 50 down.
    EXPECT_EQ(fast->imageVash->frame(), ui::Rect(width - 33, 50, 18, 15));
    // The title and the top line are measured against the screen, while the image above goes by
    // the content view's width.
    EXPECT_EQ(fast->titleLabel->frame().width(), screen - 130);
    EXPECT_EQ(fast->topLineView->frame(), ui::Rect(0, 0, screen, 0.5));
}

// With TESSEL_SCREENSHOT_DIR set: a fast-hire row and an ordinary row of every state, each with
// its action bar.
TEST_F(PositionRowsTest, PictureOfRowsOfEveryState) {
    // The fixture's cell would otherwise stay in the window together with the sheet.
    cell->removeFromSuperview();
    const double width = ui::Screen::main().bounds().width();
    auto sheet = ui::make<ui::View>();
    sheet->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    double y = 0;
    std::vector<std::shared_ptr<ui::View>> keep;
    auto fast = JobBaseResumeCell::create<JobFastPositionMCell>("JobFastPositionMCell0");
    fast->setFrame(ui::Rect(0, y, width, 75));
    sheet->addSubview(fast);
    fast->layoutIfNeeded();
    // The records come from the peer services' own samples. They are dumped to text and parsed
    // again, so they take the same way in as the literals above.
    auto fastJobs = peer::FastHireService::sampleFastJobs("http://x");
    fast->initDataWithIndex(rowFastPosition(fastJobs[0].dump()), 0);
    auto fastBar = JobPositionManagementView::initWithItemArray(kFastBarTitles);
    fastBar->setItemData(rowFastPosition(fastJobs[0].dump()));
    fastBar->updateView();
    fastBar->setFrame(ui::Rect(0, y + 75, width, 40));
    sheet->addSubview(fastBar);
    // One entry takes 125: the row's 75, the bar's 40 and a gap of 10.
    y += 125;
    auto list = *fd::parseJson(peer::PositionListService::samplePositions("http://x"));
    for (size_t i = 0; i < list.size(); ++i) {
        auto row = JobBaseResumeCell::create<JobPositionManagementCell>("JobPositionManagementCell" + std::to_string(i));
        row->setFrame(ui::Rect(0, y, width, 75));
        sheet->addSubview(row);
        row->layoutIfNeeded();
        row->initDataWithIndex(rowPosition(list[i].dump()), static_cast<int>(i));
        auto rowBar = bar(list[i].dump());
        rowBar->setFrame(ui::Rect(0, y + 75, width, 40));
        sheet->addSubview(rowBar);
        y += 125;
    }
    // The height is known only after the loop, when y has grown by 125 for the fast-hire entry and
    // for each listed position.
    sheet->setFrame(ui::Rect(0, 0, width, y));
    window->addSubview(sheet);
    window->layoutIfNeeded();
    // Rendering must succeed on every run, whether or not a picture is saved afterwards.
    EXPECT_TRUE(ui::Renderer::render(*sheet));
    ui::Renderer::saveScreenshotIfRequested(*sheet, "positions-rows");
}
