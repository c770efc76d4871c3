/*
 * Loads the user's posts page by page into a table and runs the actions of the panel under the
 * tapped row. viewDidLoad builds the table and asks for page 1; the reply handler in
 * getNormalUserNoteList updates dataArr, the footer and the empty view. A tap sets selectRowIndex
 * and the selected id and URL, and reloading the table makes the cell and height callbacks show
 * the panel. Its buttons come back through handleClick. Replies hold the screen weakly, since they
 * may arrive after it is gone.
 */
#include "posting/screens/IMMineMsgViewCtroller.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/UrlOpener.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/share/IMShareKitView.h"

namespace {

std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

std::shared_ptr<IMMineMsgViewCtroller> IMMineMsgViewCtroller::init() {
    auto screen = std::make_shared<IMMineMsgViewCtroller>();
    screen->setTitle("我的信息");
    return screen;
}

// Used by callbacks, which lock it again when they run; a strong pointer stored in a request or
// cell could keep the screen alive.
std::weak_ptr<IMMineMsgViewCtroller> IMMineMsgViewCtroller::weakSelf() {
    return std::static_pointer_cast<IMMineMsgViewCtroller>(shared_from_this());
}

void IMMineMsgViewCtroller::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    noteProxy = std::make_shared<IMNormalNoteListProxy>();
    // The order is a contract with handleClick, which switches on the button index, and with
    // imageNameArray, matched by position.
    handleArr = {localized("handle_fresh"), localized("handle_check"), localized("handle_share"),
                 localized("handle_delete"), localized("handle_motify")};
    imageNameArray = {"desk_msg_update_48", "desk_msg_look_48", "desk_msg_share_48", "desk_msg_close_48",
                      "desk_msg_modify_48"};
    mainTabView = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    mainTabView->setBackgroundColor(ui::Color::clear());
    mainTabView->setTableFooterView(ui::make<ui::View>());
    auto self = std::static_pointer_cast<IMMineMsgViewCtroller>(shared_from_this());
    mainTabView->dataSource = self;
    mainTabView->setDelegate(self);
    view()->addSubview(mainTabView);
    createRefreshTableHeader(*mainTabView);
    initNavigationRightTextButtonAction("发布", [] {});  // opens nothing in this edition
    // Comes last, because the request needs noteProxy and its reply works on mainTabView.
    getNormalUserNoteList();
}

void IMMineMsgViewCtroller::getNormalUserNoteList() {
    IMUIUtility::showLoading("加载中...");
    auto weak = weakSelf();
    noteProxy->passUidStateCateIdPageNumPageSizeCallBack(
        std::to_string(IMMemMgr::sharedInstance().uid_64()), "1,3,11,12", "", pageNum, std::to_string(kPageSize),
        [weak](const IMNoteList& list, bool ok) {
            // Hidden before the weak check, so the loading hint goes away even when the screen is
            // already gone.
            IMUIUtility::hideLoading();
            auto self = weak.lock();
            if (!self) return;
            if (!ok) {
                if (!self->dataArr.empty()) {
                    IMUIUtility::showFailedHintCompletionBlock(localized("error_net_error"), nullptr);
                } else {
                    self->showRetryAlertInViewAndUserData(self->view(), nullptr);
                }
            } else if (!list.empty()) {
                self->showEmptyView(false);
                // Page 1 replaces the rows, later pages append. Clearing only now, and not when
                // the request starts, keeps the old rows visible while it runs and after a
                // failure.
                if (self->pageNum == 1) self->dataArr.clear();
                for (const auto& item : list)
                    if (item.note) self->dataArr.push_back(item.note);
                self->selectRowIndex = -1;
                self->mainTabView->reloadData();
                // Counts the items received, not the rows added: entries without a note are
                // skipped above but still count towards a full page.
                self->checkFootVisible(list.size());
            } else if (self->pageNum == 1) {
                self->dataArr.clear();
                self->mainTabView->reloadData();
                self->showEmptyView(true);
            } else {
                // An empty later page means the list has ended; 0 removes the footer. This happens
                // when the total is a multiple of 20, such as page 3 after 40 posts.
                self->checkFootVisible(0);
            }
            // Both indicators are reset on every outcome, as the reply does not know whether
            // header or footer asked for it.
            self->doneReloadingTableViewData(*self->mainTabView);
            self->doneMoreLoadingTableViewData(*self->mainTabView);
        });
}

void IMMineMsgViewCtroller::requestRetryWithUserData(const fd::Value&) {
    selectRowIndex = -1;
    pageNum = 1;
    getNormalUserNoteList();
}

void IMMineMsgViewCtroller::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    selectRowIndex = -1;
    pageNum = 1;
    // Keeps rows closed until the next opening tap sets it back to false.
    removeCellInsertView = true;
    getNormalUserNoteList();
}

void IMMineMsgViewCtroller::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    getNormalUserNoteList();
}

// A page with at least 20 items suggests there is more, so pageNum moves on and the footer stays;
// 19 or fewer ends the list. pageNum therefore already names the next page when the footer handler
// runs, which needs no counting of its own.
void IMMineMsgViewCtroller::checkFootVisible(size_t count) {
    if (count < static_cast<size_t>(kPageSize)) {
        removeMoreLoadFooterView(*mainTabView);
        return;
    }
    ++pageNum;
    setMoreLoadTableFooter(*mainTabView);
}

void IMMineMsgViewCtroller::showEmptyView(bool show) {
    if (!show) {
        if (emptyView) emptyView->removeFromSuperview();
        return;
    }
    // Built once and kept; hiding only takes it off the screen, so a later show adds the same view
    // again.
    if (!emptyView) {
        emptyView = ui::make<ui::View>(mainTabView->frame());
        emptyView->setBackgroundColor(ui::Color::whiteColor());
        double width = ui::Screen::main().bounds().width();
        auto label = ui::make<ui::Label>(ui::Rect(0, emptyView->bounds().height() / 3, width, 50));
        label->setNumberOfLines(2);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(ui::Color::gray());
        label->setFont(FontAdditions::imBigFont());
        label->setText("您还没有发布过信息哦~");
        emptyView->addSubview(label);
    }
    view()->addSubview(emptyView);
}

std::shared_ptr<ui::TableViewCell> IMMineMsgViewCtroller::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMMineMsgCell>(table.dequeueReusableCellWithIdentifier("IMMineMsgCell"));
    if (!cell) cell = ui::make<IMMineMsgCell>(ui::TableViewCellStyle::Default, "IMMineMsgCell");
    cell->setModel(dataArr.at(static_cast<size_t>(path.row)));
    if (path.row == selectRowIndex && !removeCellInsertView) {
        auto weak = weakSelf();
        cell->showPanel(handleArr, imageNameArray, [weak](int index) {
            if (auto self = weak.lock()) self->handleClick(index);
        });
    } else {
        // A dequeued cell may come from the open row, so its panel has to go.
        cell->removePanel();
    }
    return cell;
}

std::optional<double> IMMineMsgViewCtroller::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // Must stay the same test as in cellForRowAtIndexPath, or the panel would have no room or an
    // empty gap would open. An open row is 65 + 97.5 = 162.5 high.
    bool open = path.row == selectRowIndex && !removeCellInsertView;
    return open ? IMMineMsgCell::kRowHeight + IMMineMsgCell::kPanelHeight : IMMineMsgCell::kRowHeight;
}

void IMMineMsgViewCtroller::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    lastIndexPath = path;
    // A second tap on the open row closes it; a tap on another row moves the panel there, as only
    // one index is kept.
    if (selectRowIndex == path.row) {
        selectRowIndex = -1;
        removeCellInsertView = true;
    } else {
        selectRowIndex = path.row;
        const auto& note = dataArr.at(static_cast<size_t>(path.row));
        selectNoteId = note->postid;
        selectImageUrl = note->postUrl;
        removeCellInsertView = false;
    }
    table.reloadData();
}

void IMMineMsgViewCtroller::closePanel() {
    selectRowIndex = -1;
    mainTabView->reloadData();
}

void IMMineMsgViewCtroller::handleClick(int index) {
    switch (index) {
    case 0: reFreshNote(selectNoteId); break;
    case 1: checkNote(selectImageUrl); break;
    case 2:
        if (selectRowIndex >= 0) shareNote(selectRowIndex);
        break;
    case 3: deleteNote(selectNoteId); break;
    default: controlPanelClickWithBtnIndex(index); break;
    }
}

void IMMineMsgViewCtroller::reFreshNote(int64_t postId) {
    // The list may have shrunk since the tap, so the row is checked before use.
    if (!lastIndexPath || static_cast<size_t>(lastIndexPath->row) >= dataArr.size()) return;
    // Posts with vipPost set leave here without a request or a hint.
    if (dataArr[static_cast<size_t>(lastIndexPath->row)]->vipPost) return;
    IMUIUtility::showLoading("");
    auto weak = weakSelf();
    postOperate->judgePostRefreshStateWithCallBack(std::to_string(postId), [weak, postId](int64_t code,
                                                                                         const std::string& message) {
        IMUIUtility::hideLoading();
        auto self = weak.lock();
        if (!self) return;
        // 0 and 1 ask for confirmation with the returned message, 2 offers a recharge, and any
        // other code just shows the message as a failure.
        if (code == 0 || code == 1) {
            IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
                "确定", "取消", "", message, [weak, postId](int button, std::optional<std::string>) {
                    auto self = weak.lock();
                    // Button 1 is the one that goes ahead in each of these dialogs; any other
                    // result cancels.
                    if (!self || button != 1) return;
                    IMUIUtility::showLoading("");
                    self->noteProxy->reFreshNoteWithBlock(postId, [weak](const IMNoteList& list, bool ok) {
                        IMUIUtility::hideLoading();
                        auto self = weak.lock();
                        if (!self) return;
                        self->closePanel();
                        if (ok && !list.empty() && list[0].note) {
                            const auto& note = *list[0].note;
                            // The call may succeed while the refresh itself is refused; resultStr
                            // tells the two apart, and resonStr holds the text for both.
                            if (note.resultStr == "error") {
                                IMUIUtility::showFailedHintCompletionBlock(note.resonStr, nullptr);
                            } else {
                                IMUIUtility::showSucceedHintCompletionBlock(note.resonStr, nullptr);
                            }
                        } else {
                            std::string text = !list.empty() && list[0].text ? *list[0].text : localized("error_net_error");
                            IMUIUtility::showFailedHintCompletionBlock(text, nullptr);
                        }
                        self->refreshPostResult(ok);
                    });
                });
        } else if (code == 2) {
            IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
                "去充值", "取消", "", message, [weak](int button, std::optional<std::string>) {
                    auto self = weak.lock();
                    if (!self || button != 1) return;
                    // The amount is left to the user.
                    self->recharge_ = IMReCharge::initWithViewController(self);
                    self->recharge_->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(
                        "Tessel充值", 12, "立即刷新充值", 0, true, std::nullopt);
                });
        } else {
            IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
        }
    });
}

void IMMineMsgViewCtroller::checkNote(const std::string& url) { fd::UrlOpener::shared().openURL(url); }

void IMMineMsgViewCtroller::shareNote(int row) {
    if (row < 0 || static_cast<size_t>(row) >= dataArr.size()) return;
    auto note = dataArr[static_cast<size_t>(row)];
    auto open = [note](std::shared_ptr<ui::Image> picture) {
        fd::Value content = {{"title", "我为大家推荐"}, {"content", note->title}, {"url", note->postUrl}};
        auto panel = IMShareKitView::shareView();
        panel->shareContentWithInfo(content, picture);
        panel->show();
    };
    // Without a picture the share panel opens at once; otherwise it waits for the download to call
    // open.
    if (note->picUrl.empty()) {
        open(nullptr);
        return;
    }
    // picUrl may list several addresses split by '|': "a.jpg|b.jpg" gives "a.jpg". With no '|',
    // find returns npos and the whole string is kept.
    std::string first = note->picUrl.substr(0, note->picUrl.find('|'));
    ImageDownloader::shared().load(first, nullptr, open);
}

void IMMineMsgViewCtroller::deleteNote(int64_t postId) {
    auto weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "", "确定要删除", [weak, postId](int button, std::optional<std::string>) {
            auto self = weak.lock();
            if (!self || button != 1) return;
            self->noteProxy->deleteNoteWithBlock(postId, [weak](const IMNoteList& list, bool ok) {
                auto self = weak.lock();
                if (!self) return;
                bool deleted = ok && !list.empty() && list[0].note && list[0].note->resultStr == "succ";
                if (deleted) {
                    IMUIUtility::showSucceedHintCompletionBlock(list[0].note->resonStr, nullptr);
                    if (self->selectRowIndex >= 0 && static_cast<size_t>(self->selectRowIndex) < self->dataArr.size())
                        self->dataArr.erase(self->dataArr.begin() + self->selectRowIndex);
                } else if (ok && !list.empty() && list[0].note) {
                    IMUIUtility::showFailedHintCompletionBlock(list[0].note->resonStr, nullptr);
                } else {
                    IMUIUtility::showFailedHintCompletionBlock(localized("error_net_error"), nullptr);
                }
                // Runs after the erase, because it resets selectRowIndex, which the erase needs,
                // and reloads the table with the shorter list.
                self->closePanel();
                if (deleted && self->dataArr.empty()) self->showEmptyView(true);
                self->deletePostResult(deleted);
            });
        });
}
