/*
 * Builds the kinds of the three containers. The vertical and horizontal boxes share one set of
 * template properties, added by addBoxProperties after the factory is set; the group gets none. A
 * property setter reaches its box through controlView(), so it works on either box class without
 * knowing which one it has.
 */
#include "posting/controls/IMPubCtrlBoxes.h"

#include "base/ValueReading.h"
#include "ui/Screen.h"

namespace {

// The height starts at 0; only the width is taken from the screen.
ui::Rect fullWidth() { return ui::Rect(0, 0, ui::Screen::main().bounds().width(), 0); }

// The box properties a template may set.
void addBoxProperties(IMPubControlKind& kind) {
    using Setter = void (Box::*)(double);
    // Setters that take a double share one table and one lambda shape. A new numeric property
    // needs only a row here, while the alignments and the flag below convert differently and are
    // written out.
    const std::pair<const char*, Setter> numbers[] = {
        {"gap", &Box::setGap},
        {"paddingTop", &Box::setPaddingTop},
        {"paddingBottom", &Box::setPaddingBottom},
        {"paddingLeft", &Box::setPaddingLeft},
        {"paddingRight", &Box::setPaddingRight},
    };
    for (const auto& entry : numbers) {
        const auto setter = entry.second;  // clang before 16 cannot capture a structured binding
        // The reference form of dynamic_cast throws std::bad_cast when the view is not a Box, so
        // these entries may be added only to kinds whose control derives from Box.
        kind.properties[entry.first] = {true, [setter](IMPubControlProtocol& c, const fd::Value& v) {
                                     (dynamic_cast<Box&>(c.controlView()).*setter)(ValueReading::doubleValue(v));
                                 }};
    }
    kind.properties["verticalAlign"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                            dynamic_cast<Box&>(c.controlView()).setVerticalAlign(ValueReading::longLongValue(v));
                                        }};
    kind.properties["horizontalAlign"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                              dynamic_cast<Box&>(c.controlView()).setHorizontalAlign(
                                                  ValueReading::longLongValue(v));
                                          }};
    kind.properties["measureSizes"] = {true, [](IMPubControlProtocol& c, const fd::Value& v) {
                                           dynamic_cast<Box&>(c.controlView()).setMeasureSizes(ValueReading::boolValue(v));
                                       }};
}

}  // namespace

IMPubControlKind IMPubCtrlVBox::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlVBox";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        auto box = ui::make<IMPubCtrlVBox>(fullWidth());
        // This is only the starting state: the "measureSizes" property calls the same setter, so a
        // template value of false turns it off again.
        box->setMeasureSizes(true);
        return box;
    };
    addBoxProperties(kind);
    return kind;
}

IMPubControlKind IMPubCtrlHBox::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlHBox";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        // Made without a frame and without measuring switched on, unlike the vertical box.
        return ui::make<IMPubCtrlHBox>();
    };
    addBoxProperties(kind);
    return kind;
}

IMPubControlKind IMPubCtrlGroup::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlGroup";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        // No box properties are added for this kind, so gap, padding and alignment are not
        // template settings of a group.
        auto group = ui::make<IMPubCtrlGroup>(fullWidth());
        group->setBackgroundColor(ui::Color::whiteColor());
        return group;
    };
    return kind;
}
