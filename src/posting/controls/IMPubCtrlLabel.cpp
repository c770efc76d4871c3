/*
 * Gives the form's label its font size and value handling, and builds the kind that lets a
 * template set its colour, size, text, line count and alignment. The entries receive the control
 * as the protocol type, cast it back to the label and convert the template's value before calling
 * the label's setters.
 */
#include "posting/controls/IMPubCtrlLabel.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"

// Keeps the field and the font in step. The font is rebuilt as the system font, so a family set
// earlier is lost.
void IMPubCtrlLabel::setFontSize(double size) {
    fontSize = size;
    setFont(ui::Font::systemFont(size));
}

void IMPubCtrlLabel::setDefaultValue(const fd::Value& value) { setText(ValueReading::description(value)); }

IMPubControlKind IMPubCtrlLabel::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlLabel";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return ui::make<IMPubCtrlLabel>();
    };
    // The cast is unchecked: these entries may be run only on a control made by this kind. The
    // lambda captures nothing, so copying it into each entry costs nothing.
    auto label = [](IMPubControlProtocol& c) -> IMPubCtrlLabel& { return static_cast<IMPubCtrlLabel&>(c); };
    kind.methods["settextcolor:"] = [label](IMPubControlProtocol& c, const std::string& t) {
        label(c).setTextColor(ColorAdditions::colorWithStringColorAlpha(t, 1.0f));
    };
    kind.properties["fontSize"] = {true, [label](IMPubControlProtocol& c, const fd::Value& v) {
                                       label(c).setFontSize(ValueReading::doubleValue(v));
                                   }};
    kind.properties["text"] = {false, [label](IMPubControlProtocol& c, const fd::Value& v) {
                                   label(c).setText(ValueReading::description(v));
                               }};
    kind.properties["numberOfLines"] = {true, [label](IMPubControlProtocol& c, const fd::Value& v) {
                                            label(c).setNumberOfLines(ValueReading::intValue(v));
                                        }};
    kind.properties["textAlignment"] = {true, [label](IMPubControlProtocol& c, const fd::Value& v) {
                                            // 1 centres and 2 aligns right; other numbers, such as
                                            // 0 or 3, fall back to left.
                                            int a = ValueReading::intValue(v);
                                            label(c).setTextAlignment(a == 1   ? ui::TextAlignment::Center
                                                                      : a == 2 ? ui::TextAlignment::Right
                                                                               : ui::TextAlignment::Left);
                                        }};
    return kind;
}
