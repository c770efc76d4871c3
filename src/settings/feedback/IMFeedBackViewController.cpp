/*
 * Runs a form for a comment and an optional phone number, checks both on submit and passes them to
 * the proxy. Control goes from commitFeedBack through verifyMsg and the phone check to
 * reqFeedBack, and comes back through the delegate methods verifyFail and feedBackSuccess. A
 * separate path resizes the scroll view as the keyboard moves, so that the field being edited
 * stays in sight. The hint, alert, keyboard and animation callbacks hold their targets weakly and
 * do nothing once the target is gone.
 */
#include "settings/feedback/IMFeedBackViewController.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "widgets/IMUIUtility.h"
#include "widgets/buttons/IMButtons.h"
#include "settings/SettingsBasics.h"

namespace {

// Equals the bottom edge of the phone block (210 + 40). It is both the resting frame height and
// the content height, so nothing scrolls while the keyboard is down.
constexpr double kScrollHeight = 250;

}  // namespace

// The delegate can't be set here, because shared_from_this needs a shared_ptr that already owns
// the screen; viewDidLoad does it.
IMFeedBackViewController::IMFeedBackViewController() : feedBackProxy(std::make_shared<IMFeedBackProxy>()) {}

IMFeedBackViewController::~IMFeedBackViewController() = default;

void IMFeedBackViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The screen owns the proxy and the proxy points back weakly, so the two don't keep each other
    // alive.
    feedBackProxy->delegate = std::dynamic_pointer_cast<IMFeedBackProxyDelegate>(shared_from_this());
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    setTitle(settings::localized("setting_feedback"));
    initNavigationRightTextButtonActionTarget(settings::localized("submit"), &IMFeedBackViewController::commitFeedBack,
                                              std::static_pointer_cast<IMFeedBackViewController>(shared_from_this()));
    initTextView();
    // A strong capture would keep the screen alive for as long as the block stays registered.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    keyboardObserver_ = fd::NotificationCenter::defaultCenter().observe(
        ui::Keyboard::kWillChangeFrameNotification, nullptr, [weak](const fd::Notification& note) {
            auto self = std::static_pointer_cast<IMFeedBackViewController>(weak.lock());
            if (!self) return;
            // A notification without an end frame is ignored and the layout stays as it was.
            if (auto end = ui::Keyboard::rectFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey))
                self->keyboardWillChangeFrame(*end);
        });
}

// Places two white blocks in the scroll view: the comment from 0 to 190 and the phone from 210 to
// 250, with a gap of 20 between them. A change to these heights must be carried over to
// kScrollHeight, which the keyboard code relies on.
void IMFeedBackViewController::initTextView() {
    const double w = settings::screenWidth();
    scrollView = std::make_shared<IMScrollView>(ui::Rect{0, 0, w, kScrollHeight});
    scrollView->setContentSize({w, kScrollHeight});
    view()->addSubview(scrollView);

    textContainerView = std::make_shared<ui::View>(ui::Rect{0, 0, w, 190});
    textContainerView->setBackgroundColor(ColorAdditions::imWhiteColor());
    scrollView->addSubview(textContainerView);
    feedbackLabel = std::make_shared<ui::Label>();
    feedbackLabel->setFrame({10, 10, w - 20, 20});
    feedbackLabel->setFont(FontAdditions::imNormalFont());
    feedbackLabel->setText(settings::localized("feedback_text_label"));
    textContainerView->addSubview(feedbackLabel);
    textView = std::make_shared<ui::TextView>(ui::Rect{10, 30, w - 20, 160});
    textView->setFont(FontAdditions::imNormalFont());
    // Needed for textViewDidChange, which shows and clears the placeholder.
    textView->delegate = std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this());
    textView->setAccessibilityLabel("feedback_text");
    textContainerView->addSubview(textView);
    placeHolderView = std::make_shared<ui::Label>();
    placeHolderView->setFont(FontAdditions::imNormalFont());
    placeHolderView->setTextColor(ColorAdditions::imGrayFontColor());
    placeHolderView->setAlpha(0.5);
    placeHolderView->setNumberOfLines(2);
    placeHolderView->setText(settings::localized("welcome_your_feedbacks"));
    // The hint takes its measured height up to 55: a measured 36 is kept, while 70 would become
    // 55.
    const double hintHeight = placeHolderView->sizeThatFits({w - 20, 55}).height;
    placeHolderView->setFrame({10, 37, w - 20, std::min(hintHeight, 55.0)});
    // The label lies over the text view, so it must let touches through to the field beneath.
    placeHolderView->setUserInteractionEnabled(false);
    textContainerView->addSubview(placeHolderView);

    phoneContainerView = std::make_shared<ui::View>(ui::Rect{0, 210, w, 40});
    phoneContainerView->setBackgroundColor(ColorAdditions::imWhiteColor());
    scrollView->addSubview(phoneContainerView);
    phoneLabel = std::make_shared<ui::Label>();
    phoneLabel->setFrame({10, 10, 80, 20});
    phoneLabel->setFont(FontAdditions::imNormalFont());
    phoneLabel->setText(settings::localized("feedback_phone_label"));
    phoneContainerView->addSubview(phoneLabel);
    phoneTextField = std::make_shared<ui::TextField>(ui::Rect{80, 10, w - 80, 20});
    phoneTextField->setFont(FontAdditions::imNormalFont());
    phoneTextField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    phoneTextField->setPlaceholder(settings::localized("feedback_phone_label_tip"));
    phoneTextField->setAccessibilityLabel("feedback_phone");
    phoneContainerView->addSubview(phoneTextField);
}

// The placeholder is cleared by emptying its text, not by hiding the label. Its frame was measured
// once for the full hint, so the text can come back without a new layout.
void IMFeedBackViewController::textViewDidChange(ui::TextView& changed) {
    placeHolderView->setText(changed.text().empty() ? settings::localized("welcome_your_feedbacks") : std::string());
}

// The empty case is tested first so that it gets its own message instead of the one for a short
// text. Both limits are inclusive: 14 units are refused, 15 and 380 pass, 381 is refused. Spaces
// count, as nothing is trimmed, and a character outside the basic plane, such as most emoji,
// counts as two.
bool IMFeedBackViewController::verifyMsg(const std::string& comment) {
    const size_t length = fd::utf16Length(comment);
    const char* refusal = nullptr;
    if (length == 0)
        refusal = "please_input";
    else if (length < kMinLength)
        refusal = "content_min_feedback";
    else if (length > kMaxLength)
        refusal = "content_max_feedback";
    if (!refusal) return true;
    verifyFail(settings::localized(refusal));
    return false;
}

// Serves both verifyMsg and the proxy's delegate call. The focus moves to the comment field only
// when the hint has finished, so the keyboard doesn't come up during it.
void IMFeedBackViewController::verifyFail(const std::string& text) {
    std::weak_ptr<ui::TextView> weak = textView;
    IMUIUtility::showFailedHintCompletionBlock(text, [weak] {
        if (auto field = weak.lock()) field->becomeFirstResponder();
    });
}

void IMFeedBackViewController::commitFeedBack() {
    // Closes the keyboard before any hint or alert is shown.
    view()->endEditing(true);
    const std::string comment = textView ? textView->text() : std::string();
    if (!verifyMsg(comment)) return;
    const std::string phone = phoneTextField ? phoneTextField->text() : std::string();
    // An empty phone number skips the check and is sent as empty text; only a number that was
    // typed in must be valid.
    if (!phone.empty() && !IMUtility::validateTesselMobile(phone)) {
        std::weak_ptr<ui::TextField> weak = phoneTextField;
        // verifyFail isn't used here because it would put the focus in the comment field instead
        // of the phone field.
        IMUIUtility::showFailedHintCompletionBlock(settings::localized("feedback_phone_error_tip"), [weak] {
            if (auto field = weak.lock()) field->becomeFirstResponder();
        });
        return;
    }
    feedBackProxy->reqFeedBack(comment, phone);
}

// The delegate's text is ignored in favour of fixed localized messages. The callback also ignores
// the button index, so any answer leaves the screen, provided it is still in a navigation stack.
void IMFeedBackViewController::feedBackSuccess(const std::string&) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    IMUIUtility::showOkAlertViewTitleMesageCallback(
        settings::localized("submit_success_ok"), settings::localized("submit_success_title"),
        settings::localized("submit_success_message"), [weak](int, std::optional<std::string>) {
            auto self = weak.lock();
            if (self && self->navigationController()) self->navigationController()->popViewController(true);
        });
}

void IMFeedBackViewController::keyboardWillChangeFrame(const ui::Rect& endFrame) { resizeCurViewWithKeyboardBounds(endFrame); }

// An end frame that starts at or below the screen's bottom edge means the keyboard is leaving, so
// the resting frame and offset return at once. Otherwise the scroll view shrinks to the space
// above the keyboard.
void IMFeedBackViewController::resizeCurViewWithKeyboardBounds(const ui::Rect& endFrame) {
    if (!scrollView) return;
    const double w = settings::screenWidth();
    const double screenHeight = ui::Screen::main().size().height;
    if (endFrame.origin.y >= screenHeight) {
        scrollView->setFrame({0, 0, w, kScrollHeight});
        scrollView->setContentOffset({0, 0});
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // With a screen height of 480 and a keyboard of 216, this gives 480 - 64 - 216 = 200.
    const double height = screenHeight - 64 - endFrame.size.height;
    ui::View::animate(ui::Keyboard::kAnimationDuration, 0, ui::AnimationCurve::EaseInOut, [weak, w, height] {
        auto self = std::static_pointer_cast<IMFeedBackViewController>(weak.lock());
        if (!self) return;
        self->scrollView->setFrame({0, 0, w, height});
        // The comment field is at the top of the content, so offset 0 shows it.
        if (self->textView && self->textView->isFirstResponder()) {
            self->scrollView->setContentOffset({0, 0});
        } else if (self->phoneTextField && self->phoneTextField->isFirstResponder()) {
            const double content = self->scrollView->contentSize().height;
            // Scrolls to the end of the content, where the phone block is. With a height of 200
            // the offset is 250 - 200 = 50; with 288 the whole content fits and the offset is left
            // alone.
            if (content > height) self->scrollView->setContentOffset({0, content - height});
        }
    });
}

// A touch that reaches the screen itself closes the keyboard.
void IMFeedBackViewController::touchesBegan(const ui::Touch&) { view()->endEditing(true); }
