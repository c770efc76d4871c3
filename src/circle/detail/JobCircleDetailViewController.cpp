/*
 * Runs the detail screen of one post: it loads the post, shows it as a list header with comment
 * rows below, and handles praising, commenting, calling, deleting and reporting. viewDidLoad
 * prepares the data, builds the views and sends the request; detailReply stores the post in model,
 * which the head, the rows and the handle bar share. Praises, comments and calls change that
 * object in place after the server's answer, then refresh the views and post a notice. replyDic
 * holds the comment being answered and tmpIndex the row tapped last. Callbacks hold the screen
 * weakly.
 */
#include "circle/detail/JobCircleDetailViewController.h"

#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "circle/detail/JobCircleAllPraiserViewController.h"
#include "circle/detail/JobCircleDetailHeadView.h"
#include "circle/detail/JobCircleDetailViewCell.h"
#include "circle/feed/JobCircleInteractView.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/screens/JobCircleReportViewController.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CircleSeams.h"
#include "circle/support/CircleTextLimit.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kDeletedText = "当前圈子动态被发布者删除了(⊙o⊙)！去看看其他圈子动态吧~~~";
constexpr const char* kCommentPlaceholder = "匿名评论…";
constexpr double kAnimation = 0.3;

// Gives a text even without a uid, so the result can be compared directly with the "subuid" of an
// entry.
std::string myUid() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    return uid ? std::to_string(*uid) : "(null)";
}

std::string myCircleName() {
    auto summary = JobCircleManage::getMyJobCircleData();
    return summary && isUsableCircleText(summary->myname) ? *summary->myname : "";
}

// The text form of a value, or "" when it is empty.
std::string usableOrEmpty(const std::string& text) {
    return isUsableCircleText(std::optional<std::string>(text)) ? text : "";
}

}  // namespace

// Creates the screen with the topic height rule already in place before it measures a head, and
// with the shared ownership that weakSelf needs.
std::shared_ptr<JobCircleDetailViewController> JobCircleDetailViewController::init() {
    JobCircleTopicView::installHeightRule();
    return std::make_shared<JobCircleDetailViewController>();
}

std::weak_ptr<JobCircleDetailViewController> JobCircleDetailViewController::weakSelf() {
    // shared_from_this throws when no shared_ptr owns the screen, so this cannot be called from a
    // constructor. Replies, alerts and keyboard notices hold the weak pointer and leave a screen
    // alone that has gone.
    return std::static_pointer_cast<JobCircleDetailViewController>(shared_from_this());
}

// The height the frames below are worked out from: on a screen 667 high it is 603, with the input
// bar at 559 and the handle bar at 553.
double JobCircleDetailViewController::contentHeight() const { return ui::Screen::main().size().height - 64; }

void JobCircleDetailViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    // The order matters: initData makes the proxy and settles stateid for the request, and
    // initView makes the views that detailReply touches without a null check.
    initData();
    initView();
    JobReport::jobPUReportWithDictionary("tjob_circledetail_show", fd::Value());
    requestDetail();
}

void JobCircleDetailViewController::initData() {
    // A usable stateid set beforehand wins over the model's.
    if (!isUsableCircleText(std::optional<std::string>(stateid)) && model) stateid = model->stateid.value_or("");
    proxy = JobCircleProxy::create();
    replyDic = fd::Value::object();
    // -1 stands for no tapped row; the scrolling that goes with the keyboard tests for it.
    tmpIndex = -1;
}

void JobCircleDetailViewController::initView() {
    const double w = CircleLayout::screenWidth();
    const double h = contentHeight();
    auto weak = weakSelf();
    auto self = weak.lock();

    // A first title from what the caller passed; detailReply sets it again from the loaded post.
    // Coming from the feed without an ismine, the title waits for that reply.
    if (fromType == kFromPrivateLetter)
        setTitle("Ta的动态详情");
    else if (fromType != kFromFeed)
        setTitle("我的动态详情");
    else if (model && model->ismine)
        setTitle(*model->ismine == "1" ? "我的动态详情" : "Ta的动态详情");

    tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, h - 44}, ui::TableViewStyle::Plain);
    // Stays hidden until a successful reply, so no empty list shows during loading.
    tableView->setHidden(true);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->setTableFooterView(std::make_shared<ui::View>());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);

    // A tap or a swipe on the cover ends the typing.
    blankView = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    blankView->setBackgroundColor(ui::Color::clear());
    blankView->setHidden(true);
    auto endTyping = [weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->view()->endEditing(true);
    };
    blankView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(endTyping));
    for (int direction : {ui::SwipeRight, ui::SwipeLeft, ui::SwipeUp, ui::SwipeDown}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(endTyping);
        swipe->direction = direction;
        blankView->addGestureRecognizer(swipe);
    }
    // Over the list but added before the input bar, so the cover catches taps on the rows while
    // the field and the send button stay reachable.
    view()->addSubview(blankView);

    footView = std::make_shared<ui::View>(ui::Rect{0, h - 44, w, 44});
    footView->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto topLine = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
    topLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    footView->addSubview(topLine);
    textField = std::make_shared<ui::TextField>(ui::Rect{10, 5, w - 65, 34});
    textField->setPlaceholder(kCommentPlaceholder);
    textField->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 8, 34}));
    textField->setLeftViewMode(ui::TextFieldViewMode::Always);
    textField->setClipsToBounds(true);
    textField->layer().setCornerRadius(17);
    textField->layer().setBorderWidth(0.5);
    textField->layer().setBorderColor(ColorAdditions::imSepLineColor());
    textField->setBackgroundColor(ui::Color::whiteColor());
    textField->setFont(ui::Font::systemFont(15));
    textField->setReturnKeyType(ui::ReturnKeyType::Send);
    textField->delegate = self;
    footView->addSubview(textField);
    sendButton = std::make_shared<ui::Button>();
    sendButton->setFrame({w - 55, 0, 55, 44});
    sendButton->setTitle("发送");
    sendButton->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#fd7722", 1));
    sendButton->setTitleColor(ColorAdditions::imLightGrayColor(), ui::StateHighlighted);
    sendButton->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->commentAciton();
    }, ui::TouchUpInside);
    footView->addSubview(sendButton);
    view()->addSubview(footView);
    auto& center = fd::NotificationCenter::defaultCenter();
    // The notification centre outlives the screen, so the handlers must neither keep the screen
    // alive nor use it once it has gone.
    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    }));

    jobNoDataView = std::make_shared<JobNoDataView>(ui::Rect{0, 0, w, h});
    jobNoDataView->setHidden(true);
    jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(kDeletedText, std::string("看看其他动态"), [weak] {
        if (auto screen = weak.lock()) screen->lookAtOthers();
    });
    // Hidden again once its text and button are set; detailReply reveals it for a post that no
    // longer exists.
    jobNoDataView->setHidden(true);
    view()->addSubview(jobNoDataView);

    // Sits over the input bar at rest, its top 6 points higher. When the keyboard lifts the input
    // bar, that bar comes out from beneath it.
    bottomHandleView = std::make_shared<ui::View>(ui::Rect{0, h - 50, w, 50});
    bottomHandleView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#f2f2f2", 1));
    interactView = std::make_shared<JobCircleInteractView>();
    interactView->setFrame({0, 6, w, 44});
    // One handler serves the three buttons and tells them apart by address, so a further button
    // here also needs a branch in btnClickAction.
    for (const auto& button : {interactView->praiseBtn(), interactView->commentBtn(), interactView->phoneBtn()})
        button->addTarget(this, [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->btnClickAction(static_cast<ui::Button*>(&sender));
        }, ui::TouchUpInside);
    bottomHandleView->addSubview(interactView);
    view()->addSubview(bottomHandleView);
    // The list is sized for the 44-point input bar; the handle bar over it is 6 points taller.
    tableView->setContentInset({0, 0, bottomHandleView->frame().height() - 44, 0});
}

void JobCircleDetailViewController::requestDetail() {
    const auto& where = IMMemMgr::sharedInstance().curCoordinate;
    fd::Value params = fd::Value::object();
    params["stateid"] = stateid;
    params["longitude"] = circleCoordinateText(where.longitude);
    params["latitude"] = circleCoordinateText(where.latitude);
    params["flag"] = "ios";
    IMUIUtility::showLoading(circleLocalized("Loading"));
    auto weak = weakSelf();
    proxy->jobCircleStateDetailReqBlock(params, [weak](const fd::Value& result, bool ok) {
        if (auto screen = weak.lock()) screen->detailReply(result, ok);
    });
}

void JobCircleDetailViewController::detailReply(const fd::Value& result, bool success) {
    // Counts failures as well as successes.
    ++detailAnswers;
    IMUIUtility::hideLoading();
    auto weak = weakSelf();
    if (!success) {
        // The screen closes when the hint is over, as it has nothing to show without the post. The
        // weak pointer covers a user who has already gone back.
        IMUIUtility::showFailedHintCompletionBlock("数据加载失败", [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
        });
        return;
    }
    JobReport::jobPUReportWithDictionary("tjob_circledetaildata_success", fd::Value());
    tableView->setHidden(false);
    // Replaces the model the screen was opened with, so later changes are made to this object and
    // the feed is told of them through pushNoticeToList.
    model = JobCircleModel::initWithDictionary(result);
    if (model->isexist) {
        JobReport::jobPUReportWithDictionary("tjob_ztxq_zhanxian", fd::Value{{"type", "0"}});
        auto self = weak.lock();
        // The right button follows the server's ismine: "1" offers deletion, while another value
        // or none offers reporting.
        if (model->ismine && *model->ismine == "1") {
            setTitle("我的动态详情");
            initNavigationRightTextButtonActionTarget("删除", &JobCircleDetailViewController::deleteState, self);
        } else {
            setTitle("Ta的动态详情");
            initNavigationRightTextButtonActionTarget("举报", &JobCircleDetailViewController::reportAction, self);
        }
        installHeadView();
        interactView->setModel(model);
        tableView->reloadData();
    } else {
        jobNoDataView->setHidden(false);
        JobReport::jobPUReportWithDictionary("tjob_ztxq_zhanxian", fd::Value{{"type", "1"}});
    }
}

// A new head for the post, as the list's header.
void JobCircleDetailViewController::installHeadView() {
    // Needs a model, which both callers have by then. The head gets its height and its number of
    // images at construction, so a newly loaded post gets a new head instead of an updated one.
    const double w = CircleLayout::screenWidth();
    headerView = std::make_shared<JobCircleDetailHeadView>(ui::Rect{0, 0, w, JobCircleDetailHeadView::getHeightWithModel(*model)},
                                                           model->images.size());
    headerView->setModel(model);
    auto weak = weakSelf();
    headerView->actionBlock = [weak](const std::string& type, const std::optional<fd::Value>& object) {
        if (auto screen = weak.lock()) screen->headerAcitonWithTypeWithModel(type, object);
    };
    tableView->setTableHeaderView(headerView);
    headerView->setData();
}

void JobCircleDetailViewController::pushNoticeToList(bool deleted) {
    if (!model) return;
    auto& center = fd::NotificationCenter::defaultCenter();
    if (deleted) {
        // An int64_t needs at most 20 characters with its sign, so 32 hold it and the terminator.
        char sortid[32];
        std::snprintf(sortid, sizeof sortid, "%" PRId64, model->sortid);
        // The object is the address of this screen's shared_ptr, not of the post, and an observer
        // has to read it as such. A deletion adds the ids and type "1"; an ordinary change comes
        // without user info.
        center.post(JobCircleListVC::kStateChanged, &model,
                    fd::Value{{"stateid", model->stateid.value_or("(null)")}, {"sortid", sortid}, {"type", "1"}});
    } else {
        center.post(JobCircleListVC::kStateChanged, &model);
    }
}

void JobCircleDetailViewController::setBottomViewState() {
    // The post is changed in place, so the bar is given the same pointer again and told to lay
    // itself out to show the new counts.
    interactView->setModel(model);
    interactView->setNeedsLayout();
}

void JobCircleDetailViewController::btnClickAction(const ui::Button* sender) {
    // Turns a button into one of the type strings that the head's actionBlock also uses, so both
    // lead to the same branches. An unknown sender is ignored.
    std::string type;
    if (sender == interactView->praiseBtn().get())
        type = "1";
    else if (sender == interactView->commentBtn().get())
        type = "2";
    else if (sender == interactView->phoneBtn().get())
        type = "3";
    else
        return;
    headerAcitonWithTypeWithModel(type, std::nullopt);
}

void JobCircleDetailViewController::headerAcitonWithTypeWithModel(const std::string& type,
                                                                  const std::optional<fd::Value>&) {
    // The head and the handle bar both end up here. The object that comes with an action is not
    // used, and a type without a branch has no effect.
    if (type == "1") {
        JobReport::jobPUReportWithDictionary("tjob_ztxq_dianzan_click", fd::Value());
        praiseOrCancelActionWithModel(model);
    } else if (type == "2") {
        JobReport::jobPUReportWithDictionary("tjob_ztxq_pinglan_click", fd::Value());
        // This is a comment on the post itself: an earlier tap on a row must neither name the
        // person answered nor make the list scroll to that row.
        replyDic = fd::Value::object();
        textField->setPlaceholder("评论…");
        tmpIndex = -1;
        textField->becomeFirstResponder();
    } else if (type == "3") {
        callBossPhoneActionWithModel(model);
    } else if (type == "6") {
        JobReport::jobPUReportWithDictionary("tjob_quanz_zan_show", fd::Value());
        auto praisers = JobCircleAllPraiserViewController::init();
        // Without a model the praiser screen gets a null value instead of an array.
        praisers->setItemsDataWithArray(model ? model->praise : fd::Value());
        praisers->hidesBottomBarWhenPushed = true;
        if (auto* navigation = navigationController()) navigation->pushViewController(praisers, true);
    } else if (type == "8") {
        JobReport::jobPUReportWithDictionary("tjob_quanz_address_click", fd::Value{{"from", "2"}});
        // The map page comes from a replaceable factory, which may be unset or return nothing; the
        // tap then has no effect beyond the report.
        auto& map = CircleSeams::shared().mapScreen;
        if (!map || !model) return;
        auto page = map(ValueReading::textDoubleValue(model->laititude.value_or("")),
                        ValueReading::textDoubleValue(model->longtitude.value_or("")));
        if (!page) return;
        page->hidesBottomBarWhenPushed = true;
        if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
    }
    // "5" (the author) and "7" (one praiser) do nothing.
}

void JobCircleDetailViewController::praiseOrCancelActionWithModel(const std::shared_ptr<JobCircleModel>& post) {
    if (!post) return;
    IMUIUtility::showLoading("正在加载...");
    fd::Value params = fd::Value::object();
    params["stateid"] = post->stateid.value_or("");
    auto weak = weakSelf();
    // Holds the post strongly: the shared object is updated even if the screen closes first, and
    // the answer goes to the post that was praised even if model has changed since.
    proxy->jobCircleListPraiseWithParamReqBlock(params, [weak, post](const fd::Value& result, bool ok) {
        auto screen = weak.lock();
        if (!ok) {
            IMUIUtility::hideLoading();
            IMUIUtility::showFailedHintCompletionBlock("操作失败", nullptr);
            return;
        }
        // Flipped after the server has agreed, so a failure leaves the post as it was. The new
        // value picks the branch: from "12", praising gives "13" and taking it back gives "11".
        post->isSelfPraise = !post->isSelfPraise;
        const int64_t count = ValueReading::textLongLongValue(post->pnum.value_or(""));
        fd::Value praise = post->praise.is_array() ? post->praise : fd::Value::array();
        const std::string me = myUid();
        if (post->isSelfPraise) {
            post->pnum = std::to_string(count + 1);
            // The user's own entry needs fields from the reply; without an object the count rises
            // but no praiser is added.
            if (result.is_object()) {
                fd::Value entry = fd::Value::object();
                entry["subname"] = myCircleName();
                if (auto uid = IMMemMgr::sharedInstance().uid.get()) entry["subuid"] = *uid;
                for (const char* key : {"identity", "ispraise", "count", "headimage", "ts"})
                    if (result.contains(key) && !result.at(key).is_null()) entry[key] = result.at(key);
                // Rebuilt to put the user's own entry first: [b, c] becomes [me, b, c].
                fd::Value list = fd::Value::array();
                list.push_back(entry);
                for (const auto& old : praise) list.push_back(old);
                praise = list;
            }
        } else {
            post->pnum = std::to_string(count - 1);
            for (size_t i = 0; i < praise.size(); ++i) {
                // Removing shifts the entries behind it, so the loop stops at the first match.
                if (circleFormat(praise[i], "subuid") == me) {
                    praise.erase(i);
                    break;
                }
            }
        }
        // The new list must be stored before configPraiseData, which takes no arguments and so has
        // to work from the post's own fields.
        post->praise = praise;
        post->configPraiseData();
        if (screen && screen->headerView && screen->model == post) {
            auto& head = *screen->headerView;
            head.setData();
            // The head's height can change with the praisers, so it is measured again; handing the
            // head to the table once more makes the table take up the new height.
            ui::Rect frame = head.frame();
            frame.size.height = JobCircleDetailHeadView::getHeightWithModel(*post);
            head.setFrame(frame);
            screen->tableView->setTableHeaderView(screen->headerView);
            screen->tableView->reloadData();
        }
        if (screen) {
            screen->pushNoticeToList(false);
            screen->setBottomViewState();
        }
        IMUIUtility::hideLoading();
    });
}

void JobCircleDetailViewController::commentAciton() {
    // Nothing goes out for a post that is not loaded or no longer exists; the typing ends and the
    // text stays in the field.
    if (!model || !model->isexist) {
        IMUIUtility::showFailedHintCompletionBlock("本条动态已被删除", nullptr);
        view()->endEditing(true);
        return;
    }
    const std::string text = textField->text();
    if (text.empty()) return;
    view()->endEditing(true);
    // Copied now, since the user may tap another row before the reply arrives, and the new entry
    // must name the person the request was sent for.
    const std::string targetName = usableOrEmpty(circleFormat(replyDic, "subname"));
    const std::string targetId = usableOrEmpty(circleFormat(replyDic, "subuid"));
    fd::Value params = fd::Value::object();
    params["stateid"] = model->stateid.value_or("");
    // "0" means that the post itself is addressed, the same mark isReply tests for.
    params["replyuid"] = targetId.empty() ? "0" : targetId;
    params["content"] = text;
    IMUIUtility::showLoading(circleLocalized("Loading"));
    auto weak = weakSelf();
    auto post = model;
    proxy->jobCircleListCommentWithParamReqBlock(params, [weak, post, text, targetName, targetId](const fd::Value& result,
                                                                                                 bool ok) {
        IMUIUtility::hideLoading();
        auto screen = weak.lock();
        // The reply counts as a success if it repeats the post's stateid; otherwise no entry is
        // made and the typed text stays for another try.
        if (!ok || !result.is_object() || circleFormat(result, "stateid") != post->stateid.value_or("(null)")) {
            IMUIUtility::showFailedHintCompletionBlock("评论失败", nullptr);
            return;
        }
        // The new row is built here from the keys JobCircleDetailViewCell reads, which spares a
        // second request for the whole post.
        fd::Value entry = fd::Value::object();
        entry["replayname"] = targetName;
        entry["replayuid"] = targetId;
        entry["subcomment"] = usableOrEmpty(text);
        entry["subuid"] = usableOrEmpty(myUid());
        entry["subname"] = myCircleName();
        if (isUsableCircleText(result.contains("headimage") ? result.at("headimage") : fd::Value()))
            entry["subimage"] = result.at("headimage");
        // sortid serves as the time in milliseconds. Without it the local clock stands in, its
        // seconds turned into the same unit: 1500000000.5 gives "1500000000500", which the cell
        // divides by 1000 again.
        if (result.contains("sortid") && !result.at("sortid").is_null()) {
            entry["comtime"] = result.at("sortid");
        } else {
            char now[32];
            std::snprintf(now, sizeof now, "%" PRId64, static_cast<int64_t>(fd::clock().now() * 1000));
            entry["comtime"] = std::string(now);
        }
        if (!post->comment.is_array()) post->comment = fd::Value::array();
        post->comment.push_back(entry);
        post->cnum = std::to_string(ValueReading::textLongLongValue(post->cnum.value_or("")) + 1);
        // The post already has its comment by now; what follows is for the views, and would
        // disturb a screen that shows another post.
        if (!screen || screen->model != post) return;
        screen->installHeadView();
        screen->tableView->reloadData();
        screen->textField->setText("");
        screen->textField->setPlaceholder(kCommentPlaceholder);
        screen->replyDic = fd::Value::object();
        // Has to follow reloadData, as the table does not know the new last row before that.
        screen->scrollToRowAtBottom(true);
        IMUIUtility::showSucceedHintCompletionBlock("评论成功", nullptr);
        screen->setBottomViewState();
        screen->pushNoticeToList(false);
    });
}

void JobCircleDetailViewController::deleteState() {
    if (!model) return;
    IMUIUtility::showLoading("正在删除...");
    JobReport::jobPUReportWithDictionary("tjob_quanz_delete_click", fd::Value());
    fd::Value params = fd::Value::object();
    params["stateid"] = model->stateid.value_or("");
    params["uid"] = myUid();
    auto weak = weakSelf();
    proxy->jobcircleDeleteStateReqBlock(params, [weak](const fd::Value&, bool ok) {
        IMUIUtility::hideLoading();
        if (!ok) {
            IMUIUtility::showFailedHintCompletionBlock("删除失败", nullptr);
            return;
        }
        IMUIUtility::showSucceedHintCompletionBlock("删除成功", [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            // The notice and the way back wait for the hint to end. The notice reads model, so it
            // goes out while the locked pointer holds the screen.
            screen->pushNoticeToList(true);
            if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
        });
    });
}

void JobCircleDetailViewController::reportAction() {
    JobReport::jobPUReportWithDictionary("tjob_ztxq_juban_click", fd::Value());
    auto report = JobCircleReportViewController::init();
    report->setStateid(stateid);
    report->hidesBottomBarWhenPushed = true;
    auto* navigation = navigationController();
    if (!navigation) return;
    // In from the top: a transition on the navigation's view instead of the usual slide.
    ui::View::transition(*navigation->view(), 0.25, [navigation, report] { navigation->pushViewController(report, false); });
}

void JobCircleDetailViewController::callBossPhoneActionWithModel(const std::shared_ptr<JobCircleModel>& post) {
    if (!post) return;
    auto weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "拨打", "取消", post->comyphone.value_or(""), "", [weak, post](int index, const std::optional<std::string>&) {
            // 1 is the answer that dials; any other ends here without a request.
            if (index != 1) return;
            auto screen = weak.lock();
            if (!screen) return;
            fd::Value params = fd::Value::object();
            params["bossuid"] = post->userid.value_or("");
            params["stateid"] = post->stateid.value_or("");
            // Reports the call for the post's counter. The dialling below does not wait for the
            // reply, so a failed request does not stop the call.
            screen->proxy->jobCircleAddCallPhoneNumWithParamReqBlock(params, [weak, post](const fd::Value& result, bool ok) {
                auto again = weak.lock();
                if (!ok || !again) return;
                if (result.is_object() && circleFormat(result, "stateid") == post->stateid.value_or("(null)")) {
                    // A matching reply without a number clears the counter instead of leaving the
                    // old one.
                    post->callnum = result.contains("callnum") && !result.at("callnum").is_null()
                                        ? std::optional<int64_t>(ValueReading::longLongValue(result.at("callnum")))
                                        : std::nullopt;
                    if (again->model == post) again->setBottomViewState();
                }
                again->pushNoticeToList(false);
            });
            // Only the number's dialling characters go out; with none nothing is dialled.
            const std::string number = IMUtilityPhone::dialledNumber(post->comyphone.value_or(""));
            if (!number.empty()) fd::UrlOpener::shared().openURL("tel:" + number);
        });
}

void JobCircleDetailViewController::lookAtOthers() {
    JobReport::jobPUReportWithDictionary("tjob_kankqtztan_click", fd::Value());
    auto* navigation = navigationController();
    if (!navigation) return;
    // Opened from the feed, the screen just goes back to it; from elsewhere a new feed is pushed.
    if (fromType == kFromFeed) {
        navigation->popViewController(true);
        return;
    }
    auto feed = JobCircleListVC::init();
    feed->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(feed, true);
}

void JobCircleDetailViewController::scrollToRowAnimated(size_t row, bool animated) {
    // While the user is scrolling, the list must not be pulled away from under the finger.
    if (tableView->isDragging() || tableView->isDecelerating()) return;
    // The row was remembered earlier and the comments may have changed since, so it is checked
    // against the present count.
    if (!model || !model->comment.is_array() || row >= model->comment.size()) return;
    tableView->scrollToRowAtIndexPath({0, static_cast<int>(row)}, ui::TableViewScrollPosition::Bottom, animated);
}

void JobCircleDetailViewController::scrollToRowAtBottom(bool animated) {
    if (tableView->isDragging() || tableView->isDecelerating()) return;
    if (!model || !model->comment.is_array() || model->comment.empty()) return;
    tableView->scrollToRowAtIndexPath({0, static_cast<int>(model->comment.size() - 1)},
                                      ui::TableViewScrollPosition::Bottom, animated);
}

int JobCircleDetailViewController::numberOfRowsInSection(ui::TableView&, int) {
    // The table asks for cells and heights by this count, so it must be reloaded after the
    // comments change.
    return model && model->comment.is_array() ? static_cast<int>(model->comment.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> JobCircleDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobCircleDetailViewCell>(
        table.dequeueReusableCellWithIdentifier("JobCircleDetailViewCell"));
    // With no cell to reuse, a new one is made. It carries its class's default identifier, which
    // has to equal the string asked for above, or it would not be found again.
    if (!cell) {
        cell = std::make_shared<JobCircleDetailViewCell>();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::Default;
    }
    if (model && path.row >= 0) cell->initDataWithIndex(*model, static_cast<size_t>(path.row));
    return cell;
}

std::optional<double> JobCircleDetailViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0) return 0.0;
    // The class that measures the row also places its views, and both use the same margins.
    return JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(model.get(), static_cast<size_t>(path.row));
}

void JobCircleDetailViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (!model || !model->comment.is_array() || path.row < 0 || static_cast<size_t>(path.row) >= model->comment.size())
        return;
    JobReport::jobPUReportWithDictionary("tjob_ztxq_pingllb_click", fd::Value());
    // Remembered before the test for the user's own comment, so a tap on one still marks the row.
    // Such a tap stops there: the reply target stays as it was and the field is not opened.
    tmpIndex = path.row;
    const fd::Value& entry = model->comment[static_cast<size_t>(path.row)];
    if (circleFormat(entry, "subuid") == myUid()) return;
    replyDic = entry;
    if (isUsableCircleText(entry.is_object() && entry.contains("subname") ? entry.at("subname") : fd::Value()))
        textField->setPlaceholder("回复" + entry.at("subname").get<std::string>() + "：");
    textField->becomeFirstResponder();
}

void JobCircleDetailViewController::moveInputBar(double keyboardHeight, bool animated) {
    // Puts the input bar on top of the keyboard and ends the list where the bar begins. With a
    // content height of 603 and a keyboard of 258 the bar sits at 301; with 0 it is back at 559.
    const double w = CircleLayout::screenWidth(), h = contentHeight();
    // The closure copies these pointers instead of using this, so it keeps the two views alive by
    // itself.
    auto bar = footView;
    auto table = tableView;
    auto changes = [bar, table, w, h, keyboardHeight] {
        bar->setFrame({0, h - 44 - keyboardHeight, w, 44});
        table->setFrame({0, 0, w, h - 44 - keyboardHeight});
    };
    if (animated)
        ui::View::animate(kAnimation, changes);
    else
        changes();
}

void JobCircleDetailViewController::keyboardWillShow(const fd::Value& info) {
    // A notice without a readable frame keeps the last height.
    if (auto end = ui::Keyboard::rectFromUserInfo(info, ui::Keyboard::kFrameEndKey)) tmpKeyboardHeight = end->size.height;
    auto weak = weakSelf();
    const double w = CircleLayout::screenWidth(), h = contentHeight(), k = tmpKeyboardHeight;
    auto bar = footView;
    auto table = tableView;
    ui::View::animate(kAnimation, [bar, table, w, h, k] {
        bar->setFrame({0, h - 44 - k, w, 44});
        table->setFrame({0, 0, w, h - 44 - k});
    }, [weak](bool) {
        auto screen = weak.lock();
        // Runs after the frames have changed, since the place of the row's bottom edge depends on
        // the shortened list. It brings the tapped comment into view above the input bar.
        if (screen && screen->tmpIndex >= 0) screen->scrollToRowAnimated(static_cast<size_t>(screen->tmpIndex), false);
    });
}

void JobCircleDetailViewController::keyboardWillHide() {
    const double w = CircleLayout::screenWidth(), h = contentHeight();
    // The list grows back at once while the bar slides down, so rows already fill the space the
    // bar gives up. tmpKeyboardHeight is left alone for the next typing.
    tableView->setFrame({0, 0, w, h - 44});
    auto bar = footView;
    ui::View::animate(kAnimation, [bar, w, h] { bar->setFrame({0, h - 44, w, 44}); });
}

bool JobCircleDetailViewController::textFieldShouldBeginEditing(ui::TextField&) {
    JobReport::jobPUReportWithDictionary("tjob_ztxq_shurki_click", fd::Value());
    return true;
}

void JobCircleDetailViewController::textFieldDidBeginEditing(ui::TextField&) {
    blankView->setHidden(false);
    // Uses the height recorded last; keyboardWillShow places the bar again with the height it is
    // told.
    moveInputBar(tmpKeyboardHeight, true);
}

bool JobCircleDetailViewController::textFieldShouldEndEditing(ui::TextField&) {
    const double w = CircleLayout::screenWidth();
    // Gives the list its full height here as well, without waiting for the keyboard's hide notice.
    tableView->setFrame({0, 0, w, contentHeight() - 44});
    return true;
}

void JobCircleDetailViewController::textFieldDidEndEditing(ui::TextField&) { blankView->setHidden(true); }

bool JobCircleDetailViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                           const std::string& replacement) {
    // An edit puts the bar and the tapped row back in place, in case the user has scrolled or the
    // list has been given its full height meanwhile.
    moveInputBar(tmpKeyboardHeight, true);
    if (tmpIndex >= 0) scrollToRowAnimated(static_cast<size_t>(tmpIndex), true);
    // A result here is the text already cut to kCommentLimit. It is set directly and the edit is
    // refused, or the field would add the replacement a second time.
    if (auto cut = CircleTextLimit::overflow(field.text(), range, replacement, kCommentLimit)) {
        field.setText(*cut);
        return false;
    }
    return true;
}

bool JobCircleDetailViewController::textFieldShouldReturn(ui::TextField&) {
    // The keyboard's return key is set to send, so it takes the same path as the button, which
    // ignores an empty text.
    commentAciton();
    return true;
}
