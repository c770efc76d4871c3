/*
 * Tests two sheets that slide up from the bottom of the screen, one for choosing a date and one
 * for choosing from a list. Each test shows a sheet, advances the clock past the slide, presses a
 * button or posts the close notification, and then checks the delegate calls and whether the sheet
 * has left the window. PickRecorder takes the answers of both sheets. The fixture fixes the device
 * time zone for the length of a test, so that dates mean the same day on every machine.
 */
#include "WidgetTest.h"

#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TimeZone.h"
#include "widgets/picker/IMDateSelectView.h"
#include "widgets/picker/IMPickerView2.h"

namespace {

struct PickRecorder : IMDateSelectViewDelegate, IMPickerView2Delegate {
    std::vector<double> dates;
    std::vector<fd::Value> items;
    void selectedDateWithView(double date, IMDateSelectView&) override { dates.push_back(date); }
    void selectedItemWithView(const fd::Value& item, IMPickerView2&) override { items.push_back(item); }
};

// The parsed result is dereferenced unchecked, so the text must be a valid date in this pattern.
// It gives midnight in the zone that the fixture also sets for the device.
double day(const char* text) { return *fd::DateFormatter("yyyy-MM-dd", fd::TimeZone::china()).parse(text); }

}  // namespace

class PickerSheetTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        fd::TimeZone::setDevice(fd::TimeZone::china());
    }
    void TearDown() override {
        // The zone is process-wide state, so the override is dropped here, or it would carry over
        // into later tests.
        fd::TimeZone::setDevice(std::nullopt);
        WidgetTest::TearDown();
    }
    std::shared_ptr<PickRecorder> rec = std::make_shared<PickRecorder>();
};

TEST_F(PickerSheetTest, DateSheetConfirmsWithinItsLimitsAndCancelsSilently) {
    auto sheet = ui::make<IMDateSelectView>();
    sheet->delegate = rec;
    EXPECT_EQ(sheet->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_NEAR(sheet->backgroundColor()->a, 0.3, 1e-6);
    // Of the 255-point panel only the top 568 - 428 = 140 points are on screen when shown. The
    // buttons end at 110 + 20 = 130 and so stay within reach.
    EXPECT_EQ(sheet->shownFrame, ui::Rect(0, 428, 320, 255));
    EXPECT_EQ(sheet->hiddenFrame, ui::Rect(0, 568, 320, 255));
    EXPECT_EQ(sheet->datePicker->frame(), ui::Rect(0, 0, 320, 100));
    EXPECT_EQ(sheet->cancelButton->frame(), ui::Rect(0, 110, 100, 20));
    EXPECT_EQ(sheet->okButton->frame(), ui::Rect(200, 110, 100, 20));
    EXPECT_EQ(sheet->datePicker->datePickerMode, ui::DatePickerMode::Date);
    sheet->setMinDate(day("2026-12-01"));
    sheet->setMaxDate(day("2026-12-31"));
    EXPECT_EQ(sheet->datePicker->minimumDate(), day("2026-12-01"));

    sheet->showDeteSelect(day("2027-03-01"));  // beyond the latest: the wheel keeps it inside
    EXPECT_TRUE(sheet->isShow);
    EXPECT_EQ(sheet->superview(), window.get());
    ui::drive::advance(0.2);
    EXPECT_EQ(sheet->contentPanel->presentationFrame(), sheet->shownFrame);
    ASSERT_TRUE(ui::drive::tap(*sheet->okButton));
    ASSERT_EQ(rec->dates.size(), 1u);
    EXPECT_GE(rec->dates[0], day("2026-12-01"));
    EXPECT_LE(rec->dates[0], day("2026-12-31"));
    // OK clears isShow at once, but the sheet stays in the window until the slide down has ended,
    // hence the advance before the superview check.
    EXPECT_FALSE(sheet->isShow);
    ui::drive::advance(0.2);
    EXPECT_EQ(sheet->superview(), nullptr);

    // Shown again, then cancelled: no delegate call. The dimmed area does nothing.
    sheet->showDeteSelect(std::nullopt);
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::tapAt({160, 100}));
    EXPECT_TRUE(sheet->isShow);
    ASSERT_TRUE(ui::drive::tap(*sheet->cancelButton));
    ui::drive::advance(0.2);
    // The one date is still that of the first OK, so neither the tap outside nor the cancel has
    // added another.
    EXPECT_EQ(rec->dates.size(), 1u);
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(PickerSheetTest, ItemSheetShowsAFieldPreselectsAndHandsBackTheWholeItem) {
    fd::Value items = fd::Value::array();
    items.push_back({{"id", 1}, {"name", "1天"}});
    items.push_back({{"id", 3}, {"name", "3天"}});
    items.push_back({{"id", 7}, {"name", "7天"}});
    auto sheet = ui::make<IMPickerView2>(items, "name");
    sheet->delegate = rec;
    sheet->showPickerWithDefaultShow(items[2]);
    // The arguments are row, then component: row 1 is the second item, shown by its "name" field.
    EXPECT_EQ(sheet->pickerView->titleForRow(1, 0), "3天");
    EXPECT_EQ(sheet->pickerView->selectedRowInComponent(0), 0);
    ui::drive::advance(0.2);  // the wheel turns when the slide ends
    ui::drive::advance(0.5);
    EXPECT_EQ(sheet->pickerView->selectedRowInComponent(0), 2);
    ASSERT_TRUE(ui::drive::tap(*sheet->okButton));
    ASSERT_EQ(rec->items.size(), 1u);
    // The delegate gets the whole entry with its id, not just the text shown on the wheel.
    EXPECT_EQ(rec->items[0], items[2]);

    // An item that is not in the list leaves the wheel where it stands; plain text items.
    auto plain = ui::make<IMPickerView2>(fd::Value::array({"北京", "上海"}), std::nullopt);
    plain->showPickerWithDefaultShow("广州");
    ui::drive::advance(1);
    EXPECT_EQ(plain->pickerView->titleForRow(1, 0), "上海");
    EXPECT_EQ(plain->pickerView->selectedRowInComponent(0), 0);
}

TEST_F(PickerSheetTest, EmptyItemSheetClosesWithoutADelegateCall) {
    auto sheet = ui::make<IMPickerView2>(fd::Value::array(), std::nullopt);
    sheet->delegate = rec;
    sheet->showPickerWithDefaultShow(nullptr);
    ui::drive::advance(0.2);
    // With no rows there is nothing to hand back, yet OK must still close the sheet.
    ASSERT_TRUE(ui::drive::tap(*sheet->okButton));
    ui::drive::advance(0.2);
    EXPECT_TRUE(rec->items.empty());
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(PickerSheetTest, DialogCloseRemovesOnlyShownSheets) {
    auto date = ui::make<IMDateSelectView>();
    auto item = ui::make<IMPickerView2>(fd::Value::array({"a"}), std::nullopt);
    date->delegate = rec;
    item->delegate = rec;
    date->showDeteSelect(std::nullopt);
    item->showPickerWithDefaultShow(nullptr);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    // No time is advanced after the post: the sheets have to be gone when it returns, without a
    // slide.
    EXPECT_EQ(date->superview(), nullptr);
    EXPECT_EQ(item->superview(), nullptr);
    EXPECT_TRUE(rec->dates.empty());
    EXPECT_TRUE(rec->items.empty());

    // Sliding down after OK: isShow is already false, so the notification does nothing and
    // the slide finishes.
    date->showDeteSelect(std::nullopt);
    ui::drive::advance(0.2);
    date->okButtonHander();
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    EXPECT_EQ(date->superview(), window.get());
    ui::drive::advance(0.2);
    EXPECT_EQ(date->superview(), nullptr);
    // The single date comes from the direct call to the OK handler; the notification during the
    // slide neither repeats nor cancels it.
    EXPECT_EQ(rec->dates.size(), 1u);
}
