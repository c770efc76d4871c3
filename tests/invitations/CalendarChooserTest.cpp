#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/Value.h"
#include "invitations/interview/JobCalendarViewController.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/popup/IMPopupView.h"
#include "tests/support/UsageReports.h"

#include <gtest/gtest.h>

namespace {

struct CalendarChoices : JobSimpleListDelegate {
    std::vector<std::pair<fd::Value, long>> results;
    void selectedFinishWithType(const std::any& data, long type) override {
        results.emplace_back(std::any_cast<fd::Value>(data), type);
    }
};

}  // namespace

class CalendarChooserTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    void TearDown() override {
        settleTestUsageReports();
        fd::setClock(nullptr);
    }

    // The manual clock at that wall time of the device's zone.
    static void setNow(int year, int month, int day, int hour, int minute) {
        fd::DateComponents at;
        at.year = year, at.month = month, at.day = day, at.hour = hour, at.minute = minute;
        auto clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        ASSERT_TRUE(clock);
        clock->setTimeOnly(*fd::Calendar().date(at));
    }

    // Opened as the forms open it: wrapped in a bottom pop-up, which it then shows.
    std::shared_ptr<JobCalendarViewController> open(std::optional<std::vector<std::string>> selection) {
        auto chooser = JobCalendarViewController::initWithDataWithSelectedData({}, std::move(selection));
        chooser->jobSimpleListDelegate = choices;
        popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
        ui::drive::advance(0.5);
        return chooser;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CalendarChoices> choices = std::make_shared<CalendarChoices>();
    std::shared_ptr<IMPopupView> popup;
};

TEST_F(CalendarChooserTest, DaysRunIntoNextYearAndStartOnNow) {
    setNow(2026, 12, 20, 9, 7);
    auto chooser = open(std::nullopt);
    const auto& days = chooser->listData[0];
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.front(), "12月20日");
    EXPECT_EQ(days[12], "1月1日");
    EXPECT_EQ(days.back(), "1月18日");
    EXPECT_EQ(chooser->listData[1].back(), "23时");
    EXPECT_EQ(chooser->listData[2].front(), "0分");
    EXPECT_EQ(popup->popupViewHeight(), JobCalendarViewController::kPickerHeight + IMPopupView::kTitleBarHeight);
    EXPECT_EQ(popup->title(), "面试时间");
    auto& picker = *chooser->pickerView;
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    EXPECT_EQ(picker.selectedRowInComponent(1), 9);
    EXPECT_EQ(picker.selectedRowInComponent(2), 7);
    EXPECT_EQ(picker.rowHeightForComponent(2), 44);

    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    ui::drive::advance(0.5);
    ASSERT_EQ(choices->results.size(), 1u);
    EXPECT_EQ(choices->results[0].first["timedata"], "12月20日9时7分");
    EXPECT_EQ(choices->results[0].first["selectdata"], fd::Value({"0", "9", "7"}));
    EXPECT_EQ(choices->results[0].second, 0);
    EXPECT_FALSE(chooser->isChange);
    EXPECT_FALSE(IMPopupView::imPopupView(*chooser));
}

TEST_F(CalendarChooserTest, GivenSelectionAndMovedWheels) {
    setNow(2027, 1, 31, 18, 40);
    auto chooser = open(std::vector<std::string>{"1", "14", "0"});
    EXPECT_EQ(chooser->listData[0][1], "2月1日");
    EXPECT_EQ(chooser->pickerView->selectedRowInComponent(1), 14);
    // Minute 0 adds nothing.
    EXPECT_EQ(chooser->timeText(), "2月1日14时");

    chooser->pickerView->spinToRow(5, 2);
    EXPECT_TRUE(chooser->isChange);
    chooser->rightButtonClickHandler();
    ASSERT_EQ(choices->results.size(), 1u);
    EXPECT_EQ(choices->results[0].first["timedata"], "2月1日14时5分");
    EXPECT_EQ(choices->results[0].first["selectdata"], fd::Value({"1", "14", "5"}));
}

TEST_F(CalendarChooserTest, ClosingOutsideSendsNothing) {
    setNow(2026, 6, 4, 10, 0);
    auto chooser = open(std::nullopt);
    ASSERT_TRUE(popup->bkgBtn);
    popup->bkgButtonClicked();
    ui::drive::advance(0.5);
    EXPECT_TRUE(choices->results.empty());
}
