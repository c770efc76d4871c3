/*
 * Declares the icon button with its error flag and its value, which is read from the normal title
 * and written through setDefaultValue.
 */
#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "widgets/buttons/IMButtons.h"

// A button with a label and an icon at its right; its value is its normal title.
class IMPubCtrlRIcoButton : public IMRightArrowButton, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    static std::shared_ptr<IMPubCtrlRIcoButton> initWithItemData();
    std::string typeName() const override { return "IMPubCtrlRIcoButton"; }
    ui::View& controlView() override { return *this; }

    // Read by drawContent and addDrawnState. Set it through setError when the button should also
    // take focus.
    bool showError = false;

    bool respondsToSetError() const override { return true; }
    void setError(bool on) override;
    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return title(ui::StateNormal); }
    // Converts the value to text first, so a number given as the default becomes the title's text.
    void setDefaultValue(const fd::Value& value) override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};
