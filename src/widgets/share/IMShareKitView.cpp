/*
 * Runs the share sheet: one shared view that slides up over the window, offers six channels and
 * sends the stored content to the one tapped. Callers store the content with shareContentWithInfo
 * and open the sheet with show; a tap then goes to WeChat directly or to the general share kit for
 * the other channels. The sheet closes without waiting for the outcome, which comes back later
 * through the kit's callback or onResp. Both routes report to the delegate as 0 for success, 1 for
 * failure and 2 for cancelled. registerAll connects the kits, and handleOpenURL feeds them the
 * links that reopen the app.
 */
#include "widgets/share/IMShareKitView.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"
#include "widgets/overlay/OverlaySupport.h"
#include "widgets/overlay/SheetSlide.h"

namespace {
// A function-local static creates the holder on first use; returning a reference lets shareView
// fill it and resetForTesting empty it.
std::shared_ptr<IMShareKitView>& shareKitInstance() {
    static std::shared_ptr<IMShareKitView> view;
    return view;
}

std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// A text member, or "" when missing, null or not text.
std::string textOf(const fd::Value& activity, const char* key) {
    auto it = activity.find(key);
    return it != activity.end() && it->is_string() ? it->get<std::string>() : "";
}

// The string serves as a byte container: the iterator range copies zero bytes too, so image data
// is not cut short.
std::string bytes(const std::vector<uint8_t>& data) { return {data.begin(), data.end()}; }

// The panel's order: moments, friends, Weibo, SMS, QZone, QQ.
constexpr int kPanelTypes[] = {3, 2, 4, 6, 1, 0};
}  // namespace

IMShareKitKeys& IMShareKitKeys::settings() {
    static IMShareKitKeys keys;
    return keys;
}

bool IMShareKitKeys::isWeChatAppId(const std::string& text) {
    // The length of 18 is the two-letter prefix plus 16 digits. Checking it first rejects short
    // and long ids before any digit is read.
    if (text.size() != 18 || text.compare(0, 2, "wx") != 0) return false;
    for (size_t i = 2; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return false;
    return true;
}

std::shared_ptr<IMShareKitView> IMShareKitView::shareView() {
    auto& view = shareKitInstance();
    if (!view) {
        auto window = ui::Application::shared().window();
        ui::Rect frame = window ? window->bounds() : ui::Screen::main().bounds();
        view = ui::make<IMShareKitView>(frame);
        // build is separate from the constructor because it calls shared_from_this, which works
        // only once a shared pointer owns the view.
        view->build();
    }
    return view;
}

void IMShareKitView::resetForTesting() {
    // Detaches the view first, since its superview would otherwise keep it on screen after the
    // holder lets go. The next shareView call builds a new one.
    if (auto& view = shareKitInstance()) view->removeFromSuperview();
    shareKitInstance().reset();
}

// Reads the settings at the moment of the call, so changed keys must be in place beforehand.
// WeChat is registered with its own kit, the other channels with the share kit; both QQ channels
// and Tencent Weibo use the same application id.
void IMShareKitView::registerAll() {
    auto& keys = IMShareKitKeys::settings();
    fd::WeChatKit::shared().registerApp(keys.weChatAppId, "2.0");
    auto& kit = fd::ShareKit::shared();
    kit.registerApp(keys.shareKitAppKey);
    kit.connect(fd::ShareChannel::SinaWeibo,
                {{"appKey", keys.sinaAppKey}, {"appSecret", keys.sinaAppSecret}, {"redirectUri", keys.sinaRedirect}});
    kit.connect(fd::ShareChannel::QQFriends, {{"appId", keys.qqAppId}});
    kit.connect(fd::ShareChannel::QZone, {{"appId", keys.qqAppId}, {"appSecret", keys.qqAppSecret}});
    kit.connect(fd::ShareChannel::TencentWeibo, {{"appId", keys.qqAppId},
                                                 {"appSecret", keys.qqAppSecret},
                                                 {"redirectUri", keys.tencentWeiboRedirect}});
    kit.connectSMS();
    kit.setSingleSignOn(true);
}

IMShareKitView::IMShareKitView(const ui::Rect& frame) : ui::View(frame) {}

void IMShareKitView::build() {
    // A second call would add every subview again, so the flag lets only the first one through.
    if (built_) return;
    built_ = true;
    double w = bounds().width(), h = bounds().height();
    double screenWidth = ui::Screen::main().bounds().width();
    // The view owns the buttons that keep this handler, so a strong pointer would form a cycle.
    // The background button and Cancel share the handler.
    std::weak_ptr<IMShareKitView> weak = std::static_pointer_cast<IMShareKitView>(shared_from_this());
    auto cancel = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->btnCancelClicked();
    };
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));

    auto dim = ui::Button::withType(ui::ButtonType::Custom);
    dim->setFrame({0, 0, 320, h});
    dim->setBackgroundColor(ui::Color::clear());
    dim->addTarget(this, cancel, ui::TouchUpInside);
    addSubview(dim);

    shareContent = ui::make<ui::View>(ui::Rect{0, h - kSheetHeight, w, kSheetHeight});
    shareContent->setBackgroundColor(ui::Color::whiteColor());
    addSubview(shareContent);

    auto title = ui::make<ui::Label>(ui::Rect{0, 0, w, 44});
    title->setText(localized("share_to"));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(ui::Color::clear());
    title->setTextColor(ColorAdditions::imMidLightGrayColor());
    title->setFont(FontAdditions::im32pxFont());
    shareContent->addSubview(title);

    // Spreads three items of 100 over the width less 20. At a width of 375 the gap is 13.75, so
    // the columns start at 23.75, 137.5 and 251.25, leaving 23.75 on the right; at 320 the gap is
    // 0.
    double gap = (w - 20 - 300) / 4;
    std::weak_ptr<IMShareKitItemDelegate> itemDelegate = std::static_pointer_cast<IMShareKitItemDelegate>(
        std::static_pointer_cast<IMShareKitView>(shared_from_this()));
    // i % 3 picks the column and i / 3 the row, so the rows start at y = 34 and 144. The second
    // ends at 244, above Cancel at 260. Type 5 has no button here, though the click handler
    // accepts it.
    for (int i = 0; i < 6; ++i) {
        ui::Rect frame{gap + 10 + (gap + 100) * (i % 3), 110.0 * (i / 3) + 34, 100, 100};
        shareContent->addSubview(ui::make<IMShareKitItem>(frame, itemDelegate, kPanelTypes[i]));
    }

    btnCancel = ui::Button::withType(ui::ButtonType::Custom);
    btnCancel->setFrame({0, 260, screenWidth, 50});
    btnCancel->setTitle(localized("Cancel"));
    btnCancel->setTitle(localized("Cancel"), ui::StateHighlighted);
    btnCancel->setTitleColor(ColorAdditions::imDarkGrayColor());
    btnCancel->setBackgroundColor(ColorAdditions::imLightBkgColor());
    btnCancel->titleLabel().setFont(FontAdditions::im32pxFont());
    btnCancel->showsTouchWhenHighlighted = true;
    btnCancel->addTarget(this, cancel, ui::TouchUpInside);
    shareContent->addSubview(btnCancel);
    auto line = ui::make<ui::View>(ui::Rect{0, 0, screenWidth, 0.5});
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    btnCancel->addSubview(line);
}

void IMShareKitView::shareContentWithInfo(fd::Value info, std::shared_ptr<ui::Image> img) {
    // Anything but an object is replaced by an empty one, so the later text lookups simply find
    // nothing.
    dicActivity = info.is_object() ? std::move(info) : fd::Value::object();
    activityImage = std::move(img);
}

void IMShareKitView::report(const fd::Value& fields) { IMReport::shareIntance().logWithDictionary("", fields); }

void IMShareKitView::show(std::weak_ptr<IMShareKitViewDelegate> d) {
    currentShareChannel_ = -1;
    delegate = std::move(d);
    auto self = std::static_pointer_cast<IMShareKitView>(shared_from_this());
    // The same view is reused for each showing, so it is detached first in case it is still
    // attached from an earlier one.
    removeFromSuperview();
    OverlaySupport::addToApplicationWindow(self);
    // If the view could not be attached, there is no animation, observer or report; the delegate
    // and the reset channel stay set.
    if (!superview()) return;
    SheetSlide::slideIn(*this, *shareContent, kDuration);
    std::weak_ptr<IMShareKitView> weak = self;
    kickout_ = OverlaySupport::observeDialogClose([weak] {
        if (auto s = weak.lock()) s->notifyUserKickout();
    });
    report(fd::Value());
}

void IMShareKitView::showIsShowCallbackTip(std::weak_ptr<IMShareKitViewDelegate> d, bool tip) {
    show(std::move(d));
    // The flag is read when a result arrives, usually after the sheet has closed, so it is kept.
    // Calling show alone leaves it as last set.
    hasCallbackTip = tip;
}

void IMShareKitView::dismissSelf() {
    // Gives up the dialog-close observer taken in show before the sheet slides away.
    kickout_ = fd::ObserverToken();
    SheetSlide::slideOut(*this, *shareContent, kDuration);
}

void IMShareKitView::btnCancelClicked() {
    report(fd::Value());
    dismissSelf();
}

void IMShareKitView::IMShareKitItemClicked(IMShareKitItem& item) {
    currentShareChannel_ = item.type;
    // The delegate hears of the tap before the content is read, so a call to shareContentWithInfo
    // from here still changes what is shared.
    if (auto d = delegate.lock()) d->imShareKitViewWillShare(*this, item.type);
    fd::Value fields = {{"industryid", std::to_string(IMMemMgr::sharedInstance().userSelectedIndustryId)},
                        {"type", IMShareKitItem::channel(item.type).eventType}};
    // The event for type 1 is logged after its share call, below; all other types log before
    // theirs.
    if (item.type != 1) report(fields);
    switch (item.type) {
    case 0: shareContentWithActivity(fd::ShareChannel::QQFriends, dicActivity, activityImage); break;
    case 1: shareContentWithActivity(fd::ShareChannel::QZone, dicActivity, activityImage); break;
    // The first argument is the WeChat scene: 0 for friends, 1 for moments.
    case 2: shareWeiXinMediaWithActivity(0, dicActivity, activityImage); break;
    case 3: shareWeiXinMediaWithActivity(1, dicActivity, activityImage); break;
    case 4: shareContentWithActivity(fd::ShareChannel::SinaWeibo, dicActivity, activityImage); break;
    case 5: shareContentWithActivity(fd::ShareChannel::TencentWeibo, dicActivity, activityImage); break;
    case 6: shareContentWithActivity(fd::ShareChannel::SMS, dicActivity, activityImage); break;
    default: break;
    }
    if (item.type == 1) report(fields);
    dismissSelf();
}

void IMShareKitView::showTip(const std::string& key) {
    if (hasCallbackTip) IMUIUtility::showOkAlertViewTitleMesageCallback(localized("Confirm"), localized("Tip"), localized(key), nullptr);
}

void IMShareKitView::didShareResult(int result) {
    // The channel comes from the last tap, because a WeChat response carries no channel that
    // onResp passes on.
    if (auto d = delegate.lock()) d->imShareKitViewDidShare(*this, currentShareChannel_, result);
}

void IMShareKitView::shareContentWithActivity(fd::ShareChannel channel, const fd::Value& activity,
                                              std::shared_ptr<ui::Image> img) {
    std::string content = textOf(activity, "content"), title = textOf(activity, "title"),
                url = textOf(activity, "url"), imgUrl = textOf(activity, "imgUrl");
    fd::ShareContent share;
    // The picture is chosen in order: the caller's image, then the address in the content, then
    // the bundled logo. A caller's image that cannot be reduced leaves the share without one.
    if (img) {
        if (auto small = ImageAdditions::zipImageForShare(*img)) share.imagePNG = bytes(small->pngData());
    } else if (!imgUrl.empty()) {
        share.imageUrl = imgUrl;
    } else if (auto logo = ui::Image::named("bell_Qvlogo")) {
        share.imagePNG = bytes(logo->pngData());
    }
    // Weibo and SMS get everything in one text: title "Job", content "Hiring" and url "u" give
    // "Job: Hiring u ". The other channels get the content alone as text.
    bool weibo = channel == fd::ShareChannel::SinaWeibo || channel == fd::ShareChannel::TencentWeibo;
    if (weibo || channel == fd::ShareChannel::SMS)
        share.text = title + ": " + content + " " + url + " ";
    else
        share.text = content;
    share.title = title;
    share.url = url;
    share.description = content;
    share.newsMedia = true;
    // The result can arrive long after the call, so the callback holds the view weakly and drops
    // the result if the view is gone.
    std::weak_ptr<IMShareKitView> weak = std::static_pointer_cast<IMShareKitView>(shared_from_this());
    fd::ShareKit::shared().share(channel, share, [weak, weibo](fd::ShareState state, int code) {
        auto self = weak.lock();
        if (!self) return;
        switch (state) {
        // Begin is not an outcome, so the delegate hears nothing yet.
        case fd::ShareState::Begin: return;
        case fd::ShareState::Success:
            self->didShareResult(0);
            self->showTip("share_suc");
            return;
        case fd::ShareState::Cancel: self->didShareResult(2); return;
        case fd::ShareState::Fail:
            // Code -103 shows no failure tip. The two Weibo channels report it as cancelled; for
            // the others the delegate is not called.
            if (code == -103) {
                if (weibo) self->didShareResult(2);
                return;
            }
            self->didShareResult(1);
            self->showTip("share_fail");
            return;
        }
    });
}

// Both tests must pass. If not, the user is told either to update WeChat, when it is installed, or
// to install it. The alert appears whatever hasCallbackTip says.
bool IMShareKitView::wxIsAvailable() {
    auto& kit = fd::WeChatKit::shared();
    if (kit.isWXAppInstalled() && kit.isWXAppSupportApi()) return true;
    IMUIUtility::showOkAlertViewTitleMesageCallback(
        localized("Confirm"), localized("Tip"),
        localized(kit.isWXAppInstalled() ? "share_update_wxclient" : "share_setup_wxclient"), nullptr);
    return false;
}

void IMShareKitView::shareWeiXinTextContent(int scene, const std::string& text) {
    if (!wxIsAvailable()) return;
    fd::WeChatMessage message;
    message.scene = scene;
    message.textOnly = true;
    if (!text.empty()) message.text = text;
    fd::WeChatKit::shared().sendReq(message);
}

void IMShareKitView::shareWeiXinMediaWithActivity(int scene, const fd::Value& activity,
                                                  std::shared_ptr<ui::Image> img) {
    if (!wxIsAvailable()) return;
    fd::WeChatMessage message;
    message.scene = scene;
    std::string imgUrl = textOf(activity, "imgUrl");
    if (img) {
        auto small = ImageAdditions::zipImageForShare(*img);
        // Picture and thumbnail both derive from the reduced image, and each is set only if its
        // own conversion succeeds.
        if (small) {
            if (auto jpeg = small->jpegData(1.0)) message.imageData = bytes(*jpeg);
            if (auto thumb = ImageAdditions::scaleWithSize(*small, {150, 150})) message.thumbnail = bytes(thumb->pngData());
        }
    } else if (!imgUrl.empty()) {
        std::weak_ptr<IMShareKitView> weak = std::static_pointer_cast<IMShareKitView>(shared_from_this());
        // Once loaded, the image is passed back into this method, which then takes the first
        // branch and cannot download again. The activity is captured by copy, so content stored
        // meanwhile does not alter this share. A failed download sends nothing.
        ImageDownloader::shared().load(imgUrl, {}, [weak, scene, activity](std::shared_ptr<ui::Image> image) {
            auto self = weak.lock();
            if (!self || !image) return;
            self->shareWeiXinMediaWithActivity(scene, activity, image);
        });
        return;
    } else if (auto logo = ui::Image::named("bell_Qvlogo")) {
        message.thumbnail = bytes(logo->pngData());
    }
    std::string title = textOf(activity, "title"), content = textOf(activity, "content"), url = textOf(activity, "url");
    // For moments the title and content are joined with no separator: "Job" and "Hiring" become
    // "JobHiring".
    message.title = scene == 1 ? title + content : title;
    message.description = content;
    if (!url.empty()) {
        message.webpageUrl = url;
        // A message with a link goes out as a web page, so the full picture is dropped and only
        // the thumbnail remains.
        message.imageData.clear();
    }
    // The return value tells only whether the request was handed over; the user's outcome arrives
    // through onResp.
    bool sent = fd::WeChatKit::shared().sendReq(message);
    FD_LOG("%s", sent ? "成功发送" : "发送失败");
}

void IMShareKitView::onResp(const fd::WeChatResponse& response) {
    // Responses to other kinds of request say nothing about a share, so they are ignored.
    if (response.kind != fd::WeChatResponse::Kind::SendMessage) return;
    if (response.errCode == 0) {
        didShareResult(0);
        showTip("share_suc");
    } else if (response.errCode == -2) {
        // WeChat uses -2 for a cancel by the user. Unlike the share kit's callback, this route
        // shows a tip for it.
        didShareResult(2);
        showTip("share_cancel");
    } else {
        didShareResult(1);
        showTip("share_fail");
    }
}

bool IMShareKitView::handleOpenURL(const std::string& url) {
    std::weak_ptr<fd::WeChatKitDelegate> self = std::static_pointer_cast<IMShareKitView>(shared_from_this());
    // WeChat is asked first, with this view as the receiver of onResp; the share kit sees only
    // links that WeChat did not take.
    if (fd::WeChatKit::shared().handleOpenURL(url, self)) return true;
    return fd::ShareKit::shared().handleOpenURL(url);
}
