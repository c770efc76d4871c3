/*
 * Lets the user edit one summary and gives the accepted text to the delegate together with the
 * index path it was opened with. The views are built once in viewDidLoad and afterwards moved by
 * placeFor, which takes the height left free above the keyboard or the bottom edge. Keyboard
 * notices are followed between appearing and disappearing. The caller sets the delegate after
 * creating the editor.
 */
#include "publishing/batch/JobBatchJobSummaryViewController.h"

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
std::string batchSummaryText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

std::shared_ptr<JobBatchJobSummaryViewController> JobBatchJobSummaryViewController::initWithIndexPathSummary(
    ui::IndexPath indexPath, const std::optional<std::string>& summary) {
    // The editor has to be owned by a shared_ptr, as viewDidLoad calls shared_from_this.
    auto editor = std::make_shared<JobBatchJobSummaryViewController>();
    editor->indexPath = indexPath;
    editor->jobSummary = summary;
    return editor;
}

void JobBatchJobSummaryViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(batchSummaryText("job_quick_summay_title"));
    const double height = areaHeight();
    const double width = ui::Screen::main().bounds().width();

    // The offsets here and in placeFor must agree, or the views jump when the keyboard first
    // moves. For a height of 504 the text runs from 10 to 434, the line lies at 444 and the button
    // spans 454 to 494.
    summayView = ui::make<ui::TextView>(ui::Rect(15, 10, width - 30, std::max(0.0, height - 80)));
    summayView->setFont(FontAdditions::imNormalFont());
    summayView->layer().setCornerRadius(5);
    summayView->setBackgroundColor(ui::Color::whiteColor());
    if (jobSummary) summayView->setText(*jobSummary);
    view()->addSubview(summayView);

    line = ui::make<ui::View>(ui::Rect(0, height - 60, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    view()->addSubview(line);

    saveButton = ButtonAdditions::imButtonWithYellowColor();
    saveButton->setTitle(batchSummaryText("msg_done"));
    saveButton->setFrame(ui::Rect(15, height - 50, width - 30, 40));
    // The button belongs to this screen, so a strong pointer in its handler would keep both alive
    // for good.
    std::weak_ptr<JobBatchJobSummaryViewController> weak =
        std::static_pointer_cast<JobBatchJobSummaryViewController>(shared_from_this());
    saveButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->saveButtonClickHandler(); },
        ui::TouchUpInside);
    view()->addSubview(saveButton);
}

void JobBatchJobSummaryViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    auto& center = fd::NotificationCenter::defaultCenter();
    // Captures a plain this, which is why the token is a member and is reset in viewWillDisappear.
    keyboardShow_ = center.observe(ui::Keyboard::kDidShowNotification, nullptr, [this](const fd::Notification& n) {
        auto bounds = ui::Keyboard::rectFromUserInfo(n.userInfo, ui::Keyboard::kBoundsKey);
        // Falls back to the shared keyboard's height when the notice carries no bounds.
        keyboardDidShow(bounds ? bounds->height() : ui::Keyboard::shared().height());
    });
    // Acts on the hide that is about to happen, so the views move down without waiting for the
    // keyboard to be gone.
    keyboardHide_ = center.observe(ui::Keyboard::kWillHideNotification, nullptr,
                                   [this](const fd::Notification&) { keyboardDidHide(); });
}

void JobBatchJobSummaryViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    keyboardShow_.reset();
    keyboardHide_.reset();
}

void JobBatchJobSummaryViewController::keyboardDidShow(double keyboardHeight) {
    placeFor(areaHeight() - keyboardHeight);
}

void JobBatchJobSummaryViewController::keyboardDidHide() { placeFor(areaHeight()); }

double JobBatchJobSummaryViewController::areaHeight() {
    // The stack places the view below its bar; before that it still covers the screen.
    if (auto* navigation = navigationController()) return navigation->contentFrame().height();
    // With barHeight_ at 64, a screen 568 high leaves 504.
    return ui::Screen::main().bounds().height() - barHeight_;
}

void JobBatchJobSummaryViewController::placeFor(double freeHeight) {
    // The text view is made first in viewDidLoad, and the line and button in the same call, so
    // this one test covers all three.
    if (!summayView) return;
    ui::Rect area = summayView->frame();
    // With 504 free and a keyboard of 216, freeHeight is 288: the text becomes 208 high, the line
    // moves to 228 and the button to 238. The text height stops at 0 when less than 80 is free.
    summayView->setFrame(ui::Rect(area.x(), area.y(), area.width(), std::max(0.0, freeHeight - 80)));
    ui::Rect sep = line->frame();
    line->setFrame(ui::Rect(sep.x(), freeHeight - 60, sep.width(), sep.height()));
    ui::Rect button = saveButton->frame();
    saveButton->setFrame(ui::Rect(button.x(), freeHeight - 50, button.width(), button.height()));
}

void JobBatchJobSummaryViewController::saveButtonClickHandler() {
    const std::string text = summayView ? summayView->text() : std::string();
    // The text is not trimmed, so one made of spaces alone passes this test.
    if (text.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(batchSummaryText("job_batch_jobs_summay_error0"), nullptr);
        return;
    }
    // Exactly 2,000 units pass and 2,001 are refused. A character outside the basic plane, such as
    // most emoji, counts as two.
    if (fd::utf16Length(text) > kMaxLength) {
        IMUIUtility::showFailedHintCompletionBlock(batchSummaryText("job_batch_jobs_summay_error"), nullptr);
        return;
    }
    // The delegate hears before the pop starts. If it no longer exists the text is dropped, but
    // the editor still closes.
    if (auto receiver = delegate.lock()) receiver->jobBatchSummaryWithDataIndexPath(text, indexPath);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
