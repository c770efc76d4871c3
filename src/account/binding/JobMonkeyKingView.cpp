/*
 * Drives the card that asks for an SMS code over a dimmed screen and hands the publish parameters
 * to its delegate. needBind_ picks one of two paths: binding asks the passport for the SMS at once
 * and may be sent through a picture code first, while validation checks the phone and asks for an
 * SMS when the check demands one. The replies leave tokens on the card, and publishBtnClicked
 * refuses to go on until those of its path are filled. Request callbacks hold the card weakly, so
 * a reply that finds it gone just takes the loading hint away.
 */
#include "account/binding/JobMonkeyKingView.h"

#include "account/binding/JobMonkeyKingImageCodeView.h"
#include "account/binding/MonkeyKingCardParts.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Timer.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobPublishFailedModel.h"
#include "ui/GestureRecognizer.h"
#include "widgets/IMUIUtility.h"

#include <cstdio>
#include <regex>

namespace mk = monkeyking;

namespace {

// A msg that is missing or not a string gives the network text, so get<std::string> is not tried
// on another type.
std::string messageOrNetworkText(const fd::Value& reply) {
    if (reply.is_object() && reply.contains("msg") && reply["msg"].is_string()) return reply["msg"].get<std::string>();
    return JobMonkeyKingProxy::kNetworkText;
}

fd::Value uidAndPhone(const std::string& phone) {
    return fd::Value{{"uid", IMMemMgr::sharedInstance().uid_64()}, {"phone", phone}};
}

}  // namespace

// Lays everything out from the card's constants and not from its bounds, because show() starts the
// card at zero size and lets it grow. The lines at 47.5, 84.5 and 121.5 enclose two rows of 37
// points.
JobMonkeyKingView::JobMonkeyKingView() : proxy(std::make_unique<JobMonkeyKingProxy>()) {
    mk::styleCard(*this);
    using mk::kWidth;
    titleLabel = mk::addLabel(*this, {0, 0, kWidth, 49}, "", 12, ColorAdditions::imDarkGrayColor(),
                              ui::TextAlignment::Center);
    mk::addLine(*this, {5, 47.5, kWidth - 10, 0.5});
    mk::addLine(*this, {5, 84.5, kWidth - 10, 0.5});
    mk::addLine(*this, {5, 121.5, kWidth - 10, 0.5});
    const auto gray = ColorAdditions::imDarkGrayColor();
    mk::addLabel(*this, {25, 47.5, 40, 37}, "手机号", 11, gray, ui::TextAlignment::Left);
    mk::addLabel(*this, {25, 84.5, 40, 37}, "验证码", 11, gray, ui::TextAlignment::Left);
    // Fields start at x = 70, just right of the captions, which end at 25 + 40 = 65.
    auto field = [&](double y, double width, const char* placeholder, ui::KeyboardType keyboard) {
        auto f = ui::make<IMTextField>(ui::Rect{70, y, width, 37});
        f->setPlaceholder(placeholder);
        f->setFont(ui::Font::systemFont(11));
        f->setKeyboardType(keyboard);
        addSubview(f);
        return f;
    };
    // The phone field is 278 - 5 - 80 - 70 = 123 wide and so ends at 193, where the 80-point code
    // button begins. The code field has no button beside it and runs on to 273.
    textTelNumber = field(47.5, kWidth - 5 - 80 - 70, "请输入手机号", ui::KeyboardType::PhonePad);
    codeField = field(84.5, kWidth - 5 - 70, "验证短信中的数字", ui::KeyboardType::NumberPad);
    mk::addLine(*this, {kWidth - 5 - 80 - 0.5, 47.5, 0.5, 37});
    getCodeBtn = ui::Button::withType(ui::ButtonType::Custom);
    getCodeBtn->setFrame({kWidth - 5 - 80, 47.5, 80, 37});
    getCodeBtn->setTitle("获取验证码");
    getCodeBtn->setTitleColor(mk::red());
    getCodeBtn->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateHighlighted);
    getCodeBtn->titleLabel().setFont(ui::Font::systemFont(11));
    addSubview(getCodeBtn);
    // The countdown takes the button's own frame; startCountdown and countdownTick show one and
    // hide the other.
    countdownLabel = mk::addLabel(*this, getCodeBtn->frame(), "", 11, mk::lightGray(), ui::TextAlignment::Center);
    countdownLabel->setHidden(true);
    // Fills the gap between the third line and the bottom buttons: 122 + 25 = 147 = 185 - 38.
    feedbackLabel = mk::addLabel(*this, {25, 122, 253, 25}, "", 10, mk::red(), ui::TextAlignment::Left);
    mk::addLine(*this, {0, mk::kHeight - 38.5, kWidth, 0.5});
    mk::addLine(*this, {139, mk::kHeight - 38, 0.5, 38});
    cancelBtn = mk::addBottomButton(*this, false, "取消", ui::Color::black(), mk::lightGray());
    publishBtn = mk::addBottomButton(*this, true, "发布", ui::Color::black(), mk::lightGray());
    // The controls live inside the card, so their actions may hold it plainly.
    getCodeBtn->addTarget(this, [this](ui::Control&) { getCodeBtnClicked(); }, ui::TouchUpInside);
    cancelBtn->addTarget(this, [this](ui::Control&) { cancelBtnClicked(); }, ui::TouchUpInside);
    publishBtn->addTarget(this, [this](ui::Control&) { publishBtnClicked(); }, ui::TouchUpInside);
}

// Covers a card released without dismiss() while a countdown runs; after dismiss() timer_ is
// already empty.
JobMonkeyKingView::~JobMonkeyKingView() {
    if (timer_) timer_->invalidate();
}

// Changes the flag and the title but no tokens or requests. show() calls it before the first
// request, since the flag decides what is sent, reported and published.
void JobMonkeyKingView::setNeedBind(bool bind) {
    needBind_ = bind;
    titleLabel->setText(bind ? "绑定手机，提升发布通过率" : "需要验证发布电话");
}

// The binding name comes first and the validation name second; swapped arguments would compile and
// report the wrong path.
void JobMonkeyKingView::report(const char* bindName, const char* validateName) {
    mk::reportWithFrom(needBind_ ? bindName : validateName);
}

std::shared_ptr<JobMonkeyKingView> JobMonkeyKingView::showBindFromSuperViewDelegateModel(
    ui::View& superview, std::weak_ptr<JobMonkeyKingDelegate> delegate, JobPublishFailedModel& model) {
    return show(superview, std::move(delegate), model, true);
}

std::shared_ptr<JobMonkeyKingView> JobMonkeyKingView::showCaptchaFromSuperViewDelegateModel(
    ui::View& superview, std::weak_ptr<JobMonkeyKingDelegate> delegate, JobPublishFailedModel& model) {
    return show(superview, std::move(delegate), model, false);
}

// Puts up the card in either mode and, when the model brings a usable number, starts the first
// request without waiting for a tap. The card is made as a shared object because the requests take
// a weak pointer from sharedSelf().
std::shared_ptr<JobMonkeyKingView> JobMonkeyKingView::show(ui::View& superview,
                                                           std::weak_ptr<JobMonkeyKingDelegate> delegate,
                                                           JobPublishFailedModel& model, bool bind) {
    mk::reportWithFrom(bind ? "tjob_roza_binding_show" : "tjob_roza_validate_show");
    auto card = ui::make<JobMonkeyKingView>();
    const auto bounds = superview.bounds();
    // Zero size at the centre is the start of the animation below. On a superview 375 wide the
    // card ends at x = (375 - 278) / 2 = 48.5 and y = 100.
    card->setFrame({bounds.midX(), bounds.midY(), 0, 0});
    card->delegate = std::move(delegate);
    card->setNeedBind(bind);
    // Read by checkPhone() alone, so binding leaves it empty; a model without the value gives an
    // empty string too.
    if (!bind) card->dispcityid = model.gokudispcityid.value_or("");
    card->isAltered = model.isAltered;
    // Set here and not in the constructor, which has no shared pointer to itself yet.
    card->textTelNumber->delegate = card;
    card->codeField->delegate = card;

    auto background = ui::make<ui::View>(superview.bounds());
    card->backgroundView = background;
    background->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    std::weak_ptr<JobMonkeyKingView> weak = card;
    // A tap closes the keyboard, also that of the picture card if one is up, and leaves the cards
    // standing.
    background->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        auto c = weak.lock();
        if (!c) return;
        c->textTelNumber->resignFirstResponder();
        c->codeField->resignFirstResponder();
        if (c->mkImageCodeView) c->mkImageCodeView->textImageCode->resignFirstResponder();
    }));
    background->addSubview(card);
    superview.addSubview(background);

    // The model must both allow the number and hold a non-empty one; otherwise the user gets a
    // hint and the keyboard to type another.
    const bool usable = model.canUseMobile && model.gokuphone && !model.gokuphone->empty();
    const std::string phone = model.gokuphone.value_or("");
    const double width = superview.bounds().width();
    ui::View::animate(0.6, [card, width] {
        card->setFrame({(width - mk::kWidth) / 2, 100, mk::kWidth, mk::kHeight});
    });
    if (usable) {
        // mobile has to be set before the request, because both requests read it and not the text
        // field.
        card->mobile = phone;
        card->textTelNumber->setText(phone);
        if (bind)
            card->requestPassportCode(std::nullopt, std::nullopt);
        else
            card->checkPhone();
    } else {
        card->textTelNumber->becomeFirstResponder();
        IMUIUtility::showFailedHintCompletionBlock("您的联系电话无法进行绑定或发布，请更换", nullptr);
    }
    return card;
}

// The text stays until getCodeBtnClicked accepts a number and clears it.
void JobMonkeyKingView::appearFeedbackErrorMsg(const std::string& text) {
    feedbackLabel->setText(text);
    feedbackLabel->setHidden(false);
}

// Takes down the picture card, the countdown and both views. Without a proxy the request methods
// return at once, so a card that someone still holds sends nothing more.
void JobMonkeyKingView::dismiss() {
    if (mkImageCodeView) mkImageCodeView->dismiss();
    mkImageCodeView.reset();
    if (timer_) timer_->invalidate();
    timer_.reset();
    removeFromSuperview();
    if (auto background = backgroundView.lock()) background->removeFromSuperview();
    backgroundView.reset();
    proxy.reset();
}

bool JobMonkeyKingView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Starts the path for a typed number. The tap is reported before the number is tested, so refused
// taps are counted as well.
void JobMonkeyKingView::getCodeBtnClicked() {
    report("tjob_roza_binding_obtain_code_click", "tjob_roza_validate_obtain_code_click");
    // A 1, then a digit from 3 to 9, then nine more digits, eleven in total: 13800000000 passes,
    // 12800000000 and +8613800000000 do not. Being static, the pattern is compiled once.
    static const std::regex pattern("^1(3|4|5|6|7|8|9)\\d{9}$");
    const auto phone = textTelNumber->text();
    if (!std::regex_match(phone, pattern)) {
        IMUIUtility::showFailedHintCompletionBlock("请输入正确的手机号", nullptr);
        return;
    }
    textTelNumber->resignFirstResponder();
    // Copied after the test has passed. Later requests and the publish dictionary use this copy,
    // so editing the field afterwards does not change the number a code was requested for.
    mobile = phone;
    feedbackLabel->setHidden(true);
    feedbackLabel->setText("");
    if (needBind_)
        requestPassportCode(std::nullopt, std::nullopt);
    else
        checkPhone();
}

// Offers to publish without an SMS code, for an account that is already bound or a phone that
// passed the check. Index 1 goes on, with a dictionary that holds just the phone; another index
// does nothing. The card is not dismissed here.
void JobMonkeyKingView::confirmAlert(const std::string& message) {
    std::weak_ptr<JobMonkeyKingView> weak = std::static_pointer_cast<JobMonkeyKingView>(sharedSelf());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确认", "取消", "", message, [weak](int index, std::optional<std::string>) {
            auto card = weak.lock();
            if (!card || index != 1) return;
            if (auto d = card->delegate.lock()) d->monkeyKingConfirmPressedWithDict(fd::Value{{"phone", card->mobile}});
        });
}

// Asks for the binding SMS. The first try carries neither a picture code nor a key; when the reply
// demands a picture, the picture card is opened with the key from that reply.
void JobMonkeyKingView::requestPassportCode(const std::optional<std::string>& validcode,
                                            const std::optional<std::string>& vcodekey) {
    if (!proxy) return;
    // Kept on the card, because publishBtnClicked must send the same cipher text that this request
    // used.
    rsaMobile = JobRSAForMonkeyKing().encryptTelphone(mobile);
    IMUIUtility::showLoadingInViewHintText(backgroundView.lock(), "");
    std::weak_ptr<JobMonkeyKingView> weak = std::static_pointer_cast<JobMonkeyKingView>(sharedSelf());
    proxy->reqPassportGetCodeWithTelphoneValidcodeVcodekeyReqBolck(
        rsaMobile, validcode, vcodekey, [weak](const fd::Value& result, bool ok) {
            // Comes before the weak pointer is tested, since the loading hint must go even if the
            // card has.
            IMUIUtility::hideLoading();
            auto card = weak.lock();
            if (!card) return;
            if (ok) {
                // A success without a dictionary has no token to read, so it is treated as a
                // network failure and no countdown starts.
                if (!result.is_object()) {
                    IMUIUtility::showFailedHintCompletionBlock(JobMonkeyKingProxy::kNetworkText, nullptr);
                    return;
                }
                JobReport::jobPUReportWithDictionary("tjob_roza_binding_sms_arrive", uidAndPhone(card->mobile));
                // Without a string pinlet the token becomes empty, and publishBtnClicked then
                // answers that the code has expired.
                card->bindTokenCode = result.contains("pinlet") && result["pinlet"].is_string()
                                          ? result["pinlet"].get<std::string>() : std::string();
                // Must be read before the reset below: an open picture card at this point means
                // the SMS was won with a picture code, which publishing reports as bdimage "1".
                card->pictureFlag = card->mkImageCodeView != nullptr;
                if (card->mkImageCodeView) card->mkImageCodeView->dismiss();
                card->mkImageCodeView.reset();
                card->codeField->becomeFirstResponder();
                card->startCountdown();
                return;
            }
            if (!result.is_object()) {
                IMUIUtility::showFailedHintCompletionBlock(result.is_string() ? result.get<std::string>()
                                                                              : JobMonkeyKingProxy::kNetworkText,
                                                           nullptr);
                return;
            }
            // A reply without a code counts as 0 and ends in the default branch with its msg or
            // the network text.
            switch (ValueReading::intValue(result.value("code", fd::Value(0)))) {
            // The picture code was wrong; the picture card stays open and shows the error itself.
            case 786:
                if (card->mkImageCodeView) card->mkImageCodeView->appearFeedbackMsg("验证码错误");
                break;
            // A picture code is required. Opening its card needs both the dimming view as parent
            // and a string vcodekey; if either is missing, the user sees the network text.
            case 785: {
                const fd::Value data = result.value("data", fd::Value());
                auto background = card->backgroundView.lock();
                if (background && data.is_object() && data.contains("vcodekey") && data["vcodekey"].is_string()) {
                    card->mkImageCodeView = JobMonkeyKingImageCodeView::showImageCodeViewFromSuperViewMkViewVcodekey(
                        *background, card, data["vcodekey"].get<std::string>());
                } else {
                    IMUIUtility::showFailedHintCompletionBlock(JobMonkeyKingProxy::kNetworkText, nullptr);
                }
                break;
            }
            case 550: card->confirmAlert("当前账号已绑定手机号，将以绑定手机号发布"); break;
            default: IMUIUtility::showFailedHintCompletionBlock(messageOrNetworkText(result), nullptr);
            }
        });
}

// First step of validation, with three ways on: a passing check leads to the confirm alert,
// errorCode -2 to the SMS request, and other replies to a hint that ends the attempt.
void JobMonkeyKingView::checkPhone() {
    if (!proxy) return;
    IMUIUtility::showLoadingInViewHintText(backgroundView.lock(), "");
    std::weak_ptr<JobMonkeyKingView> weak = std::static_pointer_cast<JobMonkeyKingView>(sharedSelf());
    proxy->reqCaptchaCheckPhoneDispcityidIsAlteredReqBlock(
        mobile, dispcityid, isAltered, [weak](const fd::Value& result, bool ok) {
            IMUIUtility::hideLoading();
            auto card = weak.lock();
            if (!card) return;
            if (ok) return card->confirmAlert("当前手机号与绑定手机号一致，可直接发布噢");
            if (!result.is_object()) {
                IMUIUtility::showFailedHintCompletionBlock(result.is_string() ? result.get<std::string>()
                                                                              : JobMonkeyKingProxy::kNetworkText,
                                                           nullptr);
                return;
            }
            // A missing errorCode reads as 0, which is neither -1 nor -2, so the reply's errorMsg
            // or the network text is shown.
            const int code = ValueReading::intValue(result.value("errorCode", fd::Value(0)));
            if (code == -1) {
                IMUIUtility::showFailedHintCompletionBlock("联系电话关联的帐号太多，不允许发布", nullptr);
            } else if (code == -2) {
                const fd::Value data = result.value("data", fd::Value());
                if (data.is_object() && data.contains("msg_encryptedKey") && data["msg_encryptedKey"].is_string()) {
                    // Stored before the call, because requestCaptchaCode() takes the key from the
                    // field; publishing sends it again later.
                    card->captchaEncryptedKey = data["msg_encryptedKey"].get<std::string>();
                    card->requestCaptchaCode();
                } else {
                    IMUIUtility::showFailedHintCompletionBlock(JobMonkeyKingProxy::kNetworkText, nullptr);
                }
            } else {
                const bool hasText = result.contains("errorMsg") && result["errorMsg"].is_string();
                IMUIUtility::showFailedHintCompletionBlock(
                    hasText ? result["errorMsg"].get<std::string>() : JobMonkeyKingProxy::kNetworkText, nullptr);
            }
        });
}

// Second step of validation. It expects mobile and captchaEncryptedKey to be set, as checkPhone()
// does for errorCode -2, and fills the id and type that publishing needs.
void JobMonkeyKingView::requestCaptchaCode() {
    if (!proxy) return;
    IMUIUtility::showLoadingInViewHintText(backgroundView.lock(), "");
    std::weak_ptr<JobMonkeyKingView> weak = std::static_pointer_cast<JobMonkeyKingView>(sharedSelf());
    proxy->reqCaptchaGetCodeWithPhoneEncryptedKeyReqBlock(
        mobile, captchaEncryptedKey, [weak](const fd::Value& result, bool ok) {
            IMUIUtility::hideLoading();
            auto card = weak.lock();
            if (!card) return;
            // Unlike the other two requests, a failure here shows the fixed network text whatever
            // the reply says.
            if (!ok || !result.is_object()) {
                IMUIUtility::showFailedHintCompletionBlock(JobMonkeyKingProxy::kNetworkText, nullptr);
                return;
            }
            JobReport::jobPUReportWithDictionary("tjob_roza_validate_sms_arrive", uidAndPhone(card->mobile));
            // Accepts a number as well as a string: 123 and "123" both give 123. A missing key
            // gives an empty string, which later makes publishBtnClicked refuse.
            auto text = [&](const char* key) {
                if (!result.contains(key)) return std::string();
                return result[key].is_string() ? result[key].get<std::string>() : result[key].dump();
            };
            card->captchaId = text("id");
            card->captchaType = text("type");
            card->codeField->becomeFirstResponder();
            card->startCountdown();
        });
}

// Swaps the button for the countdown and starts a one-second repeating timer. As one tick is made
// at once, the label drops from 60 to 59 immediately, and the button returns after 59 timer ticks.
void JobMonkeyKingView::startCountdown() {
    countdownLabel->setHidden(false);
    getCodeBtn->setHidden(true);
    char text[32];
    std::snprintf(text, sizeof text, "%ds 重发", kCountdownSeconds);
    countdownLabel->setText(text);
    remainingSeconds = kCountdownSeconds;
    // An earlier countdown has to stop first, or two timers would lower the same counter.
    if (timer_) timer_->invalidate();
    std::weak_ptr<JobMonkeyKingView> weak = std::static_pointer_cast<JobMonkeyKingView>(sharedSelf());
    timer_ = fd::Timer::scheduled(1.0, true, [weak](fd::Timer&) {
        if (auto card = weak.lock()) card->countdownTick();
    });
    countdownTick();  // the first tick comes at once
}

// Called by the timer and once directly by startCountdown(). Going from 2 to 1 writes a new text;
// going from 1 to 0 writes none, brings the button back and ends the timer.
void JobMonkeyKingView::countdownTick() {
    --remainingSeconds;
    if (remainingSeconds > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%ds 重发", remainingSeconds);
        countdownLabel->setText(text);
        return;
    }
    countdownLabel->setHidden(true);
    getCodeBtn->setHidden(false);
    if (timer_) timer_->invalidate();
    timer_.reset();
    remainingSeconds = kCountdownSeconds;
}

// Checks the typed code, then the tokens, then builds the dictionary for the current mode. The
// code is tested for being non-empty and nothing more.
void JobMonkeyKingView::publishBtnClicked() {
    report("tjob_roza_binding_publish_click", "tjob_roza_validate_publish_click");
    const auto code = codeField->text();
    if (code.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("请输入验证码", nullptr);
        codeField->becomeFirstResponder();
        return;
    }
    // The key alone does not prove that an SMS was requested, since checkPhone() stores it
    // beforehand; id and type arrive with the reply to the SMS request.
    const bool ready = needBind_ ? !bindTokenCode.empty()
                                 : !captchaEncryptedKey.empty() && !captchaId.empty() && !captchaType.empty();
    if (!ready) {
        IMUIUtility::showFailedHintCompletionBlock("当前验证码失效，请重新获取", nullptr);
        return;
    }
    codeField->resignFirstResponder();
    textTelNumber->resignFirstResponder();
    // The phone is mobile, the number last requested, and not the present text of the field. The
    // two modes share no key but phone.
    fd::Value dict = needBind_ ? fd::Value{{"phone", mobile},           {"bdsource", "kestrow-ios"},
                                           {"bdmobilecode", code},      {"rsamobile", rsaMobile},
                                           {"bdpinlet", bindTokenCode}, {"bdimage", pictureFlag ? "1" : "0"}}
                               : fd::Value{{"phone", mobile},
                                           {"captcha_type", captchaType},
                                           {"captcha_responseid", captchaId},
                                           {"captcha_input", code},
                                           {"captcha_encryptedKey", captchaEncryptedKey}};
    // If the delegate is gone, nothing is sent and the card stays up.
    if (auto d = delegate.lock()) d->monkeyKingConfirmPressedWithDict(dict);
}

// Closes the card without telling the delegate.
void JobMonkeyKingView::cancelBtnClicked() {
    // The validation card reports its publish event here too.
    report("tjob_roza_binding_cancel_click", "tjob_roza_validate_publish_click");
    dismiss();
}
