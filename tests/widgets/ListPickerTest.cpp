/*
 * These tests cover a bottom sheet that offers a list of rows and reports the chosen one on
 * confirm. Every showing goes through one picker, so the chosen row carries over from one showing
 * to the next within a test. The helpers advance past the sheet's animation, so that checks and
 * taps meet it at rest.
 */
#include "WidgetTest.h"

#include "foundation/NotificationCenter.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/picker/IMPickerView.h"

namespace {
// Keeps the rows in order, so one comparison covers both what was reported and how often.
struct Chooser : IMPickerViewDelegate {
    std::vector<int> rows;
    void IMPickerViewSelect(IMPickerView&, int row) override { rows.push_back(row); }
};

class ListPickerTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The reset must come before the picker is fetched, so that the test and the class use the
        // same fresh one.
        IMPickerView::resetForTesting();
        picker = IMPickerView::pickerView();
        picker->delegate = chooser;
    }
    void TearDown() override {
        IMPickerView::resetForTesting();
        WidgetTest::TearDown();
    }
    void show(std::vector<std::string> rows, std::optional<std::string> title = "选择折扣") {
        picker->showWithTitleDataArr(title, std::move(rows));
        ui::drive::advance(IMPickerView::kDuration);
    }
    void confirm() {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(ui::drive::tap(*picker->btnConfirm));
        ui::drive::advance(IMPickerView::kDuration);
        EXPECT_EQ(picker->superview(), nullptr);
    }
    std::shared_ptr<IMPickerView> picker;
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
};

TEST_F(ListPickerTest, SheetLayoutAndTitle) {
    show({"九折", "八折"}, std::nullopt);
    EXPECT_EQ(picker->superview(), window.get());
    // The sheet is 255 high and sits on the bottom edge of a 320 by 568 window, so its top is at
    // 313.
    EXPECT_EQ(picker->shareContent->frame(), (ui::Rect{0, 568 - 255, 320, 255}));
    EXPECT_EQ(picker->tabView->frame(), (ui::Rect{20, 40, 280, 160}));
    EXPECT_EQ(picker->btnCancel->frame(), (ui::Rect{10, 210, 145, 44}));
    // Margins of 10 and a gap of 10 leave 145 for each button: 10 + 145 + 10 = 165, ending at 310.
    EXPECT_EQ(picker->btnConfirm->frame(), (ui::Rect{165, 210, 145, 44}));
    EXPECT_EQ(picker->titleLabel->text(), "请选择");
    EXPECT_TRUE(ui::drive::findByText(*picker->tabView, "八折"));
    ui::Renderer::saveScreenshotIfRequested(*window, "list_picker");
    picker->btnCancelClicked();
    show({"九折"}, "");
    // An empty title falls back to the same default as a missing one.
    EXPECT_EQ(picker->titleLabel->text(), "请选择");
}

TEST_F(ListPickerTest, ConfirmReportsTheLastTappedRowAcrossShowings) {
    show({"九折", "八折", "七折"});
    confirm();
    show({"九折", "八折", "七折"});
    ASSERT_TRUE(ui::drive::selectRow(*picker->tabView, {0, 2}));
    confirm();
    show({"九折", "八折", "七折"});
    confirm();
    // The first confirm had no tap and reports row 0. The third had none either, and reports the 2
    // tapped in the showing before.
    EXPECT_EQ(chooser->rows, (std::vector<int>{0, 2, 2}));
    // A carried-over row past the end of a shorter list, or an empty list, reports nothing.
    show({"九折"});
    confirm();
    show({});
    confirm();
    EXPECT_EQ(chooser->rows.size(), 3u);
}

TEST_F(ListPickerTest, ShownAgainWhileClosingItStays) {
    show({"九折"});
    ASSERT_TRUE(ui::drive::tap(*picker->btnCancel));
    // Stops partway through the closing animation. The longer step after the second showing runs
    // past the time that closing would have ended, and its end must not take the sheet away.
    ui::drive::advance(0.1);
    show({"八折"});
    ui::drive::advance(0.5);
    EXPECT_EQ(picker->superview(), window.get());
    EXPECT_EQ(picker->shareContent->frame().y(), 568 - 255);
}

TEST_F(ListPickerTest, CancelDimmedAreaAndKickoutReportNothing) {
    show({"九折"});
    ASSERT_TRUE(ui::drive::tap(*picker->btnCancel));
    ui::drive::advance(0.2);
    EXPECT_EQ(picker->superview(), nullptr);
    show({"九折"});
    // The point is above the sheet's top edge at 313, so the tap lands on the dimmed area.
    ASSERT_TRUE(ui::drive::tapAt({300, 100}));
    ui::drive::advance(0.2);
    EXPECT_EQ(picker->superview(), nullptr);
    show({"九折"});
    // This notification closes the sheet just as cancelling does, without a report.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(0.2);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_TRUE(chooser->rows.empty());
}
}  // namespace
