#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// What a row view asks of the card screen.
class DeleteFollowsPro {
public:
    virtual ~DeleteFollowsPro() = default;
    virtual void deleteFollowsWithContentStrTimeString(const std::string& content, const std::string& time) {}
};

// One follow-up record on the card's time line: a bubble with the day and the text, a dot on
// the line left of the view, and a delete button the card screen shows while editing.
class IMFollowView : public ui::View {
public:
    static constexpr double kHeight = 60;
    explicit IMFollowView(const ui::Rect& frame);
    std::string typeName() const override { return "IMFollowView"; }

    void setUpContentStringTimeString(const std::string& content, const std::string& time);

    std::shared_ptr<ui::View> innerView;
    std::shared_ptr<ui::ImageView> bubbleView;
    std::shared_ptr<ui::View> dotView;
    std::shared_ptr<ui::Label> timeLb;
    std::shared_ptr<ui::Label> contenLb;
    std::shared_ptr<ui::Button> delBtn;
    std::weak_ptr<DeleteFollowsPro> delegate;
};
