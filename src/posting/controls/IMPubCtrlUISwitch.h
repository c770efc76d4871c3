/*
 * Declares a switch that is both the view on screen and the form's control, so controlView returns
 * the object itself.
 */
#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "ui/Switch.h"

// The form's switch: its value is "1" or "0".
class IMPubCtrlUISwitch : public ui::Switch, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    static std::shared_ptr<IMPubCtrlUISwitch> initWithItemData();

    std::string typeName() const override { return "IMPubCtrlUISwitch"; }
    ui::View& controlView() override { return *this; }

    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return isOn() ? "1" : "0"; }
    // Only the text "1" turns it on; "0", a number 1, true and null turn it off.
    void setDefaultValue(const fd::Value& value) override { setOn(value.is_string() && value == "1"); }
};
