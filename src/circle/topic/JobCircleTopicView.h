#pragma once

#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// The line of a post's topics under its text: a small flag, then "   #A# #B#", wrapping.
class JobCircleTopicView : public ui::View {
public:
    JobCircleTopicView();
    std::string typeName() const override { return "JobCircleTopicView"; }

    static std::string configDataStringWithArray(const JobTopicList& topics);
    // The text's wrapped height in 13 pt at the width, plus 5 above and 5 below.
    static double getViewHeightWithArrayWithTotalWidth(const JobTopicList& topics, double width);
    // The width the post model measures its topic line at.
    static double modelTotalWidth();
    // Lets every post compute its topic height (done by the circle's screens and proxies).
    static void installHeightRule();

    void setTopicArray(std::optional<JobTopicList> topics);
    const std::optional<JobTopicList>& topicArray() const { return topicArray_; }

    ui::ImageView& logoImage() { return *logoImage_; }
    ui::Label& contentLabel() { return *contentLabel_; }

    void layoutSubviews() override;

private:
    std::optional<JobTopicList> topicArray_;
    std::shared_ptr<ui::ImageView> logoImage_;
    std::shared_ptr<ui::Label> contentLabel_;
};
