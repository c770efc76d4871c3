/*
 * Loads the user's posts into a table, lets one be checked and given a discount, and hands both to
 * the delegate. viewDidLoad starts the request; its answer fills dataArr, builds the table the
 * first time and reloads it. The selection lives in two places, selectedIndex and the checked
 * button of checkGroup, tied together by each button's tag, which is its row in dataArr. The
 * discount is kept on the post itself as a picker row index, and is turned into a title or a value
 * only when shown or sent.
 */
#include "chat/ownposts/IMUserMessageListController.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/MainQueue.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/checkbox/IMRadioButton.h"
#include "widgets/placeholder/IMWarnMsgView.h"
#include "chat/support/ChatBasics.h"

namespace {

// Has to match the number of entries in discountRows, because IMPickerViewSelect rejects rows from
// this value up.
constexpr int kDiscountChoices = 11;

double screenHeight() { return ui::Screen::main().bounds().height(); }

}  // namespace

const std::vector<std::string>& IMUserMessageListController::discountRows() {
    static const std::vector<std::string> rows = {"无折扣", "九折", "八折", "七折", "六折", "五折",
                                                  "四折",   "三折", "二折", "一折", "免中介费"};
    return rows;
}

// Row n from 1 to 9 stands for 10 - n tenths of the fee: row 3, 七折, gives "7". An explicit "no
// discount" is "-1" and a waived fee is "0", while an index of -1, where nothing was picked, gives
// no value at all.
std::optional<std::string> IMUserMessageListController::discountValue(int index) {
    if (index == 0) return std::string("-1");
    if (index >= 1 && index <= 9) return std::to_string(10 - index);
    if (index == 10) return std::string("0");
    return std::nullopt;
}

// Uses the same index mapping as discountValue, so the two must change together: row 3 reads
// "中介费7折".
std::string IMUserMessageListController::discountTitle(int index) {
    if (index == 0) return "无折扣";
    if (index >= 1 && index <= 9) return "中介费" + std::to_string(10 - index) + "折";
    if (index == 10) return "免中介费";
    return kNoDiscountTitle;
}

// Needs the controller to be owned by a shared_ptr already, so it can't be used from a
// constructor.
std::shared_ptr<IMUserMessageListController> IMUserMessageListController::self() {
    return std::static_pointer_cast<IMUserMessageListController>(shared_from_this());
}

int IMUserMessageListController::currDiscount() const {
    if (dataArr.empty() || selectedIndex < 0 || selectedIndex >= static_cast<int>(dataArr.size())) return -1;
    return dataArr[static_cast<size_t>(selectedIndex)]->discountIndex;
}

void IMUserMessageListController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    noteProxy_ = std::make_shared<IMNormalNoteListProxy>();
    dataArr.clear();

    // Callbacks hold the controller weakly, so a pending timer or request doesn't keep a closed
    // list alive.
    std::weak_ptr<IMUserMessageListController> weak = self();
    auto cancel = std::make_shared<ui::BarButtonItem>("取消", ui::BarButtonItemStyle::Plain,
                                                      [weak](ui::BarButtonItem&) {
                                                          if (auto s = weak.lock()) s->leftBtnAction();
                                                      });
    cancel->normalTextAttributes = {ui::Font::systemFont(16), ColorAdditions::imQvOrangeColor()};
    navigationItem().setLeftBarButtonItem(cancel);

    // The send button has to be installed before setSendEnabled can act on it, and it starts
    // disabled because no post is checked yet.
    fd::dispatchMainAfter(0.1, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->initNavigationRightTextButtonActionTarget("发送", &IMUserMessageListController::clickRightButton, s);
        s->setSendEnabled(false);
    });
    getNormalUserNoteList("");
    checkGroup = std::make_shared<IMRadioButtonGroup>();
    selectedIndex = -1;
}

void IMUserMessageListController::leftBtnAction() {
    // The navigation controller it sits in is what was presented.
    ui::ViewController* presented = this;
    if (auto* navigation = navigationController()) presented = navigation;
    presented->dismissViewController(true);
}

// Without a right bar item, as before the delayed setup in viewDidLoad, only the flag changes.
void IMUserMessageListController::setSendEnabled(bool enabled) {
    sendEnabled_ = enabled;
    auto item = navigationItem().rightBarButtonItem();
    if (!item) return;
    item->enabled = enabled;
    navigationItem().setRightBarButtonItem(item);  // redraws the bar
}

// Sending is switched off as soon as a load starts, since the answer may replace the posts that
// the selection points into.
void IMUserMessageListController::getNormalUserNoteList(const std::string& cateId) {
    IMUIUtility::showLoading(kLoadingText);
    setSendEnabled(false);
    std::weak_ptr<IMUserMessageListController> weak = self();
    noteProxy_->passUidStateCateIdPageNumPageSizeCallBack(
        std::to_string(IMMemMgr::sharedInstance().uid_64()), kStates, cateId, fd::Value(0), kPageSize,
        [weak](const IMNoteList& list, bool ok) {
            // Done before the weak pointer is checked: the loading indicator is not tied to this
            // controller and must go away even if the list has been closed meanwhile.
            IMUIUtility::hideLoading();
            auto s = weak.lock();
            if (!s) return;
            // Every answer ends a pull, so the header never spins on.
            if (s->mainTab) s->doneReloadingTableViewData(*s->mainTab);
            // A failed answer leaves the posts, the selection and the table as they were.
            if (!ok) {
                s->showRetryAlertInViewAndUserData(s->view(), fd::Value());
                return;
            }
            std::vector<std::shared_ptr<IMUserNoteModel>> posts;
            for (const auto& item : list)
                if (item.note) posts.push_back(item.note);
            // selectedIndex is a position in the old list, so it is cleared together with the
            // replacement. An empty answer keeps the posts loaded earlier, which means the empty
            // banner appears only if there were none.
            if (!posts.empty()) {
                s->selectedIndex = -1;
                s->dataArr = std::move(posts);
            }
            // The table first exists after a successful answer, which is why other methods test
            // mainTab before using it.
            if (!s->mainTab) s->buildTable();
            s->reloadList();
        });
}

void IMUserMessageListController::requestRetryWithUserData(const fd::Value&) { getNormalUserNoteList(""); }

// Loads the same first page again rather than a further one; the answer's callback ends the pull.
void IMUserMessageListController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    getNormalUserNoteList("");
}

void IMUserMessageListController::buildTable() {
    mainTab =
        ui::make<ui::TableView>(ui::Rect(0, 0, chat::screenWidth(), screenHeight() - 64), ui::TableViewStyle::Plain);
    mainTab->setBackgroundColor(ui::Color::clear());
    mainTab->showsVerticalScrollIndicator = false;
    mainTab->showsHorizontalScrollIndicator = false;
    auto s = self();
    mainTab->dataSource = s;
    mainTab->setDelegate(s);
    view()->addSubview(mainTab);
    createRefreshTableHeader(*mainTab);
    TableViewAdditions::clearandAlignmentSeparate(*mainTab);
}

// Requires mainTab, so buildTable must have run. The banner is created anew on each call and
// becomes the table header only when there are no posts; otherwise the header is cleared, which
// also removes a banner from an earlier reload.
void IMUserMessageListController::reloadList() {
    warnView = ui::make<IMWarnMsgView>(ui::Rect(0, 0, view()->bounds().width(), screenHeight() - 64 - 48),
                                       ui::Image::named("nodata_placeholder"), kEmptyText);
    if (dataArr.empty()) {
        mainTab->setTableHeaderView(warnView);
    } else {
        warnView->setHidden(true);
        mainTab->setTableHeaderView(nullptr);
    }
    mainTab->reloadData();
}

// Cells are recycled, so the post, tag, title and check state are all set again here; anything
// left out would show the previous row's value.
std::shared_ptr<ui::TableViewCell> IMUserMessageListController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    auto cell =
        std::dynamic_pointer_cast<IMUserMessageTableCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = IMUserMessageTableCell::initWithStyleReuseIdentifier(kCellIdentifier);
    cell->delegete = self();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    cell->setFrame(ui::Rect(0, 0, chat::screenWidth(), kRowHeight));
    cell->setUserNote(dataArr.at(static_cast<size_t>(path.row)));
    cell->checkBtn->setGroup(checkGroup);
    // The tag is the link back to the data: userMessageCellSelectedChange and clickRightButton use
    // it as an index into dataArr.
    cell->checkBtn->setTag(path.row);
    if (path.row == selectedIndex) {
        cell->setDisCountTitle(discountTitle(currDiscount()));
        // Clearing first makes the second call a real change even if the recycled box was already
        // checked.
        cell->checkBtn->setSelected(false);
        cell->checkBtn->setSelected(true);
    } else {
        cell->setDisCountTitle(kNoDiscountTitle);
        cell->checkBtn->setSelected(false);
    }
    return cell;
}

void IMUserMessageListController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);  // the row has checked its own box
}

// Only a move to another row resets discounts; a repeated check of the row in selectedIndex keeps
// the one picked. With row 1 checked and discounted, checking row 4 sets every discountIndex to -1
// and selectedIndex to 4.
void IMUserMessageListController::userMessageCellSelectedChange(IMCheckBox& checkBox) {
    if (checkBox.selected() && checkBox.tag() != selectedIndex) {
        // A newly checked post: every discount chosen so far goes.
        for (const auto& post : dataArr) post->discountIndex = -1;
        // Covers the cells on screen; rows scrolled in later get their title from
        // cellForRowAtIndexPath.
        if (mainTab)
            for (auto* visible : mainTab->visibleCells())
                if (auto* row = dynamic_cast<IMUserMessageTableCell*>(visible)) row->setDisCountTitle(kNoDiscountTitle);
        selectedIndex = checkBox.tag();
    }
    if (checkGroup && checkGroup->selectedRadioButton()) setSendEnabled(true);
}

// The choice comes back through IMPickerViewSelect and applies to the checked post, whichever cell
// asked for the picker.
void IMUserMessageListController::userMessageCellDiscount(IMUserMessageTableCell&) {
    auto picker = IMPickerView::pickerView();
    picker->delegate = self();
    picker->showWithTitleDataArr(fd::Bundle::main().localizedString("picker_discount_title"), discountRows());
}

// A choice made with no post checked is dropped. The index is stored on the post before the cell
// is touched, so if the row is off screen and no cell is found, cellForRowAtIndexPath shows the
// right title once it scrolls back.
void IMUserMessageListController::IMPickerViewSelect(IMPickerView&, int row) {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(dataArr.size())) return;
    if (row < 0 || row >= kDiscountChoices) return;
    dataArr[static_cast<size_t>(selectedIndex)]->discountIndex = row;
    if (!mainTab) return;
    if (auto* cell = dynamic_cast<IMUserMessageTableCell*>(mainTab->cellForRowAtIndexPath({0, selectedIndex})))
        cell->setDisCountTitle(discountTitle(row));
}

void IMUserMessageListController::clickRightButton() {
    if (IMMemMgr::sharedInstance().userSelectedIndustryId == 4)
        IMReport::shareIntance().logWithDictionary("job_chat_tool_send_job_info", fd::Value());
    if (dataArr.empty() || !checkGroup) return;
    auto* checked = checkGroup->selectedRadioButton();
    // The tag is checked against the current list because it indexes dataArr directly below.
    if (!checked || checked->tag() < 0 || checked->tag() >= static_cast<int>(dataArr.size())) return;
    auto post = dataArr[static_cast<size_t>(checked->tag())];
    // The post comes from the checked button's tag and the discount from selectedIndex, so the two
    // must name the same row; userMessageCellSelectedChange keeps them equal. Picker row 2 hands
    // over "8", and no pick hands over no value. If the delegate is gone, nothing is handed over
    // but the list still closes.
    if (auto d = delegate.lock()) d->userMessageListControllerModelDiscount(*this, post, discountValue(currDiscount()));
    leftBtnAction();
}
