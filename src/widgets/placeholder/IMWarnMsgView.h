#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

// The empty-list banner: a picture with a wrapped text under it. Setting the text or the
// picture after creation only stores it; the views keep what they were built with.
class IMWarnMsgView : public ui::View {
public:
    IMWarnMsgView(const ui::Rect& frame, std::shared_ptr<ui::Image> img, const std::string& title);
    std::string typeName() const override { return "IMWarnMsgView"; }

    std::shared_ptr<ui::ImageView> imgView;
    std::shared_ptr<ui::Label> labTitle;
    std::string titleStr;
    std::shared_ptr<ui::Image> img;
};
