/*
 * Builds the kind of the radio group's check box: a factory for the box and four template
 * properties. Each property casts the control back to the box and converts the value before
 * storing it.
 */
#include "posting/controls/IMPubCtrlRadioButton.h"

#include "base/ValueReading.h"

IMPubControlKind IMPubCtrlRadioButton::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlRadioButton";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return ui::make<IMPubCtrlRadioButton>();
    };
    // Unchecked, so the entries hold only for controls made by this kind.
    auto box = [](IMPubControlProtocol& c) -> IMPubCtrlRadioButton& { return static_cast<IMPubCtrlRadioButton&>(c); };
    kind.properties["labelText"] = {false, [box](IMPubControlProtocol& c, const fd::Value& v) {
                                        box(c).setLabelText(ValueReading::description(v));
                                    }};
    // The label text and the selection go through the box's setters, so whatever those do also
    // happens for template values.
    kind.properties["selected"] = {true, [box](IMPubControlProtocol& c, const fd::Value& v) {
                                       box(c).setSelected(ValueReading::boolValue(v));
                                   }};
    // This flag and the animation flag below are plain field writes: setting them runs no other
    // code of the box.
    kind.properties["measureSize"] = {true, [box](IMPubControlProtocol& c, const fd::Value& v) {
                                          box(c).measureSize = ValueReading::boolValue(v);
                                      }};
    kind.properties["selectedShowAnimation"] = {true, [box](IMPubControlProtocol& c, const fd::Value& v) {
                                                    box(c).selectedShowAnimation = ValueReading::boolValue(v);
                                                }};
    return kind;
}
