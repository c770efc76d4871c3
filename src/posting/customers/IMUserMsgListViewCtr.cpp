/*
 * Shows the user's posts page by page and sends one of them, or an empty message, to the given
 * phone numbers. Loading, refreshing and paging all go through getNormalUserNoteList, which
 * requests the current pageNum; checkFootVisible then moves that number on or ends the paging. A
 * tapped post first has its address shortened, and the reply opens the composer. Callbacks hold
 * the screen weakly, so a late reply does nothing to a closed screen.
 */
#include "posting/customers/IMUserMsgListViewCtr.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/IMUIUtility.h"

namespace {

// Divides by 255.0 because the colour takes fractions; an integer division would turn 221 into 0.
ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

std::shared_ptr<IMUserMsgListViewCtr> IMUserMsgListViewCtr::initWithPhoneNumberArray(
    const std::vector<std::string>& numbers) {
    auto screen = std::make_shared<IMUserMsgListViewCtr>();
    screen->setTitle("我的信息");
    screen->phoneNumberArray = numbers;
    return screen;
}

void IMUserMsgListViewCtr::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    ui::Rect bounds = view()->bounds();
    double width = bounds.width();
    aboveView = ui::make<ui::View>(ui::Rect(0, 0, width, 30));
    aboveView->setBackgroundColor(rgb(221, 242, 252));
    auto hint = ui::make<ui::Label>(ui::Rect(20, 0, width - 20, 30));
    hint->setTextColor(rgb(180, 186, 189));
    hint->setFont(FontAdditions::imNormalFont());
    hint->setText(fd::Bundle::main().localizedString("send_short_msg_withnoteTitle"));
    aboveView->addSubview(hint);
    view()->addSubview(aboveView);

    // The 110 is the hint strip of 30 plus the bottom strip of 80: in a view 600 high the table
    // spans 30 to 520.
    mainTabView = ui::make<ui::TableView>(ui::Rect(0, 30, width, bounds.height() - 110), ui::TableViewStyle::Plain);
    mainTabView->setBackgroundColor(ui::Color::clear());
    mainTabView->showsVerticalScrollIndicator = false;
    mainTabView->showsHorizontalScrollIndicator = false;
    mainTabView->setTableFooterView(ui::make<ui::View>());
    auto self = std::static_pointer_cast<IMUserMsgListViewCtr>(shared_from_this());
    mainTabView->dataSource = self;
    mainTabView->setDelegate(self);
    view()->addSubview(mainTabView);
    createRefreshTableHeader(*mainTabView);

    bottomView = ui::make<ui::View>(ui::Rect(0, bounds.height() - 80, width, 80));
    bottomView->setBackgroundColor(rgb(241, 238, 226));
    auto send = ButtonAdditions::imButtonWithYellowColor();
    send->setFrame(ui::Rect(20, 20, width - 40, 40));
    send->setTitle(fd::Bundle::main().localizedString("send_message_without_note"));
    std::weak_ptr<IMUserMsgListViewCtr> weak = self;
    send->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->sendMessage();
    }, ui::TouchUpInside);
    bottomView->addSubview(send);
    view()->addSubview(bottomView);
    // Comes last, since the reply works on the table and the strips built above.
    getNormalUserNoteList();
}

void IMUserMsgListViewCtr::viewDidLayoutSubviews() {
    IMBasePullToRefreshViewController::viewDidLayoutSubviews();
    // The strips follow the view's final height under the navigation bar.
    ui::Rect bounds = view()->bounds();
    mainTabView->setFrame(ui::Rect(0, 30, bounds.width(), bounds.height() - 110));
    bottomView->setFrame(ui::Rect(0, bounds.height() - 80, bounds.width(), 80));
    // Covers the whole view, strips included, and exists only after a first page came back empty.
    if (emptyView) emptyView->setFrame(bounds);
}

void IMUserMsgListViewCtr::getNormalUserNoteList() {
    IMUIUtility::showLoading("加载中...");
    std::weak_ptr<IMUserMsgListViewCtr> weak = std::static_pointer_cast<IMUserMsgListViewCtr>(shared_from_this());
    noteProxy_->passUidStateCateIdPageNumPageSizeCallBack(
        std::to_string(IMMemMgr::sharedInstance().uid_64()), "1,3,11,12", "", pageNum, std::to_string(kPageSize),
        [weak](const IMNoteList& list, bool ok) {
            // Runs before the checks below, so the loading sign goes away even when the call
            // failed or the screen is gone.
            IMUIUtility::hideLoading();
            auto self = weak.lock();
            if (!self || !ok) return;
            if (!list.empty()) {
                // The first page replaces the rows and later pages append. This test must come
                // before checkFootVisible, which may already move pageNum to 2.
                if (self->pageNum == 1) self->modelListArray.clear();
                // Items without a model are left out, because the row methods read the post
                // without a null check.
                for (const auto& item : list)
                    if (item.note) self->modelListArray.push_back(item.note);
                self->mainTabView->reloadData();
                self->doneReloadingTableViewData(*self->mainTabView);
                self->doneMoreLoadingTableViewData(*self->mainTabView);
                // Passes the size of the reply, not the number of rows kept, because only the
                // reply tells whether the page was full.
                self->checkFootVisible(list.size());
            } else if (self->pageNum == 1) {
                ui::Rect bounds = self->view()->bounds();
                self->emptyView = ui::make<ui::View>(bounds);
                self->emptyView->setBackgroundColor(ui::Color::whiteColor());
                auto label = ui::make<ui::Label>(
                    ui::Rect(0, bounds.height() / 2, ui::Screen::main().bounds().width(), 50));
                label->setNumberOfLines(2);
                label->setTextAlignment(ui::TextAlignment::Center);
                label->setTextColor(ui::Color::gray());
                label->setFont(FontAdditions::imBigFont());
                label->setText("抱歉！没有找到您已发布的信息，建议您发布信息哦~");
                self->emptyView->addSubview(label);
                self->view()->addSubview(self->emptyView);
            } else {
                // Reached when the total is an exact multiple of the page size: with 70 posts,
                // page 3 is empty and the 0 takes the footer away.
                self->checkFootVisible(0);
            }
        });
}

// A full page of 35 suggests there is more, so pageNum moves to the next page and the footer is
// set. A shorter one ends the paging: 35 and then 12 posts leave pageNum at 2 with no footer.
void IMUserMsgListViewCtr::checkFootVisible(size_t count) {
    if (count < static_cast<size_t>(kPageSize)) {
        removeMoreLoadFooterView(*mainTabView);
        return;
    }
    ++pageNum;
    setMoreLoadTableFooter(*mainTabView);
}

void IMUserMsgListViewCtr::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    // Must be set before the request, as it selects the page and makes the reply replace the old
    // rows.
    pageNum = 1;
    getNormalUserNoteList();
}

void IMUserMsgListViewCtr::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    // Does not raise pageNum, because checkFootVisible already did so when the previous full page
    // arrived.
    getNormalUserNoteList();
}

std::shared_ptr<ui::TableViewCell> IMUserMsgListViewCtr::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("noteCell");
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "noteCell");
    // Accessory and title are set on every pass, as a dequeued cell still carries those of its
    // former row.
    cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    cell->textLabel().setText(modelListArray.at(static_cast<size_t>(path.row))->title);
    return cell;
}

void IMUserMsgListViewCtr::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // A shared pointer, so the post stays valid for the callback even if a reload replaces the
    // list in the meantime.
    auto note = modelListArray.at(static_cast<size_t>(path.row));
    IMUIUtility::showLoading("处理中...");
    std::weak_ptr<IMUserMsgListViewCtr> weak = std::static_pointer_cast<IMUserMsgListViewCtr>(shared_from_this());
    // The proxy can be a temporary here: its reply handlers hold the block, not the proxy.
    std::make_shared<IMNormalNoteListProxy>()->getShortUrlWithUrlCallBack(
        note->postUrl, [weak, note](const IMNoteList& list, bool ok) {
            IMUIUtility::hideLoading();
            auto self = weak.lock();
            if (!self) return;
            // A success without a text counts as a failure too, since the text is dereferenced
            // below.
            if (!ok || list.empty() || !list[0].text) {
                IMUIUtility::showFailedHintCompletionBlock("发送失败，请重试", nullptr);
                return;
            }
            // Kept in a member because the composer refers to its delegate only weakly; a local
            // object would be gone before the composer finishes.
            self->sendMsgObj = std::make_shared<IMSendPhoneNoteObject>();
            self->sendMsgObj->sendMsgWithPhoneNumArrMsgContentPushViewCtr(
                self->phoneNumberArray, IMSendPhoneNoteObject::recommendationText(note->title, *list[0].text), *self);
        });
}

void IMUserMsgListViewCtr::sendMessage() {
    // Replaces the object of the previous send, whose destructor then detaches it from its
    // composer.
    sendMsgObj = std::make_shared<IMSendPhoneNoteObject>();
    sendMsgObj->sendMsgWithPhoneNumArrMsgContentPushViewCtr(phoneNumberArray, "", *this);
}
