#pragma once

#include "foundation/ValueFwd.h"
#include "storage/models/JobModels.h"
#include "ui/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One row of the comment preview.
class JobCircleCommentCell : public ui::TableViewCell {
public:
    JobCircleCommentCell();
    std::string typeName() const override { return "JobCircleCommentCell"; }
    ui::Label& contentLabel() { return *contentLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> leftImageView_;
    std::shared_ptr<ui::Label> contentLabel_;
};

// The last three comments of a post in the feed row; a tap on another's comment offers it as a
// reply target.
class JobCircleCommentView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The reply target, or none.
    using ClickBlock = std::function<void(const std::optional<fd::Value>& target)>;

    JobCircleCommentView();
    std::string typeName() const override { return "JobCircleCommentView"; }

    static double getCommentViewHeightWithModel(const JobCircleModel& post);
    // "name: text" or "name回复other: text" with the names grey.
    static ui::AttributedString rowText(const fd::Value& comment);
    static bool isReply(const fd::Value& comment);

    void setModel(std::shared_ptr<JobCircleModel> post);
    ClickBlock clickBlock;
    const std::vector<ui::AttributedString>& items() const { return items_; }
    void tapRow(int row);

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 23; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<JobCircleModel> model_;
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::TableView> commentTableView_;
    std::vector<ui::AttributedString> items_;
    fd::Value shownComments_;
    double contentHeight_ = 0;
};
