#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "widgets/layout/Group.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/VBox.h"

// The form's containers: they arrange the controls nested in them.

// Full width; measures its children. No value.
class IMPubCtrlVBox : public VBox, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using VBox::VBox;
    std::string typeName() const override { return "IMPubCtrlVBox"; }
    ui::View& controlView() override { return *this; }
};

// Plain; no value operations.
class IMPubCtrlHBox : public HBox, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using HBox::HBox;
    std::string typeName() const override { return "IMPubCtrlHBox"; }
    ui::View& controlView() override { return *this; }
};

// Full width on white; its value is always the empty text.
class IMPubCtrlGroup : public Group, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using Group::Group;
    std::string typeName() const override { return "IMPubCtrlGroup"; }
    ui::View& controlView() override { return *this; }
    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return ""; }
};
