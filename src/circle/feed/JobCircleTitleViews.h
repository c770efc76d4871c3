#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// The feed's title: the post kind with a small arrow that turns on every tap.
class JobCircleNavigationClickView : public ui::View {
public:
    explicit JobCircleNavigationClickView(const ui::Rect& frame);
    std::string typeName() const override { return "JobCircleNavigationClickView"; }

    // (measured width, the smaller of the height and the measured height).
    static ui::Size getStrSizeWithStringWithFontWithMaxHeigtWithMaxWidth(const std::string& text, const ui::Font& font,
                                                                      double maxHeight, double maxWidth);
    void tapAction();
    void animationAction();
    bool isUp() const { return isUp_; }
    std::function<void()> tapBlock;
    ui::Label& infoLabel() { return *infoLabel_; }
    ui::ImageView& indicatorView() { return *indicatorView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::ImageView> indicatorView_;
    bool isUp_ = true;
};

// The post-kind menu under the title: "全部动态" (0) and "我的动态" (1). It lies on the
// application window.
class JobCircleTopSelectView : public ui::View {
public:
    JobCircleTopSelectView();
    std::string typeName() const override { return "JobCircleTopSelectView"; }

    void showOrHideMenu();
    void showMenu(bool show);
    void clickAction(const ui::Button* sender);
    bool isShow = false;
    std::function<void(int)> clickBlock;
    ui::Button& allStateBtn() { return *allStateBtn_; }
    ui::Button& myStateBtn() { return *myStateBtn_; }

private:
    std::shared_ptr<ui::ImageView> contentView_, separator_;
    std::shared_ptr<ui::Button> allStateBtn_, myStateBtn_;
};
