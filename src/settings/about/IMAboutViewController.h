#pragma once

#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// "关于": the logo, the version, the user agreement's button and the bottom line; seven taps
// on the logo shake it and upload the stored usage records.
class IMAboutViewController : public IMBaseViewController {
public:
    IMAboutViewController();
    std::string typeName() const override { return "IMAboutViewController"; }

    void initData();
    void loadView() override;
    void createAboutContent();
    void userNegoClickHander();
    void logoTapAction();
    // "V<build>-<short version>".
    static std::string versionText();

    int32_t space = 15;
    std::shared_ptr<ui::ImageView> logoImage;
    std::shared_ptr<ui::ImageView> logoLabelImage;
    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::Button> treatyLink;
    std::shared_ptr<ui::Label> rightLabel;
};
