/*
 * Shows a picture code, lets the user type it and hands the text to the binding card that opened
 * this one. The static builder places the card over the binding card's frame and starts the first
 * load; a tap on the picture loads it again. Confirming passes the text and vcodekey to the
 * binding card, which is held weakly, and leaves this card open. dismiss drops the proxy, after
 * which loadImage does nothing.
 */
#include "account/binding/JobMonkeyKingImageCodeView.h"

#include "account/binding/JobMonkeyKingView.h"
#include "account/binding/MonkeyKingCardParts.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "widgets/IMUIUtility.h"

namespace mk = monkeyking;

JobMonkeyKingImageCodeView::JobMonkeyKingImageCodeView() : proxy(std::make_unique<JobMonkeyKingProxy>()) {
    mk::styleCard(*this);
    mk::addLabel(*this, {0, 16, mk::kWidth, 16}, "操作频繁，请输入图片验证码", 12, ColorAdditions::imDarkGrayColor(),
                 ui::TextAlignment::Center);
    mk::addLabel(*this, {0, 34, mk::kWidth, 14}, "点击图片可刷新验证码", 10, mk::lightGray(), ui::TextAlignment::Center);
    auto box = ui::make<ui::View>(ui::Rect{12.5, 56, 253, 37.5});
    box->setBackgroundColor(ui::Color::rgba(245 / 255.0, 246 / 255.0, 247 / 255.0));
    addSubview(box);
    // The width comes to 166, so the field ends at 174. The delete button covers 182 to 190 and
    // the picture starts at 198, with gaps of 8 between them.
    textImageCode = ui::make<IMTextField>(ui::Rect{8, 0, 253 - 8 - 8 - 8 - 55 - 8, 37.5});
    textImageCode->setPlaceholder("请输入图片验证码");
    textImageCode->setFont(ui::Font::systemFont(11));
    box->addSubview(textImageCode);
    deleteBtn = ui::Button::withType(ui::ButtonType::Custom);
    deleteBtn->setImage(ui::Image::named("job_closeBtn"));
    deleteBtn->setFrame({253 - 55 - 8 - 8, (37.5 - 8) / 2, 8, 8});
    box->addSubview(deleteBtn);
    imageView = ui::make<ui::ImageView>();
    imageView->setFrame({253 - 55, 3.75, 55, 30});
    // The picture doubles as the reload button, so it has to take touches.
    imageView->setUserInteractionEnabled(true);
    box->addSubview(imageView);
    feedbackLabel = mk::addLabel(*this, {12.5, mk::kHeight - 38 - 30 - 8, 253, 30}, "", 10, mk::red(),
                                 ui::TextAlignment::Left);
    mk::addLine(*this, {0, mk::kHeight - 38.5, mk::kWidth, 0.5});
    mk::addLine(*this, {139, mk::kHeight - 38, 0.5, 38});
    cancelBtn = mk::addBottomButton(*this, false, "取消", ui::Color::black(), mk::lightGray());
    confirmBtn = mk::addBottomButton(*this, true, "确定", mk::red(), ColorAdditions::imQvOrangeColor());
    // The handlers capture a plain this; a shared pointer would let the card keep itself alive
    // through its own buttons.
    deleteBtn->addTarget(this, [this](ui::Control&) { textImageCode->setText(""); }, ui::TouchUpInside);
    cancelBtn->addTarget(this, [this](ui::Control&) { cancelBtnClicked(); }, ui::TouchUpInside);
    confirmBtn->addTarget(this, [this](ui::Control&) { confirmBtnClicked(); }, ui::TouchUpInside);
    imageView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { loadImage(); }));
}

std::shared_ptr<JobMonkeyKingImageCodeView> JobMonkeyKingImageCodeView::showImageCodeViewFromSuperViewMkViewVcodekey(
    ui::View& superview, const std::shared_ptr<JobMonkeyKingView>& mkView, const std::string& vcodekey) {
    JobReport::jobPUReportWithDictionary("tjob_roza_imagecode_show", fd::Value::object());
    auto card = ui::make<JobMonkeyKingImageCodeView>();
    card->setFrame(mkView->frame());
    card->vcodekey = vcodekey;
    card->mkView = mkView;
    // Set here because no shared pointer to the card exists yet while its constructor runs.
    card->textImageCode->delegate = card;
    superview.addSubview(card);
    // Comes last: loadImage reads vcodekey and needs the superview for its loading hint.
    card->loadImage();
    return card;
}

void JobMonkeyKingImageCodeView::appearFeedbackMsg(const std::string& text) { feedbackLabel->setText(text); }

void JobMonkeyKingImageCodeView::dismiss() {
    // Without the proxy a later loadImage returns at once. Removal comes last because the
    // superview may hold the last reference to the card, so no member should be touched after it.
    mkView.reset();
    proxy.reset();
    removeFromSuperview();
}

bool JobMonkeyKingImageCodeView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void JobMonkeyKingImageCodeView::loadImage() {
    if (!proxy) return;
    if (superview()) IMUIUtility::showLoadingInViewHintText(superview()->sharedSelf(), "");
    // The reply can come after the card has gone, so the callback holds it weakly.
    std::weak_ptr<JobMonkeyKingImageCodeView> weak = std::static_pointer_cast<JobMonkeyKingImageCodeView>(sharedSelf());
    proxy->reqPassportGetImageCodeWithVcodekeyReqBlock(vcodekey, [weak](const fd::Value& result, bool ok) {
        // Done before the card is looked up, so the loading hint goes away even when the card no
        // longer exists.
        IMUIUtility::hideLoading();
        auto card = weak.lock();
        if (!card) return;
        if (!ok) {
            // The proxy's failure value is a text; the type test keeps another kind of value from
            // being read as one.
            IMUIUtility::showFailedHintCompletionBlock(result.is_string() ? result.get<std::string>() : "", nullptr);
            card->imageView->setImage(ui::Image::named("imagecode_placeholder"));
            return;
        }
        auto main = card->mkView.lock();
        // The report takes an empty phone when the binding card has gone; the picture is still
        // shown.
        JobReport::jobPUReportWithDictionary(
            "tjob_roza_imagecode_arrive",
            fd::Value{{"uid", IMMemMgr::sharedInstance().uid_64()}, {"phone", main ? main->mobile : std::string()}});
        // Relies on the proxy giving binary data whenever ok is true.
        const auto& bytes = result.get_binary();
        auto picture = ui::Image::fromData(std::vector<uint8_t>(bytes.begin(), bytes.end()), 2);
        // A successful request may still carry bytes that are not a picture; these end in the
        // placeholder, without a hint.
        if (picture) {
            card->imageView->setImage(picture);
            card->textImageCode->becomeFirstResponder();
        } else {
            card->imageView->setImage(ui::Image::named("imagecode_placeholder"));
        }
    });
}

void JobMonkeyKingImageCodeView::confirmBtnClicked() {
    JobReport::jobPUReportWithDictionary("tjob_roza_imagecode_confirm_click", fd::Value::object());
    const auto typed = textImageCode->text();
    // Only an empty text is stopped here; a text of spaces goes on as typed.
    if (typed.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("请输入验证码", nullptr);
        return;
    }
    // The card stays open, so the binding card can show a message on it through appearFeedbackMsg
    // or dismiss it.
    if (auto main = mkView.lock()) main->requestPassportCode(typed, vcodekey);
}

void JobMonkeyKingImageCodeView::cancelBtnClicked() {
    JobReport::jobPUReportWithDictionary("tjob_roza_imagecode_cancel_click", fd::Value::object());
    dismiss();
}
