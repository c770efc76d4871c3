/*
 * Builds and runs the pop-up that asks for an SMS code before a resume download.
 * showFromSuperViewDelegateModel() puts the panel on a dimming layer and at once requests a code;
 * a successful answer starts a countdown that takes the place of the request button. Confirming
 * writes the typed code into the shared model and hands it to the delegate, and the pop-up stays
 * until dismiss() is called. The weak backgroundView doubles as the sign that the pop-up is
 * showing, so late answers can be ignored.
 */
#include "resumes/download/JobResumeAuthcodeView.h"

#include "resumes/download/JobResumeDownloadProxy.h"

#include "net/report/JobReport.h"
#include "foundation/Log.h"
#include "foundation/TextFormat.h"
#include "foundation/Timer.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "widgets/IMUIUtility.h"

namespace {
constexpr double kWidth = 278, kHeight = 185;

void hairline(ui::View& parent, const ui::Rect& frame) {
    auto line = ui::make<ui::View>(frame);
    line->setBackgroundColor(ui::Color::lightGray());
    parent.addSubview(line);
}

std::shared_ptr<ui::Label> label(ui::View& parent, const ui::Rect& frame, const std::string& text, double size) {
    auto l = ui::make<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setText(text);
    parent.addSubview(l);
    return l;
}

std::shared_ptr<ui::Button> rowButton(ui::View& parent, const ui::Rect& frame, const std::string& title) {
    auto b = ui::Button::withType(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title);
    b->titleLabel().setFont(ui::Font::systemFont(11));
    b->setTitleColor(ui::Color::black());
    b->setTitleColor(ui::Color::lightGray(), ui::StateHighlighted);
    parent.addSubview(b);
    return b;
}
}  // namespace

JobResumeAuthcodeView::JobResumeAuthcodeView() { downloadProxy = JobResumeDownloadProxy::create(); }

JobResumeAuthcodeView::~JobResumeAuthcodeView() {
    // Needed when the view goes away without dismiss(), which would have stopped the timer.
    if (countDownTimer) countDownTimer->invalidate();
    FD_LOG("%s", "");
}

// Runs after construction, since shared_from_this() does not work inside a constructor. The rows
// sit at fixed offsets that meet: title 0 to 49, phone 49 to 86, code 86 to 123, feedback 122 to
// 147, buttons 147 to 185, which is the panel's height. Moving one row means moving those below
// it.
void JobResumeAuthcodeView::build() {
    setBackgroundColor(ui::Color::whiteColor());
    layer().setCornerRadius(10);
    setClipsToBounds(true);
    std::weak_ptr<JobResumeAuthcodeView> weak = std::static_pointer_cast<JobResumeAuthcodeView>(shared_from_this());
    // The buttons belong to this view, so a strong capture in their handlers would form a cycle
    // that keeps it alive.
    auto act = [weak](void (JobResumeAuthcodeView::*member)()) {
        return [weak, member](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*member)();
        };
    };

    titleLabel = label(*this, ui::Rect(0, 0, kWidth, 49), "手机号验证", 12);
    titleLabel->setTextAlignment(ui::TextAlignment::Center);

    // The phone row.
    hairline(*this, ui::Rect(5, 49, kWidth - 10, 0.5));
    label(*this, ui::Rect(25, 49, 40, 37), "手机号", 11);
    // The width is 278 - 80 - 75 = 123, so the field runs from 70 to 193 and stops 5 short of the
    // divider at 198.
    textTelNumber = ui::make<ui::TextField>(ui::Rect(70, 49, kWidth - 80 - 75, 37));
    textTelNumber->setFont(ui::Font::systemFont(11));
    textTelNumber->setPlaceholder("请输入手机号");
    textTelNumber->setKeyboardType(ui::KeyboardType::PhonePad);
    // The user cannot edit the number; it comes from the model when the pop-up is shown.
    textTelNumber->setEnabled(false);
    textTelNumber->delegate = weak;
    addSubview(textTelNumber);
    hairline(*this, ui::Rect(kWidth - 80, 55, 0.5, 25));
    const ui::Rect codeButtonFrame(kWidth - 80, 49, 80, 37);
    getCodeButton = ui::Button::withType(ui::ButtonType::Custom);
    getCodeButton->setFrame(codeButtonFrame);
    getCodeButton->setTitle("获取验证码");
    getCodeButton->titleLabel().setFont(ui::Font::systemFont(11));
    getCodeButton->setTitleColor(ui::Color::red());
    getCodeButton->setTitleColor(ui::Color::orange(), ui::StateHighlighted);
    getCodeButton->addTarget(this, act(&JobResumeAuthcodeView::getCodeButtonHander), ui::TouchUpInside);
    addSubview(getCodeButton);
    // Lies exactly over the code button; startCountingDown() and handleTimer() show one and hide
    // the other.
    countDownLabel = label(*this, codeButtonFrame, "", 11);
    countDownLabel->setTextColor(ui::Color::gray());
    countDownLabel->setTextAlignment(ui::TextAlignment::Center);
    countDownLabel->setHidden(true);
    hairline(*this, ui::Rect(5, 86, kWidth - 10, 0.5));

    // The code row.
    label(*this, ui::Rect(25, 86, 40, 37), "验证码", 11);
    textAuthcode = ui::make<ui::TextField>(ui::Rect(70, 86, kWidth - 70, 37));
    textAuthcode->setFont(ui::Font::systemFont(11));
    textAuthcode->setPlaceholder("验证短信中的数字");
    textAuthcode->setKeyboardType(ui::KeyboardType::NumberPad);
    textAuthcode->delegate = weak;
    addSubview(textAuthcode);
    hairline(*this, ui::Rect(5, 123, kWidth - 10, 0.5));

    feedbackLabel = label(*this, ui::Rect(25, 147 - 25, kWidth - 25, 25), "", 10);
    feedbackLabel->setTextColor(ui::Color::red());

    // The button row.
    hairline(*this, ui::Rect(0, 147, kWidth, 0.5));
    cancelButton = rowButton(*this, ui::Rect(0, 147, kWidth / 2, 38), "取消");
    cancelButton->addTarget(this, act(&JobResumeAuthcodeView::cancelButtonHander), ui::TouchUpInside);
    confirmButton = rowButton(*this, ui::Rect(kWidth / 2, 147, kWidth / 2, 38), "确定");
    confirmButton->addTarget(this, act(&JobResumeAuthcodeView::confirmButtonHander), ui::TouchUpInside);
    hairline(*this, ui::Rect(kWidth / 2, 147, 0.5, 38));
}

std::shared_ptr<JobResumeAuthcodeView> JobResumeAuthcodeView::showFromSuperViewDelegateModel(
    const std::shared_ptr<ui::View>& superview, std::weak_ptr<JobResumeAuthcodeDelegate> delegate,
    std::shared_ptr<JobResumeDownloadModel> model) {
    JobReport::jobPUReportWithDictionary("tjob_resume_download_check_show", fd::Value());
    auto view = ui::make<JobResumeAuthcodeView>();
    view->build();
    view->delegate = std::move(delegate);
    view->model = std::move(model);
    // Without a superview the caller gets a built view that is not on screen, and no code is
    // requested.
    if (!superview) return view;
    const ui::Point centre = superview->center();
    view->setFrame(ui::Rect(centre.x, centre.y, 0, 0));

    auto dimming = ui::make<ui::View>(ui::Rect(0, 0, superview->frame().width(), superview->frame().height()));
    dimming->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
    // Weak, because the layer owns the recogniser that owns this closure.
    std::weak_ptr<ui::View> layer = dimming;
    dimming->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([layer](ui::GestureRecognizer&) {
        if (auto l = layer.lock()) l->endEditing(true);
    }));
    dimming->addSubview(view);
    superview->addSubview(dimming);
    // Must be set before reqResumeAuthcode() below, whose answer is ignored while this pointer is
    // expired.
    view->backgroundView = dimming;

    const double width = dimming->frame().width();
    auto* panel = view.get();
    // Grows from zero size to the centred panel: on a width of 375 the left edge is (375 - 278) /
    // 2 = 48.5.
    ui::View::animate(0.6, [panel, width] { panel->setFrame(ui::Rect((width - kWidth) / 2, 100, kWidth, kHeight)); });
    view->textTelNumber->setText(view->model ? view->model->showMobile.value_or("") : std::string());
    view->reqResumeAuthcode();
    return view;
}

void JobResumeAuthcodeView::dismiss() {
    stopCountingDown();
    // Leaving the superview may drop the last owner, so this reference keeps the object alive for
    // the lines that follow.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto dimming = backgroundView.lock()) dimming->removeFromSuperview();
    // Expired from here on, so an answer still under way is ignored; dropping the proxy as well
    // makes reqResumeAuthcode() return early.
    backgroundView.reset();
    downloadProxy.reset();
}

void JobResumeAuthcodeView::appearFeedbackErrorMsg(const std::string& text) {
    // getCodeButtonHander() may have hidden the label, so setting the text alone would not be
    // enough.
    feedbackLabel->setHidden(false);
    feedbackLabel->setText(text);
}

void JobResumeAuthcodeView::reqResumeAuthcode() {
    if (!downloadProxy) return;
    std::weak_ptr<JobResumeAuthcodeView> weak = std::static_pointer_cast<JobResumeAuthcodeView>(shared_from_this());
    downloadProxy->resumeSendAuthcodeWithCidSignCallBack(model ? model->cid : std::nullopt,
                                                         model ? model->sendSign : std::nullopt,
                                                         [weak](const fd::Value&, bool ok) {
                                                             auto self = weak.lock();
                                                             // A dismissed pop-up hears nothing.
                                                             if (!self || self->backgroundView.expired()) return;
                                                             // The countdown waits for success; a failure leaves
                                                             // the button as it is for another try.
                                                             if (ok) self->startCountingDown();
                                                             else IMUIUtility::showFailedHintCompletionBlock(kNetworkFailure, nullptr);
                                                         });
}

void JobResumeAuthcodeView::startCountingDown() {
    // Ends a running countdown first, so that two timers never decrement the same counter.
    stopCountingDown();
    countDownLabel->setHidden(false);
    getCodeButton->setHidden(true);
    countDownLabel->setText(fd::format("%llds 重发", static_cast<long long>(kCountDownSeconds)));
    countDownTime = kCountDownSeconds;
    std::weak_ptr<JobResumeAuthcodeView> weak = std::static_pointer_cast<JobResumeAuthcodeView>(shared_from_this());
    countDownTimer = fd::Timer::scheduled(1.0, true, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->handleTimer();
    });
    countDownTimer->fire();
}

// One tick. From 2 the counter goes to 1 and the label shows "1s 重发"; the next tick reaches 0,
// brings back the button and stops the timer.
void JobResumeAuthcodeView::handleTimer() {
    --countDownTime;
    if (countDownTime > 0) {
        countDownLabel->setText(fd::format("%llds 重发", static_cast<long long>(countDownTime)));
        return;
    }
    countDownLabel->setHidden(true);
    getCodeButton->setHidden(false);
    stopCountingDown();
}

// Works without a timer too, and refills the counter. The label and button are left as they are,
// for the caller to switch.
void JobResumeAuthcodeView::stopCountingDown() {
    if (countDownTimer) countDownTimer->invalidate();
    countDownTimer.reset();
    countDownTime = kCountDownSeconds;
}

bool JobResumeAuthcodeView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void JobResumeAuthcodeView::getCodeButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_resume_download_check_validatecode_click", fd::Value());
    // An error about an earlier code would no longer fit the one now requested.
    feedbackLabel->setHidden(true);
    feedbackLabel->setText("");
    reqResumeAuthcode();
}

void JobResumeAuthcodeView::confirmButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_resume_download_check_confirm_click", fd::Value());
    const std::string code = textAuthcode->text();
    // Only an empty field is refused here; other text goes on as typed.
    if (code.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kEmptyCode, nullptr);
        textAuthcode->becomeFirstResponder();
        return;
    }
    textTelNumber->resignFirstResponder();
    textAuthcode->resignFirstResponder();
    // Set before the delegate is called, which receives the code inside the model and not as an
    // argument. Without a model or a living delegate, confirming has no further effect.
    if (model) model->code = code;
    if (auto d = delegate.lock(); d && model) d->resumeAuthcodeConfirmPressedWithModel(model);
}

void JobResumeAuthcodeView::cancelButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_resume_download_check_cancell_click", fd::Value());
    // The delegate is not told about a cancel.
    dismiss();
}
