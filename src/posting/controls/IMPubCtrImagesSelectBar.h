#pragma once

#include "pictures/IMImagesSelectBar.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/controls/IMPubControlProtocol.h"

// The posting picture bar. Its value lists the bar's pictures, each as {"imageUrl",
// "imgName", "pictureSource"}, in order.
class IMPubCtrImagesSelectBar : public IMImagesSelectBar, public IMPubControlProtocol {
public:
    static IMPubControlKind kind();
    using IMImagesSelectBar::IMImagesSelectBar;
    std::string typeName() const override { return "IMPubCtrImagesSelectBar"; }
    ui::View& controlView() override { return *this; }

    bool respondsToDefaultValue() const override { return true; }
    fd::Value defaultValue() const override;
    void setDefaultValue(const fd::Value& value) override;
};
