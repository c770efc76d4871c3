/*
 * Lists the praise and comments the user received, in two sections: those fetched since the screen
 * opened, above those already in the per-user database. Opening reads the stored entries first and
 * then asks the server for unread ones. Fetched entries go both into the database and into the
 * first section's list, while the stored list is not read again, so a new entry appears once now
 * and among the history at the next opening. When both lists are empty a placeholder replaces the
 * table and clearing is disabled. A tapped entry opens its post through a screen factory supplied
 * from outside.
 */
#include "circle/screens/JobMyPraiseAndCommentVC.h"

#include "net/report/JobReport.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/support/CircleHosts.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CircleSeams.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageViewLoading.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr const char* kNoPraiseOrCommentText = "你当前没有任何赞和评论噢~get小技巧：带图发布可以获得更多赞和评论~";

// FLT_MAX printed with "%f" has 39 digits, a point and 6 decimals, 46 characters in all, so the
// buffer of 64 holds it with its terminator. viewDidLoad() passes it as the sort id to start
// reading from.
std::string largestCursor() {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(FLT_MAX));
    return buffer;
}

}  // namespace

// Creates the subviews once and gives them their fixed looks; frames and contents come later in
// layoutSubviews(). The identifier must stay equal to the one cellForRowAtIndexPath() dequeues
// with, or cells would not be reused.
JobCircleMyPraAndComCell::JobCircleMyPraAndComCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "identifi"),
      headerView_(std::make_shared<ui::ImageView>()),
      contentImageView_(std::make_shared<ui::ImageView>()),
      praiseImageview_(std::make_shared<ui::ImageView>()),
      line_(std::make_shared<ui::ImageView>()),
      nameLabel_(std::make_shared<ui::Label>()),
      contentLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Half of the 45 point side set in layoutSubviews(), which together with the clipping makes
    // the picture round. Change both numbers together.
    headerView_->layer().setCornerRadius(22.5);
    headerView_->setClipsToBounds(true);
    nameLabel_->setFont(ui::Font::systemFont(13));
    nameLabel_->setTextColor(ui::Color::white(27 / 255.0));
    contentLabel_->setFont(ui::Font::systemFont(12));
    contentLabel_->setTextColor(ui::Color::white(128 / 255.0));
    timeLabel_->setFont(ui::Font::systemFont(10));
    timeLabel_->setTextColor(ui::Color::rgba(165 / 255.0, 166 / 255.0, 167 / 255.0));
    praiseImageview_->setImage(ui::Image::named("JobCircle_Praise"));
    contentImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentImageView_->setClipsToBounds(true);
    line_->setBackgroundColor(ui::Color::white(199 / 255.0));
    // The element type is spelled out because the list mixes image views and labels, which share
    // only the base pointer type.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             headerView_, nameLabel_, praiseImageview_, contentLabel_, timeLabel_, contentImageView_, line_})
        contentView().addSubview(view);
}

// Only stores the entry and asks for a layout pass; the texts and pictures are filled in there.
void JobCircleMyPraAndComCell::setModel(std::shared_ptr<jobCirclePraiseOrCommentModel> entry) {
    model_ = std::move(entry);
    setNeedsLayout();
}

void JobCircleMyPraAndComCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Stops a load still under way for the old row, whose picture could otherwise arrive in the
    // row that reuses this cell.
    ImageViewLoading::cancel(contentImageView_);
    contentImageView_->setImage(nullptr);
    // Forgetting the last entry makes the next layout load the pictures again, even if the cell
    // gets the same entry back.
    loaded_ = nullptr;
}

// Places and fills the cell from model_, and may run many times for one entry. Going down, the
// name takes 15 to 30, the text 35 to 50 and the time 55 to 65. On a screen 375 wide the name ends
// at 290 and the post's picture starts at 310.
void JobCircleMyPraAndComCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!model_) return;
    const double w = CircleLayout::screenWidth();
    // Only type "0" counts as praise; another value, or none, is laid out as a comment.
    const bool praise = model_->type.value_or("") == "0";
    headerView_->setFrame({15, 15, 45, 45});
    nameLabel_->setFrame({70, 15, w - 155, 15});
    nameLabel_->setText(model_->name.value_or(""));
    praiseImageview_->setFrame({70, nameLabel_->frame().maxY() + 6, 12, 10});
    praiseImageview_->setHidden(!praise);
    const double contentY = nameLabel_->frame().maxY() + 5;
    if (praise) {
        // Starts 15 further right to leave room for the praise icon and is 15 narrower, so it ends
        // at the same right edge as a comment.
        contentLabel_->setFrame({85, contentY, w - 155 - 15, 15});
        contentLabel_->setText("赞了你");
    } else {
        contentLabel_->setFrame({70, contentY, w - 155, 15});
        contentLabel_->setText(model_->comment.value_or(""));
    }
    timeLabel_->setFrame({70, contentLabel_->frame().maxY() + 5, w - 155, 10});
    timeLabel_->setText(model_->timeStr.value_or(""));
    contentImageView_->setFrame({w - 65, 12.5, 50, 50});
    line_->setFrame({0, bounds().size.height - 1, bounds().size.width, 1});
    const std::string image = model_->image.value_or("");
    contentImageView_->setHidden(image.empty());
    // Compares the entry's address, not its contents, so repeated layouts do not restart the
    // loads. An entry changed in place would keep its old pictures until the cell is reused.
    if (loaded_ != model_.get()) {
        loaded_ = model_.get();
        ImageViewLoading::setImageWithURL(headerView_, model_->headimage.value_or(""), ui::Image::named("bossDefault"));
        // The post's picture is a path joined to the picture host, while the head image above is
        // used as a full address.
        if (!image.empty())
            ImageViewLoading::setImageWithURL(contentImageView_, CircleHosts::join(CircleHosts::pictureBase(), image),
                                              nullptr);
    }
}

std::shared_ptr<JobMyPraiseAndCommentVC> JobMyPraiseAndCommentVC::init() {
    auto screen = std::make_shared<JobMyPraiseAndCommentVC>();
    screen->setTitle("赞和评论");
    return screen;
}

std::weak_ptr<JobMyPraiseAndCommentVC> JobMyPraiseAndCommentVC::weakSelf() {
    return std::static_pointer_cast<JobMyPraiseAndCommentVC>(shared_from_this());
}

void JobMyPraiseAndCommentVC::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    auto weak = weakSelf();
    initNavigationRightTextButtonAction("清空", [weak] {
        if (auto self = weak.lock()) self->clearAction();
    });
    tableView = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->setTableFooterView(std::make_shared<ui::View>());
    auto self = std::static_pointer_cast<JobMyPraiseAndCommentVC>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    createRefreshTableHeader(*tableView);
    proxy = JobCircleProxy::create();

    auto db = JobPrivateDBManager::create();
    auto table = db->jobMyPraAndComProxy();
    auto& defaults = fd::UserDefaults::standard();
    // The conversion of old data runs until the flag reads "2". It comes before the read below so
    // that converted rows are already in localItems, and the flag is set only after
    // updateOldData() returns.
    if (defaults.stringForKey("IsOldTableExist") != "2") {
        table->updateOldData();
        defaults.setString("IsOldTableExist", "2");
    }
    localItems = table->get_DataWithSortId(largestCursor());
    if (!localItems.empty()) tableView->reloadData();
    // The loading view is shown only if there are no stored entries to look at in the meantime.
    requestNewEntries(localItems.empty());
}

// Fetches the unread entries, on opening and on each pull. Results are appended: if opening
// brought 3 and a pull brings 2, netItems holds 5 and localItems is unchanged.
void JobMyPraiseAndCommentVC::requestNewEntries(bool showLoading) {
    if (showLoading) IMUIUtility::showLoading("加载中...");
    auto weak = weakSelf();
    proxy->jobCircleUnReadPraiseAndCommentReqBlock(fd::Value::object(), [weak](const fd::Value& result, bool ok) {
        auto self = weak.lock();
        if (self && ok) {
            auto table = JobPrivateDBManager::create()->jobMyPraAndComProxy();
            if (result.is_array()) {
                for (const auto& entry : result) {
                    auto record = jobCirclePraiseOrCommentModel::initWithWFRespDic(entry);
                    // Stored at once, so that the entry is in the history the next time the screen
                    // opens.
                    table->insert_Data(record.get());
                    self->netItems.push_back(record);
                }
            }
            // The unread entries have now been fetched, so the totals kept in the circle summary
            // go back to zero. Without a summary there is nothing to reset.
            if (auto summary = JobCircleManage::getMyJobCircleData()) {
                summary->commentnum = "0";
                summary->praisenum = "0";
                JobCircleManage::setMyJobCircleData(summary.get());
            }
            // Decided only after a successful answer; a failure leaves the table or placeholder as
            // it was.
            self->showNoData(self->netItems.empty() && self->localItems.empty());
            self->tableView->reloadData();
        } else if (self) {
            IMUIUtility::showFailedHintCompletionBlock("网络错误", nullptr);
        }
        // Runs after success and failure alike, so the pull header closes in both cases. The
        // loading view below is hidden even if the screen is gone.
        if (self) self->doneReloadingTableViewData(*self->tableView);
        IMUIUtility::hideLoading();
    });
}

void JobMyPraiseAndCommentVC::viewDidLayoutSubviews() {
    IMBasePullToRefreshViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    tableView->setFrame({0, 0, bounds.width(), bounds.height()});
    // The placeholder is created on first use in showNoData(), so it may not exist yet during a
    // layout.
    if (noDataView) noDataView->setFrame({0, 0, CircleLayout::screenWidth(), bounds.height()});
}

void JobMyPraiseAndCommentVC::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(view);
    requestNewEntries(true);
}

// Switches placeholder, table and clear button together, so that clearing is possible only while
// the list is shown. The placeholder is built on the first call, even when that call hides it.
void JobMyPraiseAndCommentVC::showNoData(bool show) {
    if (!noDataView) {
        noDataView = std::make_shared<JobNoDataView>(
            ui::Rect{0, 0, CircleLayout::screenWidth(), tableView->frame().size.height});
        noDataView->showNoDataViewWithStrTextBtnTargetSelector(kNoPraiseOrCommentText, std::nullopt, nullptr);
        view()->addSubview(noDataView);
    }
    noDataView->setHidden(!show);
    tableView->setHidden(show);
    clearEnabled_ = !show;
    auto items = navigationItem().rightBarButtonItems();
    for (auto& item : items)
        if (item) item->enabled = !show;
    navigationItem().setRightBarButtonItems(items);
    // The two pointers have different types, so one is cast to the base type to give the
    // conditional a common one.
    view()->bringSubviewToFront(show ? static_cast<ui::View*>(noDataView.get()) : tableView.get());
}

void JobMyPraiseAndCommentVC::clearAction() {
    // Checks the state kept by showNoData() as well as relying on the disabled bar item.
    if (!clearEnabled_) return;
    auto weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", "", "确定清空吗？", [weak](int index, const std::optional<std::string>&) {
        // Index 1 is the confirming answer; any other leaves the entries alone.
        if (index != 1) return;
        if (auto self = weak.lock()) self->confirmClear();
    });
}

// Empties both lists and the stored table; if only the lists were cleared, the entries would
// return at the next opening. The table view is reloaded before it is hidden, so it holds no rows
// for entries that are gone.
void JobMyPraiseAndCommentVC::confirmClear() {
    JobReport::jobPUReportWithDictionary("tjob_zhpl_qingkan_click", fd::Value());
    netItems.clear();
    localItems.clear();
    JobPrivateDBManager::create()->jobMyPraAndComProxy()->delete_AllData();
    tableView->reloadData();
    showNoData(true);
}

// Section 0 is the fetched list and any other the stored one. The cell and tap methods choose the
// list in the same way, and the three must stay in step.
int JobMyPraiseAndCommentVC::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? netItems.size() : localItems.size());
}

std::shared_ptr<ui::TableViewCell> JobMyPraiseAndCommentVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobCircleMyPraAndComCell>(table.dequeueReusableCellWithIdentifier("identifi"));
    if (!cell) cell = std::make_shared<JobCircleMyPraAndComCell>();
    const auto& list = path.section == 0 ? netItems : localItems;
    if (path.row >= 0 && static_cast<size_t>(path.row) < list.size()) cell->setModel(list[static_cast<size_t>(path.row)]);
    return cell;
}

// The history heading appears only when it separates two filled lists: with 3 new and 10 stored
// entries it is 44 high, with no new ones it is 0. viewForHeaderInSection() repeats the condition
// and must agree.
std::optional<double> JobMyPraiseAndCommentVC::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 1 && !netItems.empty() && !localItems.empty() ? 44.0 : 0.0;
}

std::shared_ptr<ui::View> JobMyPraiseAndCommentVC::viewForHeaderInSection(ui::TableView&, int section) {
    if (section != 1 || netItems.empty() || localItems.empty()) return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, CircleLayout::screenWidth(), 44});
    header->setBackgroundColor(ui::Color::rgba(237 / 255.0, 239 / 255.0, 241 / 255.0));
    auto label = std::make_shared<ui::Label>();
    label->setFrame({15, 15, CircleLayout::screenWidth() - 30, 15});
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::white(128 / 255.0));
    label->setText("历史赞和评论");
    header->addSubview(label);
    return header;
}

void JobMyPraiseAndCommentVC::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto& list = path.section == 0 ? netItems : localItems;
    // Rows outside the list return before the click is reported, so only taps that reach an entry
    // are counted.
    if (path.row < 0 || static_cast<size_t>(path.row) >= list.size()) return;
    JobReport::jobPUReportWithDictionary("tjob_zhpl_jinrxq_click", fd::Value());
    openEntry(list[static_cast<size_t>(path.row)]);
}

// Does nothing if no detail factory is set or it returns no screen. The factory gets only the
// post's id, with a null first argument, since an entry here does not hold the post itself.
void JobMyPraiseAndCommentVC::openEntry(const std::shared_ptr<jobCirclePraiseOrCommentModel>& entry) {
    auto& detail = CircleSeams::shared().detailScreen;
    if (!detail || !entry) return;
    auto screen = detail(nullptr, entry->stateid.value_or(""), 2);
    if (!screen) return;
    // Set before the push, because the navigation reads it while pushing.
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}
