#pragma once

#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class JobCircleTopicView;

// A post's body: its text (folded at 57 points in the feed), a grid of up to nine pictures,
// the topic line and the place. The feed row, the detail head and the operation card share its
// size rules.
class JobCircleContentView : public ui::View {
public:
    explicit JobCircleContentView(bool isShowAll = false);
    std::string typeName() const override { return "JobCircleContentView"; }

    // On a screen W points wide: picture side s = (W - 24 - 7) / 3, gap g = 3.5 × W / 320, content width 3s + 2g.
    static double pictureSide();
    static double pictureGap();
    static double contentWidth();

    static double getTextHeightWithTextContentWithShowAll(const std::optional<std::string>& text, bool showAll);
    static double getImageContentHeightWithCount(size_t count);
    static double getContentViewHeightWithModelWithShowAll(const JobCircleModel& post, bool showAll);
    // As the two above, for this view's folding, the text measured again only when it changed.
    double textHeight(const std::optional<std::string>& text) const;
    double contentViewHeight(const JobCircleModel& post) const;

    // The picture grid of the post; the grid already showing the post's pictures is kept.
    void configImageContentViewWithModel(const JobCircleModel& post);
    // Asks for the first `count` pictures, each not already asked for at its address.
    void setImageUrlWithCount(size_t count);
    std::shared_ptr<ui::ImageView> getImageWithIndex(size_t index) const;
    void clearViews();
    void tapImage(size_t index);

    void setModel(std::shared_ptr<JobCircleModel> post) { model_ = std::move(post), setNeedsLayout(); }
    const std::shared_ptr<JobCircleModel>& model() const { return model_; }
    bool isShowAll() const { return isShowAll_; }
    void setIsShowAll(bool showAll) { isShowAll_ = showAll; }

    ui::Label& textContentLabel() { return *textContentLabel_; }
    JobCircleTopicView& containerView() { return *containerView_; }
    ui::Button& locationBtn() { return *locationBtn_; }
    ui::ImageView& locationFlagImage() { return *locationFlagImage_; }
    // The thumbnail and browser addresses of a picture path.
    static std::string thumbnailAddress(const std::string& path);
    static std::string fullAddress(const std::string& path);

    void layoutSubviews() override;

private:
    std::shared_ptr<JobCircleModel> model_;
    bool isShowAll_;
    std::shared_ptr<ui::Label> textContentLabel_;
    std::shared_ptr<JobCircleTopicView> containerView_;
    std::shared_ptr<ui::Button> locationBtn_;
    std::shared_ptr<ui::ImageView> locationFlagImage_;
    std::vector<std::shared_ptr<ui::ImageView>> pictures_;
    // The picture paths the grid was made for, and the address asked for each view.
    std::vector<std::string> gridPaths_, asked_;
    struct MeasuredText {
        std::optional<std::string> text;
        bool showAll = false;
        double width = 0, height = 0;
    };
    mutable std::optional<MeasuredText> measured_;
};
