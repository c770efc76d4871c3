/*
 * Builds the form's switch control and the description by which the form creates and configures
 * it. kind() supplies a factory and two named property setters; the factory goes through
 * initWithItemData, which wires value changes to the change notices.
 */
#include "posting/controls/IMPubCtrlUISwitch.h"

#include "base/ValueReading.h"

std::shared_ptr<IMPubCtrlUISwitch> IMPubCtrlUISwitch::initWithItemData() {
    auto control = ui::make<IMPubCtrlUISwitch>();
    control->onTintColor = ui::Color::rgba(255 / 255.0, 175 / 255.0, 36 / 255.0, 1.0);
    // Captured weakly, since a strong pointer inside the control's own handler would form a cycle.
    std::weak_ptr<IMPubCtrlUISwitch> weak = control;
    control->addTarget(control.get(), [weak](ui::Control&) {  // switchAction:
        auto self = weak.lock();
        if (!self) return;
        self->markValueChanged();
        self->didChangeValueForKey("on");
    }, ui::ValueChanged);
    return control;
}

IMPubControlKind IMPubCtrlUISwitch::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlUISwitch";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return initWithItemData();
    };
    // The cast holds only for a control made by this kind's create.
    kind.properties["on"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                 static_cast<IMPubCtrlUISwitch&>(c).setOn(ValueReading::boolValue(v));
                             }};
    kind.properties["enabled"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                      static_cast<IMPubCtrlUISwitch&>(c).setEnabled(ValueReading::boolValue(v));
                                  }};
    return kind;
}
