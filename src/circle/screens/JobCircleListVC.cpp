/*
 * Shows the circle feed as one table fed from three sources: posts saved in the private database,
 * pages from the server and notifications about single posts. Saved rows appear first, then
 * configData asks for a page and listReply passes the answer to handleDataWithArrayWithOpData,
 * which replaces or extends items. The flags reloading and moreLoading decide both the cursor sent
 * and how the answer is merged, so they must be set before a request and still stand when its
 * answer is merged. Cell actions change the shared post models and then reload the table.
 * Callbacks hold the screen weakly, since answers may arrive after it is gone.
 */
#include "circle/screens/JobCircleListVC.h"

#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "circle/feed/JobCircleBussinessHeaderView.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/feed/JobCircleListCell.h"
#include "circle/feed/JobCircleOPListCell.h"
#include "circle/feed/JobCircleTitleViews.h"
#include "circle/feed/JobCircleTopTipView.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/screens/JobMyPraiseAndCommentVC.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CircleSeams.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/MainQueue.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/overlay/OverlaySupport.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr const char* kNoPostsText = "当前还没有同行发布圈子动态哦，第一个发布的人都是勇敢的，快去发布吧";

// Without a uid the text is "(null)" and not empty, the same marker that the stateid comparisons
// below use for a post without an id.
std::string uidText() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    return uid ? std::to_string(*uid) : "(null)";
}

// Does nothing for a null screen or when the source has no navigation controller. The bottom bar
// flag is set before the push because the navigation controller reads it while pushing.
void push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = from.navigationController()) navigation->pushViewController(screen, true);
}

}  // namespace

// Printed with "%f", FLT_MAX takes 39 digits, a point and 6 decimals: 46 characters plus the
// terminator, which fits the 64 byte buffer. The text is built on the first call and then kept, so
// the returned reference stays valid. checkLocalData uses it as the cursor for reading saved
// posts.
const std::string& JobCircleListVC::largestCursor() {
    static const std::string text = [] {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(FLT_MAX));
        return std::string(buffer);
    }();
    return text;
}

// The height rule is installed before the screen exists, so it is in place when rows are first
// measured. Creation through make_shared is required, as weakSelf relies on shared_from_this.
std::shared_ptr<JobCircleListVC> JobCircleListVC::init() {
    JobCircleTopicView::installHeightRule();
    return std::make_shared<JobCircleListVC>();
}

JobCircleListVC::~JobCircleListVC() {
    // The menu lies on the window; it goes with its screen.
    if (topSelectView) topSelectView->removeFromSuperview();
    // No shared owner is left once the destructor runs, so a delegate that pointed to this screen
    // locks to null here and its input view is removed. An input view whose delegate is still
    // alive stays where it is.
    if (replyView && replyView->delegate.lock() == nullptr) replyView->removeFromSuperview();
}

// Works only while a shared_ptr owns the screen, so it cannot be called from the constructor or
// the destructor.
std::weak_ptr<JobCircleListVC> JobCircleListVC::weakSelf() {
    return std::static_pointer_cast<JobCircleListVC>(shared_from_this());
}

// Takes params by value and returns the extended copy, leaving the caller's value as it was. The
// coordinate is read at each call, so every request carries the place known at that moment.
fd::Value JobCircleListVC::locationParams(fd::Value params) const {
    const auto& where = IMMemMgr::sharedInstance().curCoordinate;
    params["longitude"] = circleCoordinateText(where.longitude);
    params["latitude"] = circleCoordinateText(where.latitude);
    return params;
}

void JobCircleListVC::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    const double w = CircleLayout::screenWidth();
    const double screenHeight = ui::Screen::main().size().height;
    auto weak = weakSelf();

    navigationClickView = std::make_shared<JobCircleNavigationClickView>(ui::Rect{0, 0, 2 * w / 3, 30});
    navigationClickView->infoLabel().setText("全部动态");
    // The screen owns the views and the views own their blocks. A strong reference in a block
    // would close that circle and keep the screen alive for good, hence the weak one here and in
    // the blocks below.
    navigationClickView->tapBlock = [weak] {
        if (auto self = weak.lock()) self->clickNavigationBtnAction();
    };
    navigationItem().setTitleView(navigationClickView);
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(ui::Rect{0, 0, 55, 44})));

    topTipView = std::make_shared<JobCircleTopTipView>(ui::Rect{0, 0, w, 40});
    topTipView->clickBlock = [weak] {
        auto self = weak.lock();
        if (!self) return;
        JobReport::jobPUReportWithDictionary("tjob_ztlb_zanhprk_click", fd::Value());
        push(*self, JobMyPraiseAndCommentVC::init());
    };
    view()->addSubview(topTipView);

    // The 64, 40 and 44 leave room for the bar above, the tip view and the publish button. On a
    // screen 667 high the list is 519 high and runs from 40 to 559, which is just where the button
    // starts (667 - 64 - 44). A change to one of these numbers has to be made in destorySelf too,
    // which sets the same frame again.
    listTableView = std::make_shared<ui::TableView>(ui::Rect{0, 40, w, screenHeight - 64 - 40 - 44},
                                                    ui::TableViewStyle::Plain);
    listTableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listTableView->setTableFooterView(std::make_shared<ui::View>());
    auto self = std::static_pointer_cast<JobCircleListVC>(shared_from_this());
    listTableView->dataSource = self;
    listTableView->setDelegate(self);
    view()->addSubview(listTableView);
    createRefreshTableHeader(*listTableView);

    publishButton = std::make_shared<ui::Button>();
    publishButton->setFrame({0, screenHeight - 64 - 44, w, 44});
    publishButton->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    publishButton->setTitle("发动态");
    publishButton->setTitleColor(ui::Color::whiteColor());
    publishButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->toPublishAction();
    }, ui::TouchUpInside);
    view()->addSubview(publishButton);

    // Has to run after the table exists, because saved posts reload it, and before configData,
    // because it creates the proxy and sets the size, mode, type and reloading flag that the
    // request and its answer use.
    initData();
    JobReport::jobPUReportWithDictionary("tjob_circlelist_show", fd::Value());
    configData();
    auto& manager = JobCircleManage::sharedInstance();
    manager.showCircleListGuideView2();
    // The guide offers the same two actions as the screen itself: any value but 0 opens
    // publishing, 0 opens the kind menu.
    manager.clickGuideView([weak](int which) {
        auto self = weak.lock();
        if (!self) return;
        if (which)
            self->toPublishAction();
        else
            self->clickNavigationBtnAction();
    });
}

void JobCircleListVC::initData() {
    if (!proxy) proxy = JobCircleProxy::create();
    pageSize = "20";
    loadMode = "1";
    items.clear();
    loadType = "2";
    dbManager_ = JobPrivateDBManager::create();
    // Marks the first request as a reload, so its answer replaces the saved rows shown in the
    // meantime instead of being added below them.
    reloading = true;
    auto weak = weakSelf();
    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(kStateChanged, nullptr, [weak](const fd::Notification& n) {
        if (auto self = weak.lock()) self->reloadSingleData(n);
    }));
    observers_.push_back(center.observe(kNewCommentOrPraise, nullptr, [weak](const fd::Notification& n) {
        if (auto self = weak.lock()) self->newCommentAndPraiseUpdateNum(n);
    }));
    // Saved posts go on screen before any network answer. Only when there are none does the
    // loading view appear; listReply hides it again on success and on failure.
    checkLocalData();
    if (items.empty()) {
        IMUIUtility::showLoading("正在加载...");
        if (auto* loading = IMUIUtility::loadingView()) loading->setAccessibilityLabel(kFirstPageLabel);
    }
    if (auto& load = CircleSeams::shared().loadCircleOperate) {
        load([weak](std::shared_ptr<IMOperatinDM> operation, bool) {
            auto self = weak.lock();
            if (!self || !operation) return;
            // The header is built once, when the first record arrives, and is only given new data
            // after that. Without a record the table keeps the header it has.
            if (!self->headView) {
                self->headView = std::make_shared<JobCircleBussinessHeaderView>();
                std::weak_ptr<JobCircleListVC> again = self;
                self->headView->block = [again](const std::shared_ptr<IMOperatinDM>& record) {
                    // A tap on a record without a usable url is ignored, so the jump below can
                    // read the url without a further check.
                    if (!record || !isUsableCircleText(record->url)) return;
                    if (auto& jump = CircleSeams::shared().jump) jump(*record->url, record);
                };
            }
            self->headView->setModelWithTableView(operation, self->listTableView);
        });
    }
}

// Appends to items without clearing them, so callers empty the list first or the rows would show
// twice. It reloads the table only when there are rows; a caller that has just removed rows must
// reload by itself, as chooseKind does.
void JobCircleListVC::checkLocalData() {
    auto table = dbManager_->jobCircleListPorxy();
    for (auto& post : table->get_DataWithSortIdWithType(largestCursor(), loadType)) items.push_back({nullptr, post});
    if (!items.empty()) listTableView->reloadData();
}

void JobCircleListVC::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    if (topTipView) topTipView->updateUnReadTipContStr();
}

void JobCircleListVC::viewWillDisappear(bool animated) {
    IMBasePullToRefreshViewController::viewWillDisappear(animated);
    // The menu lies on the application window and not in this screen's view, so it would stay on
    // top of the next screen if it were not closed here. The title view's animation runs along
    // with it, as it does when a kind is chosen.
    if (topSelectView && topSelectView->isShow) {
        topSelectView->isShow = false;
        topSelectView->setHidden(true);
        topSelectView->showMenu(false);
        navigationClickView->animationAction();
    }
}

// Leaves for the root screen, however many screens lie in between.
void JobCircleListVC::backAction() {
    if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}

// Picks the cursor by moreLoading, not by loadMode, which is merely sent along. When loading more,
// the cursor is the sortid of the last row; if that row is a card or the list is empty, the
// previous requestTime is used again. In all other cases it is 1. Callers therefore set loadMode
// and the flags before they call this.
void JobCircleListVC::configData() {
    if (moreLoading) {
        if (!items.empty() && items.back().post) requestTime = items.back().post->sortid;
    } else {
        requestTime = 1;
    }
    fd::Value params = fd::Value::object();
    params["sortid"] = requestTime;
    params["type"] = loadType;
    params["mode"] = loadMode;
    params["size"] = pageSize;
    params["flag"] = "ios";
    auto weak = weakSelf();
    proxy->jobCircleListWithParamReqBlock(locationParams(params), [weak](const fd::Value& result, bool ok) {
        if (auto self = weak.lock()) self->listReply(result, ok);
    });
}

void JobCircleListVC::listReply(const fd::Value& result, bool success) {
    // Counts failed answers as well as good ones; the single post request in reloadSingleData adds
    // to the same counter.
    ++listAnswers;
    if (success && result.is_object()) {
        JobReport::jobPUReportWithDictionary("tjob_circlelistdata_success", fd::Value());
        const std::string comments = circleFormat(result, "commentnum");
        const std::string praises = circleFormat(result, "praisenum");
        // A missing or malformed list is kept apart from an empty one: both can bring up the
        // placeholder, but only a real array says how many posts came and so may decide about the
        // footer.
        const bool hasData = result.contains("data") && result.at("data").is_array();
        const fd::Value data = hasData ? result.at("data") : fd::Value();
        const fd::Value card = result.contains("opdata") ? result.at("opdata") : fd::Value();
        // The merge comes first, because the placeholder test needs the new items and the merge
        // still needs the loading flags that belong to this request. A card alone counts as
        // content, so the placeholder stays away when no posts come with it.
        handleDataWithArrayWithOpData(data, card);
        showNoData((!hasData || data.empty()) && items.empty());
        if (reloading) doneReloadingTableViewData(*listTableView);
        if (moreLoading) doneMoreLoadingTableViewData(*listTableView);
        if (hasData) checkFootVisible(data.size());
        topTipView->updateDataWithPraiseNumCommentNum(praises, comments);
    } else {
        // A failed answer ends the refresh or load animation but leaves rows, saved posts and
        // counters as they were.
        if (reloading) doneReloadingTableViewData(*listTableView);
        if (moreLoading) doneMoreLoadingTableViewData(*listTableView);
        IMUIUtility::showFailedHintCompletionBlock("加载失败", nullptr);
    }
    IMUIUtility::hideLoading();
}

void JobCircleListVC::handleDataWithArrayWithOpData(const fd::Value& posts, const fd::Value& card) {
    const size_t count = posts.is_array() ? posts.size() : 0;
    auto table = dbManager_->jobCircleListPorxy();
    if (reloading) {
        // A reload that brings neither posts nor a card object leaves the old rows and saved posts
        // in place. An empty card object does count: with no posts it clears the list, yet the
        // test further down adds no card row for it.
        if (card.is_object() || count > 0) {
            items.clear();
            table->delete_AllDataWithType(loadType);
        }
        for (size_t i = 0; i < count; ++i) {
            auto post = JobCircleModel::initWithDictionary(posts[i]);
            // Only posts from a reload are saved, under the current kind. Pages loaded further
            // down live in memory alone.
            table->insert_DataWithType(post.get(), loadType);
            items.push_back({nullptr, post});
        }
        // Inserted after the posts are in, so the card becomes row 0 and the posts start at row 1.
        // Cards are not written to the table and come anew with each reload.
        if (card.is_object() && !card.empty()) items.insert(items.begin(), {JobCircleOpModel::initWithDictionary(card), nullptr});
    } else if (moreLoading) {
        for (size_t i = 0; i < count; ++i) items.push_back({nullptr, JobCircleModel::initWithDictionary(posts[i])});
    }
    auto weak = weakSelf();
    // The table is refreshed in a later turn of the main queue. The page's count is captured
    // because the footer is judged by the size of the page, not by the length of the whole list.
    fd::dispatchMain([weak, count] {
        auto self = weak.lock();
        if (!self) return;
        self->listTableView->reloadData();
        self->checkFootVisible(count);
    });
}

// A page shorter than asked for means there is nothing further to load. With a page size of 20, 19
// posts remove the footer, while 20 keep it even if the next page turns out empty. Loading is
// ended before the footer goes, since afterwards there is no footer left to end it on.
void JobCircleListVC::checkFootVisible(size_t count) {
    if (count < static_cast<size_t>(ValueReading::textIntValue(pageSize))) {
        if (moreLoadFooterView) {
            doneMoreLoadingTableViewData(*listTableView);
            removeMoreLoadFooterView(*listTableView);
        }
    } else {
        setMoreLoadTableFooter(*listTableView);
    }
}

// For reloads after a change to a single post, where no page has arrived to be counted. Passing
// the page size plus one, 21 for 20, makes checkFootVisible set the footer again; without a footer
// nothing happens, so a list that has reached its end gets none back.
void JobCircleListVC::keepFooter() {
    if (moreLoadFooterView) checkFootVisible(static_cast<size_t>(ValueReading::textIntValue(pageSize)) + 1);
}

void JobCircleListVC::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(view);
    loadMode = "1";
    configData();
}

void JobCircleListVC::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& view) {
    // A running reload will replace the rows, so a further page requested now would start from a
    // cursor that is about to vanish.
    if (reloading) return;
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(view);
    loadMode = "2";
    configData();
}

// The placeholder is built on first use and then reused. Its height is taken from the list at that
// moment and is not adjusted later. Hiding it also takes it out of the table, so that it does not
// lie over the rows.
void JobCircleListVC::showNoData(bool show) {
    if (!show) {
        if (jobNoDataView) {
            jobNoDataView->setHidden(true);
            jobNoDataView->removeFromSuperview();
        }
        return;
    }
    if (!jobNoDataView) {
        jobNoDataView = std::make_shared<JobNoDataView>(ui::Rect{0, 0, CircleLayout::screenWidth(),
                                                                 listTableView->frame().size.height});
        jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(kNoPostsText, std::nullopt, nullptr);
        jobNoDataView->setHidden(true);
    }
    listTableView->addSubview(jobNoDataView);
    jobNoDataView->setHidden(false);
}

// Builds the menu on the first tap and keeps it, so later taps only toggle it. As it is placed on
// the window, viewWillDisappear and the destructor have to put it away.
void JobCircleListVC::clickNavigationBtnAction() {
    if (!topSelectView) {
        topSelectView = std::make_shared<JobCircleTopSelectView>();
        topSelectView->setHidden(true);
        OverlaySupport::addToApplicationWindow(topSelectView);
        auto weak = weakSelf();
        topSelectView->clickBlock = [weak](int value) {
            if (auto self = weak.lock()) self->chooseKind(value);
        };
    }
    topSelectView->showOrHideMenu();
}

// Value 1 selects the user's own posts, type "1"; any other value selects all posts, type "2". The
// type must change before the saved posts are read, or the rows of the previous kind would come
// back.
void JobCircleListVC::chooseKind(int value) {
    const bool mine = value == 1;
    fd::Value fields = fd::Value::object();
    fields["sel"] = mine ? "1" : "0";
    JobReport::jobPUReportWithDictionary("tjob_ztlb_zhuangt_click", fields);
    navigationClickView->animationAction();
    // Set before the request so that the answer replaces the saved rows of the new kind rather
    // than extending them.
    reloading = true;
    showNoData(false);
    loadType = mine ? "1" : "2";
    navigationClickView->infoLabel().setText(mine ? "我的动态" : "全部动态");
    navigationClickView->setNeedsLayout();
    items.clear();
    checkLocalData();
    // Needed even though checkLocalData may have reloaded already: with no saved posts it does
    // not, and the table would still show rows that items no longer has.
    listTableView->reloadData();
    loadMode = "1";
    configData();
}

// Maps the three known kinds to the names the tip view counts by and drops every other kind. The
// second argument tells the tip view whether the current user is the one who acted.
void JobCircleListVC::newCommentAndPraiseUpdateNum(const fd::Notification& notification) {
    const fd::Value& info = notification.userInfo;
    const std::string kind = circleFormat(info, "dataType");
    std::string type;
    if (kind == "zpstatescomment")
        type = "comment";
    else if (kind == "zpstatesgood")
        type = "praise";
    else if (kind == "zpstatesbad")
        type = "cancel";
    else
        return;
    topTipView->addCountWithTypeIsSelfAction(type, circleFormat(info, "uid") == uidText());
}

// Accepts two forms of the notification. If userInfo is an object, its type says what happened:
// "1" removes the post, "2" fetches a single one, and the notification's object is not looked at.
// Otherwise the object must point to a shared_ptr holding a JobCircleModel, which then takes the
// place of the row with the same stateid.
void JobCircleListVC::reloadSingleData(const fd::Notification& notification) {
    const fd::Value& info = notification.userInfo;
    if (info.is_object()) {
        const std::string type = circleFormat(info, "type");
        const std::string stateid = circleFormat(info, "stateid");
        if (type == "1") {
            // Counting down with i one above the index lets the unsigned counter end at 0 without
            // wrapping. Card rows have no post and are passed over.
            for (size_t i = items.size(); i > 0; --i) {
                auto& post = items[i - 1].post;
                if (!post || post->stateid.value_or("(null)") != stateid) continue;
                dbManager_->jobCircleListPorxy()->delete_StateWithSortId(stateid);
                // The item goes before the table row is deleted, so the table finds the reduced
                // row count when it asks for it.
                items.erase(items.begin() + static_cast<long>(i - 1));
                listTableView->deleteRowsAtIndexPaths({{0, static_cast<int>(i - 1)}});
                if (items.empty()) showNoData(true);
                break;
            }
        } else if (type == "2") {
            fd::Value params = fd::Value::object();
            // Starts one below the post's own sortid and asks for a single entry, in the mode a
            // refresh uses: a sortid of 500 is sent as 499. The answer may hold a different post,
            // so the stateid is passed on and checked there.
            params["sortid"] = ValueReading::textLongLongValue(circleFormat(info, "sortid")) - 1;
            params["type"] = loadType;
            params["mode"] = "1";
            params["size"] = "1";
            params["flag"] = "ios";
            auto weak = weakSelf();
            proxy->jobCircleListWithParamReqBlock(locationParams(params), [weak, stateid](const fd::Value& result, bool ok) {
                auto self = weak.lock();
                if (!self) return;
                ++self->listAnswers;
                if (!ok) return;
                self->handleSingleStateReloadWithStateIdRespData(stateid, result);
                self->doneReloadingTableViewData(*self->listTableView);
                self->doneMoreLoadingTableViewData(*self->listTableView);
            });
        }
        return;
    }
    // The cast is unchecked: whoever sends this notification has to pass the address of a
    // shared_ptr to JobCircleModel, not the address of the model itself.
    auto changed = notification.object ? *static_cast<const std::shared_ptr<JobCircleModel>*>(notification.object)
                                       : nullptr;
    if (!changed) return;
    for (size_t i = items.size(); i > 0; --i) {
        auto& post = items[i - 1].post;
        if (!post || post->stateid.value_or("(null)") != changed->stateid.value_or("(null)")) continue;
        // Swaps the model in place, so the row keeps its position, and saves it under the kind now
        // shown.
        post = changed;
        dbManager_->jobCircleListPorxy()->insert_DataWithType(changed.get(), loadType);
        listTableView->reloadData();
        break;
    }
    keepFooter();
}

void JobCircleListVC::handleSingleStateReloadWithStateIdRespData(const std::string& stateid, const fd::Value& result) {
    if (!result.is_object() || !result.contains("data") || !result.at("data").is_array()) return;
    for (const auto& entry : result.at("data")) {
        std::optional<size_t> inserted;
        if (circleFormat(entry, "stateid") == stateid) {
            auto post = JobCircleModel::initWithDictionary(entry);
            dbManager_->jobCircleListPorxy()->insert_DataWithType(post.get(), loadType);
            // The new post goes right below the last card: with a card in row 0 it becomes row 1,
            // without one row 0.
            size_t at = 0;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].card) at = i + 1;
            items.insert(items.begin() + static_cast<long>(at), {nullptr, post});
            inserted = at;
        }
        // The placeholder is removed before the table changes, so that the first post of an empty
        // list is not covered.
        if (!items.empty()) showNoData(false);
        // Either way the list reloads; an insertion keeps the measured rows below it.
        if (inserted)
            listTableView->insertRowsAtIndexPaths({{0, static_cast<int>(*inserted)}});
        else
            listTableView->reloadData();
    }
}

std::shared_ptr<ui::TableViewCell> JobCircleListVC::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const size_t row = static_cast<size_t>(path.row);
    // A row beyond the items gets a blank cell here and a height of 0 in heightForRowAtIndexPath,
    // so a table that asks with an outdated row count does not read past the end.
    if (row >= items.size()) return std::make_shared<ui::TableViewCell>();
    const Item& item = items[row];
    if (item.card) {
        auto cell = std::dynamic_pointer_cast<JobCircleOPListCell>(table.dequeueReusableCellWithIdentifier("JobCircleOPListCell"));
        if (!cell) cell = std::make_shared<JobCircleOPListCell>();
        cell->setModel(item.card);
        cell->configImageContentViewWithCount(static_cast<int>(item.card->images.size()));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<JobCircleListCell>(table.dequeueReusableCellWithIdentifier("JobCircleListCell"));
    if (!cell) cell = std::make_shared<JobCircleListCell>("JobCircleListCell", item.post->images.size());
    // A reused cell may have been built for another number of pictures, so its picture area is set
    // up for this post before the model and texts are filled in.
    cell->stateContentView().configImageContentViewWithModel(*item.post);
    cell->setModel(item.post);
    cell->setData();
    auto weak = weakSelf();
    cell->actionBlock = [weak](int type, const std::optional<fd::Value>& dictionary,
                               const std::shared_ptr<JobCircleModel>& post, JobCircleListCell* from) {
        if (auto self = weak.lock()) self->handleCellActionWithTypeDictWihModelWithCell(type, dictionary, post, from);
    };
    return cell;
}

std::optional<double> JobCircleListVC::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const size_t row = static_cast<size_t>(path.row);
    if (row >= items.size()) return 0.0;
    if (items[row].card) return JobCircleOPListCell::getViewHeightWithModel(*items[row].card);
    // Every row is asked again at each reload: a row whose post did not change answers from its
    // kept height.
    return JobCircleListCell::getCellHeightWithModel(*items[row].post, items[row].height);
}

void JobCircleListVC::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    openRow(static_cast<size_t>(path.row));
}

void JobCircleListVC::openRow(size_t row) {
    if (row >= items.size()) return;
    JobReport::jobPUReportWithDictionary("tjob_ztlb_dianqt_click", fd::Value());
    // Copied on purpose of lifetime: the copy holds the post or card even if items changes while
    // the next screen is opened.
    const Item item = items[row];
    if (item.post) {
        if (auto& detail = CircleSeams::shared().detailScreen) push(*this, detail(item.post, "", 0));
    } else if (item.card) {
        // A card has no detail screen. Its html address is wrapped in a record with just the url
        // filled in, which is the form the operation page takes.
        auto record = std::make_shared<IMOperatinDM>();
        record->url = item.card->html;
        if (auto& open = CircleSeams::shared().openOperationPage) open(record);
    }
}

void JobCircleListVC::handleCellActionWithTypeDictWihModelWithCell(int type, const std::optional<fd::Value>& dictionary,
                                                                   const std::shared_ptr<JobCircleModel>& post,
                                                                   JobCircleListCell* cell) {
    // Each action first drops the post remembered for a comment, so only the comment case leaves
    // one behind for replyCommentWithText.
    tempHandleMoel.reset();
    switch (type) {
    case JobCircleListCell::kComment:
        // The text arrives later through the delegate call, which names neither the post nor the
        // person answered, so both are stored until then.
        tempHandleMoel = post;
        tempDict = dictionary;
        replyActionWithDictWithCell(dictionary, cell);
        JobReport::jobPUReportWithDictionary("tjob_ztlb_pinglan_click", fd::Value());
        break;
    case JobCircleListCell::kPraise:
        praiseOrCancelActionWithModel(post);
        break;
    case JobCircleListCell::kOpen:
        if (auto& detail = CircleSeams::shared().detailScreen) push(*this, detail(post, "", 0));
        break;
    case JobCircleListCell::kCall:
        callBossPhoneActionWithModel(post);
        break;
    case JobCircleListCell::kPlace: {
        fd::Value fields = fd::Value::object();
        fields["from"] = "1";
        JobReport::jobPUReportWithDictionary("tjob_quanz_address_click", fields);
        if (auto& map = CircleSeams::shared().mapScreen)
            push(*this, map(ValueReading::textDoubleValue(post->laititude.value_or("")),
                            ValueReading::textDoubleValue(post->longtitude.value_or(""))));
        break;
    }
    default:
        break;
    }
}

void JobCircleListVC::replyActionWithDictWithCell(const std::optional<fd::Value>& target, JobCircleListCell* cell) {
    // Only one input view exists at a time; destorySelf clears it and so makes the next reply
    // possible.
    if (replyView) return;
    const ui::Rect bounds = view()->bounds();
    replyView = JobCircleReplyInputView::create({0, bounds.size.height - 44, bounds.size.width, 44}, view().get());
    replyView->delegate = std::static_pointer_cast<JobCircleListVC>(shared_from_this());
    auto weak = weakSelf();
    // Measured once, before the keyboard scrolls the list, in the coordinates of the screen's
    // view. Without a cell the rectangle is empty and its bottom is 0, so the list is not moved.
    const ui::Rect cellFrame = cell ? cell->convertRectTo(cell->bounds(), view().get()) : ui::Rect{};
    replyView->keyBoardChangeBlock = [weak, cellFrame](double k) {
        auto self = weak.lock();
        if (!self) return;
        auto offset = self->listTableView->contentOffset();
        if (k != 0) {
            // Finds how far the cell's bottom lies under the keyboard and the 44 high input. In a
            // view 603 high with a keyboard of 250, the visible part ends at 309; a cell ending at
            // 400 is scrolled up by 91, and tempOffset keeps the 91. When the keyboard goes, the
            // same 91 is taken back and the value cleared, so a second hide does not scroll again.
            const double visibleBottom = self->view()->bounds().size.height - k - 44;
            const double shift = cellFrame.maxY() - visibleBottom;
            if (shift > 0) {
                self->listTableView->setContentOffset({offset.x, offset.y + shift}, true);
                self->tempOffset = shift;
            }
        } else if (self->tempOffset != 0) {
            self->listTableView->setContentOffset({offset.x, offset.y - self->tempOffset}, true);
            self->tempOffset = 0;
        }
    };
    view()->addSubview(replyView);
    replyView->showCommentView();
    if (target && target->is_object() && target->contains("replayname"))
        replyView->setPlaceholder("回复" + circleFormat(*target, "replayname") + ":");
    else
        replyView->setPlaceholder("评论...");
}

void JobCircleListVC::replyCommentWithText(const std::string& text) {
    auto post = tempHandleMoel;
    // Needs the post stored by the comment action, so this has to run before destorySelf, which
    // clears it.
    if (!post) return;
    const auto target = tempDict;
    fd::Value params = fd::Value::object();
    params["stateid"] = post->stateid.value_or("");
    // "0" marks a comment on the post itself; otherwise the uid of the person answered is sent.
    params["replyuid"] = target ? circleFormat(*target, "replayuid") : "0";
    params["content"] = text;
    auto weak = weakSelf();
    proxy->jobCircleListCommentWithParamReqBlock(params, [weak, target, text](const fd::Value& result, bool ok) {
        auto self = weak.lock();
        if (!self || !ok || !result.is_object()) return;
        // Looks rows up by the stateid in the answer, as a reload may have replaced the models
        // since the request. Text and target were captured by value, so another comment begun in
        // the meantime does not alter this one.
        const std::string stateid = circleFormat(result, "stateid");
        auto summary = JobCircleManage::getMyJobCircleData();
        for (auto& item : self->items) {
            auto& post = item.post;
            if (!post || post->stateid.value_or("(null)") != stateid) continue;
            fd::Value entry = fd::Value::object();
            entry["replayname"] = target && target->contains("replayname") ? target->at("replayname")
                                                                          : fd::Value(post->name.value_or(""));
            entry["replayuid"] = target ? circleFormat(*target, "replayuid") : std::string("(null)");
            entry["subcomment"] = text;
            entry["subuid"] = uidText();
            entry["subname"] = summary && summary->myname ? fd::Value(*summary->myname) : fd::Value();
            // A value that is not an array is replaced by an empty one, since push_back needs an
            // array. The count is kept as text and read as a number to be raised, so "4" becomes
            // "5".
            if (!post->comment.is_array()) post->comment = fd::Value::array();
            post->comment.push_back(entry);
            post->cnum = std::to_string(ValueReading::textLongLongValue(post->cnum.value_or("")) + 1);
        }
        self->listTableView->reloadData();
        self->keepFooter();
    });
}

// Ends a reply: with no stored post, a late replyCommentWithText sends nothing. The animation
// captures the table itself and so does not depend on the screen staying alive.
void JobCircleListVC::destorySelf() {
    tempHandleMoel.reset();
    if (replyView) replyView->removeFromSuperview();
    replyView.reset();
    const double w = CircleLayout::screenWidth();
    const double h = ui::Screen::main().size().height - 64 - 40 - 44;
    auto table = listTableView;
    ui::View::animate(0.3, [table, w, h] { table->setFrame({0, 40, w, h}); });
}

void JobCircleListVC::praiseOrCancelActionWithModel(const std::shared_ptr<JobCircleModel>& post) {
    if (!post) return;
    IMUIUtility::showLoading("正在加载...");
    fd::Value params = fd::Value::object();
    params["stateid"] = post->stateid.value_or("");
    // Sends the state wanted, not the current one: a post already praised asks for "0". The model
    // is left alone until the server agrees.
    params["ispraise"] = post->isSelfPraise ? "0" : "1";
    auto weak = weakSelf();
    // The post is held strongly, so a confirmed praise still reaches the model when the screen is
    // gone and others share it. Hiding the loading view sits outside both branches for the same
    // reason: it must go even without the screen.
    proxy->jobCircleListPraiseWithParamReqBlock(params, [weak, post](const fd::Value&, bool ok) {
        if (auto self = weak.lock()) {
            self->praiseAnswered(post, ok);
        } else if (ok) {
            applyPraise(*post);
        }
        IMUIUtility::hideLoading();
    });
}

void JobCircleListVC::applyPraise(JobCircleModel& post) {
    // Flipped first, because the branch below goes by the new state. From "7", praising gives "8"
    // and adds the user's entry; taking it back gives "7" again and removes the first entry with
    // the user's uid.
    post.isSelfPraise = !post.isSelfPraise;
    const int64_t count = ValueReading::textLongLongValue(post.pnum.value_or(""));
    fd::Value praise = post.praise.is_array() ? post.praise : fd::Value::array();
    const std::string me = uidText();
    if (post.isSelfPraise) {
        post.pnum = std::to_string(count + 1);
        auto summary = JobCircleManage::getMyJobCircleData();
        fd::Value entry = fd::Value::object();
        entry["subname"] = summary && summary->myname ? fd::Value(*summary->myname) : fd::Value();
        entry["subuid"] = me;
        praise.push_back(entry);
    } else {
        post.pnum = std::to_string(count - 1);
        for (size_t i = 0; i < praise.size(); ++i) {
            if (circleFormat(praise[i], "subuid") == me) {
                praise.erase(i);
                break;
            }
        }
    }
    post.praise = praise;
    // Runs last, when flag, count and list already agree with each other.
    post.configPraiseData();
}

void JobCircleListVC::praiseAnswered(const std::shared_ptr<JobCircleModel>& post, bool ok) {
    if (ok) applyPraise(*post);
    // Reloads after a refusal too, so the row shows what the model really holds.
    listTableView->reloadData();
    keepFooter();
}

void JobCircleListVC::callBossPhoneActionWithModel(const std::shared_ptr<JobCircleModel>& post) {
    if (!post) return;
    JobReport::jobPUReportWithDictionary("tjob_quanz_phone_click", fd::Value());
    auto weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "拨打", "取消", post->comyphone.value_or(""), "", [weak, post](int index, const std::optional<std::string>&) {
            // Only index 1 goes on to call; any other answer ends here, with no request sent and
            // no number dialled.
            if (index != 1) return;
            if (auto self = weak.lock()) self->phoneActionWithModel(post);
        });
}

// Reports the call and dials at once, without waiting for the answer, so a failed report does not
// stop the call. The answer only updates the number of calls shown.
void JobCircleListVC::phoneActionWithModel(const std::shared_ptr<JobCircleModel>& post) {
    fd::Value params = fd::Value::object();
    params["bossuid"] = post->userid.value_or("");
    params["stateid"] = post->stateid.value_or("");
    auto weak = weakSelf();
    proxy->jobCircleAddCallPhoneNumWithParamReqBlock(params, [weak, post](const fd::Value& result, bool ok) {
        auto self = weak.lock();
        if (!self || !ok || !result.is_object()) return;
        const std::string stateid = circleFormat(result, "stateid");
        // An answer without callnum yields an empty optional, which then replaces the number the
        // post had.
        auto callnum = result.contains("callnum") ? std::optional<int64_t>(ValueReading::longLongValue(result.at("callnum")))
                                                  : std::nullopt;
        // The post that was tapped is updated directly when the ids agree; otherwise the rows are
        // searched for the id the server named.
        if (post->stateid.value_or("(null)") == stateid) {
            post->callnum = callnum;
        } else {
            for (auto& item : self->items)
                if (item.post && item.post->stateid.value_or("(null)") == stateid) item.post->callnum = callnum;
        }
        self->listTableView->reloadData();
    });
    // Only the number's dialling characters go out; with none nothing is dialled.
    const std::string number = IMUtilityPhone::dialledNumber(post->comyphone.value_or(""));
    if (!number.empty()) fd::UrlOpener::shared().openURL("tel:" + number);
}

// Reached from the button and from the guide. The click is reported first, even when no publish
// screen is registered and nothing opens.
void JobCircleListVC::toPublishAction() {
    JobReport::jobPUReportWithDictionary("tjob_ztlb_fazt_click", fd::Value());
    if (auto& publish = CircleSeams::shared().publishScreen) push(*this, publish());
}
