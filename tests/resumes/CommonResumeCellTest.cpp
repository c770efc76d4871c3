/*
 * Tests the common resume row: what it shows for each type and read state, where its parts sit,
 * and when its call button reports a phone number. The fixture places one 320 by 75 cell in the
 * window; each test fills it through setDataModel() and lays it out again before reading labels
 * and frames. Taps reach the test through CommonRowCaller, which can also decline the call.
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "resumes/JobCommonResumeCell.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {
// `answers` is what the cell is told when it asks whether the delegate takes the call. It can be
// switched between taps, so one object covers both cases.
struct CommonRowCaller : JobCommonResumeCellDelegate {
    bool answers = true;
    std::vector<std::optional<std::string>> calls;
    bool respondsToCallPhoneActionWithModel() const override { return answers; }
    void callPhoneActionWithModel(const std::optional<std::string>& phone) override { calls.push_back(phone); }
};

// Only type and read state vary, so differences between rows come from those two. The date lies in
// 2001, so it is shown in full unless the clock stands in that year.
std::shared_ptr<JobResumeCellDataModel> commonRow(int type, bool read) {
    auto row = std::make_shared<JobResumeCellDataModel>(type, std::string("王芳"), std::string("2001-03-05"),
                                                        std::string("餐饮/女/24/大专"), std::string("求职意向：收银员"),
                                                        std::string("job_callphone_normal"), std::nullopt, read);
    row->phone = std::string("13900000001");
    row->curIndex = 4;
    return row;
}
}  // namespace

class CommonResumeCellTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        cell = JobBaseResumeCell::create<JobCommonResumeCell>("common");
        // The frame expectations below are computed from this width of 320 and height of 75.
        cell->setFrame(ui::Rect(0, 100, 320, 75));
        cell->setBackgroundColor(ui::Color::white(1));
        window->addSubview(cell);
        cell->layoutIfNeeded();
    }
    std::shared_ptr<JobCommonResumeCell> cell;
};

TEST_F(CommonResumeCellTest, EachKindShowsItsLinesColoursTimeAndCallButton) {
    struct Case {
        int type;
        bool read;
        ui::Color title;
        std::string first;
        bool second, time, call;
    };
    const ui::Color dark = ColorAdditions::imDarkGrayColor(), light = ColorAdditions::imLightGrayColor();
    // Reading a type 1 row only turns its title light. Type 2 has a light title even when unread,
    // and type 3 shows no first line although its model carries the text.
    const Case cases[] = {
        {1, false, dark, "餐饮/女/24/大专", true, true, true},
        {1, true, light, "餐饮/女/24/大专", true, true, true},
        {2, false, light, "餐饮/女/24/大专", false, false, false},
        {3, false, dark, "", false, false, false},
    };
    // One cell through every kind, in both orders, as a list reuses it.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            // The second pass counts down: with four cases, k = 0 picks index 3 and k = 3 picks
            // index 0. Type 1 then follows type 2, so the second line, time and button hidden
            // before must come back.
            const Case& c = cases[pass == 0 ? k : std::size(cases) - 1 - k];
            SCOPED_TRACE(testing::Message() << "type " << c.type << " read " << c.read << " pass " << pass);
            cell->setDataModel(commonRow(c.type, c.read));
            cell->layoutIfNeeded();
            EXPECT_EQ(cell->titleLabel->text(), "王芳");
            EXPECT_EQ(cell->titleLabel->textColor(), c.title);
            EXPECT_EQ(cell->firstLabel->text(), c.first);
            EXPECT_EQ(!cell->secondLabel->isHidden(), c.second);
            // The text is checked only while the label is visible; a hidden label may keep the
            // text of an earlier row.
            if (c.second) {
                EXPECT_EQ(cell->secondLabel->text(), "求职意向：收银员");
            }
            EXPECT_EQ(cell->otherLabel->text(), c.time ? "2001-03-05" : "");
            EXPECT_EQ(!cell->imgBtn->isHidden(), c.call);
        }
    }
}

TEST_F(CommonResumeCellTest, AnOpenResumeLeavesRoomForTheCallButtonAndDatesShortenThisYear) {
    // Taken from the app's clock rather than written out, so the date always falls in the current
    // year and loses its year part: "-03-05" after the year is shown as "03-05".
    const std::string year = DateAdditions::dateFormatString(fd::clock().now(), "yyyy");
    auto row = commonRow(1, false);
    row->deliverNameLast = year + "-03-05";
    cell->setDataModel(row);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->otherLabel->text(), "03-05");
    EXPECT_EQ(cell->otherLabel->textAlignment(), ui::TextAlignment::Right);

    const ui::Size picture = ui::Image::named("job_callphone_normal")->size();
    // The button keeps its picture's size, 15 from the right edge and 10 from the bottom. A
    // picture 40 wide and 30 high would sit at x 265, y 35.
    EXPECT_EQ(cell->imgBtn->frame(), ui::Rect(320 - 15 - picture.width, 75 - 10 - picture.height, picture.width,
                                              picture.height));
    // The date box runs from x 215 to 305, ending on the same right margin as the button and
    // starting level with the title.
    EXPECT_EQ(cell->otherLabel->frame(), ui::Rect(320 - 15 - 90, cell->titleLabel->frame().y(), 90, 15));
    const ui::Rect first = cell->firstLabel->frame(), second = cell->secondLabel->frame();
    EXPECT_EQ(first.x(), 15);
    EXPECT_EQ(second.x(), first.x());
    // The second line stops short by the picture's width plus a gap of 15, so long text does not
    // run under the button. The first line keeps its full width.
    EXPECT_DOUBLE_EQ(second.maxX(), first.maxX() - 15 - picture.width);
    EXPECT_DOUBLE_EQ(second.y(), first.maxY() + 1.5);
    EXPECT_DOUBLE_EQ(second.height(), JobBaseResumeCell::lineHeight(cell->secondLabel->font()));
    EXPECT_EQ(cell->imgBtn->image(ui::StateHighlighted), ui::Image::named("job_callphone_pressed"));
    ui::Renderer::saveScreenshotIfRequested(*window, "resumes-common-row");
}

TEST_F(CommonResumeCellTest, TheCallButtonGivesThePhoneOnlyToADelegateThatTakesIt) {
    cell->setDataModel(commonRow(1, false));
    cell->layoutIfNeeded();
    ASSERT_TRUE(ui::drive::tap(*cell->imgBtn));  // no delegate: nothing

    auto caller = std::make_shared<CommonRowCaller>();
    cell->delegate = caller;
    ASSERT_TRUE(ui::drive::tap(*cell->imgBtn));
    EXPECT_EQ(caller->calls, (std::vector<std::optional<std::string>>{std::string("13900000001")}));

    caller->answers = false;
    // The tap still lands on the button, but the delegate now declines, so the count stays at the
    // one call made before.
    ASSERT_TRUE(ui::drive::tap(*cell->imgBtn));
    EXPECT_EQ(caller->calls.size(), 1u);

    // No data leaves the row as it was.
    cell->setDataModel(nullptr);
    EXPECT_EQ(cell->titleLabel->text(), "王芳");
}
