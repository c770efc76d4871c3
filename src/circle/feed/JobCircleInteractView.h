/*
 * Declares the bar that shows a post's praise, comment and call counts and hands out its buttons,
 * so that the owner can attach actions and recognise which one was tapped.
 */
#pragma once

#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>

// The 45-point bar under a post: praise, comment and call, each with its count.
class JobCircleInteractView : public ui::View {
public:
    JobCircleInteractView();
    std::string typeName() const override { return "JobCircleInteractView"; }

    // Must stay equal to the height layoutSubviews gives the buttons; JobCircleListCell also
    // writes 45 directly in its row height and bar frame.
    static double getInteractViewHeight() { return 45; }
    void setModel(std::shared_ptr<JobCircleModel> post);
    const std::shared_ptr<JobCircleModel>& model() const { return model_; }

    const std::shared_ptr<ui::Button>& praiseBtn() const { return praiseBtn_; }
    const std::shared_ptr<ui::Button>& commentBtn() const { return commentBtn_; }
    const std::shared_ptr<ui::Button>& phoneBtn() const { return phoneBtn_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<JobCircleModel> model_;
    std::shared_ptr<ui::Button> praiseBtn_, commentBtn_, phoneBtn_;
    std::shared_ptr<ui::ImageView> horLineView_, verLineView1_, verLineView2_;
};
