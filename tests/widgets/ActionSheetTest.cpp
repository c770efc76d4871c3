/*
 * Runs the two action sheets from creation to dismissal and checks button numbering, geometry, row
 * colours and the calls made to the delegate. Buttons are numbered with the destructive one first,
 * then the others, then cancel, and the callbacks use the same numbers. Showing and dismissing are
 * animated on the manual clock, so tests advance it by 0.2 seconds before touching a sheet or
 * expecting its last callback. A shared recorder keeps the calls as strings in the order they
 * arrive.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/sheet/IMActionSheet2.h"

#include <string>
#include <vector>

namespace {

// Serves as the delegate of both kinds of sheet, with the overloads told apart by the sheet's
// type. Both write to one list, so a test using both sees their calls together. For the second
// sheet only clicks and finished dismissals are recorded, so no "will" entry appears for it.
struct SheetRecorder : IMActionSheetDelegate, IMActionSheet2Delegate {
    std::vector<std::string> calls;
    void actionSheetClickedButtonAtIndex(IMActionSheet&, int i) override { calls.push_back("click " + std::to_string(i)); }
    void actionSheetWillDismissWithButtonIndex(IMActionSheet&, int i) override {
        calls.push_back("will " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(IMActionSheet&, int i) override {
        calls.push_back("did " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(IMActionSheet2&, int i) override { calls.push_back("click " + std::to_string(i)); }
    void actionSheetDidDismissWithButtonIndex(IMActionSheet2&, int i) override {
        calls.push_back("did " + std::to_string(i));
    }
};

// Makes string vectors from literals, both for the button titles passed in and for the expected
// calls.
std::vector<std::string> strings(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

class ActionSheetTest : public WidgetTest {
protected:
    // The test framework makes a new fixture for each test, so the list of calls starts empty
    // every time.
    std::shared_ptr<SheetRecorder> rec = std::make_shared<SheetRecorder>();
};

TEST_F(ActionSheetTest, IndicesWithADestructiveTitle) {
    auto sheet = ui::make<IMActionSheet>("标题", rec, std::nullopt, "删除", strings({"拍照"}));
    // The returned number is the position among the other buttons alone: 拍照 is 0 and this one 1.
    // The destructive button is not counted here, although it is in buttonTitleAtIndex.
    EXPECT_EQ(sheet->addButtonWithTitle("从相册选择"), 1);
    EXPECT_EQ(sheet->addButtonWithTitle(std::nullopt), -1);
    EXPECT_EQ(sheet->addButtonWithTitle("取消"), 2);
    sheet->setCancelButtonIndex(sheet->numberOfButtons() - 1);  // 3 is no other-button position: unchanged
    EXPECT_EQ(sheet->cancelButtonIndex(), -1);
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    // Takes the button at position 2 out of the other buttons and makes it the cancel button. It
    // is then numbered last, after one destructive and two other buttons, hence 3, and the total
    // stays 4.
    sheet->setCancelButtonIndex(2);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->numberOfDesAndOtherButtons(), 3);
    // The numbers just outside the range, -1 and 4, give no title.
    const std::pair<int, std::optional<std::string>> titles[] = {
        {-1, std::nullopt}, {0, "删除"}, {1, "拍照"}, {2, "从相册选择"}, {3, "取消"}, {4, std::nullopt}};
    for (const auto& [i, t] : titles) EXPECT_EQ(sheet->buttonTitleAtIndex(i), t) << i;

    sheet->showInView(nullptr);
    ui::drive::advance(0.2);
    // The first other button is index 1 in the callbacks.
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 1}));
    // The click and the coming dismissal are told at once; the end is told only when the animation
    // is over and the sheet has left its superview.
    EXPECT_EQ(rec->calls, strings({"click 1", "will 1"}));
    ui::drive::advance(0.2);
    EXPECT_EQ(rec->calls, strings({"click 1", "will 1", "did 1"}));
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(ActionSheetTest, GeometryTitleRowsAndTheCancelButton) {
    auto sheet = ui::make<IMActionSheet>("选择", rec, "取消", "退出登录", strings({"A", "B"}));
    sheet->showInView(nullptr);
    // Without a view to show in, the sheet goes into the key window and covers it.
    EXPECT_EQ(sheet->superview(), window.get());
    EXPECT_EQ(sheet->frame(), ui::Rect(0, 0, 320, 568));
    // Title row + 3 rows = 180; the cancel area 53.
    EXPECT_EQ(sheet->actionBtnPanel->presentationFrame(), ui::Rect(0, 568, 320, 233));
    // The presentation values are those on screen while the animation runs: at its start the panel
    // is still below the screen and the cover is transparent.
    EXPECT_NEAR(sheet->bkgBtn->layer().presentationValue("opacity").at(0), 0, 1e-9);
    ui::drive::advance(0.2);
    EXPECT_EQ(sheet->actionBtnPanel->presentationFrame(), ui::Rect(0, 568 - 233, 320, 233));
    EXPECT_NEAR(sheet->bkgBtn->backgroundColor()->a, 0.4, 1e-6);
    EXPECT_EQ(sheet->tableView->frame(), ui::Rect(0, 0, 320, 180));
    // The button begins 8 points below the table, at 180 + 8, and its height of 45 completes the
    // 53 of the cancel area.
    EXPECT_EQ(sheet->cancelBtn->frame(), ui::Rect(0, 188, 320, 45));
    EXPECT_FALSE(sheet->tableView->bounces());
    // The table needs its pending layout run before its cells can be asked for.
    ui::drive::settle();
    auto* red = sheet->tableView->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->textLabel().text(), "退出登录");
    EXPECT_EQ(red->textLabel().textColor(), ui::Color::red());
    EXPECT_EQ(red->contentView().frame().height(), 44.5);  // the separator under it stays visible
    EXPECT_EQ(red->separatorInset, (ui::EdgeInsets{0, 10, 0, 10}));
    EXPECT_EQ(sheet->tableView->cellForRowAtIndexPath({0, 1})->textLabel().textColor(),
              ColorAdditions::imQvOrangeColor());
    EXPECT_NE(ui::drive::findByText(*sheet->tableView, "选择"), nullptr);

    // The cover, with a cancel title, acts as the cancel button.
    ASSERT_TRUE(ui::drive::tapAt({160, 100}));
    EXPECT_EQ(rec->calls, strings({"click 3", "will 3"}));
    ui::drive::advance(0.2);
    EXPECT_EQ(rec->calls.back(), "did 3");
}

TEST_F(ActionSheetTest, CoverDoesNothingWithoutACancelTitle) {
    auto sheet = ui::make<IMActionSheet>(std::nullopt, rec, std::nullopt, std::nullopt, strings({"A"}));
    sheet->showInView(nullptr);
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::tapAt({160, 100}));
    // Longer than the dismissal takes, so a callback that was merely late would have shown up.
    ui::drive::advance(0.5);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(sheet->superview(), window.get());
    EXPECT_EQ(sheet->cancelBtn, nullptr);
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 0}));
    // With no destructive button the first other button is number 0, the same as its row.
    EXPECT_EQ(rec->calls.front(), "click 0");
}

TEST_F(ActionSheetTest, ASheetCreatedWithACancelTitleKeepsIt) {
    auto sheet = ui::make<IMActionSheet>(std::nullopt, rec, "取消", std::nullopt, strings({"A", "B"}));
    // A cancel title given at creation wins: the call moves nothing, so A stays at 0 and cancel
    // stays last.
    sheet->setCancelButtonIndex(0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "A");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
}

TEST_F(ActionSheetTest, ALongSheetIsCutToTheScreenAndBounces) {
    // The size must be set before the sheet is shown, as the sheet is laid out to fit the screen.
    ui::Screen::main().setSize({320, 480});
    std::vector<std::string> others;
    for (int i = 0; i < 12; ++i) others.push_back("选项 " + std::to_string(i));
    auto sheet = ui::make<IMActionSheet>(std::nullopt, rec, "取消", std::nullopt, others);
    sheet->showInView(nullptr);
    // Twelve rows of 45 would need 540. With the cancel area of 53 the panel is 460 high, which
    // leaves 20 of the 480 free, and the rows that do not fit are reached by scrolling.
    EXPECT_EQ(sheet->tableView->frame().height(), 407);
    EXPECT_TRUE(sheet->tableView->bounces());
    // The screen is one shared object, so the height the other tests count on is put back.
    ui::Screen::main().setSize({320, 568});
}

TEST_F(ActionSheetTest, RadioModeColoursOnlyTheChosenRow) {
    auto sheet = ui::make<IMActionSheet>(std::nullopt, rec, "取消", std::nullopt, strings({"1天", "3天", "7天"}));
    sheet->bRadioBoxMode = true;
    // Counts rows from 0, so the middle one, 3天, is chosen; both fields are set before the sheet
    // is shown and its cells are made.
    sheet->selectedIndex = 1;
    sheet->showInView(nullptr);
    ui::drive::advance(0.2);
    ui::drive::settle();
    for (int r = 0; r < 3; ++r) {
        auto want = r == 1 ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imMidLightGrayColor();
        EXPECT_EQ(sheet->tableView->cellForRowAtIndexPath({0, r})->textLabel().textColor(), want) << r;
    }
}

TEST_F(ActionSheetTest, DialogCloseRemovesSheetsWithoutTellingTheDelegate) {
    auto one = ui::make<IMActionSheet>("t", rec, "取消", std::nullopt, strings({"A"}));
    auto two = ui::make<IMActionSheet2>("t", rec, "取消", std::nullopt, strings({"B"}));
    one->showInView(nullptr);
    two->showInView(nullptr);
    // Both sheets listen for this name and leave their superviews during the post itself, with no
    // animation.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    EXPECT_EQ(one->superview(), nullptr);
    EXPECT_EQ(two->superview(), nullptr);
    // Gives a delayed callback time to arrive, to show that none does.
    ui::drive::advance(1);
    EXPECT_TRUE(rec->calls.empty());
    // A sheet dismissed without animation is gone at once, then told.
    auto three = ui::make<IMActionSheet>(std::nullopt, rec, std::nullopt, std::nullopt, strings({"C"}));
    three->showInView(nullptr);
    three->dismissWithClickedButtonIndexAnimated(0, false);
    EXPECT_EQ(three->superview(), nullptr);
    // There is no "click" entry, as the dismissal came from code and not from a tap on a button.
    EXPECT_EQ(rec->calls, strings({"will 0", "did 0"}));
}

TEST_F(ActionSheetTest, MovingATitlelessRecordToCancelLeavesNoCancelButton) {
    auto sheet = ui::make<IMActionSheet2>(std::nullopt, rec, std::nullopt, std::nullopt);
    sheet->addButtonWithTitleSubTitle("3天", std::nullopt);
    sheet->addButtonWithTitleSubTitle("", "只有副标题");
    // The record leaves the rows even though it has no title to give the cancel button, so one
    // button remains and none is cancel.
    sheet->setCancelButtonIndex(1);
    EXPECT_EQ(sheet->cancelButtonIndex(), -1);
    EXPECT_EQ(sheet->numberOfButtons(), 1);
    sheet->showInView(nullptr);
    EXPECT_EQ(sheet->cancelBtn, nullptr);
}

TEST_F(ActionSheetTest, SecondSheetRowsCarrySubtitles) {
    auto sheet = ui::make<IMActionSheet2>("推广天数", rec, "取消", std::nullopt);
    EXPECT_EQ(sheet->addButtonWithTitleSubTitle("3天", "省 10%"), 0);
    EXPECT_EQ(sheet->addButtonWithTitleSubTitle("删除", ""), 1);
    // A missing title is refused with -1, whereas an empty one still makes a row and takes a
    // number.
    EXPECT_EQ(sheet->addButtonWithTitleSubTitle(std::nullopt, "x"), -1);
    EXPECT_EQ(sheet->addButtonWithTitleSubTitle("", "只有副标题"), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), std::nullopt);  // an empty title is not kept
    sheet->showInView(nullptr);
    ui::drive::advance(0.2);
    ui::drive::settle();
    // Title row + 3 rows of 48; cancel area 56.
    EXPECT_EQ(sheet->tableView->frame().height(), 192);
    // Here 8 points of space and a button of 48 make up the cancel area, so the button starts at
    // 192 + 8.
    EXPECT_EQ(sheet->cancelBtn->frame(), ui::Rect(0, 200, 320, 48));
    auto* c0 = sheet->tableView->cellForRowAtIndexPath({0, 0});
    // The labels are found by tag and cast without a check, so these tags must stay on views of
    // type Label.
    auto* title = static_cast<ui::Label*>(c0->viewWithTag(IMActionSheet2::kTitleTag));
    auto* sub = static_cast<ui::Label*>(c0->viewWithTag(IMActionSheet2::kSubTitleTag));
    // With a subtitle the title takes only the upper part of the row; the row without one, checked
    // below, gives its title the full 48.
    EXPECT_EQ(title->frame(), ui::Rect(0, 5, 320, 24));
    EXPECT_EQ(sub->text(), "省 10%");
    EXPECT_EQ(title->textColor(), ColorAdditions::imQvOrangeColor());
    auto* c1 = sheet->tableView->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(static_cast<ui::Label*>(c1->viewWithTag(IMActionSheet2::kTitleTag))->textColor(),
              ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(static_cast<ui::Label*>(c1->viewWithTag(IMActionSheet2::kTitleTag))->frame(),
              ui::Rect(0, 0, 320, 48));
    ASSERT_TRUE(ui::drive::tap(*sheet->cancelBtn));
    ui::drive::advance(0.2);
    // The row with the empty title is counted too: the rows are 0 to 2, so cancel is 3.
    EXPECT_EQ(rec->calls, strings({"click 3", "did 3"}));
}
