#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

class IMIconMsgView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

// A main-action button with a corner icon: the count badge (icon style 0) or a named picture.
class IMIconBtnView : public ui::View {
public:
    static constexpr double kIconSize = 20;
    using View::View;
    std::string typeName() const override { return "IMIconBtnView"; }

    // Stores the values, builds the subviews and sets the frame. The action runs on a tap
    // while the delegate is alive.
    template <class T>
    void setDelegateObjectSelecterMethodRightTopBtnStyleRightIconImageNameBtnTitleStringBtnViewFrame(
        const std::shared_ptr<T>& target, void (T::*action)(ui::Button&), unsigned style, const std::string& imageName,
        const std::string& title, const ui::Rect& frame) {
        delegate_ = target;
        mySelector_ = [action](void* object, ui::Button& button) { (static_cast<T*>(object)->*action)(button); };
        setUp(style, imageName, title, frame);
    }

    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;
    void btnClick();

    std::shared_ptr<ui::Button> msgBtn;
    std::shared_ptr<IMIconMsgView> iconView;

private:
    void setUp(unsigned style, const std::string& imageName, const std::string& title, const ui::Rect& frame);
    void placeIcon();

    std::weak_ptr<void> delegate_;
    std::function<void(void*, ui::Button&)> mySelector_;
    unsigned iconStyle_ = 0;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::string iconImageName_;
    std::string btnTitle_;
    std::shared_ptr<ui::Button> delBtn_;
};
