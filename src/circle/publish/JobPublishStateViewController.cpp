/*
 * Runs the publish screen: a scroll view with the picture chooser on top and the compose view
 * below it. The chooser's measured height moves the compose view, the keyboard shortens the scroll
 * view, and both typing and picture changes decide whether publishing is enabled. Publishing
 * uploads the pictures first, if there are some, then sends the post with the returned addresses;
 * a partial or failed upload asks the user or stops. A successful reply is announced by
 * notification, the topics go into the local table and the screen is popped.
 */
#include "circle/publish/JobPublishStateViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/publish/JobCircleImageChooseView.h"
#include "circle/publish/JobPublishStateMainView.h"
#include "circle/support/CircleSeams.h"
#include "foundation/Bundle.h"
#include "foundation/Text.h"
#include "foundation/Value.h"
#include "pictures/IMDragGridItem.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "widgets/IMUIUtility.h"
#include "circle/support/CircleLayout.h"

#include <cstdio>

namespace {

// Taken off the screen height wherever the visible area is worked out.
double navigationHeight() { return 64; }

// What the text is after trimming blanks and line breaks at both ends and dropping "\r" and "\n".
bool hasVisibleText(const std::string& text) {
    std::string trimmed = fd::trimWhitespaceAndNewlines(text);
    std::erase(trimmed, '\r');
    std::erase(trimmed, '\n');
    return !trimmed.empty();
}

}  // namespace

std::shared_ptr<JobPublishStateViewController> JobPublishStateViewController::init() {
    return std::make_shared<JobPublishStateViewController>();
}

JobPublishStateViewController::~JobPublishStateViewController() {
    // An upload still running is cancelled with the screen, since its result would have no
    // delegate to go to.
    if (upLoadProxy) upLoadProxy->cancel();
}

std::weak_ptr<JobPublishStateViewController> JobPublishStateViewController::weakSelf() {
    return std::static_pointer_cast<JobPublishStateViewController>(shared_from_this());
}

void JobPublishStateViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    const double w = ui::Screen::main().size().width;
    const double h = ui::Screen::main().size().height;
    const double n = navigationHeight();
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    setTitle("发动态");
    auto self = std::static_pointer_cast<JobPublishStateViewController>(shared_from_this());

    scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, h - n});
    scrollView->setBackgroundColor(ui::Color::clear());
    scrollView->showsVerticalScrollIndicator = true;
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->delegate = self;
    // The frame without a keyboard. Later resizing starts from this copy and not from the current
    // frame, so repeated keyboard events do not shrink the view further each time.
    tmpScrollFrame = scrollView->frame();
    view()->addSubview(scrollView);

    imageChooseView = IMImageChooseView::make<JobCircleImageChooseView>(ui::Rect{0, 0, w, 88});
    imageChooseView->disableDragging();
    imageChooseView->setBackgroundColor(ui::Color::whiteColor());
    imageChooseView->setMaxImageCount(9);
    imageChooseView->delegate = self;
    scrollView->addSubview(imageChooseView);

    jobPublishStateMainView = std::make_shared<JobPublishStateMainView>(ui::Rect{0, 88, w, h - n - 88});
    // Starts at 88, directly under the chooser's first frame;
    // imageSelectViewLayoutCompleteMeasuringSize moves it when the chooser reports another height.
    jobPublishStateMainView->initMainView();
    auto weak = weakSelf();
    // The compose view changes its own height with the topics, so the scrollable size is worked
    // out again after its layouts. The capture is weak because the screen owns the compose view
    // that holds this block.
    jobPublishStateMainView->aBlock = [weak](ui::Rect) {
        if (auto screen = weak.lock())
            screen->scrollView->setContentSize({ui::Screen::main().size().width, screen->contentHeight()});
    };
    jobPublishStateMainView->currentViewController = self;
    scrollView->addSubview(jobPublishStateMainView);

    jobPublishStateMainView->textViewEdit([weak](int state) {
        if (auto screen = weak.lock()) screen->textViewEdit(state);
    });
    auto& center = fd::NotificationCenter::defaultCenter();
    // The observers capture weakly, so a keyboard notification that arrives after the screen is
    // gone does nothing.
    observers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboadWillShow(n.userInfo);
    }));
    observers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    }));
    jobPublishStateMainView->pubButton->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->publishState();
    }, ui::TouchUpInside);
    // Brings the button in line with the still empty form before the user touches anything.
    evaluatePublishButton();

    // Asked for as the screen loads, well ahead of sendPost, which sends whatever coordinate is in
    // memory at that moment. An unset hook is skipped.
    if (auto& locate = CircleSeams::shared().startUserLocation) locate();
    dbManager = JobPrivateDBManager::create();
}

double JobPublishStateViewController::contentHeight() const {
    // One point more than the compose view's bottom edge: a view at 88 with height 344 gives 433.
    return jobPublishStateMainView ? jobPublishStateMainView->frame().maxY() + 1 : 0;
}

std::string JobPublishStateViewController::text() const {
    return jobPublishStateMainView && jobPublishStateMainView->textView ? jobPublishStateMainView->textView->text()
                                                                        : std::string();
}

size_t JobPublishStateViewController::pictureCount() const {
    return imageChooseView ? imageChooseView->imageListView()->itemViews().size() : 0;
}

bool JobPublishStateViewController::publishEnabled() const {
    return jobPublishStateMainView && jobPublishStateMainView->pubButton->isEnabled();
}

void JobPublishStateViewController::evaluatePublishButton() {
    if (!jobPublishStateMainView) return;
    // One picture is enough without text, and visible text is enough without a picture. Text made
    // only of blanks and line breaks does not enable the button.
    jobPublishStateMainView->pubButton->setEnabled(pictureCount() > 0 || hasVisibleText(text()));
}

void JobPublishStateViewController::textViewEdit(int state) {
    // The end of editing needs no work here, as keyboardWillHide restores the frame and the
    // offset.
    if (state == 2) return;
    scrollView->setFrame({tmpScrollFrame.origin.x, tmpScrollFrame.origin.y, tmpScrollFrame.size.width,
                          tmpScrollFrame.size.height - tmpKeyboardHeight});
    // The compose view begins at imageChooseHeight, so this offset scrolls the pictures out of
    // sight and puts the text at the top of the space left above the keyboard.
    scrollView->setContentOffset({0, static_cast<double>(imageChooseHeight)}, false);
    evaluatePublishButton();
}

void JobPublishStateViewController::keyboadWillShow(const fd::Value& userInfo) {
    // Without an end frame in the notification the last known height stays in use. A full frame of
    // 603 and a keyboard of 253 leave 350.
    if (auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey))
        tmpKeyboardHeight = end->size.height;
    scrollView->setFrame({tmpScrollFrame.origin.x, tmpScrollFrame.origin.y, tmpScrollFrame.size.width,
                          tmpScrollFrame.size.height - tmpKeyboardHeight});
    scrollView->setContentOffset({0, static_cast<double>(imageChooseHeight)}, false);
}

void JobPublishStateViewController::keyboardWillHide() {
    scrollView->setFrame(tmpScrollFrame);
    // The animation holds only the scroll view, not the whole screen.
    auto scroll = scrollView;
    ui::View::animate(0.3, [scroll] { scroll->setContentOffset({0, 0}, false); });
}

void JobPublishStateViewController::imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) {
    JobReport::jobPUReportWithDictionary("tjob_fb_tianjtp_click", fd::Value());
    view()->endEditing(true);
}

void JobPublishStateViewController::imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size size) {
    const int height = static_cast<int>(size.height);
    if (!jobPublishStateMainView) return;
    // The height is cut to whole points first, so a change within the same point does not lay the
    // screen out again.
    if (height != imageChooseHeight) {
        imageChooseHeight = height;
        const double w = ui::Screen::main().size().width;
        const double screenHeight = ui::Screen::main().size().height;
        const ui::Rect compose = jobPublishStateMainView->frame();
        // Takes the larger of the present height and the space left under the chooser, plus one
        // point. On a 667-point screen with a chooser of 176, 667 - 64 - 176 = 427 beats a compose
        // height of 344 and gives 428.
        const double composeHeight =
            std::max(compose.size.height, screenHeight - navigationHeight() - imageChooseHeight) + 1;
        jobPublishStateMainView->setFrame({0, static_cast<double>(imageChooseHeight), w, composeHeight});
        scrollView->setContentSize({w, contentHeight()});
    }
    // Runs even when the height is the same, because adding or removing a picture within a row
    // need not change it.
    evaluatePublishButton();
}

void JobPublishStateViewController::publishState() {
    // Editing ends first, so the keyboard is gone before the loading sign or an alert appears.
    view()->endEditing(true);
    const std::string typed = text();
    // Checks the content again at the moment of the tap and does not rely on the button's state,
    // which dates from the last evaluation.
    if (pictureCount() == 0 && (typed.empty() || !hasVisibleText(typed))) return;
    imageUploadDatas.clear();
    if (pictureCount() > 0) {
        for (const auto& itemView : imageChooseView->imageListView()->itemViews()) {
            auto item = std::dynamic_pointer_cast<IMImageDragGridItem>(itemView->itemData());
            // A skipped picture adds nothing to imageUploadDatas, so it is not part of the number
            // that the upload result is compared with.
            if (item && item->imageSource == 1) continue;
            auto* picture = dynamic_cast<IMImageDragGridItemView*>(itemView.get());
            auto image = picture ? picture->imageView()->image() : nullptr;
            auto jpeg = image ? image->jpegData(0.5) : std::nullopt;
            // A picture that cannot be encoded is sent empty, so the upload reports it failed.
            imageUploadDatas.emplace_back(jpeg ? std::string(jpeg->begin(), jpeg->end()) : std::string());
        }
        // Each attempt gets a new uploader. The member keeps it alive while it works and lets the
        // destructor cancel it; the delegate and the data have to be in place before upload
        // starts.
        upLoadProxy = std::make_shared<MutableImageUpLoadProxy>();
        upLoadProxy->delegate = weakSelf();
        upLoadProxy->imageDatas = imageUploadDatas;
        IMUIUtility::showLoading(circleLocalized("Loading"));
        upLoadProxy->upload();
        return;
    }
    IMUIUtility::showLoading(circleLocalized("Loading"));
    sendPost({});
}

// Decides by how many addresses came back. For three pictures, three addresses send the post at
// once, two ask whether to post with those two, and none asks whether to post the text alone, or
// only reports failure when there is no text. A missing list counts as none.
void JobPublishStateViewController::uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& urls,
                                                              const std::any&) {
    const std::vector<std::string> uploaded = urls.value_or(std::vector<std::string>{});
    if (!uploaded.empty() && uploaded.size() >= imageUploadDatas.size()) {
        sendPost(uploaded);
        return;
    }
    // The loading sign goes away before a question is shown and comes back only if the user agrees
    // to send.
    IMUIUtility::hideLoading();
    auto weak = weakSelf();
    if (!uploaded.empty()) {
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            circleLocalized("Confirm"), circleLocalized("Cancel"), "", kPartlyFailed, [weak, uploaded](int index, std::optional<std::string>) {
                auto screen = weak.lock();
                // Index 1 goes on with the post. After another answer nothing is sent, and the
                // text and pictures stay for a new attempt.
                if (!screen || index != 1) return;
                IMUIUtility::showLoading(circleLocalized("Loading"));
                screen->sendPost(uploaded);
            });
    } else if (!text().empty()) {
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            circleLocalized("Confirm"), circleLocalized("Cancel"), "", kAllFailed, [weak](int index, std::optional<std::string>) {
                auto screen = weak.lock();
                if (!screen || index != 1) return;
                IMUIUtility::showLoading(circleLocalized("Loading"));
                screen->sendPost({});
            });
    } else {
        IMUIUtility::showOkAlertViewTitleMesageCallback(circleLocalized("Confirm"), "", kFailed, nullptr);
    }
}

// Reads the text, place and topics when called, so after an alert the values current at that time
// are sent. The user id is added later by the proxy.
void JobPublishStateViewController::sendPost(const std::vector<std::string>& addresses) {
    fd::Value params = fd::Value::object();
    std::string images;
    // The comma goes in only once something is there: "a" and "b" give "a,b". With no addresses
    // "images" is still sent, as an empty text.
    for (const auto& address : addresses) images += (images.empty() ? "" : ",") + address;
    params["images"] = images;
    params["content"] = text();
    const IMCoordinate& place = IMMemMgr::sharedInstance().curCoordinate;
    params["longitude"] = circleCoordinateText(place.longitude);
    params["latitude"] = circleCoordinateText(place.latitude);
    if (auto imei = JobCircleProxy::usableImei()) params["imei"] = *imei;
    const JobTopicList& topics = *jobPublishStateMainView->topicArray;
    if (!topics.empty()) {
        std::string joined;
        for (size_t i = 0; i < topics.size(); ++i) {
            const auto& topic = topics[i];
            // A null topic or one without a name keeps its place as "(null)", so A, an unnamed
            // topic and C give "A,(null),C". With no topics the "topic" key is left out
            // altogether.
            joined += (i ? "," : "") + (topic && topic->topicname ? *topic->topicname : std::string("(null)"));
        }
        params["topic"] = joined;
    }
    params["cv"] = "1.0";
    // Made at the first post and kept in a member, so later attempts reuse it.
    if (!proxy_) proxy_ = JobCircleProxy::create();
    auto weak = weakSelf();
    // The loading sign does not belong to the screen, so it has to be hidden even when the screen
    // is gone by the time the reply arrives.
    proxy_->publishStatesWithParamReqBlock(params, [weak](const fd::Value& result, bool ok) {
        if (auto screen = weak.lock()) screen->published(result, ok);
        else IMUIUtility::hideLoading();
    });
}

void JobPublishStateViewController::published(const fd::Value& result, bool ok) {
    IMUIUtility::hideLoading();
    // A success without a result is treated as a failure too. The user sees the screen's own
    // failure text, not the one passed in the result.
    if (!ok || result.is_null()) {
        IMUIUtility::showFailedHintCompletionBlock(kFailed, nullptr);
        return;
    }
    // Gives an empty text for a missing or null field, or for a result that is not an object, so
    // the notification has its keys in any case.
    auto textOf = [&](const char* key) {
        return result.is_object() && result.contains(key) && !result.at(key).is_null()
                   ? ValueReading::description(result.at(key))
                   : std::string();
    };
    fd::NotificationCenter::defaultCenter().post(
        kChangedNotification, nullptr, fd::Value{{"stateid", textOf("stateid")}, {"sortid", textOf("sortid")}, {"type", "2"}});
    // Topics reach the table only after a successful post. Null entries are skipped, and without a
    // database or table the post still counts as published.
    if (dbManager)
        if (auto history = dbManager->jobTopicProxy())
            for (const auto& topic : *jobPublishStateMainView->topicArray)
                if (topic) history->insert_Data(topic.get());
    auto weak = weakSelf();
    // The screen leaves only when the hint has finished, and does nothing if it has been released
    // or taken off its navigation controller by then.
    IMUIUtility::showSucceedHintCompletionBlock("发布成功", [weak] {
        if (auto screen = weak.lock())
            if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
    });
}

void JobPublishStateViewController::backAction() {
    // An enabled publish button serves as the sign that there is something to lose. An empty form,
    // or one holding only blanks, closes without a question.
    if (!publishEnabled()) {
        IMBaseViewController::backAction();
        return;
    }
    auto weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        circleLocalized("logout"), circleLocalized("Cancel"), "", "退出本次发布", [weak](int index, std::optional<std::string>) {
            // Names the base class explicitly, since a plain virtual call would come back to this
            // method and ask again.
            if (auto screen = weak.lock(); screen && index == 1) screen->IMBaseViewController::backAction();
        });
}
