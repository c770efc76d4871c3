#pragma once

#include "circle/topic/JobTopicTagView.h"
#include "storage/models/JobModels.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// The topic screen's first row: the chosen topics as tags with delete badges, or the hint.
class JobTagContainerCell : public ui::TableViewCell {
public:
    explicit JobTagContainerCell(const std::string& reuseIdentifier = "JobTagContainerCell");
    std::string typeName() const override { return "JobTagContainerCell"; }

    void setTopicArray(const JobTopicList& topics);
    // Lays the container out; 45 with the hint for none, else the container's height.
    double getHeightWithArray(const JobTopicList& topics);

    JobTopicContainerView& containerView() { return *containerView_; }
    ui::Label& noTagLabel() { return *noTagLabel_; }
    std::function<void(std::shared_ptr<JobTopicModel>)> topicBtnActionBlock;

private:
    std::shared_ptr<JobTopicContainerView> containerView_;
    std::shared_ptr<ui::Label> noTagLabel_;
};

// One row of the recent or hot topics: the tag and the topic's count.
class JobTopicMainCell : public ui::TableViewCell {
public:
    explicit JobTopicMainCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobTopicMainCell"; }

    void setModel(std::shared_ptr<JobTopicModel> model);
    const std::shared_ptr<JobTopicModel>& model() const { return model_; }
    JobTopicTagView& topicNameView() { return *topicNameView_; }
    ui::Label& countLabel() { return *countLabel_; }
    // Raised with the row's topic when its tag is tapped.
    std::function<void(std::shared_ptr<JobTopicModel>)> block;

    void layoutSubviews() override;

private:
    std::shared_ptr<JobTopicModel> model_;
    std::shared_ptr<JobTopicTagView> topicNameView_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::View> bottomLine_;
};
