#pragma once

#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "ui/View.h"

// A plain line, shown through "setbgcolor:" and "setheight:"; it has no value.
class IMPubCtrlLine : public ui::View, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();

    std::string typeName() const override { return "IMPubCtrlLine"; }
    ui::View& controlView() override { return *this; }
};
