/*
 * Turns a tap on a button into a selection change and keeps the backgrounds and caption colour in
 * step with it. The tap handler sets or flips the button's flag and passes the button to its
 * group, which repaints what changed and then tells its delegate. A button points back to its
 * group with a raw pointer, while the group holds its buttons by shared pointers. Grid layout
 * reads the buttons' superview, so they must be added to a container first.
 */
#include "widgets/labelbutton/IMLabelViewButton.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

IMLabelViewButton::IMLabelViewButton(const std::string& text)
    : defaultFontColor(ColorAdditions::imDarkGrayColor()),
      selectFontColor(ColorAdditions::imQvOrangeColor()),
      defaultText(text),
      selectText(text) {
    defaultBGImageView = ui::make<ui::ImageView>(ui::Image::named("LabelViewNoSelected"));
    selectBGImageView = ui::make<ui::ImageView>(ui::Image::named("LabelViewSelected"));
    // Before its first tap a button shows its normal look, as `selected` is false.
    selectBGImageView->setHidden(true);
    addSubview(defaultBGImageView);
    addSubview(selectBGImageView);
    textlabel = ui::make<ui::Label>();
    textlabel->setTextAlignment(ui::TextAlignment::Center);
    textlabel->setText(text);
    textlabel->setFont(FontAdditions::im30pxFont());
    textlabel->setTextColor(defaultFontColor);
    addSubview(textlabel);
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { labelViewClickHander(); }));
}

IMLabelViewButton::~IMLabelViewButton() = default;

void IMLabelViewButton::layoutSubviews() {
    ui::Rect b = bounds();
    defaultBGImageView->setFrame(b);
    selectBGImageView->setFrame(b);
    textlabel->setFrame(b.insetBy(3, 3));
}

// The raw pointer avoids an ownership cycle with the group's shared list. A null or different
// group replaces just this pointer; the earlier group's list still holds the button.
void IMLabelViewButton::setRepelButtonGroup(IMLabelViewButtonRepelGroup* group) {
    repelGroup_ = group;
    if (group) group->labelViewButtons.push_back(std::static_pointer_cast<IMLabelViewButton>(sharedSelf()));
}

void IMLabelViewButton::setNotRepelButtonGroup(IMLabelViewButtonNotRepelGroup* group) {
    notRepelGroup_ = group;
    if (group) group->labelViewButtons.push_back(std::static_pointer_cast<IMLabelViewButton>(sharedSelf()));
}

// The single-choice group wins when both are set; with neither, a tap changes nothing.
void IMLabelViewButton::labelViewClickHander() {
    if (repelGroup_) {
        selected = true;
        repelGroup_->setSelectButton(this);
    } else if (notRepelGroup_) {
        // The flip comes first because updateSelectState paints from the flag.
        selected = !selected;
        notRepelGroup_->updateSelectState(this);
    }
}

void IMLabelViewButton::applySelectedLook() {
    selectBGImageView->setHidden(!selected);
    defaultBGImageView->setHidden(selected);
    textlabel->setTextColor(selected ? selectFontColor : defaultFontColor);
}

// ---- groups

IMLabelViewButtonGroup::~IMLabelViewButtonGroup() {
    // Buttons can outlive the group, so their raw pointers to it are cleared. The comparison
    // spares a button that has since moved to another group.
    for (auto& b : labelViewButtons) {
        if (b->repelGroup_ == this) b->repelGroup_ = nullptr;
        if (b->notRepelGroup_ == this) b->notRepelGroup_ = nullptr;
    }
}

void IMLabelViewButtonGroup::addButtonToGroup(const std::shared_ptr<IMLabelViewButton>& button) {
    labelViewButtons.push_back(button);
}

void IMLabelViewButtonGroup::tellChanged() {
    if (auto d = delegate.lock()) d->selectChanged();
}

void IMLabelViewButtonGroup::layoutButtonsWithCountInLine(int k, float left, float right, float height,
                                                          float hSpace, float vSpace) {
    // k below 1 would divide by zero in the line and column arithmetic.
    if (labelViewButtons.empty() || k < 1) return;
    ui::View* container = labelViewButtons.front()->superview();
    double W = container ? container->bounds().width() : 0;
    int n = static_cast<int>(labelViewButtons.size());
    // A short single row is shared by the buttons it has: 2 buttons with k = 4 take half the room
    // each.
    int perLine = std::min(n, k);
    // With W = 320, margins of 10, hSpace 15 and 3 per line, each width is (320 - 20 - 30) / 3 =
    // 90, and the second column starts at 10 + 105 = 115.
    double width = (W - left - right - (perLine - 1) * static_cast<double>(hSpace)) / perLine;
    for (int i = 0; i < n; ++i) {
        auto& b = *labelViewButtons[i];
        int line = i / k, col = i % k;
        b.setFrame(ui::Rect(left + col * (width + hSpace), line * (static_cast<double>(height) + vSpace), width, height));
        if (auto img = b.selectBGImageView->image()) {
            ui::Size s = img->size();
            // The caps leave a one-point centre to stretch: a 20 by 30 image gets left 10, right
            // 9, top 6 and bottom 23.
            double capLeft = std::trunc(s.width * 0.5), capTop = std::trunc(s.height * 0.2);
            b.selectBGImageView->setImage(
                img->resizable(ui::EdgeInsets{capTop, capLeft, s.height - capTop - 1, s.width - capLeft - 1}));
        }
    }
}

IMLabelViewButton* IMLabelViewButtonRepelGroup::selectButton() const {
    for (const auto& b : labelViewButtons)
        if (b->selected) return b.get();
    return nullptr;
}

// Null, or a button outside the list, clears the whole selection. The delegate is told even when
// the same button is chosen again.
void IMLabelViewButtonRepelGroup::setSelectButton(const IMLabelViewButton* button) {
    for (auto& b : labelViewButtons) {
        b->selected = b.get() == button;
        b->applySelectedLook();
    }
    tellChanged();
}

std::vector<IMLabelViewButton*> IMLabelViewButtonNotRepelGroup::selectedButton() const {
    std::vector<IMLabelViewButton*> out;
    for (const auto& b : labelViewButtons)
        if (b->selected) out.push_back(b.get());
    return out;
}

void IMLabelViewButtonNotRepelGroup::updateSelectState(IMLabelViewButton* button) {
    button->applySelectedLook();
    tellChanged();
}
