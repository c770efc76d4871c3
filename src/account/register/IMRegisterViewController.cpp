/*
 * Runs the registration screen from field checks to the finished account. A request for an SMS
 * code ends in a countdown, an error hint or a demand for a picture code; the text typed from the
 * picture goes out in a second request, and both requests share one answer handler. Taps and
 * replies hold the controller weakly, so a reply that comes after the screen is gone only takes
 * the loading hint away. After a successful registration the delegate gets the name and password
 * first, and then the screen dismisses itself.
 */
#include "account/register/IMRegisterViewController.h"

#include "account/register/IMImageCheckView.h"
#include "account/register/AccountChecks.h"
#include "account/register/IMRegisterView.h"
#include "account/screens/OwnTitleBar.h"
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "widgets/IMUIUtility.h"
#include "account/AccountBasics.h"

namespace {

// Cuts a text to its first `limit` UTF-16 units.
void capLength(ui::TextField& field, size_t limit) {
    const auto& text = field.text();
    // The text is set only when it is too long, so normal typing leaves the field alone. With a
    // limit of 11, a pasted 12-digit number keeps its first 11 digits.
    if (fd::utf16Length(text) > limit) field.setText(fd::utf16Substring(text, 0, limit));
}

}  // namespace

IMRegisterViewController::~IMRegisterViewController() = default;

// Wraps a call on this controller so that the stored block does not keep it alive. The lock holds
// it for the length of the call, and the block does nothing once it is gone. shared_from_this
// needs an owning shared_ptr, so this cannot be used in a constructor.
template <class F>
std::function<void()> IMRegisterViewController::weakly(F f) {
    std::weak_ptr<ViewController> weak = shared_from_this();
    return [weak, f] {
        if (auto self = std::static_pointer_cast<IMRegisterViewController>(weak.lock())) f(*self);
    };
}

// Catches the ways a missing message can arrive as text: empty, "(null)", or "null" in any letter
// case. "NULL" gives the fallback, while a longer text such as "null value" comes back with its
// own capitals, because the lower-case copy is used for the comparison alone.
std::string IMRegisterViewController::usableMessage(const fd::Value& message, const std::string& fallback) {
    if (!message.is_string()) return fallback;
    const auto text = message.get<std::string>();
    if (text.empty() || IMUtility::stringIsNull(text) || text == "(null)") return fallback;
    std::string lower;
    // The cast is needed because std::tolower is undefined for negative values, which the bytes of
    // Chinese UTF-8 text are where char is signed.
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "null" ? fallback : text;
}

void IMRegisterViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    initControl();
}

void IMRegisterViewController::initControl() {
    accountbasics::report("tjob_zc_zhucjm_show");
    auto& root = *view();
    root.setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const double W = root.bounds().width();
    auto bar = OwnTitleBar::make(W, "注册", weakly([](IMRegisterViewController& s) { s.backBtnClicked(); }),
                                 {1, 0, 0, 0});
    root.addSubview(bar.bar);
    // Has to exist before the bindings below, which reach straight into its buttons and fields.
    registerView = ui::make<IMRegisterView>(ui::Rect{0, OwnTitleBar::kHeight, W, IMRegisterView::kHeight});
    root.addSubview(registerView);

    auto bind = [this](ui::Button& button, void (IMRegisterViewController::*action)()) {
        button.addTarget(this, [f = weakly([action](IMRegisterViewController& s) { (s.*action)(); })](ui::Control&) {
            f();
        }, ui::TouchUpInside);
    };
    bind(*registerView->getVCodeBtn, &IMRegisterViewController::getVCodeClicked);
    bind(*registerView->registerBtn, &IMRegisterViewController::registerClicked);
    bind(*registerView->loginBtn, &IMRegisterViewController::loginClicked);
    std::weak_ptr<ViewController> weak = shared_from_this();
    // Just these two fields have a length cap, so the code field is not watched.
    for (auto* field : {registerView->phoneField.get(), registerView->pwdField.get()}) {
        field->addTarget(this, [weak](ui::Control& sender) {
            if (auto s = std::static_pointer_cast<IMRegisterViewController>(weak.lock()))
                s->textFieldDidChange(static_cast<ui::TextField&>(sender));
        }, ui::EditingChanged);
    }
}

void IMRegisterViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    std::weak_ptr<ViewController> weak = shared_from_this();
    // Observed from each appearance until the next disappearance, so the form does not react to a
    // keyboard that belongs to another screen.
    keyboardObserver_ = fd::NotificationCenter::defaultCenter().observe(
        ui::Keyboard::kWillChangeFrameNotification, nullptr, [weak](const fd::Notification& note) {
            auto s = std::static_pointer_cast<IMRegisterViewController>(weak.lock());
            if (!s) return;
            // While the picture panel is open it gets the keyboard's changes in place of the form
            // beneath it.
            if (s->imageCheckView_ && !s->imageCheckView_->isHidden())
                s->imageCheckView_->keyboardWillChangeFrame(note.userInfo);
            else
                s->registerView->keyboardWillChangeFrame(note.userInfo);
        });
}

void IMRegisterViewController::viewDidDisappear(bool animated) {
    // Gives up the token from viewDidAppear, which takes a new one if the screen comes back.
    keyboardObserver_ = {};
    IMBaseViewController::viewDidDisappear(animated);
}

void IMRegisterViewController::touchesBegan(const ui::Touch&) { view()->endEditing(true); }

IMRegisterProxy& IMRegisterViewController::registerProxy() {
    if (!registerProxy_) registerProxy_ = std::make_unique<IMRegisterProxy>();
    return *registerProxy_;
}

// Builds the picture panel on first use and adds it over the whole view. The handlers are attached
// inside the same branch, so they are bound once however often this is called. Calling it creates
// the panel; use hasImageCheckView() just to ask whether there is one.
IMImageCheckView& IMRegisterViewController::imageCheckView() {
    if (!imageCheckView_) {
        imageCheckView_ = ui::make<IMImageCheckView>(view()->bounds());
        view()->addSubview(imageCheckView_);
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            [f = weakly([](IMRegisterViewController& s) { s.imageBtnClicked(); })](ui::GestureRecognizer&) { f(); });
        imageCheckView_->imageView->addGestureRecognizer(tap);
        auto bind = [this](ui::Button& button, void (IMRegisterViewController::*action)()) {
            button.addTarget(this, [f = weakly([action](IMRegisterViewController& s) { (s.*action)(); })](ui::Control&) {
                f();
            }, ui::TouchUpInside);
        };
        bind(*imageCheckView_->okeyBtn, &IMRegisterViewController::imageOkBtnClicked);
        bind(*imageCheckView_->cancelBtn, &IMRegisterViewController::imageCancelBtnClicked);
    }
    return *imageCheckView_;
}

// ---- checks

bool IMRegisterViewController::validatePhone(const std::string& phone) { return accountchecks::validatePhone(phone); }

bool IMRegisterViewController::validateVerCode(const std::string& code) { return accountchecks::validateVerCode(code); }

// Accepts 6 to 16 UTF-16 units, both ends included, so a character outside the basic plane counts
// as two. Empty text is tested first because its length, 0, would also match the "too short" case.
// A refusal moves the focus to the password field and shows the hint, so this is more than a plain
// test.
bool IMRegisterViewController::validatePassword(const std::string& password) {
    const size_t length = fd::utf16Length(password);
    const char* hint = password.empty() ? "密码不能为空" : (length < 6 || length > 16) ? "请输入6-16个字符作为新密码" : nullptr;
    if (!hint) return true;
    registerView->pwdField->becomeFirstResponder();
    IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
    return false;
}

void IMRegisterViewController::textFieldDidChange(ui::TextField& field) {
    // One handler serves both fields and tells them apart by address.
    if (&field == registerView->phoneField.get()) capLength(field, 11);
    if (&field == registerView->pwdField.get()) capLength(field, 16);
}

// ---- the SMS code and the picture code

void IMRegisterViewController::getVCodeClicked() {
    accountbasics::report("tjob_zc_huoqyzman_click");
    view()->endEditing(true);
    const auto phone = registerView->phoneField->text();
    if (!validatePhone(phone)) return;
    // The matching hideLoading is the first step of codeAnswer, so it runs for success and failure
    // alike.
    IMUIUtility::showLoading("");
    registerProxy().getRegisterCodeRespBlock(phone, codeAnswer("获取验证码成功"));
}

// Fetches a picture and its key. `show` is true when the server has asked for a picture code and
// the panel must open, and false when a tap on the picture just replaces it.
void IMRegisterViewController::getImageCode(bool show) {
    IMUIUtility::showLoading("");
    registerProxy().getRegImageCode(
        [weak = std::weak_ptr<ViewController>(shared_from_this()), show](const fd::Value& result, bool ok) {
            IMUIUtility::hideLoading();
            auto s = std::static_pointer_cast<IMRegisterViewController>(weak.lock());
            if (!s) return;
            // The answer must be an array with the picture's bytes first and its key second. Both
            // types are checked before the reads below, which would fail on other kinds of value.
            if (!ok || !result.is_array() || result.size() < 2 || !result[0].is_binary() || !result[1].is_string()) {
                IMUIUtility::showFailedHintCompletionBlock("获取图片验证码错误，请稍后再试", nullptr);
                return;
            }
            const auto& bytes = result[0].get_binary();
            auto& panel = s->imageCheckView();
            // Key and picture come from one answer and are replaced together, since the key goes
            // back with the text typed from this picture.
            panel.imageKey = result[1].get<std::string>();
            panel.imageView->setImage(ui::Image::fromData(std::vector<uint8_t>(bytes.begin(), bytes.end()), 2));
            if (show) panel.show();
        });
}

void IMRegisterViewController::imageBtnClicked() {
    accountbasics::report("tjob_tpyzm_shuax_click");
    getImageCode(false);
}

void IMRegisterViewController::imageOkBtnClicked() {
    accountbasics::report("tjob_tpyzm_yanzbhq_click");
    auto& panel = imageCheckView();
    const auto typed = panel.codeField->text();
    // An empty entry keeps the panel open and sends nothing.
    if (typed.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("请输入图片中的验证字符", nullptr);
        return;
    }
    panel.endEditing(true);
    // The panel closes before the answer is known. If the server wants a picture again, codeAnswer
    // fetches a new one and opens the panel once more.
    panel.hide();
    IMUIUtility::showLoading("");
    // The phone number is read from the form again; it is not kept from the first request.
    registerProxy().getRegisterCodeImageCodeImageKeyRespBlock(registerView->phoneField->text(), typed, panel.imageKey,
                                                              codeAnswer("验证码已发送"));
}

// sentHint is captured as a bare pointer and read when the answer arrives, so it must outlive the
// request. Both callers pass string literals.
IMRegisterProxy::RespBlock IMRegisterViewController::codeAnswer(const char* sentHint) {
    return [weak = std::weak_ptr<ViewController>(shared_from_this()), sentHint](const fd::Value& result, bool ok) {
        IMUIUtility::hideLoading();
        auto s = std::static_pointer_cast<IMRegisterViewController>(weak.lock());
        if (!s) return;
        // The result is read as a code only when the request succeeded; otherwise it may hold a
        // message, and -1 matches neither branch below.
        const int code = ok ? ValueReading::intValue(result) : -1;
        if (ok && code == 0) {
            s->registerView->startCountdown();
            IMUIUtility::showSucceedHintCompletionBlock(sentHint, nullptr);
        } else if (ok && code == IMRegisterProxy::kPictureWanted) {
            // The first loading hint is already gone, and getImageCode puts up its own.
            s->getImageCode(true);
        } else {
            // A result that is a number has no text to show, so usableMessage turns it into the
            // fixed hint.
            IMUIUtility::showFailedHintCompletionBlock(usableMessage(result, "获取验证码错误"), nullptr);
        }
    };
}

void IMRegisterViewController::imageCancelBtnClicked() {
    accountbasics::report("tjob_tpyzm_guanb_click");
    // Cancelling sends no request and starts no countdown.
    imageCheckView().endEditing(true);
    imageCheckView().hide();
}

// ---- registering and leaving

void IMRegisterViewController::registerClicked() {
    accountbasics::report("tjob_zc_zhucan_click");
    view()->endEditing(true);
    auto& form = *registerView;
    const auto phone = form.phoneField->text(), code = form.vCodeField->text(), password = form.pwdField->text();
    // The checks stop at the first failure, in the order of the rows, so a bad phone number is
    // dealt with before the code or password is looked at.
    if (!validatePhone(phone) || !validateVerCode(code) || !validatePassword(password)) return;
    IMUIUtility::showLoading("");
    // The password goes before the code here, unlike the order on the form.
    registerProxy().registerAccountPasswordVcodeRespBlock(
        phone, password, code,
        [weak = std::weak_ptr<ViewController>(shared_from_this())](const fd::Value& result, bool ok) {
            IMUIUtility::hideLoading();
            if (!weak.lock()) return;
            if (!ok) {
                IMUIUtility::showFailedHintCompletionBlock(usableMessage(result, "注册失败，请稍后再试"), nullptr);
                return;
            }
            accountbasics::report("tjob_zc_fromzctodl");
            IMUIUtility::showSucceedHintCompletionBlock("恭喜！注册成功", [weak] {
                // Runs when the success hint completes, by which time the screen may have gone, so
                // the weak pointer is locked again. Name and password are read from the fields at
                // this point, not from the copies that were sent.
                auto s = std::static_pointer_cast<IMRegisterViewController>(weak.lock());
                if (!s) return;
                // The delegate is optional. It is called before the dismissal, so it runs while
                // this screen is still presented.
                if (auto d = s->delegate.lock())
                    d->registerSuccessWithNamePassword(s->registerView->phoneField->text(), s->registerView->pwdField->text());
                s->dismissViewController(true);
            });
        });
}

void IMRegisterViewController::loginClicked() {
    accountbasics::report("tjob_zc_denglan_click");
    view()->endEditing(true);
    dismissViewController(true);
}

void IMRegisterViewController::backBtnClicked() {
    view()->endEditing(true);
    dismissViewController(true);
}
