#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "widgets/checkbox/IMRadioButton.h"

// A check box of a radio group; no value operations.
class IMPubCtrlRadioButton : public IMRadioButton, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using IMRadioButton::IMRadioButton;
    std::string typeName() const override { return "IMPubCtrlRadioButton"; }
    ui::View& controlView() override { return *this; }
};
