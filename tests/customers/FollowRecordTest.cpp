/*
 * Drives the screen for adding a follow-up record as a user would, then checks what reaches the
 * database and the listener. The fixture sets up a fresh home directory, a small screen, a fixed
 * clock and a signed-in user. A test opens the screen, changes date, type or content through the
 * picker, sheet or text field, and saves. Stored rows are read back by phone number, and the
 * listener shows what was handed to the previous screen. Two tests stand apart: one checks the
 * date helpers without a window, the other the view that shows a single record.
 */
#include "customers/follow/IMAddFollowRecordCell.h"
#include "customers/follow/IMAddFollowRecordCellHasTf.h"
#include "customers/follow/IMAddFollowViewController.h"
#include "customers/follow/IMFollowView.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/TimeZone.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/picker/IMPickerView.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for both receivers at once and just keeps what it is given, in order, so tests can
// count calls and compare their arguments.
class FollowListener : public AddFollowToArrayDelegate, public DeleteFollowsPro {
public:
    void addFollowModel(const std::shared_ptr<IMDBAddFollowModel>& record) override { added.push_back(record); }
    void deleteFollowsWithContentStrTimeString(const std::string& content, const std::string& time) override {
        deleted.emplace_back(content, time);
    }
    std::vector<std::shared_ptr<IMDBAddFollowModel>> added;
    std::vector<std::pair<std::string, std::string>> deleted;
};

}  // namespace

// Tests must call open() before the helpers that look at the form, picker or content field, since
// these reach through screen without checking it.
class FollowRecordTest : public ::testing::Test {
protected:
    static constexpr int64_t kUid = 20150603;
    static constexpr const char* kTel = "13800000000";

    void SetUp() override {
        // Static, so it counts across the tests of one run and each gets a directory of its own;
        // no rows carry over between databases.
        static int counter = 0;
        home_ = freshTestHome("customers", std::to_string(counter++));
        // The frames expected below are worked out from this size, for instance the picker's top
        // at 568 - 64 - 200 = 304.
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        // Set before the date is built, so that the components below are turned into an instant
        // with the device already on China time.
        fd::TimeZone::setDevice(fd::TimeZone::china());
        // 3 June 2015, 10:00 in China.
        fd::DateComponents when;
        when.year = 2015, when.month = 6, when.day = 3, when.hour = 10;
        // The cast to a reference throws if the process clock is not the manual one, which stops
        // the test instead of letting it run on real time.
        dynamic_cast<fd::ManualClock&>(fd::clock()).set(*fd::Calendar().date(when));
        IMMemMgr::sharedInstance().resetForTesting();
        // Set after the reset, which would otherwise be free to clear it.
        IMMemMgr::sharedInstance().uid.set(kUid);
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        listener = std::make_shared<FollowListener>();
    }
    void TearDown() override {
        IMUIUtility::resetForTesting();
        // The controllers and the window go before the run loop and the shared memory are reset,
        // and the home directory is removed last, once the screens have been taken down.
        navigation.reset();
        window.reset();
        fd::RunLoop::main().resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::TimeZone::setDevice(std::nullopt);
        std::filesystem::remove_all(home_);
    }

    std::shared_ptr<IMAddFollowViewController> open(OptString tel) {
        screen = IMAddFollowViewController::initWithPhoneNum(std::move(tel));
        screen->delegate = listener;
        // This placeholder number matters to SavingAtOnce and its neighbours only by being
        // different from kTel; a record saved under it is stored but not passed to the listener.
        screen->defaultPhoneNum = std::string("10000");
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        return screen;
    }
    // Locks a weak pointer and dereferences it unchecked, so the screen must be open and its table
    // alive.
    ui::TableView& form() { return *screen->mainTab.lock(); }
    std::string rowValue(int row) {
        ui::drive::settle();
        auto* cell = dynamic_cast<IMAddFollowRecordCell*>(form().cellForRowAtIndexPath({0, row}));
        return cell ? cell->valueLabel->text() : "<none>";
    }
    // The content is the third row, and it uses the cell type that has a text field. The result is
    // dereferenced without a check, so the row has to be present.
    IMTextField& contentField() {
        auto* cell = dynamic_cast<IMAddFollowRecordCellHasTf*>(form().cellForRowAtIndexPath({0, 2}));
        return *cell->textField;
    }
    // Finds the picker by its tag and gives null once the tag is gone, even if the view is still
    // fading out.
    IMCustomPickerView* picker() { return dynamic_cast<IMCustomPickerView*>(screen->view()->viewWithTag(8000)); }
    // The assertions here leave this helper but not the calling test, so a missing button shows up
    // both here and in the checks that follow. The final second lets the hint and the closing
    // animation run.
    void save() {
        auto* done = ui::drive::findByText(*window, "完成");
        ASSERT_TRUE(done);
        ASSERT_TRUE(ui::drive::tap(*done));
        ui::drive::advance(1);
    }
    // Reads through a newly created manager instead of the screen's own objects. A failed query
    // and a number without records both come back as an empty list.
    FollowRows stored(const std::string& tel) {
        return IMPrivateDatabaseManageObject::create()->followProxy->selectFollowDataBy(tel).value_or(FollowRows{});
    }
    // Taps a button of the type sheet by its title.
    bool tapSheetButton(const std::string& title) {
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        if (!sheet) return false;
        // The cancel title is drawn on a button of its own, outside the table, so it is tried
        // first and tapped directly.
        if (sheet->cancelBtn && sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()) == title)
            return ui::drive::tap(*sheet->cancelBtn);
        // The other titles are table rows whose index equals the button index; selecting the row
        // stands for the tap. No match returns false.
        for (int i = 0; i < sheet->numberOfDesAndOtherButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) return ui::drive::selectRow(*sheet->tableView, {0, i});
        return false;
    }
    // Moves one wheel: component 0 is the year, 1 the month, 2 the day. Rows count from zero, so
    // row 5 of the month wheel is June.
    void spin(int row, int component) {
        ASSERT_TRUE(picker());
        picker()->spinToRow(row, component);
        ui::drive::settle();
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMAddFollowViewController> screen;
    std::shared_ptr<FollowListener> listener;
};

TEST(FollowRecordDates, JoinAndDaysOfMonth) {
    // Only the unit characters are removed and the parts joined with dashes. Zeros are neither
    // added nor taken away, which is why "06月" and "6月" give different strings.
    EXPECT_EQ(IMAddFollowViewController::handleInsertYearMonthDay("2015年", "06月", "03日"), "2015-06-03");
    EXPECT_EQ(IMAddFollowViewController::handleInsertYearMonthDay("2015年", "6月", "3日"), "2015-6-3");
    struct Case {
        int month, year, days;
    } cases[] = {{1, 2015, 31}, {3, 2015, 31}, {5, 2015, 31}, {7, 2015, 31}, {8, 2015, 31}, {10, 2015, 31},
                 {12, 2015, 31}, {4, 2015, 30}, {6, 2015, 30}, {9, 2015, 30}, {11, 2015, 30}, {2, 2015, 28},
                 {2, 2016, 29}, {2, 2000, 29}, {2, 1900, 29}, {0, 2015, 28}, {13, 2016, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(IMAddFollowViewController::hasDaysWithMonthYear(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST_F(FollowRecordTest, SavingAtOnceStoresTodayAndThePhoneCall) {
    open(std::string(kTel));
    EXPECT_EQ(screen->title(), "添加跟进记录");
    // The untouched form shows the date with leading zeros; this is what gets stored if the picker
    // is never opened.
    EXPECT_EQ(rowValue(0), "2015年06月03日");
    EXPECT_EQ(rowValue(1), "打电话");
    EXPECT_EQ(contentField().placeholder(), "请输入跟进内容");
    // Three rows of 50 points each: date, type and content.
    EXPECT_EQ(form().frame().height(), 150);
    EXPECT_EQ(form().rectForRowAtIndexPath({0, 1}).height(), 50);
    ui::Renderer::saveScreenshotIfRequested(*window, "follow-form");
    save();
    EXPECT_TRUE(ui::drive::findByText(*window, "跟进记录保存成功"));
    auto rows = stored(kTel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->time, "2015-06-03");
    EXPECT_EQ(*rows[0]->type, "打电话");
    // Nothing was typed, so the type text is stored as the content as well.
    EXPECT_EQ(*rows[0]->content, "打电话");
    ASSERT_EQ(listener->added.size(), 1u);
    EXPECT_EQ(*listener->added[0]->content, "打电话");
    // A successful save leaves the form, and the root controller is on top again.
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front().get());
}

TEST_F(FollowRecordTest, OpeningThePickerDropsTheLeadingZeros) {
    open(std::string(kTel));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    ASSERT_TRUE(picker());
    // The picker sits at the bottom of the area below the 64-point bars: 568 - 64 - 200 = 304.
    EXPECT_EQ(picker()->frame(), (ui::Rect{0, 568 - 64 - 200, 320, 200}));
    // One row for each year from 1970 to 2050, both ends included: 2050 - 1970 + 1 = 81. The year
    // 2015 is therefore row 45.
    EXPECT_EQ(picker()->numberOfRowsInComponent(0), 81);
    EXPECT_EQ(picker()->titleForRow(0, 0), "1970年");
    EXPECT_EQ(picker()->titleForRow(80, 0), "2050年");
    EXPECT_EQ(picker()->numberOfRowsInComponent(1), 12);
    EXPECT_EQ(picker()->selectedRowInComponent(0), 2015 - 1970);
    EXPECT_EQ(picker()->selectedRowInComponent(1), 5);
    EXPECT_EQ(picker()->selectedRowInComponent(2), 2);
    EXPECT_EQ(rowValue(0), "2015年06月03日") << "reopening does not tell the form";
    ui::Renderer::saveScreenshotIfRequested(*window, "follow-picker");
    // A second opening leaves one picker.
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    EXPECT_EQ(ui::drive::findAll<IMCustomPickerView>(*screen->view()).size(), 1u);
    save();
    auto rows = stored(kTel);
    ASSERT_EQ(rows.size(), 1u);
    // The saved date is built from the picker's own titles, which carry no zeros, so the same day
    // is stored as "2015-6-3" here and as "2015-06-03" when the picker stays closed.
    EXPECT_EQ(*rows[0]->time, "2015-6-3");
}

TEST_F(FollowRecordTest, DayListFollowsYearAndMonth) {
    open(std::string(kTel));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    // Year, month, then the days offered.
    struct Case {
        int year, month, days;
    } cases[] = {{2016, 2, 29}, {2000, 2, 29}, {2015, 2, 28}, {2015, 4, 30}, {1970, 1, 31}, {2050, 12, 31}};
    for (const auto& c : cases) {
        // The year goes first and the month second; the day list must be right after both. For
        // 2016 that is row 46, and February is row 1.
        spin(c.year - 1970, 0);
        spin(c.month - 1, 1);
        EXPECT_EQ(picker()->numberOfRowsInComponent(2), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(screen->dayArr.size(), static_cast<size_t>(c.days));
        // The day stays at the 3rd throughout, as every month has one, so this checks that
        // refilling the day list does not disturb the choice.
        EXPECT_EQ(rowValue(0), std::to_string(c.year) + "年" + std::to_string(c.month) + "月3日");
    }
}

TEST_F(FollowRecordTest, DayIsBroughtWithinTheMonth) {
    open(std::string(kTel));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    spin(6, 1);   // 7月
    spin(30, 2);  // 31日
    EXPECT_EQ(rowValue(0), "2015年7月31日");
    // The 31st does not exist in February 2015, so the day drops to the last one offered, the
    // 28th, which is row 27. Form, stored field and wheel all have to agree.
    spin(1, 1);  // 2月 of 2015
    EXPECT_EQ(screen->day(), "28日");
    EXPECT_EQ(rowValue(0), "2015年2月28日");
    EXPECT_EQ(picker()->selectedRowInComponent(2), 27);
    // Reopened: today again, with June's thirty days.
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    // Opening again starts from the clock's date, not from the last choice, so both the month and
    // its day list return to June.
    EXPECT_EQ(picker()->numberOfRowsInComponent(2), 30);
    spin(1, 1);
    spin(27, 2);
    save();
    auto rows = stored(kTel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->time, "2015-2-28");
}

TEST_F(FollowRecordTest, ContentStopsAtTenAndClosesThePicker) {
    open(std::string(kTel));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 0}));
    ASSERT_TRUE(picker());
    auto& field = contentField();
    // Eleven characters are typed and ten are accepted; the last one is refused and the text
    // before it stays.
    EXPECT_EQ(ui::drive::type(field, "一二三四五六七八九十上"), 10u);
    EXPECT_EQ(field.text(), "一二三四五六七八九十");
    EXPECT_FALSE(picker()) << "the picker's tag goes at once";
    ui::drive::advance(0.05);
    // Removal has two stages: the tag goes first, so a lookup no longer finds the picker, and the
    // view itself lives on until the fade ends.
    EXPECT_EQ(ui::drive::findAll<IMCustomPickerView>(*screen->view()).size(), 1u) << "fading";
    ui::drive::advance(0.6);
    EXPECT_TRUE(ui::drive::findAll<IMCustomPickerView>(*screen->view()).empty());
    // A touch outside the form ends editing and keeps the text.
    ASSERT_TRUE(ui::drive::tapAt({160, 400}));
    // Ending the edit is what copies the field's text into the screen's content, as the next check
    // shows.
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(screen->content, "一二三四五六七八九十");
    save();
    auto rows = stored(kTel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->content, "一二三四五六七八九十");
    // Typed content does not touch the type, which keeps its default.
    EXPECT_EQ(*rows[0]->type, "打电话");
}

TEST_F(FollowRecordTest, ChosenTypeStandsInForAnEmptyContent) {
    open(std::string(kTel));
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 1}));
    ui::drive::advance(1);
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actionSheetStyle, 1);
    const std::vector<std::string> titles{"发送资料", "约见客户", "当面洽谈", "实地看房", "签订合同", "取消"};
    // Five choices and the cancel button, which counts as a button too and comes last at index 5.
    ASSERT_EQ(sheet->numberOfButtons(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet->buttonTitleAtIndex(i), titles[size_t(i)]);
    ui::Renderer::saveScreenshotIfRequested(*window, "follow-type-sheet");
    ASSERT_TRUE(tapSheetButton("约见客户"));
    ui::drive::advance(1);
    EXPECT_EQ(rowValue(1), "约见客户");
    // Cancelling keeps the choice.
    ASSERT_TRUE(ui::drive::selectRow(form(), {0, 1}));
    ui::drive::advance(1);
    ASSERT_TRUE(tapSheetButton("取消"));
    ui::drive::advance(1);
    // The cancel button changes nothing: the earlier choice stays, it does not fall back to the
    // default call.
    EXPECT_EQ(rowValue(1), "约见客户");
    save();
    auto rows = stored(kTel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->type, "约见客户");
    EXPECT_EQ(*rows[0]->content, "约见客户");
}

TEST_F(FollowRecordTest, BlankNumberIsRefusedAndTheScreenStays) {
    // A missing number, an empty one and the null words in any mix of capitals are all treated as
    // blank.
    const OptString blanks[] = {std::nullopt, std::string(""), std::string("NuLl"), std::string("(null)")};
    for (const auto& tel : blanks) {
        // Clears the hint of the previous round; otherwise the failure text found below could be
        // the old one.
        IMUIUtility::resetForTesting();
        open(tel);
        save();
        EXPECT_TRUE(ui::drive::findByText(*window, "保存失败,请重试")) << tel.value_or("<none>");
        EXPECT_EQ(navigation->topViewController(), screen.get());
        // A refused save leaves the screen up, so the test has to take it down before opening the
        // next.
        navigation->popViewController(false);
        ui::drive::settle();
    }
    EXPECT_TRUE(listener->added.empty());
    auto database = IMPrivateDatabaseManageObject::create();
    // Counts the whole table instead of asking by number, since a row written under a blank number
    // might not be found by one.
    auto rs = database->followProxy->executeQuery("SELECT COUNT(*) AS n FROM follows", fd::Value::array());
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumn("n"), 0);
}

// The number equals the defaultPhoneNum that open() sets, so the row is written and the screen
// closes, but the listener hears nothing.
TEST_F(FollowRecordTest, PlaceholderNumberIsStoredButNotHandedOver) {
    open(std::string("10000"));
    save();
    EXPECT_EQ(stored("10000").size(), 1u);
    EXPECT_TRUE(listener->added.empty());
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front().get());
}

TEST_F(FollowRecordTest, FailedInsertClosesQuietly) {
    {
        // The table is replaced by one without the expected columns, so the insert itself fails.
        // The braces release this manager before the screen is opened.
        auto database = IMPrivateDatabaseManageObject::create();
        ASSERT_TRUE(database->followProxy->excuteUpdateSqlWithArrParameter("DROP TABLE follows", fd::Value::array()));
        ASSERT_TRUE(database->followProxy->excuteUpdateSqlWithArrParameter("CREATE TABLE follows(other TEXT)",
                                                                            fd::Value::array()));
    }
    open(std::string(kTel));
    save();
    EXPECT_FALSE(ui::drive::findByText(*window, "跟进记录保存成功"));
    // Neither success nor failure is announced; the screen just closes. This differs from a blank
    // number, which shows a hint and stays.
    EXPECT_FALSE(IMUIUtility::hintView());
    EXPECT_TRUE(listener->added.empty());
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front().get());
}

TEST_F(FollowRecordTest, RowViewShowsARecordAndAsksForItsDeletion) {
    auto host = std::make_shared<ui::View>(ui::Rect(0, 100, 320, 200));
    // The dot and the bubble stick out to the left of the row, the dot by 28 points. Starting at x
    // = 40 leaves it at 12 inside the host, where it can still be seen.
    auto row = ui::make<IMFollowView>(ui::Rect(40, 20, 260, IMFollowView::kHeight));
    row->delegate = listener;
    row->setUpContentStringTimeString("约见客户", "2015-6-3");
    host->addSubview(row);
    window->rootViewController()->view()->addSubview(host);
    ui::drive::settle();
    EXPECT_EQ(row->timeLb->text(), "2015-6-3");
    EXPECT_EQ(row->contenLb->text(), "约见客户");
    EXPECT_EQ(row->timeLb->frame(), (ui::Rect{5, 5, 250, 25}));
    EXPECT_EQ(row->contenLb->frame(), (ui::Rect{5, 30, 250, 25}));
    EXPECT_EQ(row->innerView->frame().width(), 240);
    EXPECT_EQ(row->dotView->frame(), (ui::Rect{-28, 3, 10, 10}));
    EXPECT_EQ(row->bubbleView->frame(), (ui::Rect{-13, 0, 247, 60}));
    EXPECT_EQ(row->delBtn->frame(), (ui::Rect{200, -15, 57, 67}));
    EXPECT_TRUE(row->delBtn->isHidden());
    // A hidden button must not take the tap. Only after it is shown does the same tap ask for the
    // deletion.
    EXPECT_FALSE(ui::drive::tap(*row->delBtn));
    row->delBtn->setHidden(false);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "follow-row");
    ASSERT_TRUE(ui::drive::tap(*row->delBtn));
    ASSERT_EQ(listener->deleted.size(), 1u);
    // The record is named by its content and time, in that order; no identifier is passed.
    EXPECT_EQ(listener->deleted[0], (std::pair<std::string, std::string>{"约见客户", "2015-6-3"}));
}
