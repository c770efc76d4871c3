#pragma once

#include "foundation/ValueFwd.h"
#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobCircleContentView;
class JobCircleCommentView;
class JobCircleInteractView;

// One post of the feed: the author, the post, its last comments and the praise, comment and
// call bar. Every tap goes to the owner through actionBlock with its action type.
class JobCircleListCell : public ui::TableViewCell {
public:
    enum Action { kComment = 1, kPraise = 2, kOpen = 3, kAuthor = 5, kCall = 6, kPlace = 7 };
    using ActionBlock = std::function<void(int type, const std::optional<fd::Value>& dictionary,
                                           const std::shared_ptr<JobCircleModel>& post, JobCircleListCell* cell)>;

    explicit JobCircleListCell(const std::string& reuseIdentifier = "JobCircleListCell", size_t imageCount = 0);
    std::string typeName() const override { return "JobCircleListCell"; }

    static double getCellHeightWithModel(const JobCircleModel& post);
    // A row's height kept with the row, with what it was measured from.
    struct KeptHeight {
        bool measured = false;
        std::optional<std::string> content;
        size_t pictures = 0, comments = 0;
        double topicHeight = 0, width = 0;
        bool address = false;
        double height = 0;
    };
    // The height as getCellHeightWithModel gives it: the kept one while the post shows what it
    // was measured from, else measured again and kept.
    static double getCellHeightWithModel(const JobCircleModel& post, KeptHeight& kept);

    void setModel(std::shared_ptr<JobCircleModel> post) { model_ = std::move(post), setNeedsLayout(); }
    const std::shared_ptr<JobCircleModel>& model() const { return model_; }
    void setData();
    ActionBlock actionBlock;

    void toMapAction();
    void toDetailAciton();
    void replayActionWithDict(const std::optional<fd::Value>& target);
    void btnClickAction(const ui::Button* sender);

    void layoutSubviews() override;

    ui::ImageView& headerView() { return *headerView_; }
    ui::Label& titleLabel() { return *titleLabel_; }
    ui::Label& companyLabel() { return *companyLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    JobCircleContentView& stateContentView() { return *stateContentView_; }
    JobCircleCommentView& commentView() { return *commentView_; }
    JobCircleInteractView& interactView() { return *interactView_; }

private:
    void raise(int type, const std::optional<fd::Value>& dictionary, JobCircleListCell* cell);

    std::shared_ptr<JobCircleModel> model_;
    std::shared_ptr<ui::ImageView> headerView_;
    std::shared_ptr<ui::Label> titleLabel_, companyLabel_, timeLabel_;
    std::shared_ptr<JobCircleContentView> stateContentView_;
    std::shared_ptr<JobCircleCommentView> commentView_;
    std::shared_ptr<JobCircleInteractView> interactView_;
    std::shared_ptr<ui::View> separteView_;
    // The address the author's picture was last asked at (a layout pass, or the same post
    // configured again, does not load it again).
    std::optional<std::string> headerAsked_;
};
