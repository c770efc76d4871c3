/*
 * Builds and animates the sheet shared by the wheel pickers. A derived class makes its wheel and
 * passes it to p_initData, which must run before show because it creates the panel and both of its
 * resting frames. Both buttons end in p_dismissSelf, OK after calling the derived reportChoice.
 * The isShow flag tells the close notice whether there is a sheet to remove.
 */
#include "widgets/picker/PickerSheetBase.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "widgets/overlay/OverlaySupport.h"

PickerSheetBase::PickerSheetBase() {
    kickout_ = OverlaySupport::observeDialogClose([this] { notifyUserKickoutWithSelectDate(); });
}

PickerSheetBase::~PickerSheetBase() = default;

void PickerSheetBase::p_initData(const std::shared_ptr<ui::View>& wheel) {
    ui::Rect screen = OverlaySupport::screenBounds();
    double W = screen.width(), H = screen.height();
    setFrame(screen);
    setBackgroundColor(OverlaySupport::dimColor(0.3));
    isShow = false;
    contentPanel = ui::make<ui::View>();
    contentPanel->setUserInteractionEnabled(true);
    contentPanel->setBackgroundColor(ColorAdditions::imLightGrayBkgColor());
    wheel->setBackgroundColor(ColorAdditions::imWhiteColor());
    auto button = [this](const char* title, double x, std::function<void()> action) {
        auto b = ui::make<ui::Button>();
        b->setFrame(ui::Rect(x, 110, 100, 20));
        b->setTitle(title);
        b->titleLabel().setFont(FontAdditions::imBigBoldFont());
        b->setTitleColor(ColorAdditions::imYellowFontColor());
        b->addTarget(this, [action = std::move(action)](ui::Control&) { action(); }, ui::TouchUpInside);
        return b;
    };
    cancelButton = button("取消", 0, [this] { cancelHander(); });
    okButton = button("确定", 200, [this] { okButtonHander(); });
    contentPanel->addSubview(wheel);
    contentPanel->addSubview(cancelButton);
    contentPanel->addSubview(okButton);
    addSubview(contentPanel);
    // The panel is 255 high but rises only 140, enough for the wheel (0 to 100) and the buttons
    // (110 to 130). On a screen 667 high its top moves from 667 to 527 and the rest stays below
    // the edge.
    shownFrame = ui::Rect(0, H - 100 - 40, W, 255);
    hiddenFrame = ui::Rect(0, H, W, 255);
    contentPanel->setFrame(hiddenFrame);
}

void PickerSheetBase::show(std::function<void()> during, std::function<void()> after) {
    isShow = true;
    OverlaySupport::addToApplicationWindow(sharedSelf());
    // Puts the panel at its start without animation, so that the slide begins below the screen.
    ui::View::performWithoutAnimation([&] { contentPanel->setFrame(hiddenFrame); });
    ui::View::animate(
        0.2,
        [&] {
            contentPanel->setFrame(shownFrame);
            if (during) during();
        },
        [after = std::move(after)](bool) {
            if (after) after();
        });
}

void PickerSheetBase::okButtonHander() {
    reportChoice();
    p_dismissSelf();
}

void PickerSheetBase::p_dismissSelf() {
    // Cleared before the slide, so a close notice arriving meanwhile is ignored and the completion
    // does the removal.
    isShow = false;
    // The completion's copy keeps the sheet alive until it is removed, even if its owner lets go
    // during the slide.
    auto self = sharedSelf();
    ui::View::animate(0.2, [&] { contentPanel->setFrame(hiddenFrame); }, [self](bool) { self->removeFromSuperview(); });
}

void PickerSheetBase::notifyUserKickoutWithSelectDate() {
    if (isShow) removeFromSuperview();
}
