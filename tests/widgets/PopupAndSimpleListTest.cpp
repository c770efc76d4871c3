/*
 * Tests a pop-up sheet that hosts a view controller, the list chooser shown inside it, and the
 * list's row cell. The pop-up is linked to its controller when created, so the chooser can find
 * it, have it resized to fit its rows and dismiss it after a choice. Closing the pop-up cuts that
 * link, which several tests check by looking it up again. TradeChooser supplies the tap handling,
 * ChoiceRecorder receives the result, and the last test lays out a cell on its own, without a
 * window.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"

#include "foundation/NotificationCenter.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

namespace {

class TallCell : public JobBaseSelectCell {
public:
    using JobBaseSelectCell::JobBaseSelectCell;
    double cellHeight() const override { return 60; }
};

// A single-choice chooser as the app's trade and job-type lists are.
class TradeChooser : public JobSimpleListViewController {
public:
    using JobSimpleListViewController::JobSimpleListViewController;
    void tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                           ui::TableViewCell*) override {
        // Rows are compared by pointer, so exactly the tapped model is marked and any earlier
        // choice is cleared. The choice is reported before the pop-up is dismissed. Both steps are
        // guarded, since the delegate may have gone and the chooser may not be in a pop-up.
        for (auto& row : listData) row->isSelected = row == item;
        if (auto d = jobSimpleListDelegate.lock()) d->selectedFinishWithType(item->userData, 7);
        if (auto p = IMPopupView::imPopupView(*this)) p->dissmisPopupViewWithAnimated(true);
    }
};

struct ChoiceRecorder : JobSimpleListDelegate {
    std::vector<std::pair<int, long>> choices;
    void selectedFinishWithType(const std::any& data, long type) override {
        // any_cast needs the exact type and throws otherwise; rows() stores a plain int for this
        // reason.
        choices.emplace_back(std::any_cast<int>(data), type);
    }
};

JobSimpleListViewController::Rows rows(int n) {
    JobSimpleListViewController::Rows out;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<JobSimpleListCellModel>();
        r->title = "行业 " + std::to_string(i + 1);
        // Titles count from 1 and data from 100, so index 2 is "行业 3" with 102. The different
        // numbers keep an index from passing for the data.
        r->userData = 100 + i;
        out.push_back(r);
    }
    return out;
}

}  // namespace

class PopupAndSimpleListTest : public WidgetTest {};

TEST_F(PopupAndSimpleListTest, SheetHeightRule) {
    const std::pair<double, double> cases[] = {{0, 454.4}, {-5, 454.4}, {400, 444}, {420, 454.4}, {220, 264}};
    // A positive height gets 44 points for the title bar and is capped at four fifths of the
    // screen, 568 * 0.8 = 454.4: 400 gives 444, but 420 would give 464 and is cut. Zero or less
    // asks for the full cap.
    for (auto [h, sheet] : cases) EXPECT_NEAR(IMPopupView::sheetHeightFor(h), sheet, 1e-9) << h;
}

TEST_F(PopupAndSimpleListTest, PopupShowsTheControllerAndClosesOnTheCover) {
    auto vc = std::make_shared<ui::ViewController>();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 504), ui::TableViewStyle::Plain);
    vc->view()->addSubview(table);
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(vc, "选择行业", 300);
    EXPECT_EQ(IMPopupView::imPopupView(*vc), popup);
    EXPECT_EQ(popup->superview(), nullptr);  // attached, not shown
    popup->popupView();
    EXPECT_EQ(popup->superview(), window.get());
    // The presentation frame is what is on screen at this moment: the sheet still stands just
    // below the bottom edge, before the clock moves.
    EXPECT_EQ(popup->popupSheet->presentationFrame().y(), 568);
    ui::drive::advance(0.2);
    EXPECT_EQ(popup->popupSheet->frame(), ui::Rect(0, 568 - 344, 320, 344));
    EXPECT_EQ(popup->contentView->frame(), ui::Rect(0, 44, 320, 300));
    // The table was made 504 high; being in the pop-up has cut it down to the 300 points of
    // content.
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 320, 300));
    EXPECT_EQ(popup->titleLabel->text(), "选择行业");
    int finished = 0;
    popup->addFinishBtnTargetAction("完成", [&] { ++finished; });
    EXPECT_EQ(popup->finishBtn->frame(), ui::Rect(240, 0, 80, 44));
    ASSERT_TRUE(ui::drive::tap(*popup->finishBtn));
    EXPECT_EQ(finished, 1);

    // The sheet's top is at 568 - 344 = 224, so y 100 is on the cover. The finish button ran its
    // action but did not close the pop-up.
    ASSERT_TRUE(ui::drive::tapAt({160, 100}));
    EXPECT_EQ(popup->superview(), window.get());  // slides down first
    ui::drive::advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(IMPopupView::imPopupView(*vc), nullptr);
    // Closed, the pop-up still shows its controller when shown again.
    popup->popupView();
    ui::drive::advance(0.2);
    EXPECT_EQ(vc->view()->superview(), popup->contentView.get());
}

TEST_F(PopupAndSimpleListTest, DialogCloseRemovesThePopupAtOnce) {
    auto vc = std::make_shared<ui::ViewController>();
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(vc, std::nullopt, 0);
    popup->popupView();
    ui::drive::advance(0.2);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(IMPopupView::imPopupView(*vc), nullptr);
}

TEST_F(PopupAndSimpleListTest, SimpleListSizesItsPopupToItsRowsAndReportsTheChoice) {
    auto chooser = std::make_shared<TradeChooser>(rows(5), std::any{});
    auto rec = std::make_shared<ChoiceRecorder>();
    chooser->jobSimpleListDelegate = rec;
    chooser->setTitle("所属行业");
    EXPECT_EQ(chooser->cellIndentifier(), "JobBaseSelectCell");
    EXPECT_EQ(chooser->cellHeight(), 44);
    chooser->setCellIndentifier("JobSingleSelectCell");
    // Neither title nor height is given here: the title is taken from the chooser, and the height
    // is set once the row count is known.
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
    chooser->popUpViewController();  // asks for 5 x 44 = 220: a sheet of 264
    ui::drive::advance(0.2);
    EXPECT_EQ(popup->popupSheet->frame().height(), 264);
    EXPECT_EQ(popup->titleLabel->text(), "所属行业");
    EXPECT_EQ(chooser->listView->frame(), ui::Rect(0, 0, 320, 220));
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::selectRow(*chooser->listView, {0, 2}));
    ASSERT_EQ(rec->choices.size(), 1u);
    EXPECT_EQ(rec->choices[0], (std::pair<int, long>{102, 7}));
    ui::drive::advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(IMPopupView::imPopupView(*chooser), nullptr);
    // The tap handler changes only the flags in the models, so the cells must be rebuilt before
    // the checkmark can be read.
    chooser->listView->reloadData();
    chooser->listView->layoutIfNeeded();
    EXPECT_EQ(chooser->listView->cellForRowAtIndexPath({0, 2})->accessoryType,
              ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(chooser->listView->cellForRowAtIndexPath({0, 1})->accessoryType, ui::TableViewCellAccessoryType::None);
}

TEST_F(PopupAndSimpleListTest, CellKindDecidesTheRowHeightAndEmptyListsHaveNoRows) {
    JobBaseSelectCell::registerCellClass("TallCell", [](const std::string& id) { return std::make_shared<TallCell>(id); });
    auto chooser = std::make_shared<JobSimpleListViewController>(rows(0), std::any{});
    // Asking for the view builds it, and listView with it, so this has to come before the list is
    // used.
    chooser->view();
    EXPECT_TRUE(chooser->listData.empty());
    EXPECT_EQ(chooser->listView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(chooser->listView->frame(), ui::Rect(0, 0, 320, 568 - 64));
    chooser->setCellIndentifier("NoSuchCell");  // an unknown kind: the plain cell
    EXPECT_EQ(chooser->cellHeight(), 44);
    chooser->setCellIndentifier("TallCell");
    EXPECT_EQ(chooser->cellHeight(), 60);
    chooser->listData = rows(3);
    chooser->listView->reloadData();
    EXPECT_EQ(chooser->listView->rectForRowAtIndexPath({0, 1}).height(), 60);
    // Without a pop-up, only the loading view goes.
    chooser->loadData();
    EXPECT_TRUE(chooser->listData.empty());
    chooser->popUpViewController();
    ui::drive::advance(0.5);
    // With no pop-up linked to the chooser, the call must not create one.
    EXPECT_EQ(ui::drive::find<IMPopupView>(*window), nullptr);
}

TEST(SelectCell, TitleAndHairLineFollowHeightAndInsets) {
    double screenWidth = ui::Screen::main().bounds().width();
    auto cell = std::make_shared<JobBaseSelectCell>("row");
    auto entry = std::make_shared<JobSimpleListCellModel>();
    entry->title = "本科";
    cell->setCellData(entry);
    cell->setFrame(ui::Rect(0, 0, 320, 60));
    cell->setCellHeight(60);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->titleLabel->text(), "本科");
    EXPECT_EQ(cell->tintColor(), ColorAdditions::imQvGreenColor());
    ui::Rect title = cell->titleLabel->frame();
    double content = cell->contentView().bounds().width();
    EXPECT_DOUBLE_EQ(title.y() + title.height() / 2, 30);  // centred in 60
    EXPECT_DOUBLE_EQ(title.x(), 15);
    EXPECT_DOUBLE_EQ(title.maxX(), content - 15);
    // The hairline sits at the bottom, 60 - 0.5 = 59.5, and runs from its left inset to the
    // screen's right edge, whatever the cell's content width is.
    EXPECT_EQ(cell->lineView->frame(), ui::Rect(15, 59.5, screenWidth - 15, 0.5));
    EXPECT_DOUBLE_EQ(cell->textRightSpace(), 15);

    // The height stays the same here, yet these three setters take effect at the next layout,
    // unlike the raw offset below.
    cell->setTextLeft(20);
    cell->setTextRight(30);
    cell->setLineLeft(40);
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().x(), 20);
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().maxX(), content - 30);
    EXPECT_EQ(cell->lineView->frame(), ui::Rect(40, 59.5, screenWidth - 40, 0.5));
    EXPECT_DOUBLE_EQ(cell->textRightSpace(), 30);

    // A raw right offset waits for the next full layout (a new height).
    cell->setTextRightSpace(-50);
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().maxX(), content - 30);
    // The raw offset is negative for an inset from the right, so -50 ends the title at content -
    // 50 once the new height forces the full layout.
    cell->setCellHeight(44);
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().maxX(), content - 50);
    EXPECT_DOUBLE_EQ(cell->lineView->frame().y(), 43.5);
}
