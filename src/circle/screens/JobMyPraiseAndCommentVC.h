/*
 * Declares a pull-to-refresh table screen that is its own data source, and the cell for one of its
 * entries. The entries sit in two separate lists of shared models, while the table asks for them
 * by section and row.
 */
#pragma once

#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <string>
#include <vector>

class JobCircleProxy;
class JobNoDataView;

// One praise or comment on the user's posts.
class JobCircleMyPraAndComCell : public ui::TableViewCell {
public:
    JobCircleMyPraAndComCell();
    std::string typeName() const override { return "JobCircleMyPraAndComCell"; }
    void setModel(std::shared_ptr<jobCirclePraiseOrCommentModel> entry);
    // The reference is to the cell's own field, so copy the pointer to keep the entry longer than
    // the cell does.
    const std::shared_ptr<jobCirclePraiseOrCommentModel>& model() const { return model_; }
    void prepareForReuse() override;
    void layoutSubviews() override;

    // These accessors dereference without a null check, so the views must exist before the first
    // call.
    ui::Label& nameLabel() { return *nameLabel_; }
    ui::Label& contentLabel() { return *contentLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::ImageView& praiseImageview() { return *praiseImageview_; }
    ui::ImageView& contentImageView() { return *contentImageView_; }

private:
    std::shared_ptr<jobCirclePraiseOrCommentModel> model_;
    std::shared_ptr<ui::ImageView> headerView_, contentImageView_, praiseImageview_, line_;
    std::shared_ptr<ui::Label> nameLabel_, contentLabel_, timeLabel_;
    // Owns nothing: the address stays valid only while a shared pointer, such as model_, holds
    // that entry.
    const jobCirclePraiseOrCommentModel* loaded_ = nullptr;
};

// "赞和评论": the new praises and comments on the user's posts above the stored history.
class JobMyPraiseAndCommentVC : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static std::shared_ptr<JobMyPraiseAndCommentVC> init();
    std::string typeName() const override { return "JobMyPraiseAndCommentVC"; }

    void viewDidLoad() override;
    // The table, and the empty-list view as high as it, fill the view under the navigation bar.
    void viewDidLayoutSubviews() override;
    void requestNewEntries(bool showLoading);
    void clearAction();
    void confirmClear();
    void openEntry(const std::shared_ptr<jobCirclePraiseOrCommentModel>& entry);
    void showNoData(bool show);

    // The count is fixed, so the methods that take a section must answer for 0 and 1 even when a
    // list is empty.
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // One height serves both sections whatever the text's length, so a cell has to lay out its
    // content within 75 points.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) override;

    std::vector<std::shared_ptr<jobCirclePraiseOrCommentModel>> netItems, localItems;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<JobNoDataView> noDataView;
    std::shared_ptr<JobCircleProxy> proxy;
    bool clearEnabled() const { return clearEnabled_; }

private:
    // For callbacks that must not keep the screen alive: lock() gives null once the screen is
    // gone.
    std::weak_ptr<JobMyPraiseAndCommentVC> weakSelf();
    bool clearEnabled_ = true;
};
