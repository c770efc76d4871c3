/*
 * Edits a job description in a text area with a done button below it. The starting text is taken
 * from jobSummary when the view loads. While the screen is visible, keyboard notifications move
 * the text area, the separator and the button together through one placement method. Done checks
 * the text, hands the cleaned form to the weak delegate and then pops the screen.
 */
#include "publishing/rows/JobQuickPublishSummayViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

namespace {
std::string summaryText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

// The text reaches the view in viewDidLoad, so a later change to jobSummary does not show.
std::shared_ptr<JobQuickPublishSummayViewController> JobQuickPublishSummayViewController::initWithSummay(
    const std::optional<std::string>& summary) {
    auto editor = std::make_shared<JobQuickPublishSummayViewController>();
    editor->jobSummary = summary;
    return editor;
}

void JobQuickPublishSummayViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(summaryText("job_quick_summay_title"));
    const double height = view()->bounds().height();
    const double width = ui::Screen::main().bounds().width();

    // From a 568 point view with the 64 point bar taken off, 504 remain: the text area runs from
    // 10 to 434, the separator lies at 444 and the button spans 454 to 494.
    summayView = ui::make<ui::TextView>(ui::Rect(15, 10, width - 30, std::max(0.0, height - barHeight_ - 80)));
    summayView->setFont(FontAdditions::imNormalFont());
    summayView->layer().setCornerRadius(5);
    summayView->setBackgroundColor(ui::Color::whiteColor());
    if (jobSummary) summayView->setText(*jobSummary);
    view()->addSubview(summayView);

    line = ui::make<ui::View>(ui::Rect(0, height - barHeight_ - 60, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    view()->addSubview(line);

    saveButton = ButtonAdditions::imButtonWithYellowColor();
    saveButton->setTitle(summaryText("msg_done"));
    saveButton->setFrame(ui::Rect(15, height - barHeight_ - 50, width - 30, 40));
    // The screen owns the button and the button keeps this handler, so a strong pointer here would
    // be a cycle.
    std::weak_ptr<JobQuickPublishSummayViewController> weak =
        std::static_pointer_cast<JobQuickPublishSummayViewController>(shared_from_this());
    saveButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->saveSummay(); }, ui::TouchUpInside);
    view()->addSubview(saveButton);
}

void JobQuickPublishSummayViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // Observed only while the editor is on screen.
    auto& center = fd::NotificationCenter::defaultCenter();
    // The handlers capture the bare this; resetting the tokens on disappearing, or destroying them
    // with the screen, ends the observation.
    keyboardShow_ = center.observe(ui::Keyboard::kDidShowNotification, nullptr, [this](const fd::Notification& n) {
        auto bounds = ui::Keyboard::rectFromUserInfo(n.userInfo, ui::Keyboard::kBoundsKey);
        keyboardDidShow(bounds ? bounds->height() : ui::Keyboard::shared().height());
    });
    keyboardHide_ = center.observe(ui::Keyboard::kWillHideNotification, nullptr,
                                   [this](const fd::Notification&) { keyboardWillHide(); });
}

void JobQuickPublishSummayViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    keyboardShow_.reset();
    keyboardHide_.reset();
}

void JobQuickPublishSummayViewController::keyboardDidShow(double keyboardHeight) {
    placeFor(view()->bounds().height() - keyboardHeight);
}

void JobQuickPublishSummayViewController::keyboardWillHide() { placeFor(view()->bounds().height()); }

// The three views are created together in viewDidLoad, so one check covers them. With 288 points
// free the text area is 208 high, the separator lies at 228 and the button at 238, the same
// offsets as on load.
void JobQuickPublishSummayViewController::placeFor(double freeHeight) {
    if (!summayView) return;
    ui::Rect area = summayView->frame();
    summayView->setFrame(ui::Rect(area.x(), area.y(), area.width(), std::max(0.0, freeHeight - 80)));
    ui::Rect sep = line->frame();
    line->setFrame(ui::Rect(sep.x(), freeHeight - 60, sep.width(), sep.height()));
    ui::Rect button = saveButton->frame();
    saveButton->setFrame(ui::Rect(button.x(), freeHeight - 50, button.width(), button.height()));
}

std::string JobQuickPublishSummayViewController::cleanedSummary(const std::string& text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    // Going byte by byte works for UTF-8, as the bytes of multi-byte characters are never below
    // 0x80. Lines are joined without a space between them.
    for (char c : text)
        if (c != '\n' && c != '\r') cleaned.push_back(c);
    return cleaned;
}

// Exactly 2,000 units still pass, and a character outside the basic plane counts as two.
void JobQuickPublishSummayViewController::saveSummay() {
    const std::string text = summayView ? summayView->text() : std::string();
    if (text.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(summaryText("job_quick_summay_error0"), nullptr);
        return;
    }
    // The limit counts the text as typed, line breaks included.
    if (fd::utf16Length(text) > kMaxLength) {
        IMUIUtility::showFailedHintCompletionBlock(summaryText("job_quick_summay_error"), nullptr);
        return;
    }
    if (auto receiver = delegate.lock()) receiver->jobQuickPublishWithSummay(cleanedSummary(text));
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
