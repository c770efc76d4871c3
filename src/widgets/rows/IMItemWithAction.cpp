/*
 * Lays out a settings row and wires one action to it, fired either by tapping the row or by
 * flipping its switch. The constructor builds the parts for both kinds; the configuring call then
 * picks the kind and asks for a layout, which shows the arrow or the switch and fits the tip
 * beside the title. The row can be configured again at any time, because old wiring is removed
 * first.
 */
#include "widgets/rows/IMItemWithAction.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/StringSizeAdditions.h"

IMItemWithAction::IMItemWithAction(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom) {
    setFrame(frame);
    initDisplay();
}

// Reads the frame once, so the constructor sets it before calling this. Later layouts recompute
// only the tip's frame; the other parts stay where they are put here.
void IMItemWithAction::initDisplay() {
    double w = frame().width(), h = frame().height();
    infoLabel = ui::make<ui::Label>(ui::Rect{10, (h - 16) * 0.5, w - 20, 16});
    infoLabel->setTextAlignment(ui::TextAlignment::Left);
    infoLabel->setFont(ui::Font::systemFont(16));
    infoLabel->setBackgroundColor(ui::Color::clear());
    ui::Color line = ui::Color::white(2.0 / 3, 0.3);
    topLine = ui::make<ui::View>(ui::Rect{0, 0, w, 1});
    topLine->setBackgroundColor(line);
    bottomLine = ui::make<ui::View>(ui::Rect{0, h - 1, w, 1});
    bottomLine->setBackgroundColor(line);
    // Gets no frame yet, since its place depends on the title's width.
    tipLabel = ui::make<ui::Label>();
    tipLabel->setTextColor(ui::Color::lightGray());
    tipLabel->setFont(ui::Font::systemFont(14));
    tipLabel->setTextAlignment(ui::TextAlignment::Right);
    tipLabel->setHidden(true);
    detailLabel = ui::make<ui::Label>(ui::Rect{80, (h - 14) * 0.5, 120, 14});
    detailLabel->setTextColor(ui::Color::lightGray());
    detailLabel->setFont(ui::Font::systemFont(14));
    detailLabel->setTextAlignment(ui::TextAlignment::Left);
    arrowView = ui::make<ui::ImageView>(ui::Image::named("login_arrowicon"));
    arrowView->setFrame({w - 20, (h - 20) * 0.5, 8, 20});
    switchBtn = ui::make<ui::Switch>();
    // The switch keeps the size it was created with and is placed 10 points from the right edge.
    ui::Size sw = switchBtn->frame().size;
    switchBtn->setFrame({w - sw.width - 10, (h - sw.height) * 0.5, sw.width, sw.height});
    for (auto& v : std::initializer_list<std::shared_ptr<ui::View>>{infoLabel, topLine, bottomLine, tipLabel, detailLabel,
                                                                    arrowView, switchBtn})
        addSubview(v);
}

void IMItemWithAction::initWithInfoTargetSelItemActionType(const std::string& title, Action action, unsigned type) {
    infoLabel->setText(title);
    selector = std::move(action);
    currentType = type;
    // Configured again, the row keeps only the latest wiring. The row owns its switch, so
    // neither outlives it.
    removeTarget(this, ui::TouchUpInside);
    switchBtn->removeTarget(this, ui::ValueChanged);
    if (type == 0) {
        // selector is read when the tap comes, so assigning the field later changes what runs, and
        // an empty action does nothing.
        addTarget(this, [this](ui::Control&) {
            if (selector) selector();
        }, ui::TouchUpInside);
        detailDefaultState();
    } else if (type == 1) {
        switchBtn->addTarget(this, [this](ui::Control&) {
            if (selector) selector();
        }, ui::ValueChanged);
        switchDefalutBG();
    }
    setNeedsLayout();
}

void IMItemWithAction::detailDefaultState() {
    setBackgroundImage(ImageAdditions::imageFromColor(ui::Color::whiteColor()));
    setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::colorWithStringColorAlpha("#F8F8F8", 0.2f)),
                       ui::StateHighlighted);
}

// Uses the same image for both states, so a switch row does not look pressed when touched; a tap
// on the row itself has no action.
void IMItemWithAction::switchDefalutBG() {
    auto white = ImageAdditions::imageFromColor(ui::Color::whiteColor());
    setBackgroundImage(white);
    setBackgroundImage(white, ui::StateHighlighted);
}

void IMItemWithAction::layoutSubviews() {
    ui::Button::layoutSubviews();
    double w = frame().width(), h = frame().height();
    double t = StringSizeAdditions::imSizeWithFont(infoLabel->text(), infoLabel->font()).width;
    if (currentType == 0) {
        arrowView->setHidden(false);
        switchBtn->setHidden(true);
        // The title's width cancels out at the right edge, which is w - 28 for the arrow. With w =
        // 320 and t = 64 the tip starts at 74 and is 218 wide, ending at 292, 8 points before the
        // arrow.
        tipLabel->setFrame({t + 10, 0, w - arrowView->frame().width() - 30 - t, h});
    } else if (currentType == 1) {
        arrowView->setHidden(true);
        switchBtn->setHidden(false);
        tipLabel->setFrame({t + 10, 0, w - switchBtn->frame().width() - 30 - t, h});
    }
}
