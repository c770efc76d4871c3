/*
 * Declares a label whose form value is its own text, read straight from text() and written back
 * through setDefaultValue.
 */
#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "ui/Label.h"

// The form's label: its value is its text.
class IMPubCtrlLabel : public ui::Label, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();

    std::string typeName() const override { return "IMPubCtrlLabel"; }
    ui::View& controlView() override { return *this; }

    // Stays 0 until setFontSize runs. Assigning it directly does not change the font.
    double fontSize = 0;
    void setFontSize(double size);

    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override { return text(); }
    void setDefaultValue(const fd::Value& value) override;
};
