/*
 * Runs the deck of job seeker cards: loads them, greets the one in the centre and moves on to a
 * chat. A load replaces `datas` as a whole and reloads the deck, which asks back for cards by
 * index. A greeting goes to the server first; code 0 opens the chat and takes the record out of
 * the deck, other codes lead to a dialog or hint. Navigation goes through `host()`, since the
 * screen may sit inside another one. Replies can arrive after the screen is gone or the list has
 * changed, so callbacks hold the screen weakly and find records by identity.
 */
#include "hub/picturechat/JobSeePictureChatViewController.h"

#include "base/ValueReading.h"
#include "net/report/IMReport.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/picturechat/IMSeePictureChatView.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/Value.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "resumes/JobResumeDetailViewController.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/JobLoginGate.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>

namespace {

constexpr double kNavigationHeight = 64;
constexpr const char* kClosingSentence =
    "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";

fd::Value typeOne() { return fd::Value{{"type", "1"}}; }

}  // namespace

std::shared_ptr<JobSeePictureChatViewController> JobSeePictureChatViewController::create() {
    return std::shared_ptr<JobSeePictureChatViewController>(new JobSeePictureChatViewController());
}

// Drops the delayed radar hiding that `loadList` registers under this object's address, so no call
// stays pending for a destroyed screen.
JobSeePictureChatViewController::~JobSeePictureChatViewController() { fd::cancelPreviousPerformRequests(this); }

JobSeePictureChatProxy& JobSeePictureChatViewController::proxy() {
    if (!proxy_) proxy_ = JobSeePictureChatProxy::create();
    return *proxy_;
}

// The enclosing screen while it is alive, otherwise this one. Tab bar, navigation and chat have to
// go through it, because an embedded screen may not be the one in the navigation stack.
ui::ViewController& JobSeePictureChatViewController::host() {
    if (auto hostScreen = jobInviteTalentViewController.lock()) return *hostScreen;
    return *this;
}

void JobSeePictureChatViewController::loadView() {
    IMBaseViewController::loadView();
    const ui::Rect screen = ui::Screen::main().bounds();
    double tabBarHeight = 0;
    if (auto* tabs = host().tabBarController()) tabBarHeight = tabs->tabBar().frame().height();
    // The deck gets what the navigation area and tab bar leave: with a 667-point screen and a
    // 49-point tab bar, 667 - 64 - 49 = 554. Without a tab bar controller nothing is taken off for
    // it.
    const ui::Rect deckFrame(0, 0, screen.width(), screen.height() - kNavigationHeight - tabBarHeight);

    hFlowView = ui::make<PanelDeckView>(deckFrame);
    hFlowView->minimumPageScale = 0.9;
    hFlowView->minimumPageAlpha = 0.3;
    hFlowView->setBackgroundColor(ColorAdditions::imGrayBkgColor());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The deck belongs to this screen, so a strong capture in its block would keep both alive.
    hFlowView->refreshBlock = [weak] {
        if (auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock())) self->refreshDatas();
    };
    view()->addSubview(hFlowView);

    ui::Rect emptyFrame = deckFrame;
    // Only the empty view's copy of the frame is shortened, so a 554-point deck gets a 505-point
    // empty view.
    emptyFrame.size.height -= 49;
    jobNoDataView = ui::make<JobNoDataView>(emptyFrame);
    // Hidden until a reply shows that there are no cards, so that it does not appear during the
    // first load.
    jobNoDataView->setHidden(true);
    view()->addSubview(jobNoDataView);

    // Added last so that the guest's login bar lies above both the deck and the empty view.
    if (IMMemMgr::sharedInstance().bFreeLogin) {
        jobFreeLoginView = JobFreeLoginTipView::initWithFrame(ui::Rect(0, 0, screen.width(), 40));
        jobFreeLoginView->setType(1);
        jobFreeLoginView->showViewWithTextKeyWithFont("未登录状态下为您展示附近求职者", "登录", std::nullopt);
        view()->addSubview(jobFreeLoginView);
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktl_fcts1_show", fd::Value());
    }
}

void JobSeePictureChatViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<JobSeePictureChatViewController>(shared_from_this());
    // The data source and delegates are connected before the first load, whose reply makes the
    // deck ask for its pages.
    hFlowView->dataSource = self;
    hFlowView->delegate = self;
    jobNoDataView->delegate = self;
    refreshDatas();
    std::weak_ptr<JobSeePictureChatViewController> weak = self;
    // The observer is kept in a member, and its callback holds the screen weakly because it can
    // fire long after this method.
    quickPublishObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kQuickPublishNotification, nullptr, [weak](const fd::Notification&) {
            if (auto screen = weak.lock()) screen->otherHandleRefreshData();
        });
    getReverseGeocode();
}

// The common way to reload, used by the first load, the deck's pull, the notification, the refresh
// dialog and a tap on the empty view. The list request does not wait for the geocoder: it uses the
// coordinate stored at that moment, while the city name arrives separately.
void JobSeePictureChatViewController::refreshDatas() {
    getReverseGeocode();
    loadList();
    IMReport::shareIntance().logWithDictionary("tjob_fjqzz_ktl_sx_click", fd::Value());
}

void JobSeePictureChatViewController::otherHandleRefreshData() { refreshDatas(); }

// Asks for page 1 each time and replaces the cards instead of adding to them. After a failure the
// earlier cards stay.
void JobSeePictureChatViewController::loadList() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    proxy().requestSeePictureChatdatasWithPageSucceed(1, [weak](const std::any& result, bool success) {
        auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock());
        if (!self) return;
        // Runs for success and failure alike, so the radar does not stay up after an error. The
        // delay is tied to this screen for cancelling, and the radar is held weakly because
        // another tap may have replaced it by then.
        if (auto radar = self->radarLoadingView) {
            std::weak_ptr<ui::View> weakRadar = radar;
            fd::performAfterDelay(self.get(), kRadarHideDelay, [weakRadar] {
                if (auto shown = std::static_pointer_cast<JobPreferRadarLoadingView>(weakRadar.lock()))
                    shown->hideRadarLoadingView(false);
            });
        }
        // Failures carry a text instead of records, for which this cast gives null.
        const auto* resumes = std::any_cast<JobSeePictureChatProxy::Resumes>(&result);
        if (success && resumes) {
            // The counter is cleared before the header callback, so a header that reads it there
            // sees 0.
            IMMemMgr::sharedInstance().jobGrabPictureUnRead = 0;
            if (self->refreshInviteHeadView) self->refreshInviteHeadView();
            self->hFlowView->endRefresh();
            // The records must be in place before the reload, since the deck takes its page count
            // and cards from `datas`.
            self->datas = *resumes;
            self->hFlowView->reloadData();
        }
        // Also reached after a failure, so a first load that fails ends with the empty view
        // instead of a blank deck.
        self->whetherShowNotData();
    });
}

// Brings the empty view in line with `datas` and returns true when there are no cards. Call it
// after each change to the list.
bool JobSeePictureChatViewController::whetherShowNotData() {
    if (!datas.empty()) {
        jobNoDataView->hideNoDataView();
        return false;
    }
    jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(kEmptyText, std::nullopt, nullptr);
    jobNoDataView->showNoDataView();
    return true;
}

void JobSeePictureChatViewController::getReverseGeocode() {
    if (!geoCoder_) {
        // Made once and reused; its answer comes later, in `onGetReverseGeoCodePlaces`. The cast
        // has to be dynamic because the delegate interface is a different base from the one
        // `shared_from_this` returns.
        geoCoder_ = fd::GeoCodeSearch::create();
        geoCoder_->delegate = std::dynamic_pointer_cast<fd::GeoCodeSearchDelegate>(shared_from_this());
    }
    const auto& at = IMMemMgr::sharedInstance().curCoordinate;
    geoCoder_->reverseGeoCode(fd::LocationCoordinate{at.latitude, at.longitude});
}

// Keeps the part of the first place's locality before "市", so "北京市" is stored as "北京". A locality
// without that character leaves the stored city name as it was.
void JobSeePictureChatViewController::onGetReverseGeoCodePlaces(const std::vector<fd::GeoPlace>& places, int) {
    if (places.empty()) return;
    const std::string& locality = places.front().locality;
    auto at = locality.find("市");
    if (at != std::string::npos) IMMemMgr::sharedInstance().cityName = locality.substr(0, at);
    // Cards fall back to the city name.
    if (hFlowView) hFlowView->reloadData();
}

int JobSeePictureChatViewController::numberOfPagesInFlowView(PanelDeckView&) { return int(datas.size()); }

// Reuses a card when the deck has one of the right type. The button's action does not remember
// this index: `hi` looks up the centred page when tapped, so a card stays correct after records
// before it are removed.
std::shared_ptr<ui::View> JobSeePictureChatViewController::flowViewCellForPageAtIndex(PanelDeckView& deck, int index) {
    auto card = std::dynamic_pointer_cast<IMSeePictureChatView>(deck.dequeueReusableCell());
    if (!card) card = IMSeePictureChatView::create();
    // Attached once: the card's earlier action goes first.
    card->hiButton->removeTarget(this, ui::TouchUpInside);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    card->hiButton->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock())) self->hi();
        },
        ui::TouchUpInside);
    // An index outside the list gives no card at all.
    if (index >= 0 && index < int(datas.size())) {
        card->setData(datas[size_t(index)]);
        return card;
    }
    return nullptr;
}

// Leaves room at the sides for the neighbouring cards: a 375 by 667 screen gives pages of 315 by
// 507.
ui::Size JobSeePictureChatViewController::sizeForPageInFlowView(PanelDeckView&) {
    const ui::Rect screen = ui::Screen::main().bounds();
    return {screen.width() - 60, screen.height() - 160};
}

void JobSeePictureChatViewController::didScrollToPageInFlowView(int page, PanelDeckView&) {
    FD_LOG("Scrolled to page # %d", page);
}

// Opens the resume only for a record with both an address and a resume id; for others a tap
// greets, like the card's button. The login check comes first, so a guest gets neither.
void JobSeePictureChatViewController::didSelectedWithRow(int index) {
    if (JobLoginGate::needLogin(true)) return;
    if (index < 0 || index >= int(datas.size())) return;
    const auto& resume = datas[size_t(index)];
    if (resume->url && !resume->url->empty() && resume->rid) {
        auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 6);
        detail->setReportFromType(137);
        detail->hidesBottomBarWhenPushed = true;
        if (auto* navigation = host().navigationController()) navigation->pushViewController(detail, true);
        IMReport::shareIntance().logWithDictionary("tjob_fjqzz_ktl_jlxqy_click", fd::Value());
        return;
    }
    hi();
}

// Greets the record on the centred page. The tap is reported before the login check, so taps by
// guests are counted too.
void JobSeePictureChatViewController::hi() {
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ktl_dzh_click", fd::Value());
    if (JobLoginGate::needLogin(true)) return;
    const int index = hFlowView ? hFlowView->currentPageIndex : -1;
    if (index < 0 || index >= int(datas.size())) return;
    // A copy of the shared pointer, not a reference: the reply handler needs this same record even
    // if the list is replaced meanwhile.
    auto resume = datas[size_t(index)];
    std::optional<std::string> rid;
    // An absent id stays absent here, and the proxy then sends "0"; an absent `validposition` is
    // sent as an empty text.
    if (resume->rid) rid = std::to_string(*resume->rid);
    const std::string valid = resume->validposition ? std::to_string(*resume->validposition) : "";
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    proxy().requestHiWithUidRidValidpositionSucceed(resume->uid, rid, valid, [weak, resume](const std::any& result,
                                                                                           bool success) {
        auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock());
        const auto* reply = std::any_cast<fd::Value>(&result);
        if (!self || !success || !reply) return;
        // Read as in the proxy: a reply without a code counts as 0 and goes straight to the chat.
        const int64_t code = reply->is_object() && reply->contains("resultcode")
                                 ? ValueReading::longLongValue(reply->at("resultcode"))
                                 : 0;
        if (code == 0) return self->toChatVCWithModel(resume);
        self->answerGreeting(code, *reply);
    });
}

// Answers a greeting that the server did not accept. Codes 1, 3 and 5 ask the user to publish a
// job first, 2 offers a refresh, 4 only informs, and other codes show the server's own message.
// Nothing here removes the card, so the same person can be greeted again.
void JobSeePictureChatViewController::answerGreeting(int64_t code, const fd::Value& reply) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    switch (code) {
    case 1:
    case 3:
    case 5:
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtc_show", typeOne());
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "立即发布", "再看看", "您要发布招聘信息之后才能使用该功能哦!", "",
            [weak](int index, const std::optional<std::string>&) {
                auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock());
                if (index == 1) {
                    // The source is set before the publish data is loaded, so it is already in
                    // place when that flow starts. The click is reported even if this screen has
                    // gone by then.
                    JobPublishEntry::setFromType(137);
                    if (self) {
                        auto hostScreen = self->host().shared_from_this();
                        JobPublishEntry::loadPublishLimitedData(hostScreen);
                    }
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtcljfban_click", typeOne());
                } else {
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydfbtczkkan_click", typeOne());
                }
            });
        return;
    case 2:
        JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydsxtc_show", typeOne());
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "立即刷新", "再看看", "检测到您已发布招聘信息，刷新获取适合您的求职者！", "",
            [weak](int index, const std::optional<std::string>&) {
                if (index == 1) {
                    // Choosing the first button reloads the deck; another choice is only reported.
                    // The dialog can outlive the screen, hence the weak pointer.
                    if (auto self = std::static_pointer_cast<JobSeePictureChatViewController>(weak.lock()))
                        self->otherHandleRefreshData();
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydsxtcljsxan_click", typeOne());
                } else {
                    JobReport::jobPUReportWithDictionary("tjob_fjqzz_ydsxtczkkan_click", typeOne());
                }
            });
        return;
    case 4:
        IMUIUtility::showOkAlertViewTitleMesageCallback("我知道了", "你是Zvell客户，无需打招呼，系统已帮你邀请过他们了。",
                                                        "", nullptr);
        return;
    default: {
        std::string message;
        // A text is taken as it is and other types are converted. Without a message the hint is
        // given an empty text.
        if (reply.is_object() && reply.contains("resultmsg") && !reply.at("resultmsg").is_null())
            message = reply.at("resultmsg").is_string() ? reply.at("resultmsg").get<std::string>()
                                                         : ValueReading::description(reply.at("resultmsg"));
        IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    }
    }
}

// Builds the name and opening line for the chat in one of two forms. A record without a resume
// whose name is over 5 units gets the short form, such as "Ta（1.2km）正在找销售工作。". Others keep the
// full name and list facts, such as "Ta在朝阳，女/本科/3年正在找销售工作。". Both end with the closing sentence.
JobSeePictureChatViewController::Greeting JobSeePictureChatViewController::greetingTexts(const JobResumeModel& resume) {
    Greeting greeting;
    const std::string name = resume.name.value_or("");
    std::string info;
    // The test and the cut differ by one: 5 units take the other branch, 6 are kept whole, and
    // from 7 on the name is shortened.
    if (resume.resumeid.value_or(0) == 0 && fd::utf16Length(name) > 5) {
        // Six UTF-16 units at most, never half a character.
        greeting.name = fd::utf16PrefixOfWholeCharacters(name, 6);
        info = recruiting::usable(resume.grab_distance) ? "Ta（" + *resume.grab_distance + "）" : "Ta";
    } else {
        greeting.name = name;
        info = recruiting::usable(resume.business) ? "Ta在" + *resume.business + "，" : "Ta：";
        std::string facts;
        // The slash is added only once a fact has been written, so a missing sex or education
        // leaves no stray separator. Pointers avoid copying the optional texts.
        for (const auto* part : {&resume.sexStr, &resume.educational, &resume.experience}) {
            if (!recruiting::usable(*part)) continue;
            if (!facts.empty()) facts += "/";
            facts += **part;
        }
        info += facts;
    }
    info += recruiting::usable(resume.applyposition) ? "正在找" + *resume.applyposition + "工作。" : "正在找工作。";
    greeting.info = info + kClosingSentence;
    return greeting;
}

// Opens the chat with the prepared greeting, then removes the record from the deck. Without a
// usable uid nothing happens and the card stays.
void JobSeePictureChatViewController::toChatVCWithModel(const std::shared_ptr<JobResumeModel>& resume) {
    if (!resume || !recruiting::usable(resume->uid)) return;
    const Greeting texts = greetingTexts(*resume);
    IMChatInputDataObjGrab grab;
    grab.grabNameMsg =
        recruiting::fillFormat(fd::Bundle::main().localizedString("job_seepicture_chat_name"), texts.name);
    grab.grabInfoMsg = texts.info;
    grab.applyposition = resume->applyposition;
    IMChatInputParamModel params;
    params.uid = resume->uid;
    params.account = texts.name;
    params.source = 7;
    params.dataObj = grab;

    // Held by the screen so that the manager outlives this call.
    jobChat = JobChatMgr::create();
    ui::ViewController& caller = host();
    // The flag is up only while the chat is being shown, so the chat covers the tab bar; lowering
    // it afterwards lets the bar return with the host screen.
    caller.hidesBottomBarWhenPushed = true;
    jobChat->showChatViewWithDataWithResume(caller, params, nullptr);
    caller.hidesBottomBarWhenPushed = false;

    // The greeted record leaves by identity: the deck may have changed during the request.
    auto found = std::find(datas.begin(), datas.end(), resume);
    // A reload during the request builds new record objects, so the greeted one may no longer be
    // in the list; the deck is then left alone.
    if (found == datas.end()) return;
    const int index = int(found - datas.begin());
    datas.erase(found);
    // Only removing the last card needs a new centre. With three cards, removing index 2 leaves
    // two and centres page 1; removing index 1 lets the next card move into its place. With a
    // single card the maximum keeps the page at 0 instead of -1.
    if (index == int(datas.size())) centrePage(std::max(index - 1, 0));
    hFlowView->reloadData();
    if (!whetherShowNotData()) hFlowView->reloadData();
}

// Sets index and scroll position together, because `hi` relies on the index while the user sees
// the offset. With 315-point pages, page 2 lies at 630. There is no animation, so both agree at
// once.
void JobSeePictureChatViewController::centrePage(int page) {
    hFlowView->currentPageIndex = page;
    hFlowView->scrollView().setContentOffset({page * hFlowView->pageSize().width, 0}, false);
}

// Reloads after a tap on the empty view and covers the screen with the radar meanwhile. An earlier
// radar is taken away first so that two never overlap. The reply hides whichever radar the member
// holds when it arrives, so the new one must be stored there.
void JobSeePictureChatViewController::jobNoDataClick() {
    if (radarLoadingView) {
        radarLoadingView->hideRadarLoadingView(true);
        radarLoadingView.reset();
    }
    otherHandleRefreshData();
    radarLoadingView = JobPreferRadarLoadingView::initWithFrame(view()->bounds());
    radarLoadingView->setTipLabelText(kRadarTip);
    view()->addSubview(radarLoadingView);
    radarLoadingView->showRadarLoadingViewWithNearPeople(0);
}
