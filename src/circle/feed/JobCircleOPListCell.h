#pragma once

#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The operation card at the top of the feed: the sender, a few pictures and a text under them.
class JobCircleOPListCell : public ui::TableViewCell {
public:
    explicit JobCircleOPListCell(const std::string& reuseIdentifier = "JobCircleOPListCell");
    std::string typeName() const override { return "JobCircleOPListCell"; }

    static double getViewHeightWithModel(const JobCircleOpModel& card);
    // The card's text and picture column: from x 70 to 12 points before the screen's right edge.
    static double columnWidth();
    static double cardPictureSide();

    void setModel(std::shared_ptr<JobCircleOpModel> card) { model_ = std::move(card), setNeedsLayout(); }
    const std::shared_ptr<JobCircleOpModel>& model() const { return model_; }
    void configImageContentViewWithCount(int count);
    void setImageUrlWithCount(size_t count);
    std::shared_ptr<ui::ImageView> getImageWithIndex(size_t index) const;
    void tapImage(size_t index);
    static std::string thumbnailAddress(const std::string& address);
    static std::string fullAddress(const std::string& address);

    ui::Label& titleLabel() { return *titleLabel_; }
    ui::Label& textContentLabel() { return *textContentLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<JobCircleOpModel> model_;
    std::shared_ptr<ui::ImageView> headerView_;
    std::shared_ptr<ui::Label> titleLabel_, textContentLabel_;
    std::vector<std::shared_ptr<ui::ImageView>> pictures_;
    const JobCircleOpModel* loaded_ = nullptr;
    // The text's height as the row's height measured it, kept while the text and the screen's
    // width stay: a reload lays the cell out again without measuring the text a second time.
    struct MeasuredText {
        std::string text;
        double width = 0, height = 0;
    };
    std::optional<MeasuredText> measured_;
    double textHeight(const std::string& text);
};
