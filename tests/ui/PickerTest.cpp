/*
 * Drives a picker view, a date picker and an action sheet with simulated touches, then compares
 * their state with what they reported. Small delegate structs record the calls in order, so one
 * final comparison covers both which calls came and that no extra ones did. Values set by code and
 * values set by touch are checked separately, because only the latter are expected to be reported.
 * Where the sheet animates, the clock must be advanced before its result can be read.
 */
#include "UiTest.h"

#include "ui/ActionSheet.h"
#include "ui/DatePicker.h"
#include "ui/PickerView.h"

using namespace ui;

using PickerTest = UiTest;

namespace {
// Serves as both data source and delegate, so the test can change names and read picked on one
// object. titleForRow indexes names directly and relies on being asked only for rows below
// names.size().
struct Cities : PickerViewDataSource, PickerViewDelegate {
    std::vector<std::string> names{"北京", "上海", "广州", "深圳", "杭州"};
    std::vector<std::pair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return int(names.size()); }
    std::optional<std::string> titleForRow(PickerView&, int row, int) override { return names[size_t(row)]; }
    void didSelectRow(PickerView&, int row, int component) override { picked.emplace_back(row, component); }
};
}  // namespace

TEST_F(PickerTest, WheelTurnsByDragsAndTapsAndTellsItsDelegate) {
    auto picker = make<PickerView>(Rect(0, 300, 320, 216));
    auto cities = std::make_shared<Cities>();
    picker->dataSource = cities;
    picker->delegate = cities;
    window->addSubview(picker);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    picker->selectRow(3, 0, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_TRUE(cities->picked.empty());  // set by the program: no delegate call
    picker->selectRow(9, 0, false);       // out of range: ignored
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    drive::drag(*picker, {0, 2 * PickerView::kRowHeight});  // pulled down two rows
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    drive::tapAt({160, 300 + 108 + PickerView::kRowHeight});  // the row below the middle
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    drive::drag(*picker, {0, -10 * PickerView::kRowHeight});  // stops at the last row
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    // One entry per gesture, as (row, component): the drag from 3 to 1, the tap to 2, and the long
    // drag held at 4.
    EXPECT_EQ(cities->picked, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {4, 0}}));
    EXPECT_EQ(picker->titleForRow(4, 0), "杭州");
    cities->names.clear();
    picker->reloadAllComponents();
    // With no rows left there is nothing to select, so the old index 4 must not survive the
    // reload.
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
}

TEST_F(PickerTest, DateWheelsStayWithinTheLimits) {
    auto dp = make<DatePicker>(Rect(0, 300, 320, 216));
    dp->datePickerMode = DatePickerMode::Date;
    window->addSubview(dp);
    double day = 86400;
    double start = 1700000000;  // the manual clock's start
    EXPECT_EQ(dp->date(), start);
    dp->setMinimumDate(start);
    dp->setMaximumDate(start + 10 * day);
    int changes = 0;
    dp->addTarget(this, [&](Control&) { ++changes; }, ValueChanged);
    // A day below the minimum is pulled up to it, which is the date already held; no ValueChanged
    // is sent.
    dp->setDate(start - day);
    EXPECT_EQ(dp->date(), start);
    EXPECT_EQ(changes, 0);
    // The day wheel (right third) dragged up three rows.
    window->touchDown({300, 400});
    window->touchMove({300, 400 - 3 * DatePicker::kRowHeight});
    window->touchUp({300, 400 - 3 * DatePicker::kRowHeight});
    EXPECT_EQ(dp->date(), start + 3 * day);
    EXPECT_EQ(changes, 1);
    // The year wheel would go past the maximum: kept at it.
    window->touchDown({50, 400});
    // No move comes first, so the release point alone must turn the wheel. One year on from start
    // + 3 days passes the limit, giving start + 10 days and a single event.
    window->touchUp({50, 400 - DatePicker::kRowHeight});
    EXPECT_EQ(dp->date(), start + 10 * day);
    EXPECT_EQ(changes, 2);
    dp->spinToDate(start + 10 * day);
    EXPECT_EQ(changes, 2);  // unchanged: no event
    EXPECT_NE(dp->displayedText().find("年"), std::string::npos);
}

namespace {
struct SheetLog : ActionSheetDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(ActionSheet&, int i) override { calls.push_back("click " + std::to_string(i)); }
    void didDismissWithButtonIndex(ActionSheet&, int i) override { calls.push_back("did " + std::to_string(i)); }
};
}  // namespace

TEST_F(PickerTest, ActionSheetNumbersDestructiveFirstAndCancelLast) {
    auto log = std::make_shared<SheetLog>();
    auto sheet = make<ActionSheet>("", log, std::string("取消"), std::string("拍照"), std::vector<std::string>{"从相册选择"});
    // Destructive takes 0, the other title 1 and cancel 2, although cancel is passed to the
    // constructor before both.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "从相册选择");
    sheet->showInView(window.get());
    // Lets the showing animation finish; the cancel button's bottom edge is then measured against
    // the window's, at 568.
    drive::advance(ActionSheet::kDuration);
    View* cancel = drive::findByText(*sheet, "取消");
    ASSERT_NE(cancel, nullptr);
    EXPECT_NEAR(drive::frameInWindow(*cancel).maxY(), 568, 0.01);
    EXPECT_TRUE(drive::tapAlertButton("从相册选择"));
    // The click is reported before the clock moves; the dismissal call and the removal from the
    // superview are checked after another kDuration.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"click 1"}));
    drive::advance(ActionSheet::kDuration);
    EXPECT_EQ(log->calls.back(), "did 1");
    EXPECT_EQ(sheet->superview(), nullptr);
}
