/*
 * Makes the button with a label and a right icon, and adds an error mark and a form value to it.
 * setError only records the flag and moves focus; drawContent paints the frame from that flag, and
 * addDrawnState reports it as part of what is drawn. The kind's entries let a template change the
 * title colours, the label's alignment and the icon.
 */
#include "posting/controls/IMPubCtrlRIcoButton.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "posting/controls/IMPubCtrlTextField.h"
#include "ui/DrawnState.h"
#include "ui/Image.h"

std::shared_ptr<IMPubCtrlRIcoButton> IMPubCtrlRIcoButton::initWithItemData() {
    auto button = ui::make<IMPubCtrlRIcoButton>();
    button->titleLabel().setFont(ui::Font::systemFont(17));
    button->setTitleColor(ui::Color::black(), ui::StateNormal);
    button->setTitleColor(ui::Color::gray(), ui::StateHighlighted);
    button->labAlignment = ui::TextAlignment::Left;
    return button;
}

// Focus is taken only when the error is switched on. Clearing the error does not give focus up.
void IMPubCtrlRIcoButton::setError(bool on) {
    showError = on;
    if (on) becomeFirstResponder();
}

// No state is passed here, while defaultValue reads the title of the normal state.
void IMPubCtrlRIcoButton::setDefaultValue(const fd::Value& value) { setTitle(ValueReading::description(value)); }

void IMPubCtrlRIcoButton::drawContent(cairo_t* cr) const {
    IMRightArrowButton::drawContent(cr);
    // Drawn after the base content so that the frame lies on top of it.
    if (showError) drawPubErrorFrame(cr, bounds());
}

IMPubControlKind IMPubCtrlRIcoButton::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlRIcoButton";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return initWithItemData();
    };
    auto button = [](IMPubControlProtocol& c) -> IMPubCtrlRIcoButton& { return static_cast<IMPubCtrlRIcoButton&>(c); };
    kind.methods["settextnormalcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setTitleColor(ColorAdditions::colorWithStringColorAlpha(t, 1.0f), ui::StateNormal);
    };
    kind.methods["settexthighlightcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setTitleColor(ColorAdditions::colorWithStringColorAlpha(t, 1.0f), ui::StateHighlighted);
    };
    kind.methods["settextalignment:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        // 1 centres and 2 aligns right; other numbers give left, which is also the starting
        // alignment.
        int a = ValueReading::textIntValue(t);
        button(c).labAlignment = a == 1 ? ui::TextAlignment::Center : a == 2 ? ui::TextAlignment::Right : ui::TextAlignment::Left;
        // labAlignment is a plain field, so assigning it moves nothing until a layout is
        // requested.
        button(c).setNeedsLayout();
    };
    kind.methods["setrarrowimage:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        // A name no picture bears removes the image.
        auto image = t.empty() ? nullptr : ui::Image::named(t);
        // An empty name is never looked up, and a placeholder result is treated like no image, so
        // both clear the icon.
        button(c).setImage(image && image->isPlaceholder() ? nullptr : image, ui::StateNormal);
    };
    return kind;
}

// drawContent depends on showError, so the flag belongs to the drawn state. A new flag that alters
// the drawing must be added here too.
void IMPubCtrlRIcoButton::addDrawnState(ui::DrawnState& s) const {
    IMRightArrowButton::addDrawnState(s);
    s.add(showError);
}
