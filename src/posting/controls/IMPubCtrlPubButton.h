#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "ui/Button.h"

// The form's push button ("发布" until the template titles it); it has no value.
class IMPubCtrlPubButton : public ui::Button, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    static std::shared_ptr<IMPubCtrlPubButton> initWithItemData();

    std::string typeName() const override { return "IMPubCtrlPubButton"; }
    ui::View& controlView() override { return *this; }

    // A state's background: a one-point image of the colour, stretched over the button.
    void setbgcolorAndStage(const std::string& colorText, unsigned state);
    void setClearBg();
};
