/*
 * Makes the form's push button with its default look and builds the kind through which a template
 * restyles it. Backgrounds are set per state as images made from a colour, while title colours go
 * directly to the button. Since the factory applies the defaults first, a template entry replaces
 * just the state it names and leaves the other one at its default.
 */
#include "posting/controls/IMPubCtrlPubButton.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"

namespace {

// Alpha 1 is passed for the background and title colours that come from text.
ui::Color colorOf(const std::string& text) { return ColorAdditions::colorWithStringColorAlpha(text, 1.0f); }

}  // namespace

std::shared_ptr<IMPubCtrlPubButton> IMPubCtrlPubButton::initWithItemData() {
    auto button = ui::make<IMPubCtrlPubButton>();
    button->setbgcolorAndStage("#F0A01D", ui::StateNormal);
    button->setbgcolorAndStage("#CB8118", ui::StateHighlighted);
    button->setTitleColor(ui::Color::whiteColor(), ui::StateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::StateHighlighted);
    button->layer().setCornerRadius(5);
    // The background is an image, so the rounded corners show only if the content is clipped to
    // the layer's shape.
    button->setClipsToBounds(true);
    button->titleLabel().setFont(FontAdditions::imNormalFont());
    button->setTitle("发布");
    return button;
}

// Replaces the image of the given state alone. With "setbgnormalcolor:" set and no highlight
// colour given, a pressed button still shows the default highlight.
void IMPubCtrlPubButton::setbgcolorAndStage(const std::string& colorText, unsigned state) {
    setBackgroundImage(ImageAdditions::imageFromColor(colorOf(colorText)), state);
}

// Turns the button into an outlined one. The title colours and the corner radius stay as they
// were.
void IMPubCtrlPubButton::setClearBg() {
    setBackgroundColor(ui::Color::clear());
    // Both images must go, or they would still cover the clear background colour. A background
    // colour set after this call puts an image back for its state, so the order of the template's
    // calls matters.
    setBackgroundImage(nullptr, ui::StateNormal);
    setBackgroundImage(nullptr, ui::StateHighlighted);
    layer().setBorderWidth(1);
    layer().setBorderColor(ColorAdditions::imQvOrangeColor());
}

IMPubControlKind IMPubCtrlPubButton::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlPubButton";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return initWithItemData();
    };
    // An unchecked cast, valid because these entries belong to the kind whose factory makes this
    // class.
    auto button = [](IMPubControlProtocol& c) -> IMPubCtrlPubButton& { return static_cast<IMPubCtrlPubButton&>(c); };
    kind.methods["settitle:"] = [button](IMPubControlProtocol& c, const std::string& t) { button(c).setTitle(t); };
    kind.methods["setbgnormalcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setbgcolorAndStage(t, ui::StateNormal);
    };
    kind.methods["setbghighlightcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setbgcolorAndStage(t, ui::StateHighlighted);
    };
    kind.methods["settextnormalcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setTitleColor(colorOf(t), ui::StateNormal);
    };
    kind.methods["settexthighlightcolor:"] = [button](IMPubControlProtocol& c, const std::string& t) {
        button(c).setTitleColor(colorOf(t), ui::StateHighlighted);
    };
    // The text argument is ignored: calling the method is enough, whatever it carries.
    kind.methods["setClearBg:"] = [button](IMPubControlProtocol& c, const std::string&) { button(c).setClearBg(); };
    return kind;
}
