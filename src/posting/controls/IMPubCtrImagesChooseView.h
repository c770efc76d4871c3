#pragma once

#include "pictures/IMImageChooseView.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"

// The picture chooser with its drag grid. Its value lists the grid's pictures, each as
// {"imageSource", "sourceUrl"}, in grid order.
class IMPubCtrImagesChooseView : public IMImageChooseView, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using IMImageChooseView::IMImageChooseView;
    std::string typeName() const override { return "IMPubCtrImagesChooseView"; }
    ui::View& controlView() override { return *this; }

    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override;
    void setDefaultValue(const fd::Value& value) override;
};
